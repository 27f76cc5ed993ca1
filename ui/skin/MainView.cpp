#include "ui/skin/MainView.h"

void MainView::awakeFromNib()
{
    setBgImage(Image::named(QStringLiteral("main_bg")));
}

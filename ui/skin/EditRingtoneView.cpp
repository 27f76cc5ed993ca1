/*
 * Gives the view its skin image in awakeFromNib(), not at construction.
 */
#include "ui/skin/EditRingtoneView.h"

void EditRingtoneView::awakeFromNib()
{
    setBgImage(Image::named(QStringLiteral("editringtonebg")));
}

/*
 * Adds the textured bit to whatever style the caller asks for, so it cannot be left out; the skin
 * is set later, by awakeFromNib().
 */
#include "ui/skin/EditRingtoneWindow.h"

#include "platform/kit/Bundle.h"
#include "ui/skin/WindowStyle.h"

EditRingtoneWindow::EditRingtoneWindow(const Rect& contentRect, quint32 styleMask, int backing, bool defer,
                                       QWidget* parent)
    : XLWindow(contentRect, styleMask | WindowStyle::TexturedBackground, backing, defer, parent)
{
}

void EditRingtoneWindow::awakeFromNib()
{
    setImageBackgroundByPath(Bundle::resourcePath() + QStringLiteral("/editringtonebg.png"));
}

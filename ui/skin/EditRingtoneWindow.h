#pragma once

#include "ui/skin/XLWindow.h"

// The ringtone manager's window: always textured, skinned from "editringtonebg.png".
class EditRingtoneWindow : public XLWindow
{
    Q_OBJECT
public:
    EditRingtoneWindow(const Rect& contentRect, quint32 styleMask, int backing, bool defer, QWidget* parent = nullptr);

    void awakeFromNib();
};

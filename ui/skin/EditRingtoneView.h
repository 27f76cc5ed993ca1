#pragma once

#include "ui/skin/CustomView.h"

// Draws the resource image "editringtonebg".
class EditRingtoneView : public CustomView
{
    Q_OBJECT
public:
    using CustomView::CustomView;

    void awakeFromNib() override;
};

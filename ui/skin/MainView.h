#pragma once

#include "ui/skin/CustomView.h"

// Draws the resource image "main_bg".
class MainView : public CustomView
{
    Q_OBJECT
public:
    using CustomView::CustomView;

    void awakeFromNib() override;
};

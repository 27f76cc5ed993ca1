#pragma once

#include "ui/access/TimelineAccessible.h"

class Slider;

// A clip slider as assistive technology sees it: its start, end and playhead as settable parts.
class SliderAccessible : public TimelineAccessible
{
public:
    explicit SliderAccessible(Slider* slider);

    double partValue(int part) const override;
    void setPartValueByUser(int part, double seconds) override;
    int partX(int part) const override;
    double duration() const override;
    bool partsEnabled() const override;

protected:
    QString defaultName() const override;

private:
    Slider* slider() const;
};

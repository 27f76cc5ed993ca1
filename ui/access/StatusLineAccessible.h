#pragma once

#include <QAccessibleWidget>

class QLabel;

// A label whose text is the news of the moment: a status bar to assistive technology, which reads out each
// change the label announces.
class StatusLineAccessible : public QAccessibleWidget
{
public:
    explicit StatusLineAccessible(QLabel* label);

    QString text(QAccessible::Text t) const override;
};

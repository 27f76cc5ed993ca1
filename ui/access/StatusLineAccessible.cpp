/*
 * Names the status line after the label's current text unless the base class already supplies a
 * name, so the name follows the news.
 */
#include "ui/access/StatusLineAccessible.h"

#include <QLabel>

StatusLineAccessible::StatusLineAccessible(QLabel* label) : QAccessibleWidget(label, QAccessible::StatusBar)
{
}

QString StatusLineAccessible::text(QAccessible::Text t) const
{
    const QString own = QAccessibleWidget::text(t);
    if (t != QAccessible::Name || !own.isEmpty())
        return own;
    return static_cast<const QLabel*>(widget())->text();
}

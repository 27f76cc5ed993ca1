/*
 * Formats Qt and geometry values as text for assertion messages. Strings are quoted, so an empty
 * one or one with trailing blanks stays visible.
 */
#include "tests/support/PrintTo.h"

#include <QDebug>

void PrintTo(const QString& value, std::ostream* os)
{
    *os << '"' << value.toStdString() << '"';
}

void PrintTo(const QVariant& value, std::ostream* os)
{
    QString text;
    // The temporary QDebug is destroyed at the end of this statement, which flushes it, so the
    // text is complete when read below.
    QDebug(&text) << value;
    *os << text.toStdString();
}

void PrintTo(const QRectF& value, std::ostream* os)
{
    *os << "QRectF(" << value.x() << ", " << value.y() << ", " << value.width() << ", " << value.height() << ')';
}

void PrintTo(const Rect& value, std::ostream* os)
{
    *os << "Rect(" << value.minX() << ", " << value.minY() << ", " << value.width() << ", " << value.height() << ')';
}

void PrintTo(const Point& value, std::ostream* os)
{
    *os << "Point(" << value.x << ", " << value.y << ')';
}

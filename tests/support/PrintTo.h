#pragma once

#include <QRectF>
#include <QString>
#include <QVariant>

#include <ostream>

// Readable values in failed assertions.
void PrintTo(const QString& value, std::ostream* os);
void PrintTo(const QVariant& value, std::ostream* os);
void PrintTo(const QRectF& value, std::ostream* os);

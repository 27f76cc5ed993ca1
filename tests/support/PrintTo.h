/*
 * Declares printers in the global namespace, where the printed types live, so GoogleTest finds
 * them by argument-dependent lookup when an assertion fails.
 */
#pragma once

#include "platform/kit/Geometry.h"

#include <QRectF>
#include <QString>
#include <QVariant>

#include <ostream>

// Readable values in failed assertions.
void PrintTo(const QString& value, std::ostream* os);
void PrintTo(const QVariant& value, std::ostream* os);
void PrintTo(const QRectF& value, std::ostream* os);
void PrintTo(const Rect& value, std::ostream* os);
void PrintTo(const Point& value, std::ostream* os);

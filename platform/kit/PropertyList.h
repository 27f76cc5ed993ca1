#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <optional>

// Property lists through libplist. Any form is read (XML or binary); writing is always XML.
// Mapping: dict QVariantMap, array QVariantList, string QString, integer qint64 (quint64 above its range),
// real double, boolean bool, date QDateTime (UTC), data QByteArray.
class PropertyList
{
public:
    static std::optional<QVariant> fromData(const QByteArray& data);
    static std::optional<QVariant> readFile(const QString& path);
    static QByteArray toXml(const QVariant& value);
    // Writes to a temporary file beside `path` and renames it into place.
    static bool writeXmlFile(const QVariant& value, const QString& path);
};

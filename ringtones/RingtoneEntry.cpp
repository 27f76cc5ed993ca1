/*
 * Reads typed fields out of an entry's raw values, treating a value of the wrong type as absent.
 */
#include "ringtones/RingtoneEntry.h"

namespace {

// The type check comes first because QVariant would turn a number into text.
QString textOf(const QVariantMap& values, const char* key)
{
    const QVariant value = values.value(QString::fromLatin1(key));
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

} // namespace

QString RingtoneEntry::guid() const
{
    return textOf(values, "GUID");
}

QString RingtoneEntry::name() const
{
    return textOf(values, "Name");
}

ToneKind RingtoneEntry::kind() const
{
    // A missing, non-string or different "Media Kind" counts as a ringtone.
    return textOf(values, "Media Kind") == QStringLiteral("tone") ? ToneKind::AlertTone : ToneKind::Ringtone;
}

std::optional<qint64> RingtoneEntry::totalTimeMs() const
{
    const QVariant value = values.value(QStringLiteral("Total Time"));
    if (value.typeId() != QMetaType::LongLong)
        return std::nullopt;
    return value.toLongLong();
}

bool RingtoneEntry::phoneLists() const
{
    // Tests the type, not the text, so an empty string still counts as present.
    const auto isText = [this](const char* which) {
        return values.value(QString::fromLatin1(which)).typeId() == QMetaType::QString;
    };
    return isText("GUID") && isText("Name");
}

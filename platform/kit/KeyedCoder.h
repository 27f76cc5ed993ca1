/*
 * Holds an archive in memory as a map from string key to the bytes of one value, so a reader asks
 * for values by key and not by position. One flag reports failure for the coder as a whole.
 */
#pragma once

#include "platform/kit/Coder.h"

#include <QByteArray>
#include <QMap>
#include <QVariant>

// A keyed archive: made empty to encode (then data()), or from data() to decode.
class KeyedCoder : public Coder
{
public:
    KeyedCoder() = default;
    explicit KeyedCoder(const QByteArray& data);

    QByteArray data() const;

    bool allowsKeyedCoding() const override { return true; }
    bool failed() const override { return m_failed; }

    void encodeObject(const ArchiveObject& object, const QString& key) override;
    void encodeBool(bool value, const QString& key) override;
    void encodeInt32(qint32 value, const QString& key) override;
    void encodeFloat(float value, const QString& key) override;
    bool containsValueForKey(const QString& key) const override;
    ArchiveObject decodeObjectForKey(const QString& key) override;
    bool decodeBoolForKey(const QString& key) override;
    qint32 decodeInt32ForKey(const QString& key) override;
    float decodeFloatForKey(const QString& key) override;

private:
    // QMap keeps one entry per key, sorted by key, so the order of encoding is not kept.
    QMap<QString, QByteArray> m_values;
    bool m_failed = false;
};

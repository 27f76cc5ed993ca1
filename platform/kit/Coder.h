#pragma once

#include "platform/kit/Color.h"
#include "platform/kit/Image.h"

#include <QString>

#include <variant>

// An archived object: an image, a colour or a text; monostate is an absent object.
using ArchiveObject = std::variant<std::monostate, Image, ColorRef, QString>;

// Writes and reads Brevallo's view archives, by name (keyed) or in order (sequential). A coder of one form
// ignores the other form's calls: they encode nothing and decode 0, false or no object, and so do values an
// archive lacks.
class Coder
{
public:
    virtual ~Coder() = default;
    virtual bool allowsKeyedCoding() const = 0;
    // True once a decode met damaged or exhausted data.
    virtual bool failed() const = 0;

    // Keyed form.
    virtual void encodeObject(const ArchiveObject& object, const QString& key);
    virtual void encodeBool(bool value, const QString& key);
    virtual void encodeInt32(qint32 value, const QString& key);
    virtual void encodeFloat(float value, const QString& key);
    virtual bool containsValueForKey(const QString& key) const;
    virtual ArchiveObject decodeObjectForKey(const QString& key);
    virtual bool decodeBoolForKey(const QString& key);
    virtual qint32 decodeInt32ForKey(const QString& key);
    virtual float decodeFloatForKey(const QString& key);

    // Sequential form, with the type codes "c" (one-byte boolean), "i" (32-bit integer), "f" (32-bit float).
    virtual void encodeObject(const ArchiveObject& object);
    virtual void encodeValueOfObjCType(const char* type, const void* address);
    virtual ArchiveObject decodeObject();
    virtual void decodeValueOfObjCType(const char* type, void* address);
};

template <typename T> T archivedAs(const ArchiveObject& object)
{
    const T* value = std::get_if<T>(&object);
    return value != nullptr ? *value : T();
}

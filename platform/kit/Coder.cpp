/*
 * Default bodies for both archive forms, so that a coder overrides just the calls of its own form.
 * Dropped values leave no trace: neither the result nor failed() is touched by them.
 */
#include "platform/kit/Coder.h"

void Coder::encodeObject(const ArchiveObject&, const QString&)
{
}
void Coder::encodeBool(bool, const QString&)
{
}
void Coder::encodeInt32(qint32, const QString&)
{
}
void Coder::encodeFloat(float, const QString&)
{
}

bool Coder::containsValueForKey(const QString&) const
{
    return false;
}

ArchiveObject Coder::decodeObjectForKey(const QString&)
{
    return {};
}

bool Coder::decodeBoolForKey(const QString&)
{
    return false;
}

qint32 Coder::decodeInt32ForKey(const QString&)
{
    return 0;
}

float Coder::decodeFloatForKey(const QString&)
{
    return 0;
}

void Coder::encodeObject(const ArchiveObject&)
{
}
void Coder::encodeValueOfObjCType(const char*, const void*)
{
}

ArchiveObject Coder::decodeObject()
{
    return {};
}

// Nothing is written through the address, so the caller's variable keeps the value it had.
void Coder::decodeValueOfObjCType(const char*, void*)
{
}

#pragma once

#include "platform/kit/Coder.h"

#include <QByteArray>
#include <QDataStream>

// A sequential archive: values are read back in the order they were written; the order is the format.
class SequentialCoder : public Coder
{
public:
    SequentialCoder();
    explicit SequentialCoder(const QByteArray& data);

    QByteArray data() const { return m_data; }

    bool allowsKeyedCoding() const override { return false; }
    bool failed() const override { return m_failed; }

    void encodeObject(const ArchiveObject& object) override;
    void encodeValueOfObjCType(const char* type, const void* address) override;
    ArchiveObject decodeObject() override;
    void decodeValueOfObjCType(const char* type, void* address) override;

private:
    QByteArray m_data;
    QDataStream m_stream;
    bool m_failed = false;
};

#pragma once

#include "tests/device/TestPhone.h"

#include "device/PhoneSession.h"
#include "ringtones/iphoneController.h"

#include <QByteArray>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>

// An iphoneController woken up against one test phone, which is plugged in and announced.
class RingtoneLibrary
{
public:
    explicit RingtoneLibrary(std::unique_ptr<TestPhone> phone);
    ~RingtoneLibrary();

    bool ready() const { return m_ready; }
    iphoneController& controller() { return *m_controller; }
    PhoneSession& session() { return m_session; }
    TestPhone& phone() { return *m_phone; }
    // Random numbers the controller gets next (a GUID's, then a PID's); then a fixed sequence of distinct ones.
    void queueRandom(std::initializer_list<quint64> numbers);

    // The phone's index, written in either form, and read back.
    bool writeIndex(const QVariant& top, bool binary = false);
    bool writeIndexBytes(const QByteArray& bytes);
    std::optional<QVariant> readIndex() const;
    QVariantMap ringtonesOnPhone() const;
    bool putRingtoneFile(const QString& fileName, const QByteArray& bytes);
    QString ringtoneFile(const QString& fileName) const;
    bool hasRingtoneFolder() const;

    // A converted file on this computer.
    QString makeLocal(const QString& fileName, const QByteArray& bytes);
    std::atomic<int> mounts{0};

private:
    PhoneSession m_session;
    std::unique_ptr<iphoneController> m_controller;
    std::unique_ptr<TestPhone> m_phone;
    std::deque<quint64> m_random;
    quint64 m_counter = 0;
    std::mutex m_randomMutex;
    QTemporaryDir m_local;
    bool m_ready = false;
};

QVariantMap entry(const QString& guid, const QString& name);
// An entry as an upload makes it, of a file whose length isn't known.
QVariantMap madeEntry(const QString& guid, const QString& name, qint64 pid);
QVariantMap indexOf(const QVariantMap& ringtones);

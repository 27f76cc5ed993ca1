/*
 * Lets tests written against TestPhone run on a FaultyPhone, with phone() giving direct access to
 * the faults and records that the common interface lacks.
 */
#pragma once

#include "tests/device/TestPhone.h"

#include "tests/support/FaultyPhone.h"

#include <QTemporaryDir>

// The simulated phone over a fresh folder, installed as the current backend.
class SimulatedTestPhone : public TestPhone
{
public:
    SimulatedTestPhone();
    ~SimulatedTestPhone() override;

    FaultyPhone& phone() { return *m_phone; }

    QString localPath(const QString& devicePath) const override;
    void plugIn() override;
    void pullOut() override;
    void setPaired(bool paired) override;
    void failStartSession(int times) override;
    void failStartService(const QString& service, int times) override;
    void setLockBusy(int tries) override;
    void breakLinkAt(int call) override;
    bool pluggedIn() const override;
    QStringList notifications() const override;
    QStringList lockCalls() const override;
    int pairRequests() const override { return 0; }

    static std::unique_ptr<TestPhone> make();

private:
    // Must stay declared before m_phone: members are initialised in this order, and the
    // constructor hands this folder's path to the FaultyPhone.
    QTemporaryDir m_dir;
    std::shared_ptr<FaultyPhone> m_phone;
};

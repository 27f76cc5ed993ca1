/*
 * Gives each contract test a new DeviceSession over the phone its parameter makes, together with a
 * temporary directory for local files.
 */
#pragma once

#include "tests/device/DeviceSessionFixture.h"

// The device layer's behaviour that every backend must show; instantiated once per backend.
class DeviceContract : public ::testing::TestWithParam<TestPhoneKind>
{
protected:
    void SetUp() override
    {
        m_session = std::make_unique<DeviceSession>(GetParam().make());
        ASSERT_TRUE(m_local.isValid());
    }
    // Members are destroyed in reverse order, so without this reset the temporary directory would
    // go before the session does.
    void TearDown() override { m_session.reset(); }

    DeviceSession& session() { return *m_session; }
    TestPhone& phone() { return m_session->phone(); }
    PhoneSession* data() { return m_session->data(); }
    QString local(const QString& name) const { return m_local.filePath(name); }

private:
    std::unique_ptr<DeviceSession> m_session;
    QTemporaryDir m_local;
};

std::string kindName(const ::testing::TestParamInfo<TestPhoneKind>& info);

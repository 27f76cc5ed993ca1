/*
 * Builds a fresh library around the parameter's phone before each test and drops it afterwards.
 * The assertion in SetUp is fatal, so a phone whose mount was not announced stops the test before
 * its body.
 */
#pragma once

#include "tests/ringtones/RingtoneLibraryFixture.h"

// The ringtone library's behaviour on any backend; instantiated once per backend.
class RingtoneContract : public ::testing::TestWithParam<TestPhoneKind>
{
protected:
    void SetUp() override
    {
        m_library = std::make_unique<RingtoneLibrary>(GetParam().make());
        ASSERT_TRUE(m_library->ready());
    }
    void TearDown() override { m_library.reset(); }

    RingtoneLibrary& lib() { return *m_library; }
    iphoneController& controller() { return m_library->controller(); }

private:
    std::unique_ptr<RingtoneLibrary> m_library;
};

std::string ringtoneKindName(const ::testing::TestParamInfo<TestPhoneKind>& info);

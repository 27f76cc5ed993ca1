#include "app/PhoneStatusLine.h"
#include "app/MainInterface.h"
#include "app/MainWindowController.h"
#include "tests/app/AppTestSupport.h"
#include "tests/device/EmulatedTestPhone.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

using emulator::PairAnswer;

// The whole window over the emulated phone, reached through libimobiledevice: the phone's real events
// (attach, PAIRED, detach) drive the status line.
class PhoneStatusInWindow : public ::testing::Test
{
protected:
    PhoneStatusInWindow()
    {
        m_phone->phone().setPaired(false);
        m_ui = std::make_unique<MainInterface>();
    }
    ~PhoneStatusInWindow() override { m_ui.reset(); } // the window goes before the phone's subscription

    bool lineBecomes(const QString& text)
    {
        return processEventsUntil([&] { return m_ui->phoneStatusLine()->text() == text; });
    }
    QAbstractButton& trust() { return *m_ui->trustButton(); }

    AppTestEnvironment m_env;
    std::unique_ptr<EmulatedTestPhone> m_phone = std::make_unique<EmulatedTestPhone>();
    std::unique_ptr<MainInterface> m_ui;
    const QString m_name = QString::fromStdString(emulator::newestPhoneModel().deviceName);
};

} // namespace

TEST_F(PhoneStatusInWindow, TheLineFollowsThePhoneAndTheTrustButtonPairsOnlyWhenPressed)
{
    EXPECT_TRUE(lineBecomes(QStringLiteral("No iPhone connected")));
    EXPECT_TRUE(trust().isHidden());

    m_phone->plugIn();
    const QString tapTrust = m_name + QStringLiteral(" \u2014 unlock it and tap Trust on the phone");
    EXPECT_TRUE(lineBecomes(tapTrust));
    EXPECT_FALSE(trust().isHidden());
    EXPECT_EQ(trust().text(), QStringLiteral("Trust this computer\u2026"));
    EXPECT_EQ(m_phone->pairRequests(), 0);
    EXPECT_FALSE(m_ui->controller().clickBox().isEnabled());

    const QString locked = m_name + QStringLiteral(" is locked \u2014 unlock it to continue");
    const struct {
        PairAnswer phoneSays;
        QString line;
    } cases[] = {
        {PairAnswer::Pending,
         tapTrust + "\nTap Trust on the phone, then press \u201cTrust this computer\u2026\u201d again."},
        {PairAnswer::Declined, tapTrust + "\nTrust was declined on the phone. Press the button to ask again."},
        {PairAnswer::PasscodeLocked, locked + "\nEnter the passcode on the phone, then press the button again."},
    };
    int requests = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        m_phone->phone().setPairAnswer(c.phoneSays);
        ASSERT_TRUE(processEventsUntil([&] { return trust().isEnabled() && !trust().isHidden(); }));
        trust().click();
        EXPECT_TRUE(lineBecomes(c.line));
        EXPECT_EQ(m_phone->pairRequests(), ++requests);
    }

    // The user taps Trust: usbmuxd announces the phone as paired and the attach runs.
    m_phone->phone().setPairAnswer(PairAnswer::Accept);
    ASSERT_TRUE(processEventsUntil([&] { return trust().isEnabled(); }));
    trust().click();
    EXPECT_TRUE(lineBecomes(m_name + QStringLiteral(" is ready")));
    EXPECT_TRUE(trust().isHidden());
    EXPECT_TRUE(processEventsUntil([&] { return m_ui->controller().clickBox().isEnabled(); }));

    m_phone->pullOut();
    EXPECT_TRUE(lineBecomes(QStringLiteral("No iPhone connected")));
    EXPECT_FALSE(m_ui->controller().clickBox().isEnabled());
    EXPECT_EQ(m_phone->pairRequests(), 4);
}

// A pair record whose certificates the phone never saw: the phone refuses the session, the line asks for Trust
// rather than claiming the phone is ready, and one Trust press makes a record the phone takes.
TEST_F(PhoneStatusInWindow, APhoneThatRefusesOurCertificateAsksForTrustAgain)
{
    m_phone->phone().setPaired(true);
    m_phone->phone().setHostRecord(emulator::HostRecord::Foreign);
    m_phone->plugIn();
    EXPECT_TRUE(lineBecomes(m_name + QStringLiteral(" \u2014 unlock it and tap Trust on the phone")));
    EXPECT_GE(m_phone->phone().refusedCertificates(), 1);
    EXPECT_FALSE(m_ui->controller().clickBox().isEnabled());

    m_phone->phone().setPairAnswer(PairAnswer::Accept);
    ASSERT_TRUE(processEventsUntil([&] { return trust().isEnabled() && !trust().isHidden(); }));
    trust().click();
    EXPECT_TRUE(lineBecomes(m_name + QStringLiteral(" is ready")));
    EXPECT_EQ(m_phone->pairRequests(), 1);
}

TEST(PhoneStatusLineText, EveryStateHasItsText)
{
    const QString name = QStringLiteral("Kim's iPhone");
    const struct {
        PhoneState state;
        std::optional<PairingAnswer> answer;
        QString text;
    } cases[] = {
        {PhoneState::NoPhone, std::nullopt, "No iPhone connected"},
        {PhoneState::NeedsTrust, std::nullopt, "Kim's iPhone \u2014 unlock it and tap Trust on the phone"},
        {PhoneState::PairingPending, std::nullopt, "Kim's iPhone \u2014 unlock it and tap Trust on the phone"},
        {PhoneState::Locked, std::nullopt, "Kim's iPhone is locked \u2014 unlock it to continue"},
        {PhoneState::Ready, PairingAnswer::Paired, "Kim's iPhone is ready"},
        {PhoneState::NeedsTrust, PairingAnswer::Failed,
         "Kim's iPhone \u2014 unlock it and tap Trust on the phone\nThe phone did not answer. Press the button to "
         "try again."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(PhoneStatusLine::text(c.state, name, c.answer), c.text);
    }
}

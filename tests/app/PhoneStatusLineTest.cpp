/*
 * Drives the phone status line and its Trust button through attaching, pairing, locking and
 * detaching, and checks the text, the button and the number of pair requests at each stage. The
 * fixture tests run the whole window over an emulated phone, while the pairing timeout test uses a
 * faulty phone that keeps giving the same error. Results arrive through the event loop, so the
 * tests pump events until a condition holds instead of checking straight after an action. Waits go
 * through a replaced sleeper that only adds up the seconds, which must be put back when a test
 * ends. The last test checks the wording directly, with no window.
 */
#include "app/window/PhoneStatusLine.h"
#include "app/window/MainInterface.h"
#include "app/window/MainWindowController.h"
#include "app/workflow/LockedPhoneWatch.h"
#include "app/workflow/PhoneStateText.h"
#include "app/workflow/PhoneWorker.h"
#include "platform/mobiledevice/LibimobiledeviceBackend.h"
#include "platform/mobiledevice/PhoneLibrary.h"
#include "tests/app/AppTestSupport.h"
#include "tests/device/EmulatedTestPhone.h"
#include "tests/support/FaultyPhone.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>

#include "platform/kit/Sleep.h"

#include <gtest/gtest.h>

#include <mutex>

namespace {

using emulator::PairAnswer;

// The whole window over the emulated phone, reached through libimobiledevice: the phone's real events
// (attach, PAIRED, detach) drive the status line.
class PhoneStatusInWindow : public ::testing::Test
{
protected:
    PhoneStatusInWindow()
    {
        // Waits between pair requests and between rechecks of a locked phone pass at once, and are counted.
        Sleep::setSleeper([this](double seconds) {
            std::lock_guard guard(m_sleepMutex);
            m_slept += seconds;
        });
        // The phone starts unpaired, so a test that wants a paired one must say so before
        // plugIn().
        m_phone->phone().setPaired(false);
        m_ui = std::make_unique<MainInterface>();
    }
    ~PhoneStatusInWindow() override
    {
        m_ui.reset(); // the window goes before the phone's subscription
        // The sleeper captures this fixture, so it must be removed before the members it writes to
        // are destroyed.
        Sleep::setSleeper({});
    }
    double slept()
    {
        // The sleeper adds to the total under the same mutex, so a wait counted on another thread
        // can't race with this read.
        std::lock_guard guard(m_sleepMutex);
        return m_slept;
    }

    // Compares the whole text, including any second line after the newline, so a leftover pairing
    // message makes the match fail.
    bool lineBecomes(const QString& text)
    {
        return processEventsUntil([&] { return m_ui->phoneStatusLine()->text() == text; });
    }
    QAbstractButton& trust() { return *m_ui->trustButton(); }

    // Members are destroyed in reverse order, so the environment outlives the phone and the
    // window.
    AppTestEnvironment m_env;
    std::unique_ptr<EmulatedTestPhone> m_phone = std::make_unique<EmulatedTestPhone>();
    std::unique_ptr<MainInterface> m_ui;
    const QString m_name = QString::fromStdString(emulator::newestPhoneModel().deviceName);
    std::mutex m_sleepMutex;
    double m_slept = 0;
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
    // Plugging in an untrusted phone must not ask it to pair; only a press of the button may do
    // that.
    EXPECT_EQ(m_phone->pairRequests(), 0);
    EXPECT_FALSE(m_ui->controller().clickBox().isEnabled());

    const QString locked = m_name + QStringLiteral(" is locked \u2014 unlock it to continue");
    const struct {
        PairAnswer phoneSays;
        QString line;
        // Requests this press adds, not the running total: a declined or passcode-locked answer
        // ends the attempt after one, with no retry.
        int requests;
    } cases[] = {
        {PairAnswer::Declined, tapTrust + "\nTrust was declined on the phone. Press the button to ask again.", 1},
        {PairAnswer::PasscodeLocked, locked + "\nEnter the passcode on the phone, then press the button again.", 1},
    };
    int requests = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        m_phone->phone().setPairAnswer(c.phoneSays);
        // QAbstractButton::click() does nothing on a disabled button, so the press has to wait
        // until the button can take it.
        ASSERT_TRUE(processEventsUntil([&] { return trust().isEnabled() && !trust().isHidden(); }));
        trust().click();
        EXPECT_TRUE(lineBecomes(c.line));
        // The expected total is advanced inside the comparison: 1 after the declined press, 2
        // after the passcode one.
        EXPECT_EQ(m_phone->pairRequests(), requests += c.requests);
    }

    // While the dialog waits the phone is asked again; pulling it out ends the asking.
    m_phone->phone().setPairAnswer(PairAnswer::Pending);
    trust().click();
    EXPECT_TRUE(lineBecomes(tapTrust + QStringLiteral("\nWaiting for Trust on the phone\u2026")));
    // Two requests beyond the earlier total of 2, so at least 4, show that a pending answer is
    // asked about again without another press.
    ASSERT_TRUE(processEventsUntil([&] { return m_phone->pairRequests() >= requests + 2; }));
    m_phone->pullOut();
    EXPECT_TRUE(lineBecomes(QStringLiteral("No iPhone connected")));
    ASSERT_TRUE(processEventsUntil([&] { return trust().isEnabled() || trust().isHidden(); }));
    // How many times the pending phone was asked depends on timing, so the count is taken afresh
    // here as the base for the checks below.
    requests = m_phone->pairRequests();
    m_phone->plugIn();
    EXPECT_TRUE(lineBecomes(tapTrust));
    // Plugging the phone back in must not resume the asking that the detach ended.
    EXPECT_EQ(m_phone->pairRequests(), requests);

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
    // Only the accepted press added a request; becoming ready and being pulled out added none.
    EXPECT_EQ(m_phone->pairRequests(), requests + 1);
}

TEST_F(PhoneStatusInWindow, OneTrustPressPairsAPhoneWhoseDialogIsAnsweredAfterThreePendingAnswers)
{
    // The queued answers are used up first, then the standing Accept applies: three pending
    // replies and one acceptance make the 4 requests expected below.
    m_phone->phone().queuePairAnswers({PairAnswer::Pending, PairAnswer::Pending, PairAnswer::Pending});
    m_phone->phone().setPairAnswer(PairAnswer::Accept);
    m_phone->plugIn();
    ASSERT_TRUE(processEventsUntil([&] { return trust().isEnabled() && !trust().isHidden(); }));
    trust().click();
    EXPECT_TRUE(lineBecomes(m_name + QStringLiteral(" is ready")));
    EXPECT_EQ(m_phone->pairRequests(), 4);
    EXPECT_NEAR(slept(), 3.0, 0.01); // a second before each request after the first
    EXPECT_TRUE(trust().isHidden());
}

TEST_F(PhoneStatusInWindow, ALockedPhoneIsReadyOnceUnlockedWithoutAReplug)
{
    // Paired but locked: no trust is needed, so the line must ask for unlocking and the pair count
    // must stay at 0.
    m_phone->phone().setPaired(true);
    m_phone->phone().setLocked(true);
    m_phone->plugIn();
    EXPECT_TRUE(lineBecomes(m_name + QStringLiteral(" is locked \u2014 unlock it to continue")));
    EXPECT_FALSE(m_ui->controller().clickBox().isEnabled());
    // The phone is asked again every few seconds while it stays locked.
    ASSERT_TRUE(processEventsUntil([&] { return slept() >= 3 * LockedPhoneWatch::IntervalSeconds; }));
    EXPECT_TRUE(lineBecomes(m_name + QStringLiteral(" is locked \u2014 unlock it to continue")));

    m_phone->phone().setLocked(false);
    EXPECT_TRUE(lineBecomes(m_name + QStringLiteral(" is ready")));
    EXPECT_TRUE(processEventsUntil([&] { return m_ui->controller().clickBox().isEnabled(); }));
    EXPECT_EQ(m_phone->pairRequests(), 0);
    // The phone is still attached once, so it became ready through the rechecks and not through a
    // new attach.
    EXPECT_EQ(m_phone->usbmuxd().attachedUdids().size(), 1u);
}

// A pair record whose certificates the phone never saw: the phone refuses the session, the line asks for Trust
// rather than claiming the phone is ready, and one Trust press makes a record the phone takes.
TEST_F(PhoneStatusInWindow, APhoneThatRefusesOurCertificateAsksForTrustAgain)
{
    m_phone->phone().setPaired(true);
    // The phone counts as paired, but the host's record doesn't match it, so the failure shows
    // only when a session is tried.
    m_phone->phone().setHostRecord(emulator::HostRecord::Foreign);
    m_phone->plugIn();
    EXPECT_TRUE(lineBecomes(m_name + QStringLiteral(" \u2014 unlock it and tap Trust on the phone")));
    // A lower bound, because the session may be tried more than once before the line settles.
    EXPECT_GE(m_phone->phone().refusedCertificates(), 1);
    EXPECT_FALSE(m_ui->controller().clickBox().isEnabled());

    m_phone->phone().setPairAnswer(PairAnswer::Accept);
    ASSERT_TRUE(processEventsUntil([&] { return trust().isEnabled() && !trust().isHidden(); }));
    trust().click();
    EXPECT_TRUE(lineBecomes(m_name + QStringLiteral(" is ready")));
    // One press is enough to replace the bad record; the refusals themselves sent no pair
    // requests.
    EXPECT_EQ(m_phone->pairRequests(), 1);
}

// A Trust dialog nobody answers is asked about once a second for a minute; then the line asks for another press.
TEST_F(PhoneStatusInWindow, APhoneWhoseLibraryCantBeOpenedIsShownWithWhyAndNothingElseHappens)
{
    // The window from the fixture is torn down before the backend is swapped, and a new one is
    // built afterwards so that it starts on the replacement.
    m_ui.reset();
    auto absent = std::make_shared<PhoneLibrary>("libbrevallo-no-such-phone-library.so.0");
    MobileDevice::setBackend(std::make_shared<LibimobiledeviceBackend>(absent));
    m_ui = std::make_unique<MainInterface>();
    // Even a phone that is already paired can't become ready here, so the message comes from the
    // library that fails to load and not from missing trust.
    m_phone->phone().setPaired(true);
    m_phone->plugIn();
    EXPECT_TRUE(lineBecomes(
        QStringLiteral("iPhone \u2014 Brevallo can't open its phone libraries; please reinstall Brevallo")));
    EXPECT_TRUE(trust().isHidden());
    EXPECT_FALSE(m_ui->controller().clickBox().isEnabled());
    // Detaching must still clear the line, even though the phone could never be opened.
    m_phone->pullOut();
    EXPECT_TRUE(lineBecomes(QStringLiteral("No iPhone connected")));
}

TEST(PhoneStatusLinePairing, ADialogNobodyAnswersIsAskedAboutForAMinuteThenTheLineAsksAgain)
{
    AppTestEnvironment env;
    double slept = 0;
    Sleep::setSleeper([&](double seconds) { slept += seconds; });
    MainInterface ui;
    env.phone().setPaired(false);
    // Every pair call reports that the dialog is still pending, so only the retry limit can end
    // the attempt.
    env.phone().failCall(QStringLiteral("AMDevicePair"), FaultyPhone::Always, kAMDPairingPendingError);
    env.phone().attach();
    QAbstractButton& trust = *ui.trustButton();
    ASSERT_TRUE(processEventsUntil([&] { return trust.isEnabled() && !trust.isHidden(); }));
    trust.click();
    // Only the ending is compared, which leaves out the device name and the first line of the
    // text.
    EXPECT_TRUE(processEventsUntil([&] {
        return ui.phoneStatusLine()->text().endsWith(
            QStringLiteral("Tap Trust on the phone, then press \u201cTrust this computer\u2026\u201d again."));
    }));
    int pairs = 0;
    for (const FaultyPhone::Call& call : env.phone().calls())
        pairs += call.function == QStringLiteral("AMDevicePair") ? 1 : 0;
    // The first request plus PairRetries repeats, with one second of counted sleep before each
    // repeat and none before the first.
    EXPECT_EQ(pairs, 1 + PhoneWorker::PairRetries);
    EXPECT_NEAR(slept, PhoneWorker::PairRetries * 1.0, 0.01);
    // The button has to be usable again, since the line now asks for another press.
    EXPECT_TRUE(trust.isEnabled());
    Sleep::setSleeper({});
}

TEST(PhoneStatusLineText, EveryStateHasItsText)
{
    const QString name = QStringLiteral("Kim's iPhone");
    const struct {
        PhoneState state;
        // Empty when no pairing attempt has given an answer; an answer such as Failed adds a
        // second line to the state's text.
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
    // NeedsTrust and PairingPending share one text while there is no answer, and Paired adds
    // nothing to the ready line.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(PhoneStateText::text(c.state, name, c.answer), c.text);
    }
}

/*
 * Exercises a PhoneSession against the emulated phone in situations that need control of the
 * connection: capped reads, a link cut during a transfer, a usbmuxd restart and a phone pulled out
 * under a live session. The fixture attaches the phone before each test, so counts of mounts start
 * at one. Tests reach past the TestPhone interface to the FakePhone and the fake usbmuxd to cause
 * the fault, then check the session's error and the files on both sides.
 */
#include "tests/device/DeviceSessionFixture.h"
#include "tests/device/EmulatedTestPhone.h"

#include <QFileInfo>

#include <pthread.h>

#include <atomic>
#include <csignal>

namespace {

// Atomic because the signal handler changes it while ordinary code resets and reads it.
std::atomic<int> g_guiThreadPipes{0};
pthread_t g_guiThread;

// SIGPIPE from a write goes to the thread that made the write, so comparing threads counts the GUI
// thread's broken writes and leaves out those of background threads.
void countGuiThreadPipe(int)
{
    if (pthread_equal(pthread_self(), g_guiThread))
        ++g_guiThreadPipes;
}

// What only the emulated phone can show: the wire's short reads and a connection dropped mid-transfer.
class DeviceEmulated : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto phone = std::make_unique<EmulatedTestPhone>();
        // Taken before the move, as the session then owns the phone. The pointer is valid until
        // m_session is reset.
        m_phone = phone.get();
        m_session = std::make_unique<DeviceSession>(std::move(phone));
        ASSERT_TRUE(m_session->ready());
    }
    void TearDown() override { m_session.reset(); }

    emulator::FakePhone& phone() { return m_phone->phone(); }
    PhoneSession* data() { return m_session->data(); }
    QString local(const QString& name) const { return m_local.filePath(name); }
    QString devicePath(const QString& path) const { return m_phone->localPath(path); }

    std::unique_ptr<DeviceSession> m_session;
    EmulatedTestPhone* m_phone = nullptr;
    QTemporaryDir m_local;
};

} // namespace

TEST_F(DeviceEmulated, ShortReadsStillGiveTheWholeFile)
{
    // With at most 1000 bytes to a read, 65535 bytes need 66 reads, the last of 535. get_file()
    // must go on after a short read instead of taking it for the end of the file.
    phone().setReadCap(1000);
    for (qsizetype size : {qsizetype(1), qsizetype(65535), qsizetype(65537), qsizetype(1 << 20)}) {
        SCOPED_TRACE(size);
        const QByteArray bytes = patternBytes(size);
        ASSERT_TRUE(writeBytes(devicePath(QStringLiteral("/tone.m4r")), bytes));
        const QByteArray target = local(QStringLiteral("down")).toUtf8();
        EXPECT_EQ(data()->get_file(target.constData(), "/tone.m4r"), 0);
        EXPECT_EQ(readBytes(local(QStringLiteral("down"))), bytes);
    }
}

TEST_F(DeviceEmulated, ConnectionDroppedDuringAWriteFailsAndKeepsTheOldFile)
{
    ASSERT_TRUE(writeBytes(devicePath(QStringLiteral("/tone.m4r")), "old"));
    ASSERT_TRUE(writeBytes(local(QStringLiteral("up")), patternBytes(1 << 20)));
    // The link goes after 4096 of the 1048576 bytes, well inside the upload.
    phone().dropWriteAfter(4096);
    const QByteArray source = local(QStringLiteral("up")).toUtf8();
    int result = 0;
    const PhoneError error = failureOf(data(), [&] { result = data()->put_file(source.constData(), "/tone.m4r"); });
    EXPECT_EQ(result, -1);
    EXPECT_EQ(error.family, "afc");
    EXPECT_TRUE(error.text.startsWith("AFCFileRefWrite")) << error.text.toStdString();
    // A partial upload must not touch the existing file, so the old content has to be there in
    // full.
    EXPECT_EQ(readBytes(devicePath(QStringLiteral("/tone.m4r"))), QByteArray("old"));
    // The failed write returns before the detach has necessarily been announced, so the event loop
    // is pumped until it is.
    ASSERT_TRUE(pumpUntil([this] { return m_session->unmounts == 1; }));
}

TEST_F(DeviceEmulated, ConnectionDroppedDuringAReadFailsAndWritesNothing)
{
    ASSERT_TRUE(writeBytes(devicePath(QStringLiteral("/tone.m4r")), patternBytes(1 << 20)));
    // Cutting the link at a read request means that the file is already open on the phone, unlike
    // a fetch of a missing file, which fails at the open.
    phone().detachAtAfcOperation(emulator::AfcOperation::Read);
    const QByteArray target = local(QStringLiteral("down")).toUtf8();
    int result = 0;
    const PhoneError error = failureOf(data(), [&] { result = data()->get_file(target.constData(), "/tone.m4r"); });
    EXPECT_EQ(result, -1);
    EXPECT_EQ(error.cause, PhoneError::Cause::Detached) << error.text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(local(QStringLiteral("down"))));
}

TEST_F(DeviceEmulated, UsbmuxdRestartAnnouncesDetachAndAttach)
{
    // The restart has to deliver two events, a detach and an attach, so deliver() waits for both
    // before the counts are checked.
    ASSERT_TRUE(m_session->deliver([this] { m_phone->usbmuxd().restart(); }, 2));
    EXPECT_EQ(m_session->unmounts, 1);
    EXPECT_EQ(m_session->mounts, 2);
    EXPECT_EQ(data()->n_mkdir("/after-restart"), 0);
}

// The lockdown session's TLS writes with write(): a phone gone before its session is ended must not raise
// SIGPIPE, which would end the program unless it is caught.
TEST_F(DeviceEmulated, PullingOutAPhoneRaisesNoSigpipe)
{
    // Set before the handler is installed, because the handler compares against it.
    g_guiThread = pthread_self();
    g_guiThreadPipes = 0;
    struct sigaction counting {
    };
    counting.sa_handler = countGuiThreadPipe;
    sigemptyset(&counting.sa_mask);
    // SA_RESTART resumes system calls that the signal interrupts, so the counting handler itself
    // doesn't make them fail with EINTR.
    counting.sa_flags = SA_RESTART;
    struct sigaction previous {
    };
    ASSERT_EQ(sigaction(SIGPIPE, &counting, &previous), 0);
    EXPECT_TRUE(m_session->pullOut());
    EXPECT_EQ(m_session->unmounts, 1);
    EXPECT_TRUE(m_session->plugIn());
    EXPECT_EQ(m_session->mounts, 2);
    // The session ends while the counting handler is still installed, so a SIGPIPE during teardown
    // is counted too. The phone was plugged in again above to give the teardown a live connection
    // to close.
    m_session.reset();
    sigaction(SIGPIPE, &previous, nullptr);
    EXPECT_EQ(g_guiThreadPipes, 0);
}

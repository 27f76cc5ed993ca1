#pragma once

#include "app/CommandLine.h"

#include <QString>

#include <functional>
#include <memory>

class PhoneLink;
class QFileInfo;
class QTextStream;
class RingtoneMaker;

// Carries out a command-line request without a window: one ringtone per file, one line per result (made
// ones on `out`, failures on `err`), progress on `err` when that is a terminal. Main thread only.
class CommandLineRunner
{
public:
    enum ExitCode { Success = 0, FileFailed = 1, BadUsage = 2, FolderUnusable = 3, NoPhone = 4, Interrupted = 130 };
    using PhoneFactory = std::function<std::unique_ptr<PhoneLink>()>;

    // The phone is only made when a request needs it: subscribing to phones is not free.
    CommandLineRunner(RingtoneMaker& maker, PhoneFactory phoneFactory, QTextStream& out, QTextStream& err,
                      bool progressOnTerminal);
    ~CommandLineRunner();

    int run(const CommandLineRequest& request);
    // Asked between files and after each one; true ends the run with Interrupted. The caller stops the converter.
    void setInterrupted(std::function<bool()> interrupted) { m_interrupted = std::move(interrupted); }
    // How long --to-iphone and --list-iphone wait for a phone to attach.
    void setPhoneWait(int milliseconds) { m_phoneWaitMs = milliseconds; }

    // True for the requests that run without a window.
    static bool runsWithoutWindow(const CommandLineRequest& request);
    // The whole program for such a request, on the process's own streams, with the real converter and phone.
    static int runMain(int argc, char** argv, const CommandLineRequest& request);

private:
    int cut(const CommandLineRequest& request);
    int suggest(const CommandLineRequest& request);
    // The file's length in seconds, or 0 after saying why it can't be used.
    double readableDuration(const QString& file, const QFileInfo& info);
    int install(const CommandLineRequest& request);
    bool installOne(const QString& file);
    int listPhone();
    // True when this file became a ringtone (and reached the phone when asked).
    bool cutOne(const CommandLineRequest& request, const QString& folder, const QString& file);
    PhoneLink* attachedPhone();
    QString noPhoneReason() const;
    void fail(const QString& subject, const QString& reason);
    void showProgress(const QString& name, double fraction);
    void clearProgress();

    RingtoneMaker& m_maker;
    PhoneFactory m_phoneFactory;
    std::unique_ptr<PhoneLink> m_phone;
    QTextStream& m_out;
    QTextStream& m_err;
    bool m_terminal;
    bool m_progressShown = false;
    int m_phoneWaitMs = 4000;
    std::function<bool()> m_interrupted;
};

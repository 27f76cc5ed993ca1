#pragma once

#include "app/cli/CommandLine.h"
#include "app/cli/RingtoneMaker.h"

#include <QCoreApplication>
#include <QString>

#include <functional>
#include <memory>

class FileNameBytes;
class PhoneLink;
class QFileInfo;
class QTextStream;

// Carries out a command-line request without a window: one ringtone per file, one line per result (made
// ones on `out`, failures on `err`, in the files' order), progress on `err` when that is a terminal. Called on
// the main thread; the files are made on workers, several at once, so the maker must allow that. SIGINT and
// SIGTERM set the process's one interrupt flag, a global in CommandLineRunner.cpp: a signal handler is given no
// context to reach anything else.
class CommandLineRunner
{
    Q_DECLARE_TR_FUNCTIONS(CommandLineRunner)

public:
    enum ExitCode { Success = 0, FileFailed = 1, BadUsage = 2, FolderUnusable = 3, NoPhone = 4, Interrupted = 130 };
    // How far a clip's end may lie past a file's end: the times' last digit.
    static constexpr double EndToleranceSeconds = 0.001;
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

    // What a terminal gets of a name: control characters (an escape sequence's start) as \xNN, never acted on.
    static QString printable(const QString& text);

    // True for the requests that run without a window.
    static bool runsWithoutWindow(const CommandLineRequest& request);
    // The whole program for such a request, on the process's own streams, with the real converter and phone.
    // `arguments` are read again once the translations are in, so a refusal reads in the user's language.
    // `names` made the arguments usable and says how to show them.
    static int runMain(int argc, char** argv, const QStringList& arguments, const FileNameBytes& names);
    // How the files' names are shown; without it, as they are.
    void setFileNames(const FileNameBytes* names) { m_names = names; }

private:
    // What a worker made of one file: a failure's reason, or the ringtone and its clip.
    struct Converted {
        QString failure;
        RingtoneMaker::Clip clip;
        RingtoneMaker::Outcome outcome;
    };

    int cut(const CommandLineRequest& request);
    // Up to `request.jobs` files at once, each on a worker of its own; the results in the files' order.
    int cutAll(const CommandLineRequest& request, const QString& folder);
    int suggest(const CommandLineRequest& request);
    // Why the file can't be used, or empty with its length in seconds in `duration`. Prints nothing.
    QString unreadableReason(const QFileInfo& info, double& duration);
    // The file's length in seconds, or 0 after saying why it can't be used.
    double readableDuration(const QString& file, const QFileInfo& info);
    int install(const CommandLineRequest& request);
    bool installOne(const CommandLineRequest& request, const QString& file);
    int listPhone();
    // On a worker: checks the file and makes its ringtone. Prints nothing.
    Converted convertOne(const CommandLineRequest& request, const QString& folder, const QString& file,
                         int encoderThreads, const RingtoneMaker::Progress& progress);
    // On the main thread, in the files' order: the phone's copy, one at a time, and the file's line.
    // True when this file became a ringtone (and reached the phone when asked).
    bool finishOne(const CommandLineRequest& request, const QString& file, const Converted& converted);
    bool interrupted() const;
    bool clipFitsEveryFile(const CommandLineRequest& request);
    PhoneLink* attachedPhone();
    QString noPhoneReason() const;
    void fail(const QString& subject, const QString& reason);
    QString shown(const QString& file) const;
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
    const FileNameBytes* m_names = nullptr;
    bool m_dropped = false; // the interrupt took the file being made with it
};

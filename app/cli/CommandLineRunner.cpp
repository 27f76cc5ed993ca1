/*
 * Carries out a CommandLineRequest without a window and returns the exit status. Results go to
 * standard output, while problems and the progress line go to standard error. For a cut, the
 * folder, the phone and the clip's fit are checked before anything is made; then a batch runs
 * convertOne() for the files, several at a time, and finishOne() prints their results in the order
 * given. Installing sends ready tones one after another. An interrupt sets a flag that the loops
 * poll, so what is already made stays. attachedPhone() must succeed before m_phone is used.
 */
#include "app/cli/CommandLineRunner.h"

#include "app/workflow/ClipSuggestions.h"

#include "app/cli/ConverterRingtoneMaker.h"
#include "app/cli/CutBatch.h"
#include "app/cli/LibraryPhoneLink.h"
#include "app/workflow/FailureText.h"
#include "app/workflow/FileNameBytes.h"
#include "app/workflow/PhoneStateText.h"
#include "app/workflow/Settings.h"
#include "app/workflow/SourceProbe.h"
#include "app/workflow/Translations.h"
#include "media/MediaLibraries.h"
#include "media/ffmpeg.h"
#include "platform/mobiledevice/MobileDevice.h"
#include "ringtones/ToneKind.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

// An AAC file's container may say a few milliseconds more than the clip it was made of.
constexpr double kLengthSlackSeconds = 0.05;

ToneKind kindOf(const CommandLineRequest& request)
{
    return request.alertTone ? ToneKind::AlertTone : ToneKind::Ringtone;
}

// Whether a tone of `seconds` is longer than the phone plays as `kind`.
bool tooLong(double seconds, ToneKind kind, double slack)
{
    // Strictly longer, so a tone of just the longest length passes. The slack is 0 for a clip
    // about to be cut and kLengthSlackSeconds for a finished file.
    return seconds > longestPlayedSeconds(kind) + slack;
}

// What is said of a tone too long for its kind, after its length.
QString longestText(ToneKind kind)
{
    const int longest = longestPlayedSeconds(kind);
    return kind == ToneKind::AlertTone
               ? CommandLineRunner::tr("the iPhone plays alert tones of up to %n seconds (give --allow-long to send "
                                       "it all the same).",
                                       nullptr, longest)
               : CommandLineRunner::tr("the iPhone plays ringtones of up to %n seconds (give --allow-long to send it "
                                       "all the same).",
                                       nullptr, longest);
}

// ", on the iPhone as “name” in Settings › Sounds › Ringtone": the name only when the phone gave another.
QString onPhoneText(const RingtoneUploader::Sent& sent, const QString& ownName, ToneKind kind)
{
    QString text = CommandLineRunner::tr("on the iPhone");
    // For a file "song" that the phone stored as "song 1" this adds the new name; when the names
    // agree, it adds nothing.
    if (!sent.usedName.isEmpty() && sent.usedName != ownName)
        text += CommandLineRunner::tr(" as \u201c%1\u201d").arg(sent.usedName);
    const QString where = PhoneStateText::whereListed(kind, sent.reloadHeard);
    return sent.reloadHeard ? text + ' ' + where : QStringLiteral("%1 (%2)").arg(text, where);
}

std::atomic<bool> g_interrupted = false;

// Only lock-free atomics here: the converter's stop is one, and it takes its unfinished file away.
void interrupt(int)
{
    // The flag is set first, so a conversion that stops because of doStop() already finds
    // interrupted() true and is counted as dropped.
    g_interrupted = true;
    doStop();
}

void stopOnInterrupt()
{
    struct sigaction action = {};
    action.sa_handler = interrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

// The link broke once the phone's index was on its way: the tone may be there, so the user is sent to look.
bool mayHaveArrived(const PhoneError& error)
{
    return error.cause == PhoneError::Cause::Unconfirmed;
}

} // namespace

CommandLineRunner::CommandLineRunner(RingtoneMaker& maker, PhoneFactory phoneFactory, QTextStream& out,
                                     QTextStream& err, bool progressOnTerminal)
    : m_maker(maker), m_phoneFactory(std::move(phoneFactory)), m_out(out), m_err(err), m_terminal(progressOnTerminal)
{
}

CommandLineRunner::~CommandLineRunner() = default;

bool CommandLineRunner::runsWithoutWindow(const CommandLineRequest& request)
{
    return request.mode != CommandLineRequest::Mode::Window;
}

int CommandLineRunner::run(const CommandLineRequest& request)
{
    switch (request.mode) {
    case CommandLineRequest::Mode::Help:
        m_out << CommandLine::helpText() << Qt::flush;
        return Success;
    case CommandLineRequest::Mode::Invalid:
        m_err << "brevallo: " << request.error << '\n' << tr("Try brevallo --help.") << '\n' << Qt::flush;
        return BadUsage;
    case CommandLineRequest::Mode::ListPhone:
        return listPhone();
    case CommandLineRequest::Mode::Cut:
        return cut(request);
    case CommandLineRequest::Mode::Suggest:
        return suggest(request);
    case CommandLineRequest::Mode::Install:
        return install(request);
    case CommandLineRequest::Mode::Window:
        break;
    }
    return Success;
}

void CommandLineRunner::fail(const QString& subject, const QString& reason)
{
    // Wipes the progress line first, or the message would be appended to it.
    clearProgress();
    const QString about = subject.isEmpty() ? QString() : shown(subject) + ": ";
    m_err << "brevallo: " << printable(about + reason) << '\n' << Qt::flush;
}

QString CommandLineRunner::shown(const QString& file) const
{
    // The names are optional: until setFileNames() supplies them, the path is shown as it is.
    return m_names != nullptr ? m_names->shown(file) : file;
}

PhoneLink* CommandLineRunner::attachedPhone()
{
    // Made on first need and kept, so runs that never touch the phone don't build a link. Each
    // call waits for the phone anew, and null covers a missing factory as well as no usable phone.
    if (!m_phone && m_phoneFactory)
        m_phone = m_phoneFactory();
    if (!m_phone || !m_phone->waitForPhone(m_phoneWaitMs))
        return nullptr;
    return m_phone.get();
}

QString CommandLineRunner::noPhoneReason() const
{
    // Asked after attachedPhone() has failed: a link that knows why the phone isn't ready gives a
    // better answer than the advice to plug one in.
    const QString reason = m_phone ? m_phone->notReadyReason() : QString();
    if (!reason.isEmpty())
        return tr("the iPhone can't be used yet: %1").arg(reason);
    return tr("no iPhone is attached (plug it in, unlock it and trust this computer)");
}

int CommandLineRunner::listPhone()
{
    PhoneLink* phone = attachedPhone();
    if (phone == nullptr) {
        fail(QString(), noPhoneReason() + '.');
        return NoPhone;
    }
    const std::optional<QVariantMap> ringtones = phone->ringtones();
    // An unreadable list is a failure; an empty one is a success that prints nothing.
    if (!ringtones) {
        fail(QString(), tr("can't read the iPhone's list of ringtones."));
        return FileFailed;
    }
    // Name, then the file on the phone, sorted by name: easy to read and to cut apart.
    QList<QPair<QString, QString>> rows;
    for (auto it = ringtones->cbegin(); it != ringtones->cend(); ++it)
        rows.append({it.value().toMap().value("Name").toString(), it.key()});
    // Pairs compare by name and then by file, so ringtones with the same name come out in a fixed
    // order.
    std::sort(rows.begin(), rows.end());
    // printable() also escapes tabs, so the one written here is the only tab in a line and the two
    // fields can be split on it.
    for (const auto& [name, file] : rows)
        m_out << printable(name) << '\t' << printable(file) << '\n';
    m_out << Qt::flush;
    return Success;
}

int CommandLineRunner::cut(const CommandLineRequest& request)
{
    // A folder given on the command line is read as the shell means it: relative to where we stand.
    QString folder =
        request.outputFolder.isEmpty() ? Settings().outputFolder() : Settings::expandHome(request.outputFolder);
    // An absolute path passes through unchanged but for tidying; a relative one is joined to the
    // current folder, so out/../tones in /music becomes /music/tones.
    folder = QDir::cleanPath(QDir::current().absoluteFilePath(folder));
    if (const QString problem = Settings::outputFolderProblem(folder); !problem.isEmpty()) {
        fail(QString(), tr("can't save ringtones there: %1").arg(problem));
        return FolderUnusable;
    }
    // Also fills m_phone before the batch starts, since convertOne() uses it from the jobs without
    // making it.
    if (request.toPhone && attachedPhone() == nullptr) {
        fail(QString(), tr("%1; nothing was made.").arg(noPhoneReason()));
        return NoPhone;
    }
    if (!clipFitsEveryFile(request))
        return BadUsage;
    return cutAll(request, folder);
}

int CommandLineRunner::cutAll(const CommandLineRequest& request, const QString& folder)
{
    const int files = static_cast<int>(request.files.size());
    const int cores = CutBatch::usableCores();
    // With 8 cores and no --jobs, jobs is 8. Two files then clamp the divisor to 2 and each
    // encoder gets 4 threads; twenty files leave it at 8 and each gets 1. The inner max keeps
    // clamp's bounds in order when there are no files.
    const int jobs = request.jobs > 0 ? request.jobs : cores;
    // The cores left to each file's encoder once the batch has its share.
    const int encoderThreads = std::max(1, cores / std::clamp(jobs, 1, std::max(files, 1)));
    QStringList names;
    for (const QString& file : request.files)
        names << QFileInfo(file).completeBaseName();
    // Sized up front, one slot per file: a job writes only the slot of its own index, so jobs need
    // no lock among themselves.
    std::vector<Converted> converted(files);
    // Atomic because a job updates its fraction while the waiting loop below reads it for the
    // progress line.
    std::vector<std::atomic<double>> fractions(files);
    // Declared after both vectors, so it is destroyed before them; its jobs hold references into
    // them, also when an interrupt returns early.
    CutBatch batch(
        names, jobs,
        [&](int index) {
            converted[index] =
                convertOne(request, folder, request.files[index], encoderThreads, [&, index](double done) {
                    fractions[index] = done;
                    batch.progressed();
                });
        },
        [this] { return m_interrupted && m_interrupted(); });
    batch.start();
    bool allMade = true;
    // Goes through the files in the order given, whichever finishes first, so the output's order
    // doesn't depend on timing.
    for (int index = 0; index < files; ++index) {
        const QString name = QFileInfo(request.files[index]).fileName();
        if (!batch.waitFor(index, [&] { showProgress(name, fractions[index]); })) {
            fail(QString(), tr("interrupted; %1 was not made.").arg(shown(request.files[index])));
            return Interrupted;
        }
        clearProgress();
        // finishOne() stands before the && so that it runs, and reports, after an earlier failure
        // too.
        allMade = finishOne(request, request.files[index], converted[index]) && allMade;
    }
    // The interrupt took the file being made with it; the ones already made stay.
    if (m_dropped)
        return Interrupted;
    // An interrupt that landed once the last file was made and copied took nothing away.
    if (interrupted())
        m_err << "brevallo: " << tr("interrupted after the last ringtone was made; nothing was dropped.") << '\n'
              << Qt::flush;
    return allMade ? Success : FileFailed;
}

QString CommandLineRunner::unreadableReason(const QFileInfo& info, double& duration)
{
    // Set to 0 at once, so callers see a duration above 0 only when the returned reason is empty.
    duration = 0;
    if (!info.exists())
        return tr("no such file.");
    if (!info.isFile() || !info.isReadable())
        return info.isDir() ? tr("is a folder.") : tr("can't be read.");
    duration = m_maker.durationSeconds(info.absoluteFilePath());
    // Written as a negated test so that NaN is refused too.
    if (!(duration > 0.0)) {
        duration = 0;
        return tr("no sound Brevallo can read.");
    }
    return QString();
}

// Before anything is made: a clip that ends past a file's end would be a shorter ringtone than asked for.
bool CommandLineRunner::clipFitsEveryFile(const CommandLineRequest& request)
{
    // Suggested clips lie within their file.
    if (request.autoClip)
        return true;
    // The loop goes on after a misfit, so one run names every file found too short for the clip.
    bool fits = true;
    for (const QString& file : request.files) {
        const QFileInfo info(file);
        // Skipped and not refused: convertOne() reports an unreadable file on its own, and the
        // others are still made. A file that is too short, in contrast, stops the whole run.
        if (!info.isFile() || !info.isReadable())
            continue;
        const double duration = m_maker.durationSeconds(info.absoluteFilePath());
        // A duration that can't be read is left to convertOne() as well. An end slightly past the
        // file's is tolerated, and convertOne() trims it.
        if (!(duration > 0.0) || request.end <= duration + EndToleranceSeconds)
            continue;
        const QString length = CommandLine::formatTime(duration);
        // For the clip 0:30-1:05, a file of 20 seconds gets the first message, since even the
        // start lies beyond it, and one of 50 seconds the second.
        fail(file, request.start >= duration ? tr("the clip starts at %1, after the file ends (it is %2 long).")
                                                   .arg(CommandLine::formatTime(request.start), length)
                                             : tr("the clip ends at %1, after the file ends (it is %2 long).")
                                                   .arg(CommandLine::formatTime(request.end), length));
        fits = false;
    }
    return fits;
}

double CommandLineRunner::readableDuration(const QString& file, const QFileInfo& info)
{
    double duration = 0;
    if (const QString reason = unreadableReason(info, duration); !reason.isEmpty())
        fail(file, reason);
    return duration;
}

// One line per suggested clip: the file, its rank, start and end in seconds, and its score, tab-separated.
int CommandLineRunner::suggest(const CommandLineRequest& request)
{
    bool allFound = true;
    for (const QString& file : request.files) {
        if (m_interrupted && m_interrupted())
            return Interrupted;
        const QFileInfo info(file);
        if (readableDuration(file, info) <= 0) {
            allFound = false;
            continue;
        }
        const ClipSuggestions found =
            ClipSuggestions::find(info.absoluteFilePath(), request.suggestLength,
                                  request.alertTone ? ClipSuggestions::kLongestAlert : ClipSuggestions::kLongest);
        if (found.clips.empty()) {
            fail(file, tr("no suggestion: %1.").arg(found.reason));
            allFound = false;
            continue;
        }
        for (size_t i = 0; i < found.clips.size(); ++i) {
            const ClipSuggestions::Clip& c = found.clips[i];
            // QString::number() ignores the locale, so 12.5 is written 12.500 everywhere and
            // scripts can read it.
            m_out << file << '\t' << (i + 1) << '\t' << QString::number(c.start, 'f', 3) << '\t'
                  << QString::number(c.end, 'f', 3) << '\t' << QString::number(c.score, 'f', 3) << '\n';
        }
        m_out.flush();
    }
    return allFound ? Success : FileFailed;
}

CommandLineRunner::Converted CommandLineRunner::convertOne(const CommandLineRequest& request, const QString& folder,
                                                           const QString& file, int encoderThreads,
                                                           const RingtoneMaker::Progress& progress)
{
    // Prints nothing, because several of these may run at once: the failure text or the outcome
    // goes back to finishOne(), which reports it in turn.
    Converted converted;
    const QFileInfo info(file);
    double duration = 0;
    converted.failure = unreadableReason(info, duration);
    if (!converted.failure.isEmpty())
        return converted;
    double start = request.start;
    double end = request.end;
    if (request.autoClip) {
        // Searches the same way as suggest(), so --cut auto makes the clip that --suggest lists
        // first for the same options.
        const ClipSuggestions found =
            ClipSuggestions::find(info.absoluteFilePath(), request.suggestLength,
                                  request.alertTone ? ClipSuggestions::kLongestAlert : ClipSuggestions::kLongest);
        if (found.clips.empty()) {
            converted.failure = tr("no clip to cut: %1.").arg(found.reason);
            return converted;
        }
        start = found.clips.front().start;
        end = found.clips.front().end;
    }
    // Without this the end, trimmed to the duration below, could come before the start: a clip
    // from 30 to 65 in a 20-second file would run from 30 to 20.
    if (start >= duration) {
        converted.failure = tr("the clip starts at %1, after the file ends (%2).")
                                .arg(CommandLine::formatTime(start), CommandLine::formatTime(duration));
        return converted;
    }
    RingtoneMaker::Clip& clip = converted.clip;
    clip.source = info.absoluteFilePath();
    clip.duration = duration;
    clip.start = start;
    // Within the millisecond the times are given in, the file's end is the clip's.
    clip.end = std::min(end, duration);
    // A clip the phone wouldn't play is not made at all: nothing half done to clear up.
    if (request.toPhone && !request.allowLong && tooLong(clip.end - clip.start, kindOf(request), 0.0)) {
        converted.failure = tr("the clip is %1 long; %2")
                                .arg(CommandLine::formatTime(clip.end - clip.start), longestText(kindOf(request)));
        return converted;
    }
    clip.fadeIn = request.fadeIn;
    clip.fadeOut = request.fadeOut;
    clip.evenLoudness = request.evenLoudness;
    clip.folder = folder;
    clip.encoderThreads = encoderThreads;
    if (request.toPhone && m_phone != nullptr) {
        clip.uploader = &m_phone->uploader();
        clip.alertTone = request.alertTone;
        clip.cancelled = m_interrupted;
    }
    converted.outcome = m_maker.make(clip, progress);
    if (!converted.outcome.made)
        converted.failure = converted.outcome.reason + '.';
    return converted;
}

bool CommandLineRunner::finishOne(const CommandLineRequest& request, const QString& file, const Converted& converted)
{
    // A failure with the interrupt flag up counts as dropped, which makes cutAll() return
    // Interrupted instead of FileFailed.
    if (!converted.failure.isEmpty()) {
        // The interrupt took the file being made with it.
        m_dropped = m_dropped || interrupted();
        fail(file, converted.failure);
        return false;
    }
    const RingtoneMaker::Outcome& outcome = converted.outcome;
    const RingtoneMaker::Clip& clip = converted.clip;
    // The four values go in through one arg() call, which substitutes them in a single pass;
    // chained calls would mistake a %2 inside a file name for a place to fill.
    QString line = QStringLiteral("%1 -> %2 (%3-%4)")
                       .arg(shown(file), shown(outcome.outputPath), CommandLine::formatTime(clip.start),
                            CommandLine::formatTime(clip.end));
    // The job sent it on (a copy that an interrupt stopped took the ringtone with it, so it failed above).
    if (request.toPhone) {
        // The ringtone is saved at this point, but the file still counts as failed. The wording
        // depends on whether the tone may have arrived, and on whether there is a reason to add.
        if (!outcome.copied) {
            // The phone's reason is a sentence of its own, with its full stop.
            const QString why = FailureText::phoneProblem(outcome.phoneError);
            fail(file, mayHaveArrived(outcome.phoneError)
                           ? tr("saved as %1 and sent to the iPhone, but %2").arg(shown(outcome.outputPath), why)
                       : why.isEmpty()
                           ? tr("saved as %1, but not copied to the iPhone.").arg(shown(outcome.outputPath))
                           : tr("saved as %1, but not copied to the iPhone: %2").arg(shown(outcome.outputPath), why));
            return false;
        }
        // The phone keeps a ringtone it has; the new one takes the next free name there.
        line += ", " + onPhoneText(outcome.sent, QFileInfo(outcome.outputPath).completeBaseName(), kindOf(request));
    }
    m_out << printable(line) << '\n' << Qt::flush;
    return true;
}

QString CommandLineRunner::printable(const QString& text)
{
    QString shown;
    for (const QChar ch : text) {
        const char16_t code = ch.unicode();
        // Covers the C0 controls, DEL and the C1 range. A name with a line break or an escape
        // sequence would otherwise split the result line or move the cursor; a line feed becomes
        // \x0a, while letters beyond ASCII pass unchanged.
        const bool control = code < 0x20 || code == 0x7f || (code >= 0x80 && code < 0xa0);
        shown += control ? QStringLiteral("\\x%1").arg(int(code), 2, 16, QLatin1Char('0')) : QString(ch);
    }
    return shown;
}

bool CommandLineRunner::interrupted() const
{
    return m_interrupted && m_interrupted();
}

int CommandLineRunner::install(const CommandLineRequest& request)
{
    // installOne() uses m_phone without a test, so this must come first.
    if (attachedPhone() == nullptr) {
        fail(QString(), tr("%1; nothing was installed.").arg(noPhoneReason()));
        return NoPhone;
    }
    bool allInstalled = true;
    for (const QString& file : request.files) {
        if (interrupted()) {
            fail(QString(), tr("interrupted; %1 was not installed.").arg(shown(file)));
            return Interrupted;
        }
        allInstalled = installOne(request, file) && allInstalled;
    }
    return allInstalled ? Success : FileFailed;
}

// Checked before anything reaches the phone: a file the phone can't play, or won't as a ringtone, stays here.
bool CommandLineRunner::installOne(const CommandLineRequest& request, const QString& file)
{
    const SourceProbe::Result probed = SourceProbe::probe(file);
    if (const QString refusal = SourceProbe::refusal(probed, file); !refusal.isEmpty()) {
        fail(file, refusal);
        return false;
    }
    if (!probed.aacInMp4) {
        fail(file, tr("not AAC sound in an MP4 file, so the iPhone can't use it as a ringtone; make one with --cut."));
        return false;
    }
    // From microseconds: 40030000 gives 40.03 seconds, which still passes a 40-second limit with
    // its 0.05 of slack, while 40.1 doesn't.
    const double seconds = probed.durationUs / 1e6;
    if (!request.allowLong && tooLong(seconds, kindOf(request), kLengthSlackSeconds)) {
        fail(file, tr("%1 long; %2").arg(CommandLine::formatTime(seconds), longestText(kindOf(request))));
        return false;
    }
    PhoneError error;
    RingtoneUploader::Sent sent;
    if (!m_phone->uploader().upload(file, kindOf(request), &error, &sent, m_interrupted)) {
        const QString why = FailureText::phoneProblem(error);
        fail(file, mayHaveArrived(error) ? tr("sent to the iPhone, but %1").arg(why)
                   : why.isEmpty()       ? tr("not copied to the iPhone.")
                                         : tr("not copied to the iPhone: %1").arg(why));
        return false;
    }
    const QString line =
        tr("%1 -> %2").arg(shown(file), onPhoneText(sent, QFileInfo(file).completeBaseName(), kindOf(request)));
    m_out << printable(line) << '\n' << Qt::flush;
    return true;
}

void CommandLineRunner::showProgress(const QString& name, double fraction)
{
    // Standard error sent to a file or pipe gets no progress line, and clearProgress() then writes
    // no control codes there either.
    if (!m_terminal)
        return;
    // Returns to the line's start and, after writing, erases what a longer earlier name left
    // behind. Rounding down shows 99.9 percent as 99%, so 100% appears only when the fraction is
    // complete.
    m_err << '\r' << printable(name) << "  " << static_cast<int>(std::floor(fraction * 100.0)) << "%\033[K"
          << Qt::flush;
    m_progressShown = true;
}

void CommandLineRunner::clearProgress()
{
    if (!m_progressShown)
        return;
    m_err << "\r\033[K" << Qt::flush;
    m_progressShown = false;
}

namespace {

// The requests that read sound files, for which the media libraries must open first.
bool needsMedia(CommandLineRequest::Mode mode)
{
    using Mode = CommandLineRequest::Mode;
    return mode == Mode::Cut || mode == Mode::Suggest || mode == Mode::Install;
}

} // namespace

int CommandLineRunner::runMain(int argc, char** argv, const QStringList& arguments, const FileNameBytes& names)
{
    // The application object comes first, and the translations before parse(), whose error
    // sentences are translated as they are built.
    QCoreApplication application(argc, argv);
    Translations::install();
    QCoreApplication::setApplicationName("brevallo");
    const CommandLineRequest request = CommandLine::parse(arguments);
    // Chosen before a phone link is made, so the first link already meets the simulated phone.
    if (!request.simulatedPhone.isEmpty() && !MobileDevice::useSimulatedPhone(request.simulatedPhone)) {
        std::fprintf(stderr, "brevallo: %s\n",
                     qPrintable(tr("can't use %1 as a simulated phone").arg(request.simulatedPhone)));
        return BadUsage;
    }
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (needsMedia(request.mode) && !MediaLibraries::load()) {
        std::fprintf(stderr, "brevallo: %s\n",
                     qPrintable(tr("can't open Brevallo's media libraries (%1); please reinstall Brevallo")
                                    .arg(QString::fromStdString(MediaLibraries::failure()))));
        return FileFailed;
    }
    ConverterRingtoneMaker maker;
    CommandLineRunner runner(
        maker, [] { return std::make_unique<LibraryPhoneLink>(); }, out, err, isatty(STDERR_FILENO) == 1);
    runner.setInterrupted([] { return g_interrupted.load(); });
    // The runner keeps the pointer, so names, which belongs to the caller, has to outlive the run.
    runner.setFileNames(&names);
    // From here on SIGINT and SIGTERM set the flag and let run() finish in order. The callback it
    // is read through was set above, so an early signal isn't lost.
    stopOnInterrupt();
    return runner.run(request);
}

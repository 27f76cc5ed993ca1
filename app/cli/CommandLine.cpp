/*
 * Turns the program's arguments into one CommandLineRequest, or into an Invalid one with a
 * sentence saying what is wrong. parse() settles the mode in a fixed order: help, suggestions,
 * installing ready tones, listing the phone, the window, and last cutting. Since each branch
 * returns, a check further down can count on the earlier modes being ruled out. The helpers read
 * clip, fades and suggestion length into the request and hand back an empty string when the values
 * are fine. The same option table produces the help text.
 */
#include "app/cli/CommandLine.h"

#include "platform/kit/ClockTime.h"

#include "app/workflow/ClipEffects.h"
#include "app/workflow/ClipSuggestions.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>

namespace {

// Longer than any file anyone makes a ringtone from, and far from where doubles lose whole seconds.
constexpr double LongestTime = ClockTime::LongestSeconds;

struct Options {
    QCommandLineOption cut{
        "cut", CommandLine::tr("Make a ringtone of the clip from START to END of each FILE, without a window."),
        CommandLine::tr("START-END")};
    QCommandLineOption suggest{
        "suggest", CommandLine::tr("Print the three best clips of each FILE for a ringtone: start, end, score.")};
    QCommandLineOption suggestLength{
        "suggest-length",
        CommandLine::tr("Suggest clips of about S seconds, 20 to 40 (default 30), for --suggest and --cut auto."),
        CommandLine::tr("S")};
    QCommandLineOption fadeIn{"fade-in", CommandLine::tr("Fade the clip in over S seconds."), CommandLine::tr("S")};
    QCommandLineOption fadeOut{"fade-out", CommandLine::tr("Fade the clip out over S seconds."), CommandLine::tr("S")};
    QCommandLineOption evenLoudness{"even-loudness", CommandLine::tr("Even out the clip's loudness.")};
    QCommandLineOption out{"out",
                           CommandLine::tr("Save the ringtones in DIR (default: the folder the window saves to)."),
                           CommandLine::tr("DIR")};
    QCommandLineOption toPhone{"to-iphone", CommandLine::tr("Also copy each ringtone to the attached iPhone.")};
    QCommandLineOption asTone{"as-tone", CommandLine::tr("With --to-iphone: install as an alert tone (text tones, "
                                                         "alarms) rather than a ringtone.")};
    QCommandLineOption allowLong{"allow-long",
                                 CommandLine::tr("With --to-iphone: send tones longer than the iPhone plays (40 s for "
                                                 "a ringtone, 30 s for an alert tone) all the same.")};
    QCommandLineOption jobs{"jobs", CommandLine::tr("Make up to N ringtones at once (default: one per core)."),
                            CommandLine::tr("N")};
    QCommandLineOption listPhone{"list-iphone",
                                 CommandLine::tr("Print the ringtones on the attached iPhone, one a line.")};
    QCommandLineOption simulatedPhone{
        "simulated-phone", CommandLine::tr("Use a simulated iPhone whose files live in <dir> instead of a real phone."),
        CommandLine::tr("dir")};
    QCommandLineOption verbose{"verbose",
                               CommandLine::tr("Log what Brevallo does, layer by layer, on standard error.")};
    QCommandLineOption help{QStringList{"h", "help"}, CommandLine::tr("Show this help.")};

    void addTo(QCommandLineParser& parser) const
    {
        parser.setApplicationDescription(CommandLine::tr(
            "Makes iPhone ringtones from audio and video files.\n\n"
            "  brevallo [FILE]            opens the window, with FILE if given\n"
            "  brevallo --cut START-END [options] FILE...\n"
            "                             makes one ringtone per FILE and prints one line per result;\n"
            "                             --cut auto takes each FILE's best suggested clip\n"
            "  brevallo --suggest FILE... prints each FILE's three best clips, a line each:\n"
            "                             FILE, rank, start, end (seconds) and score (0 to 1), tab-separated\n"
            "  brevallo --to-iphone [--as-tone] FILE.m4r...\n"
            "                             installs ringtones (or alert tones) you have (.m4r or .m4a)\n"
            "                             on the iPhone\n"
            "  brevallo --list-iphone     prints the iPhone's ringtones\n\n"
            "Times are hh:mm:ss, mm:ss or seconds, with decimals if you like: 1:05-1:35.5 or 65-95.5.\n"
            "Exit status: 0 all made, 1 a file failed, 2 bad options, 3 the folder can't be used, 4 no iPhone,\n"
            "130 interrupted (the file being made is dropped)."));
        // Makes -cut mean --cut; by default Qt would read a single dash as the bundled letters c,
        // u and t.
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        parser.addPositionalArgument(CommandLine::tr("FILE"), CommandLine::tr("Audio or video files."),
                                     CommandLine::tr("[FILE...]"));
        // An option left out of this list is unknown to the parser, and parse() then refuses a
        // command line that uses it.
        for (const QCommandLineOption* option :
             {&cut, &suggest, &suggestLength, &fadeIn, &fadeOut, &evenLoudness, &out, &toPhone, &asTone, &allowLong,
              &jobs, &listPhone, &simulatedPhone, &verbose, &help})
            parser.addOption(*option);
    }
};

CommandLineRequest invalid(const QString& error)
{
    // A fresh request, so that nothing parse() had already filled in travels with the error.
    CommandLineRequest request;
    request.mode = CommandLineRequest::Mode::Invalid;
    request.error = error;
    return request;
}

std::optional<double> finiteTime(double value)
{
    // NaN and infinity fail the first test. Both ends of the range are allowed: 0 passes, and so
    // does LongestTime itself.
    if (!std::isfinite(value) || value < 0.0 || value > LongestTime)
        return std::nullopt;
    return value;
}

// The shortest clip --cut auto may get, which its fades must fit.
constexpr double kShortestSuggestion = ClipSuggestions::kShortest;

// Fills the suggested clips' length; empty when it is fine, or what is wrong.
QString readSuggestLength(const QCommandLineParser& parser, const Options& o, CommandLineRequest& request)
{
    // Without the option the request keeps its default of 30 seconds.
    if (!parser.isSet(o.suggestLength))
        return QString();
    const std::optional<double> seconds = CommandLine::parseSeconds(parser.value(o.suggestLength));
    if (!seconds || *seconds < ClipSuggestions::kShortest || *seconds > ClipSuggestions::kLongest)
        return CommandLine::tr("--suggest-length takes %1 to %2 seconds, not \"%3\".")
            .arg(ClipSuggestions::kShortest)
            .arg(ClipSuggestions::kLongest)
            .arg(parser.value(o.suggestLength));
    request.suggestLength = *seconds;
    return QString();
}

QString readFades(const QCommandLineParser& parser, const Options& o, CommandLineRequest& request, double length);

// Fills the clip and its fades; empty when they are fine, or what is wrong.
QString readClip(const QCommandLineParser& parser, const Options& o, CommandLineRequest& request)
{
    const QString range = parser.value(o.cut);
    if (range == QLatin1String("auto")) {
        request.autoClip = true;
        // Which clip a file gets isn't known until its sound is examined, so the fades are
        // measured against the shortest one possible.
        return readFades(parser, o, request, kShortestSuggestion);
    }
    const QStringList ends = range.split('-');
    // "1:05-1:35.5" splits in two. "90" gives one part and "-5-10" three, the first empty, so a
    // sign or a missing end is refused here.
    if (ends.size() != 2)
        return CommandLine::tr("--cut wants START-END, such as 0:30-1:05 or 30-65.5, not \"%1\".").arg(range);
    const std::optional<double> start = CommandLine::parseTime(ends[0]);
    const std::optional<double> end = CommandLine::parseTime(ends[1]);
    for (int i = 0; i < 2; ++i) {
        // The first end that didn't parse is the one quoted: for "0:30-abc" the start is fine and
        // the message names "abc". After the loop both values can be dereferenced.
        if (!(i == 0 ? start : end))
            return CommandLine::tr("\"%1\" is not a time: give hh:mm:ss or seconds, such as 1:05 or 65.5.")
                .arg(ends[i]);
    }
    // Tested before the length, so that 65-30 is told about its order and not about being too
    // short.
    if (*end <= *start)
        return CommandLine::tr("The clip must end after it starts (%1-%2).").arg(ends[0], ends[1]);
    if (*end - *start < 1.0)
        return CommandLine::tr("The clip must be at least a second long (%1-%2).").arg(ends[0], ends[1]);
    request.start = *start;
    request.end = *end;
    // The length comes from the parsed times: 1:05-1:35.5 is 65 to 95.5, so the fades have 30.5
    // seconds to fit in.
    return readFades(parser, o, request, *end - *start);
}

QString readFades(const QCommandLineParser& parser, const Options& o, CommandLineRequest& request, double length)
{
    for (const QCommandLineOption* option : {&o.fadeIn, &o.fadeOut}) {
        if (!parser.isSet(*option))
            continue;
        const QString name = option->names().constFirst();
        const std::optional<double> seconds = CommandLine::parseSeconds(parser.value(*option));
        // The window's range: 0 is off, else half a second to five.
        const bool inRange =
            seconds &&
            (*seconds == 0.0 || (*seconds >= ClipEffects::MinFadeSeconds && *seconds <= ClipEffects::MaxFadeSeconds));
        // A value that doesn't parse and one between 0 and the minimum get the same message; 0.2,
        // for instance, is neither off nor a usable fade.
        if (!inRange)
            return CommandLine::tr("--%1 takes %2 to %3 seconds (or 0 for none), not \"%4\".")
                .arg(name)
                .arg(ClipEffects::MinFadeSeconds)
                .arg(ClipEffects::MaxFadeSeconds)
                .arg(parser.value(*option));
        (option == &o.fadeIn ? request.fadeIn : request.fadeOut) = *seconds;
    }
    // Fades may meet but not overlap: 3 s in and 3 s out just fit a 6 s clip. The tiny allowance
    // absorbs rounding, since the length is a difference of two doubles.
    if (request.fadeIn + request.fadeOut > length + 1e-9)
        return CommandLine::tr("The fades (%1 s in, %2 s out) are longer than the clip (%3 s).")
            .arg(request.fadeIn)
            .arg(request.fadeOut)
            .arg(length);
    return QString();
}

} // namespace

std::optional<double> CommandLine::parseTime(const QString& text)
{
    return ClockTime::parse(text);
}

std::optional<double> CommandLine::parseSeconds(const QString& text)
{
    static const QRegularExpression form(QStringLiteral(R"(^\d{1,9}(?:\.\d+)?$)"));
    if (!form.match(text.trimmed()).hasMatch())
        return std::nullopt;
    // The pattern limits the form, finiteTime() the size.
    return finiteTime(text.trimmed().toDouble());
}

QString CommandLine::formatTime(double seconds)
{
    // Rounded to whole milliseconds before it is split, so a carry reaches every field: 59.9996
    // becomes 60000 ms and prints as 00:01:00. Negative input counts as 0.
    const qint64 millis = std::llround(std::max(0.0, seconds) * 1000.0);
    const qint64 whole = millis / 1000;
    // For 3725.5 seconds, whole is 3725: 1 hour, 3725 / 60 % 60 = 2 minutes and 5 seconds, giving
    // 01:02:05. From 100 hours on the first field simply grows wider.
    QString text = QStringLiteral("%1:%2:%3")
                       .arg(whole / 3600, 2, 10, QChar('0'))
                       .arg(whole / 60 % 60, 2, 10, QChar('0'))
                       .arg(whole % 60, 2, 10, QChar('0'));
    if (millis % 1000 != 0) {
        // Padded to three digits first, or 50 ms would read as .5; here it becomes 050 and,
        // without its trailing zeros, .05.
        QString fraction = QStringLiteral("%1").arg(millis % 1000, 3, 10, QChar('0'));
        // Ends before the text is used up, because a remainder other than 0 has a digit other than
        // 0.
        while (fraction.endsWith('0'))
            fraction.chop(1);
        text += '.' + fraction;
    }
    return text;
}

QString CommandLine::helpText()
{
    QCommandLineParser parser;
    Options().addTo(parser);
    // Qt names the program by the path it was started with; the help names it as people type it.
    // Qt words that line in the user's language; its own translations hold those words, not ours.
    const char* const qtContext = "QCommandLineParser";
    QString text = parser.helpText();
    // With nothing put in for %1 this is the part before the program's name, "Usage: " in English.
    const QString usage = QCoreApplication::translate(qtContext, "Usage: %1").arg(QString());
    const qsizetype options = text.indexOf(u' ' + QCoreApplication::translate(qtContext, "[options]"));
    // Replaces what lies between the two marks, so "Usage: /opt/bin/tool [options]" becomes
    // "Usage: brevallo [options]". If Qt's wording isn't found, the help stays as Qt wrote it.
    if (text.startsWith(usage) && options > usage.size())
        text.replace(usage.size(), options - usage.size(), QStringLiteral("brevallo"));
    return text;
}

CommandLineRequest CommandLine::parse(const QStringList& arguments)
{
    QCommandLineParser parser;
    const Options o;
    o.addTo(parser);
    // QCommandLineParser::parse() only reports a problem, whereas process() would print it and end
    // the program. It fails on an unknown option or a missing value.
    if (!parser.parse(arguments))
        return invalid(parser.errorText() + '.');

    CommandLineRequest request;
    request.files = parser.positionalArguments();
    request.simulatedPhone = parser.value(o.simulatedPhone);
    request.verbose = parser.isSet(o.verbose);
    // Help wins over the combination checks below, but not over an option the parser doesn't know.
    if (parser.isSet(o.help)) {
        request.mode = CommandLineRequest::Mode::Help;
        return request;
    }
    const bool cut = parser.isSet(o.cut);
    // Both options qualify a copy to the phone, so they mean nothing without one.
    for (const QCommandLineOption* option : {&o.asTone, &o.allowLong}) {
        if (parser.isSet(*option) && !parser.isSet(o.toPhone))
            return invalid(tr("--%1 goes with --to-iphone.").arg(option->names().constFirst()));
    }
    request.alertTone = parser.isSet(o.asTone);
    request.allowLong = parser.isSet(o.allowLong);
    if (parser.isSet(o.suggest)) {
        if (cut || parser.isSet(o.listPhone))
            return invalid(tr("--suggest goes with neither --cut nor --list-iphone."));
        if (request.files.isEmpty())
            return invalid(tr("--suggest needs at least one file."));
        request.mode = CommandLineRequest::Mode::Suggest;
        if (const QString problem = readSuggestLength(parser, o, request); !problem.isEmpty())
            return invalid(problem);
        return request;
    }
    // --suggest has returned by now, so --cut auto is the only remaining use of a suggestion
    // length.
    if (parser.isSet(o.suggestLength) && !(cut && parser.value(o.cut) == QLatin1String("auto")))
        return invalid(tr("--suggest-length goes with --suggest or --cut auto."));
    // Existing ringtones go straight to the phone, checked there.
    if (!cut && parser.isSet(o.toPhone) && !request.files.isEmpty() && !parser.isSet(o.listPhone)) {
        for (const QString& file : request.files) {
            const QString suffix = QFileInfo(file).suffix().toLower();
            if (suffix != QLatin1String("m4r") && suffix != QLatin1String("m4a"))
                return invalid(tr("--to-iphone without --cut installs .m4r or .m4a files, not \"%1\"; "
                                  "give --cut to make a ringtone of it.")
                                   .arg(file));
        }
        // These options shape or place a newly made ringtone, and none is made here.
        for (const QCommandLineOption* option : {&o.fadeIn, &o.fadeOut, &o.evenLoudness, &o.out, &o.jobs}) {
            if (parser.isSet(*option))
                return invalid(tr("--%1 goes with --cut.").arg(option->names().constFirst()));
        }
        request.mode = CommandLineRequest::Mode::Install;
        request.toPhone = true;
        return request;
    }
    // --to-iphone is in this list for what the branch above let through: no files to install, or
    // --list-iphone given with it.
    for (const QCommandLineOption* option : {&o.fadeIn, &o.fadeOut, &o.evenLoudness, &o.out, &o.toPhone, &o.jobs}) {
        if (!cut && parser.isSet(*option))
            return invalid(tr("--%1 goes with --cut.").arg(option->names().constFirst()));
    }
    if (parser.isSet(o.listPhone)) {
        if (cut || !request.files.isEmpty())
            return invalid(tr("--list-iphone takes no files and no --cut."));
        request.mode = CommandLineRequest::Mode::ListPhone;
        return request;
    }
    // Nothing asked for a run without a window, so the request keeps its initial mode, Window, and
    // the files to open.
    if (!cut)
        return request;
    if (request.files.isEmpty())
        return invalid(tr("--cut needs at least one file to cut."));
    if (const QString problem = readClip(parser, o, request); !problem.isEmpty())
        return invalid(problem);
    if (const QString problem = readSuggestLength(parser, o, request); !problem.isEmpty())
        return invalid(problem);
    request.mode = CommandLineRequest::Mode::Cut;
    request.evenLoudness = parser.isSet(o.evenLoudness);
    request.outputFolder = parser.value(o.out);
    // An empty folder in the request means the window's folder, so a blank --out has to be caught
    // here rather than passed on.
    if (parser.isSet(o.out) && request.outputFolder.trimmed().isEmpty())
        return invalid(tr("--out needs a folder."));
    request.toPhone = parser.isSet(o.toPhone);
    if (parser.isSet(o.jobs)) {
        // 1 to 9999 without sign or leading zero, so toInt() below can't fail or overflow; 0 stays
        // reserved for one job per core.
        static const QRegularExpression count(QStringLiteral(R"(^[1-9]\d{0,3}$)"));
        if (!count.match(parser.value(o.jobs)).hasMatch())
            return invalid(tr("--jobs takes a number of files from 1 on, not \"%1\".").arg(parser.value(o.jobs)));
        request.jobs = parser.value(o.jobs).toInt();
    }
    return request;
}

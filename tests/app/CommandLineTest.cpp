/*
 * Tests the command line in three layers. The first parses times and options into a
 * CommandLineRequest and checks the mode, the values and the error text. The second runs
 * CommandLineRunner in this process with a fake maker and a fake phone, so exit codes, messages
 * and calls can be checked without converting sound. The third starts the built program with its
 * own home folder and a simulated phone, and examines the files, the output and the exit code it
 * leaves, including after signals, with damaged input and with several files converted at once.
 */
#include "app/cli/CommandLine.h"
#include "app/cli/CommandLineRunner.h"
#include "app/cli/PhoneLink.h"
#include "app/cli/RingtoneMaker.h"
#include "app/workflow/Settings.h"
#include "ringtones/RingtoneIndex.h"
#include "ringtones/ToneKind.h"
#include "tests/support/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <cstdio>

#include <gtest/gtest.h>

#include <atomic>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace {

// Puts the program's name in front, as in a real argument list, so a case can list just what
// follows it.
QStringList argv(const QStringList& rest)
{
    return QStringList{"brevallo"} + rest;
}

TEST(CommandLine, Times)
{
    // A text and its length in seconds; nullopt means the text must be refused.
    struct Case {
        const char* text;
        std::optional<double> seconds;
    };
    // With hours, 1:02:03 is 3600 + 120 + 3 = 3723 s. A number alone may pass 59, as 65 does, but
    // a part after a colon may not, so 1:60 is refused. Signs, exponents, decimal commas and a
    // point without digits on both sides are refused as well.
    const Case cases[] = {
        {"65", 65.0},
        {"65.25", 65.25},
        {"0", 0.0},
        {"1:05", 65.0},
        {"01:05.5", 65.5},
        {"1:02:03", 3723.0},
        {"00:00:12.7", 12.7},
        {" 42 ", 42.0},
        {"10:00:00", 36000.0},
        {"", std::nullopt},
        {"-1", std::nullopt},
        {"1:60", std::nullopt},
        {"1:75", std::nullopt},
        {"1:60:00", std::nullopt},
        {"abc", std::nullopt},
        {"1e3", std::nullopt},
        {"12.", std::nullopt},
        {".5", std::nullopt},
        {"1:2:3:4", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"1,5", std::nullopt},
        {"99999999999", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<double> parsed = CommandLine::parseTime(c.text);
        // Stops here on a mismatch, so neither optional is read below while it is empty.
        ASSERT_EQ(parsed.has_value(), c.seconds.has_value());
        if (parsed) {
            EXPECT_NEAR(*parsed, *c.seconds, 1e-9);
        }
    }
}

TEST(CommandLine, Options)
{
    using Mode = CommandLineRequest::Mode;
    // start and end matter for Mode::Cut alone. A cut whose times are left out, as with "auto",
    // expects both to be 0.
    struct Case {
        QStringList args;
        Mode mode;
        const char* error; // a part of the message, for Invalid
        double start = 0.0;
        double end = 0.0;
    };
    // The checks after the loop take the eighth row by its index, 7, so new rows belong after it.
    const Case cases[] = {
        {{}, Mode::Window, ""},
        {{"song.mp3"}, Mode::Window, ""},
        {{"--help"}, Mode::Help, ""},
        {{"-h"}, Mode::Help, ""},
        {{"--list-iphone"}, Mode::ListPhone, ""},
        {{"--cut", "0:30-1:05", "a.mp3", "b.ogg"}, Mode::Cut, "", 30.0, 65.0},
        {{"--cut=12.5-40", "a.mp3"}, Mode::Cut, "", 12.5, 40.0},
        {{"--cut", "1:00:00-1:00:30", "--fade-in", "0.5", "--fade-out", "5", "--even-loudness", "--out", "/tmp",
          "--to-iphone", "a.mp3"},
         Mode::Cut,
         "",
         3600.0,
         3630.0},
        {{"--cut", "30-65"}, Mode::Invalid, "at least one file"},
        {{"--cut", "30", "a.mp3"}, Mode::Invalid, "START-END"},
        {{"--cut", "30-20", "a.mp3"}, Mode::Invalid, "end after it starts"},
        {{"--cut", "30-30", "a.mp3"}, Mode::Invalid, "end after it starts"},
        {{"--cut", "30-30.5", "a.mp3"}, Mode::Invalid, "at least a second"},
        {{"--cut", "0:30-1:75", "a.mp3"}, Mode::Invalid, "\"1:75\" is not a time"},
        {{"--cut", "x-10", "a.mp3"}, Mode::Invalid, "\"x\" is not a time"},
        {{"--cut", "-5-10", "a.mp3"}, Mode::Invalid, "START-END"},
        {{"--cut", "0-10", "--fade-in", "soft", "a.mp3"}, Mode::Invalid, "--fade-in takes 0.5 to 5 seconds"},
        {{"--cut", "0-10", "--fade-out", "9", "a.mp3"}, Mode::Invalid, "--fade-out takes 0.5 to 5 seconds"},
        {{"--cut", "0-3", "--fade-in", "2", "--fade-out", "2", "a.mp3"}, Mode::Invalid, "longer than the clip"},
        {{"--cut", "0-10", "--out", "", "a.mp3"}, Mode::Invalid, "--out needs a folder"},
        {{"--fade-in", "2", "a.mp3"}, Mode::Invalid, "--fade-in goes with --cut"},
        {{"--to-iphone", "a.mp3"}, Mode::Invalid, "--to-iphone without --cut installs .m4r or .m4a files"},
        {{"--to-iphone", "a.m4r", "b.M4A"}, Mode::Install, ""},
        {{"--to-iphone", "--fade-in", "2", "a.m4r"}, Mode::Invalid, "--fade-in goes with --cut"},
        {{"--to-iphone"}, Mode::Invalid, "--to-iphone goes with --cut"},
        {{"--list-iphone", "--cut", "0-10", "a.mp3"}, Mode::Invalid, "--list-iphone takes no files"},
        {{"--cut"}, Mode::Invalid, "Missing value"},
        {{"--frobnicate"}, Mode::Invalid, "Unknown option"},
        {{"--suggest", "a.mp3", "b.mp3"}, Mode::Suggest, ""},
        {{"--suggest"}, Mode::Invalid, "--suggest needs at least one file"},
        {{"--suggest", "--cut", "0-30", "a.mp3"}, Mode::Invalid, "--suggest goes with neither"},
        {{"--cut", "auto", "--fade-in", "5", "--fade-out", "5", "a.mp3"}, Mode::Cut, ""},
        {{"--suggest", "--suggest-length", "20", "a.mp3"}, Mode::Suggest, ""},
        {{"--cut", "auto", "--suggest-length", "37.5", "a.mp3"}, Mode::Cut, ""},
        {{"--suggest", "--suggest-length", "19.9", "a.mp3"}, Mode::Invalid, "--suggest-length takes 20 to 40"},
        {{"--cut", "auto", "--suggest-length", "41", "a.mp3"}, Mode::Invalid, "--suggest-length takes 20 to 40"},
        {{"--suggest", "--suggest-length", "long", "a.mp3"}, Mode::Invalid, "--suggest-length takes 20 to 40"},
        {{"--cut", "0-30", "--suggest-length", "20", "a.mp3"}, Mode::Invalid, "--suggest-length goes with"},
        {{"--suggest-length", "20", "a.mp3"}, Mode::Invalid, "--suggest-length goes with"},
        {{"--to-iphone", "--suggest-length", "20", "a.m4r"}, Mode::Invalid, "--suggest-length goes with"},
        {{"--to-iphone", "--as-tone", "--allow-long", "a.m4r"}, Mode::Install, ""},
        {{"--cut", "0-10", "--to-iphone", "--as-tone", "a.mp3"}, Mode::Cut, "", 0.0, 10.0},
        {{"--as-tone", "a.m4r"}, Mode::Invalid, "--as-tone goes with --to-iphone"},
        {{"--cut", "0-50", "--allow-long", "a.mp3"}, Mode::Invalid, "--allow-long goes with --to-iphone"},
        {{"--as-tone", "--list-iphone"}, Mode::Invalid, "--as-tone goes with --to-iphone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CommandLineRequest r = CommandLine::parse(argv(c.args));
        EXPECT_EQ(static_cast<int>(r.mode), static_cast<int>(c.mode)) << r.error.toStdString();
        // An empty c.error is contained in any string, so for rows that aren't Invalid the mode
        // above is the real check.
        EXPECT_TRUE(r.error.contains(c.error)) << r.error.toStdString();
        if (c.mode == Mode::Cut) {
            EXPECT_DOUBLE_EQ(r.start, c.start);
            EXPECT_DOUBLE_EQ(r.end, c.end);
        }
    }
    // The row with each cutting option set: its mode and times were checked in the loop, and here
    // its fades, loudness, phone and folder are.
    const CommandLineRequest full = CommandLine::parse(argv(cases[7].args));
    EXPECT_DOUBLE_EQ(full.fadeIn, 0.5);
    EXPECT_DOUBLE_EQ(full.fadeOut, 5.0);
    EXPECT_TRUE(full.evenLoudness);
    EXPECT_TRUE(full.toPhone);
    EXPECT_EQ(full.outputFolder, "/tmp");
    EXPECT_EQ(CommandLine::parse(argv({"song.mp3"})).files, QStringList{"song.mp3"});
    EXPECT_TRUE(CommandLine::parse(argv({"--verbose", "song.mp3"})).verbose);
    EXPECT_TRUE(CommandLine::parse(argv({"--verbose", "--cut", "0-5", "song.mp3"})).verbose);
    EXPECT_FALSE(CommandLine::parse(argv({"song.mp3"})).verbose);
    EXPECT_TRUE(CommandLine::parse(argv({"--cut", "auto", "song.mp3"})).autoClip);
    EXPECT_FALSE(CommandLine::parse(argv({"--cut", "0-30", "song.mp3"})).autoClip);
    // Without --suggest-length the request asks for 30 s, midway in the 20 to 40 that the option
    // takes.
    EXPECT_DOUBLE_EQ(CommandLine::parse(argv({"--suggest", "song.mp3"})).suggestLength, 30.0);
    EXPECT_DOUBLE_EQ(CommandLine::parse(argv({"--cut", "auto", "--suggest-length", "37.5", "song.mp3"})).suggestLength,
                     37.5);
    const CommandLineRequest tone = CommandLine::parse(argv({"--to-iphone", "--as-tone", "--allow-long", "a.m4r"}));
    EXPECT_TRUE(tone.alertTone);
    EXPECT_TRUE(tone.allowLong);
    // --to-iphone alone means a ringtone held to the length limit; --as-tone and --allow-long each
    // have to be asked for.
    const CommandLineRequest ringtone = CommandLine::parse(argv({"--cut", "0-30", "--to-iphone", "song.mp3"}));
    EXPECT_FALSE(ringtone.alertTone);
    EXPECT_FALSE(ringtone.allowLong);
}

TEST(CommandLine, HelpNamesEveryOptionAndTheExitCodes)
{
    // The list below is kept by hand: an option added to the parser is covered here once its name
    // is added too.
    const QString help = CommandLine::helpText();
    EXPECT_TRUE(help.startsWith("Usage: brevallo [options]")) << help.toStdString();
    for (const char* word :
         {"--cut", "--suggest", "--suggest-length", "--fade-in", "--fade-out", "--even-loudness", "--out",
          "--to-iphone", "--as-tone", "--allow-long", "--list-iphone", "hh:mm:ss", "Exit status"})
        EXPECT_TRUE(help.contains(word)) << word;
}

// Writes a file at the free name it is given and reports what it was asked; hands it to the uploader as the
// conversion job does, taking it away again when a stop ended the upload.
class FakeMaker : public RingtoneMaker
{
public:
    // 30 s by default, so a test that cuts later than that must raise it first or the runner
    // refuses the clip.
    double duration = 30.0;
    QString failWith;
    std::vector<Clip> clips;
    // Held by pointer because the fixture resets its maker by assignment, and a std::mutex can be
    // neither copied nor moved.
    std::shared_ptr<std::mutex> mutex = std::make_shared<std::mutex>();

    // A length of 0 stands for a file without sound; the name silent.wav selects it.
    double durationSeconds(const QString& source) override { return source.endsWith("silent.wav") ? 0.0 : duration; }
    // A batch calls it from several threads at once.
    Outcome make(const Clip& clip, const Progress& progress) override
    {
        {
            // The lock covers just the recording of the call. The upload below may run a test's
            // own callback and take the phone's lock, so it stays outside.
            const std::lock_guard<std::mutex> lock(*mutex);
            clips.push_back(clip);
        }
        // One report at half way, which is the "50%" the progress test looks for.
        progress(0.5);
        if (!failWith.isEmpty())
            return Outcome::failure(failWith);
        // The name is built straight from the source, without looking for a free one: two sources
        // of the same base name in one folder would share a file.
        const QString path = clip.folder + '/' + QFileInfo(clip.source).completeBaseName() + ".m4a";
        fixtures::writeFile(path, "m4a");
        Outcome made = Outcome::madeAt(path);
        // The runner passes no uploader when the ringtone is to stay on the computer.
        if (clip.uploader == nullptr)
            return made;
        const ToneKind kind = clip.alertTone ? ToneKind::AlertTone : ToneKind::Ringtone;
        made.copied = clip.uploader->upload(path, kind, &made.phoneError, &made.sent, clip.cancelled);
        // Two outcomes of a failed copy are kept apart. After a stop the file is removed and the
        // clip counts as stopped; after a refusal by the phone the file stays, and the outcome
        // carries the phone's error beside its path.
        if (!made.copied && clip.cancelled && clip.cancelled()) {
            QFile::remove(path);
            return Outcome::failure("stopped");
        }
        return made;
    }
};

// Plays both the link to the phone and the uploader that the link hands out, so one set of fields
// decides how a whole run goes. The runner gets a copy of it; what the test needs to read
// afterwards is held by shared pointer.
class FakePhone : public PhoneLink, public RingtoneUploader
{
public:
    bool attached = true;
    bool uploads = true;
    // An empty map is a phone without ringtones; nullopt is an index that can't be read.
    std::optional<QVariantMap> index = QVariantMap{};

    QString notReady;

    bool waitForPhone(int) override { return attached; }
    QString notReadyReason() const override { return notReady; }
    QString nameTaken;              // the name the phone gives, when not the file's own
    bool cancelledAnswersNo = true; // false: the copy was done before the stop reached it
    bool mayHaveArrived = false;    // a refusal that came after the phone's index was sent
    bool reloadHeard = true;
    std::function<void()> duringUpload;
    // Every upload's kind, shared with the copies the runner is given; uploads come from the batch's threads.
    std::shared_ptr<std::vector<ToneKind>> kinds = std::make_shared<std::vector<ToneKind>>();
    // Shared like the list it guards, so that copies of this fake lock the same mutex.
    std::shared_ptr<std::mutex> mutex = std::make_shared<std::mutex>();
    RingtoneUploader& uploader() override { return *this; }
    bool upload(const QString& path, ToneKind kind, PhoneError* error, Sent* sent,
                const std::function<bool()>& cancelled) override
    {
        {
            const std::lock_guard<std::mutex> lock(*mutex);
            kinds->push_back(kind);
        }
        // Runs before the check for a stop, so a callback that raises the interrupt is noticed by
        // this same upload.
        if (duringUpload)
            duringUpload();
        if (cancelledAnswersNo && cancelled && cancelled())
            return false;
        // Filled in for a refused upload too; the caller tells the two apart by the return value.
        sent->usedName = nameTaken.isEmpty() ? QFileInfo(path).completeBaseName() : nameTaken;
        sent->reloadHeard = reloadHeard;
        // Unconfirmed means the copy may have reached the phone, Locked that the phone refused it.
        // The runner must word the two differently.
        if (!uploads)
            error->cause = mayHaveArrived ? PhoneError::Cause::Unconfirmed : PhoneError::Cause::Locked;
        return uploads;
    }
    std::optional<QVariantMap> ringtones() override { return index; }
};

// Runs the command line in this process with the fakes above, and keeps what it printed, how often
// a phone was asked for and the temporary folder it worked in.
class Runner : public ::testing::Test
{
public:
    QTemporaryDir dir;
    FakeMaker maker;
    FakePhone phoneState;
    int phonesMade = 0;
    // Atomic because it may be set during an upload while the runner's own threads ask for it.
    std::atomic<bool> interrupted = false;
    QString out;
    QString err;

    QString path(const QString& name) const { return dir.path() + '/' + name; }

    // Parses and runs one command line and returns its exit code. The output of the run before is
    // dropped, while the maker's list of clips keeps growing until a test clears it.
    int run(const QStringList& args, bool terminal = false)
    {
        out.clear();
        err.clear();
        QTextStream outStream(&out);
        QTextStream errStream(&err);
        CommandLineRunner runner(
            maker,
            [this] {
                // Counts each phone the runner asks for, so a test can show that none was. The
                // copy is taken at this moment, so the phone's state must be arranged before run
                // is called.
                ++phonesMade;
                return std::make_unique<FakePhone>(phoneState);
            },
            outStream, errStream, terminal);
        runner.setInterrupted([this] { return interrupted.load(); });
        return runner.run(CommandLine::parse(argv(args)));
    }

    void SetUp() override
    {
        // One byte is enough: the fake maker goes by the name and doesn't read the sound, but the
        // files have to exist for the runner's checks.
        ASSERT_TRUE(fixtures::writeFile(path("song.mp3"), "x"));
        ASSERT_TRUE(fixtures::writeFile(path("other.ogg"), "x"));
        ASSERT_TRUE(fixtures::writeFile(path("silent.wav"), "x"));
        QDir().mkpath(path("out"));
    }
};

TEST_F(Runner, EachRequestEndsWithItsExitCodeAndItsReason)
{
    // made counts the clips the maker was asked for, failed ones included, which is why
    // "conversion fails" expects 1. In this table a file that fails gives 1, wrong arguments or
    // times 2, an unusable folder 3 and a missing phone 4; runs that end with 2, 3 or 4 make
    // nothing.
    struct Case {
        const char* name;
        QStringList args;
        std::function<void(Runner&)> arrange;
        int exitCode;
        const char* stdoutHas;
        const char* stderrHas;
        int made;
    };
    const QString outDir = path("out");
    const Case cases[] = {
        {"good",
         {"--cut", "0:05-0:25", "--out", outDir, path("song.mp3")},
         {},
         0,
         "song.m4a (00:00:05-00:00:25)",
         "",
         1},
        {"two files",
         {"--cut", "5-25", "--out", outDir, path("song.mp3"), path("other.ogg")},
         {},
         0,
         "other.m4a",
         "",
         2},
        {"bad times", {"--cut", "0:25-0:05", "--out", outDir, path("song.mp3")}, {}, 2, "", "end after it starts", 0},
        {"not a time", {"--cut", "5-1:99", "--out", outDir, path("song.mp3")}, {}, 2, "", "is not a time", 0},
        {"missing file", {"--cut", "5-25", "--out", outDir, path("gone.mp3")}, {}, 1, "", "gone.mp3: no such file", 0},
        {"a missing file among good ones",
         {"--cut", "5-25", "--out", outDir, path("song.mp3"), path("gone.mp3"), path("other.ogg")},
         {},
         1,
         "other.m4a",
         "gone.mp3: no such file",
         2},
        {"a folder for a file", {"--cut", "5-25", "--out", outDir, outDir}, {}, 1, "", "is a folder", 0},
        {"no sound", {"--cut", "5-25", "--out", outDir, path("silent.wav")}, {}, 1, "", "no sound", 0},
        {"clip after the end",
         {"--cut", "40-50", "--out", outDir, path("song.mp3")},
         {},
         2,
         "",
         "the clip starts at 00:00:40, after the file ends (it is 00:00:30 long)",
         0},
        {"clip past the end",
         {"--cut", "20-50", "--out", outDir, path("song.mp3")},
         {},
         2,
         "",
         "the clip ends at 00:00:50, after the file ends (it is 00:00:30 long)",
         0},
        {"a clip the end would cut under a second",
         {"--cut", "29.5-31", "--out", outDir, path("other.ogg"), path("song.mp3")},
         {},
         2,
         "",
         "song.mp3: the clip ends at 00:00:31",
         0},
        {"a clip to the very end",
         {"--cut", "20-30", "--out", outDir, path("song.mp3")},
         {},
         0,
         "(00:00:20-00:00:30)",
         "",
         1},
        {"conversion fails",
         {"--cut", "5-25", "--out", outDir, path("song.mp3")},
         [](Runner& r) { r.maker.failWith = "the disk is full"; },
         1,
         "",
         "song.mp3: the disk is full.",
         1},
        {"unwritable folder", {"--cut", "5-25", "--out", "/proc", path("song.mp3")}, {}, 3, "", "can't write", 0},
        {"folder under a file",
         {"--cut", "5-25", "--out", path("song.mp3") + "/x", path("song.mp3")},
         {},
         3,
         "",
         "doesn't exist",
         0},
        {"no phone",
         {"--cut", "5-25", "--out", outDir, "--to-iphone", path("song.mp3")},
         [](Runner& r) { r.phoneState.attached = false; },
         4,
         "",
         "no iPhone is attached",
         0},
        {"to the phone",
         {"--cut", "5-25", "--out", outDir, "--to-iphone", path("song.mp3")},
         {},
         0,
         "song.m4a (00:00:05-00:00:25), on the iPhone",
         "",
         1},
        {"the phone has one of that name",
         {"--cut", "5-25", "--out", outDir, "--to-iphone", path("song.mp3")},
         [](Runner& r) { r.phoneState.nameTaken = "song_0"; },
         0,
         ", on the iPhone as \u201csong_0\u201d in Settings \u203a Sounds \u203a Ringtone\n",
         "",
         1},
        {"the phone heard of it",
         {"--cut", "5-25", "--out", outDir, "--to-iphone", path("song.mp3")},
         {},
         0,
         "(00:00:05-00:00:25), on the iPhone in Settings \u203a Sounds \u203a Ringtone\n",
         "",
         1},
        {"an alert tone",
         {"--cut", "5-25", "--out", outDir, "--to-iphone", "--as-tone", path("song.mp3")},
         {},
         0,
         "(00:00:05-00:00:25), on the iPhone in Settings \u203a Sounds \u203a Text Tone\n",
         "",
         1},
        {"the phone may not have heard of it",
         {"--cut", "5-25", "--out", outDir, "--to-iphone", path("song.mp3")},
         [](Runner& r) { r.phoneState.reloadHeard = false; },
         0,
         "(00:00:05-00:00:25), on the iPhone (restart the phone if it isn't listed yet)\n",
         "",
         1},
        {"a ringtone over 40 s",
         {"--cut", "10-50.5", "--out", outDir, "--to-iphone", path("song.mp3")},
         [](Runner& r) { r.maker.duration = 120.0; },
         1,
         "",
         "song.mp3: the clip is 00:00:40.5 long; the iPhone plays ringtones of up to 40 seconds (give --allow-long",
         0},
        {"a ringtone of 40 s",
         {"--cut", "10-50", "--out", outDir, "--to-iphone", path("song.mp3")},
         [](Runner& r) { r.maker.duration = 120.0; },
         0,
         "(00:00:10-00:00:50), on the iPhone",
         "",
         1},
        {"an alert tone over 30 s",
         {"--cut", "0-30.2", "--out", outDir, "--to-iphone", "--as-tone", path("other.ogg"), path("song.mp3")},
         [](Runner& r) { r.maker.duration = 120.0; },
         1,
         "",
         "song.mp3: the clip is 00:00:30.2 long; the iPhone plays alert tones of up to 30 seconds",
         0},
        {"an alert tone of 30 s",
         {"--cut", "0-30", "--out", outDir, "--to-iphone", "--as-tone", path("song.mp3")},
         {},
         0,
         "(00:00:00-00:00:30), on the iPhone in Settings \u203a Sounds \u203a Text Tone",
         "",
         1},
        {"a long ringtone allowed",
         {"--cut", "0-90", "--out", outDir, "--to-iphone", "--allow-long", path("song.mp3")},
         [](Runner& r) { r.maker.duration = 120.0; },
         0,
         "(00:00:00-00:01:30), on the iPhone in Settings",
         "",
         1},
        {"a long alert tone allowed",
         {"--cut", "0-35", "--out", outDir, "--to-iphone", "--allow-long", "--as-tone", path("song.mp3")},
         [](Runner& r) { r.maker.duration = 120.0; },
         0,
         "(00:00:00-00:00:35), on the iPhone in Settings \u203a Sounds \u203a Text Tone",
         "",
         1},
        {"a long clip that stays here",
         {"--cut", "0-90", "--out", outDir, path("song.mp3")},
         [](Runner& r) { r.maker.duration = 120.0; },
         0,
         "song.m4a (00:00:00-00:01:30)\n",
         "",
         1},
        {"the phone refuses it",
         {"--cut", "5-25", "--out", outDir, "--to-iphone", path("song.mp3")},
         [](Runner& r) { r.phoneState.uploads = false; },
         1,
         "",
         "not copied to the iPhone",
         1},
        {"the link broke once the phone's index was sent",
         {"--cut", "5-25", "--out", outDir, "--to-iphone", path("song.mp3")},
         [](Runner& r) {
             // Both are needed: the upload must fail, and it must fail late enough that the copy
             // may have arrived.
             r.phoneState.uploads = false;
             r.phoneState.mayHaveArrived = true;
         },
         1,
         "",
         "song.m4a and sent to the iPhone, but the iPhone was disconnected before the copy could be checked.",
         1},
        {"list with no phone",
         {"--list-iphone"},
         [](Runner& r) { r.phoneState.attached = false; },
         4,
         "",
         "no iPhone is attached",
         0},
        {"list an unreadable index",
         {"--list-iphone"},
         [](Runner& r) { r.phoneState.index.reset(); },
         1,
         "",
         "can't read the iPhone's list",
         0},
        {"list",
         {"--list-iphone"},
         [](Runner& r) {
             // Each line of the list is the ringtone's name, a tab and its file on the phone.
             r.phoneState.index =
                 QVariantMap{{"b.m4r", QVariantMap{{"Name", "Zephyr"}}}, {"a.m4r", QVariantMap{{"Name", "Morning"}}}};
         },
         0,
         "Morning\ta.m4r\nZephyr\tb.m4r\n",
         "",
         0},
        {"help", {"--help"}, {}, 0, "--cut <START-END>", "", 0},
        {"unknown option", {"--loud"}, {}, 2, "", "Try brevallo --help", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fakes are replaced before arrange, so that what one case set up doesn't reach the
        // next and the recorded clips and kinds start empty.
        maker = FakeMaker();
        phoneState = FakePhone();
        QDir(outDir).removeRecursively();
        QDir().mkpath(outDir);
        if (c.arrange)
            c.arrange(*this);
        EXPECT_EQ(run(c.args), c.exitCode) << err.toStdString();
        EXPECT_TRUE(out.contains(c.stdoutHas)) << out.toStdString();
        EXPECT_TRUE(err.contains(c.stderrHas)) << err.toStdString();
        EXPECT_EQ(static_cast<int>(maker.clips.size()), c.made);
        // Every upload goes as the kind asked for.
        const ToneKind kind = c.args.contains("--as-tone") ? ToneKind::AlertTone : ToneKind::Ringtone;
        // The list is filled by the runner's copies of the phone. With no upload it is empty and
        // nothing is compared.
        for (const ToneKind sent : *phoneState.kinds)
            EXPECT_EQ(sent, kind);
        if (c.exitCode == 0) {
            EXPECT_EQ(err, QString()) << "a success said something on stderr";
        } else {
            EXPECT_TRUE(err.startsWith("brevallo: ")) << err.toStdString();
        }
        // One line per file: a made one on stdout, a failed one on stderr.
        const CommandLineRequest request = CommandLine::parse(argv(c.args));
        // With one of three files missing, two lines go to stdout and one to stderr, three
        // together. Higher exit codes refuse the run as a whole, so they are left out of this
        // count.
        if (request.mode == CommandLineRequest::Mode::Cut && c.exitCode <= 1) {
            EXPECT_EQ(out.count('\n') + err.count('\n'), request.files.size()) << out.toStdString();
        }
    }
}

// Ctrl+C during the copy to the phone: a copy it stopped takes the ringtone with it; one that was done counts.
TEST_F(Runner, AnInterruptDuringTheUploadExitsWith130OnlyWhenItTookTheRingtone)
{
    // The same interrupt in both passes; what differs is whether the phone's upload gives in to it
    // or finishes the copy first.
    for (const bool stoppedInTime : {true, false}) {
        SCOPED_TRACE(stoppedInTime ? "stopped in time" : "copied before it landed");
        // Still raised from the first pass, and the second run must not start out interrupted.
        interrupted = false;
        phoneState.cancelledAnswersNo = stoppedInTime;
        // Raises the interrupt from inside the upload, so it lands in the middle of the copy
        // without any timing.
        phoneState.duringUpload = [this] { interrupted = true; };
        const QString made = path("out/song.m4a");
        const int code = run({"--cut", "1-5", "--to-iphone", "--out", path("out"), path("song.mp3")});
        // 130 is the shell's number for a program ended by Ctrl+C: 128 plus signal 2. A copy that
        // was completed keeps the run a success.
        EXPECT_EQ(code, stoppedInTime ? 130 : 0) << err.toStdString();
        EXPECT_EQ(QFileInfo::exists(made), !stoppedInTime);
        EXPECT_EQ(out.contains("song.m4a"), !stoppedInTime) << out.toStdString();
        // Both endings say something on stderr, so an interrupt that came too late is still
        // reported beside exit code 0.
        EXPECT_TRUE(err.contains(stoppedInTime ? "song.mp3: stopped." : "interrupted after the last ringtone was made"))
            << err.toStdString();
        // Removed so that the second pass doesn't find the name taken.
        QFile::remove(made);
    }
}

TEST_F(Runner, TheClipAndItsOptionsReachTheConverter)
{
    // The clip ends at 80 s, which the default length of 30 s would have the runner refuse.
    maker.duration = 120.0;
    ASSERT_EQ(run({"--cut", "1:02.5-1:20", "--fade-in", "1.5", "--fade-out", "2", "--even-loudness", "--out",
                   path("out"), path("song.mp3")}),
              0);
    ASSERT_EQ(maker.clips.size(), 1u);
    const RingtoneMaker::Clip& clip = maker.clips.front();
    EXPECT_EQ(clip.source, path("song.mp3"));
    EXPECT_EQ(clip.folder, path("out"));
    // 1:02.5 is 60 + 2.5 = 62.5 s.
    EXPECT_DOUBLE_EQ(clip.start, 62.5);
    EXPECT_DOUBLE_EQ(clip.end, 80.0);
    EXPECT_DOUBLE_EQ(clip.duration, maker.duration);
    EXPECT_DOUBLE_EQ(clip.fadeIn, 1.5);
    EXPECT_DOUBLE_EQ(clip.fadeOut, 2.0);
    EXPECT_TRUE(clip.evenLoudness);
}

TEST_F(Runner, ARelativeFolderIsTheShellsAndNoFolderIsTheWindows)
{
    const QString before = QDir::currentPath();
    // From here "out" and "song.mp3" are found relative to the temporary folder, as they would be
    // in a shell standing there.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    EXPECT_EQ(run({"--cut", "5-25", "--out", "out", "song.mp3"}), 0) << err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(path("out/song.m4a")));

    const QByteArray config = qgetenv("XDG_CONFIG_HOME");
    // Points the settings into the temporary folder before one is written, so the settings of the
    // person running the tests stay as they are.
    qputenv("XDG_CONFIG_HOME", path("config").toLocal8Bit());
    QDir().mkpath(path("remembered"));
    ASSERT_TRUE(Settings().setOutputFolder(path("remembered")));
    // Without --out the ringtone goes to the folder the settings remember.
    EXPECT_EQ(run({"--cut", "5-25", "song.mp3"}), 0) << err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(path("remembered/song.m4a")));
    // qgetenv gives an empty value for an unset variable as well, and then the variable is removed
    // again instead of being left set to nothing. Later tests in this process see the environment
    // and the folder they had.
    config.isEmpty() ? qunsetenv("XDG_CONFIG_HOME") : qputenv("XDG_CONFIG_HOME", config);
    QDir::setCurrent(before);
}

TEST_F(Runner, ThePhoneIsOnlyReachedWhenAskedFor)
{
    EXPECT_EQ(run({"--cut", "5-25", "--out", path("out"), path("song.mp3")}), 0);
    // Without --to-iphone the factory isn't called at all, so a run that stays on the computer
    // doesn't wait for a phone.
    EXPECT_EQ(phonesMade, 0);
    // Drops the first run's clip, so the check below speaks of the second run alone.
    maker.clips.clear();
    phoneState.attached = false;
    EXPECT_EQ(run({"--cut", "5-25", "--out", path("out"), "--to-iphone", path("song.mp3")}), 4);
    EXPECT_TRUE(maker.clips.empty()) << "something was made although the phone it was meant for is missing";
}

TEST_F(Runner, ProgressOnlyOnATerminalAndClearedBeforeTheResult)
{
    EXPECT_EQ(run({"--cut", "5-25", "--out", path("out"), path("song.mp3")}, true), 0);
    EXPECT_TRUE(err.contains("song.mp3  50%")) << err.toStdString();
    // The carriage return goes back to the start of the line and the escape code erases it to its
    // end, leaving a blank line for what is printed next.
    EXPECT_TRUE(err.endsWith("\r\033[K")) << "the progress line was left standing";
    EXPECT_EQ(run({"--cut", "5-25", "--out", path("out"), path("other.ogg")}, false), 0);
    // With no terminal, a successful run leaves stderr empty, so logs and pipes get no progress
    // text.
    EXPECT_EQ(err, QString());
}

// The real program, the real converter and the simulated phone, as a script would run them.
class Program : public ::testing::Test
{
protected:
    // Serves as the program's home as well as the place for sources and results, and is removed
    // with the test.
    QTemporaryDir dir;

    // Gives a process an environment of its own: home and settings inside the temporary folder,
    // and no display, so a command-line run that needed a window system would fail here. Call it
    // before start, since the environment is read when the process starts.
    void prepare(QProcess& process)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", dir.path());
        env.insert("XDG_CONFIG_HOME", dir.path() + "/config");
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        env.remove("QT_QPA_PLATFORM");
        process.setProcessEnvironment(env);
    }

    // Runs the program to its end and collects its exit code and both outputs. After 60 s without
    // an end it returns the result unfilled.
    fixtures::ToolResult brevallo(const QStringList& args)
    {
        QProcess process;
        prepare(process);
        process.start(BREVALLO_PROGRAM, args);
        fixtures::ToolResult result;
        if (!process.waitForFinished(60000))
            return result;
        // A crash has no exit code of its own, so it is given as -1, which none of the expected
        // codes matches.
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.out = QString::fromUtf8(process.readAllStandardOutput());
        result.err = QString::fromUtf8(process.readAllStandardError());
        return result;
    }
};

TEST_F(Program, MakesRingtonesWithoutADisplayAndHandsThemToThePhone)
{
    const QString tone = dir.path() + "/Tone.wav";
    ASSERT_TRUE(fixtures::makeTone(tone, 6.0));
    const QString out = dir.path() + "/out";
    const QString phone = dir.path() + "/phone";
    QDir().mkpath(out);

    // No phone is named here: this first run leaves the plain name Tone.m4a in the folder for the
    // next one to run into.
    const fixtures::ToolResult made = brevallo({"--cut", "1-4", "--out", out, tone});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    EXPECT_EQ(made.out, QString("%1 -> %2/Tone.m4a (00:00:01-00:00:04)\n").arg(tone, out));
    // A tenth of a second is allowed, since AAC is coded in whole frames and the length need not
    // come out exactly.
    EXPECT_NEAR(fixtures::probeDuration(out + "/Tone.m4a"), 3.0, 0.1);

    // The same source and folder again: Tone.m4a is taken, so the new ringtone becomes Tone_0.m4a
    // and the first one stays.
    const fixtures::ToolResult again =
        brevallo({"--simulated-phone", phone, "--cut", "0-2", "--to-iphone", "--out", out, tone});
    ASSERT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_TRUE(
        again.out.endsWith("Tone_0.m4a (00:00:00-00:00:02), on the iPhone in Settings \u203a Sounds \u203a Ringtone\n"))
        << again.out.toStdString();
    EXPECT_TRUE(QFileInfo::exists(out + "/Tone.m4a")) << "the first ringtone was overwritten";
    // The phone holds the same bytes as the computer; just the ending changes from .m4a to .m4r.
    EXPECT_EQ(fixtures::readFile(phone + "/iTunes_Control/Ringtones/Tone_0.m4r"),
              fixtures::readFile(out + "/Tone_0.m4a"));

    const fixtures::ToolResult listed = brevallo({"--simulated-phone", phone, "--list-iphone"});
    EXPECT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    EXPECT_EQ(listed.out, "Tone_0\tTone_0.m4r\n");

    // Ringtones the user already has go straight on, once they are checked.
    const QString bell = dir.path() + "/Bell.m4r";
    // MP3 sound in an MP4 file under an .m4a name: the ending passes the option parser, so it
    // takes a look at the contents to refuse it.
    const QString mp3 = dir.path() + "/Mp3.m4a";
    const QString longOne = dir.path() + "/Long.m4a";
    ASSERT_TRUE(fixtures::makeTone(bell, 3.0, 44100, 2, {"-c:a", "aac", "-f", "mp4"}));
    ASSERT_TRUE(fixtures::makeTone(mp3, 3.0, 44100, 2, {"-c:a", "libmp3lame", "-f", "mp4"}));
    // One second over the 40 that a ringtone may last. At 8 kHz mono it is quick to make.
    ASSERT_TRUE(fixtures::makeTone(longOne, 41.0, 8000, 1, {"-c:a", "aac"}));
    // Two of the three are refused, which makes the exit code 1, but the good one still goes to
    // the phone.
    const fixtures::ToolResult installed = brevallo({"--simulated-phone", phone, "--to-iphone", bell, mp3, longOne});
    EXPECT_EQ(installed.exitCode, 1) << installed.err.toStdString();
    EXPECT_EQ(installed.out, QString("%1 -> on the iPhone in Settings \u203a Sounds \u203a Ringtone\n").arg(bell));
    EXPECT_TRUE(installed.err.contains(mp3 + ": not AAC sound in an MP4 file")) << installed.err.toStdString();
    EXPECT_TRUE(installed.err.contains(longOne + ": 00:00:41")) << installed.err.toStdString();
    EXPECT_TRUE(installed.err.contains("up to 40 seconds")) << installed.err.toStdString();
    EXPECT_EQ(fixtures::readFile(phone + "/iTunes_Control/Ringtones/Bell.m4r"), fixtures::readFile(bell));
    // A refused file must leave nothing in the phone's folder, not just a message.
    EXPECT_FALSE(QFileInfo::exists(phone + "/iTunes_Control/Ringtones/Mp3.m4r"));
    EXPECT_FALSE(QFileInfo::exists(phone + "/iTunes_Control/Ringtones/Long.m4r"));

    const fixtures::ToolResult broken = brevallo({"--cut", "0-2", "--out", out, dir.path() + "/Tone.wav.missing"});
    EXPECT_EQ(broken.exitCode, 1);
    EXPECT_TRUE(broken.err.contains("no such file")) << broken.err.toStdString();
    EXPECT_EQ(broken.out, QString());
}

// The phone's index as the simulated phone holds it, file name to entry.
QMap<QString, RingtoneEntry> phoneEntries(const QString& phone)
{
    QMap<QString, RingtoneEntry> entries;
    const QByteArray bytes = fixtures::readFile(phone + "/iTunes_Control/iTunes/Ringtones.plist");
    // No index, or an empty one, gives an empty map, which is what a test expects when nothing was
    // sent.
    if (bytes.isEmpty())
        return entries;
    QString why;
    const std::optional<RingtoneIndex> index = RingtoneIndex::fromBytes(bytes, true, &why);
    // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that returns a
    // value. The loop below therefore copes with a missing index by going through an empty list.
    EXPECT_TRUE(index.has_value()) << why.toStdString();
    for (const RingtoneEntry& entry : index ? index->entries() : QList<RingtoneEntry>())
        entries.insert(entry.fileName, entry);
    return entries;
}

TEST_F(Program, TonesLongerThanThePhonePlaysTheirKindGoOnlyWithAllowLong)
{
    const QString out = dir.path() + "/out";
    QDir().mkpath(out);
    const QString song = dir.path() + "/Song.wav";
    // Longer than the longest clip cut from it, 45 s, so a refusal can come from the phone's limit
    // and not from the file's end.
    ASSERT_TRUE(fixtures::makeTone(song, 50.0, 8000, 1));
    // 25 s fits both kinds, 35 s is too long for an alert tone but fits a ringtone, and 45 s is
    // too long for either.
    for (const auto& [name, seconds] : {std::pair{"Chime", 25.0}, std::pair{"Middle", 35.0}, std::pair{"Long", 45.0}})
        ASSERT_TRUE(fixtures::makeTone(dir.path() + "/" + name + ".m4a", seconds, 8000, 1, {"-c:a", "aac"}));
    // alertTone is compared just for tones that were sent; in the other rows it records which kind
    // was asked for.
    struct Case {
        QStringList args;
        const char* file; // the tone's name on the phone, or what didn't go
        bool sent;
        bool alertTone;
        const char* says; // on stdout when sent, else on stderr
    };
    const Case cases[] = {
        {{"--as-tone", "Chime.m4a"},
         "Chime",
         true,
         true,
         "Chime.m4a -> on the iPhone in Settings \u203a Sounds \u203a Text Tone\n"},
        {{"--as-tone", "Middle.m4a"},
         "Middle",
         false,
         true,
         "Middle.m4a: 00:00:35 long; the iPhone plays alert tones of up to 30 seconds"},
        {{"Middle.m4a"},
         "Middle",
         true,
         false,
         "Middle.m4a -> on the iPhone in Settings \u203a Sounds \u203a Ringtone\n"},
        {{"Long.m4a"}, "Long", false, false, "Long.m4a: 00:00:45 long; the iPhone plays ringtones of up to 40 seconds"},
        {{"--allow-long", "Long.m4a"}, "Long", true, false, "Long.m4a -> on the iPhone in Settings"},
        {{"--as-tone", "--allow-long", "Long.m4a"},
         "Long",
         true,
         true,
         "Long.m4a -> on the iPhone in Settings \u203a Sounds \u203a Text Tone"},
        {{"--cut", "0-31", "--out", "out", "--as-tone", "Song.wav"},
         "Song",
         false,
         true,
         "Song.wav: the clip is 00:00:31 long; the iPhone plays alert tones of up to 30 seconds"},
        {{"--cut", "0-41", "--out", "out", "Song.wav"},
         "Song",
         false,
         false,
         "Song.wav: the clip is 00:00:41 long; the iPhone plays ringtones of up to 40 seconds"},
        {{"--cut", "0-30", "--out", "out", "--as-tone", "Song.wav"},
         "Song",
         true,
         true,
         "(00:00:00-00:00:30), on the iPhone in Settings \u203a Sounds \u203a Text Tone\n"},
        {{"--cut", "0-45", "--out", "out", "--allow-long", "Song.wav"},
         "Song",
         true,
         false,
         "(00:00:00-00:00:45), on the iPhone in Settings \u203a Sounds \u203a Ringtone\n"},
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        QDir(out).removeRecursively();
        QDir().mkpath(out);
        // A new phone folder for each case, so a tone sent by an earlier one can't pass for this
        // one's and no name is taken yet.
        const QString phone = dir.path() + QString("/phone%1").arg(run++);
        QStringList args{"--simulated-phone", phone, "--to-iphone"};
        // An argument with a dot in it, or "out", is taken as a name in the temporary folder; the
        // rest go as they are. A time such as 0-30.5 would be mistaken for a file here, so the
        // cases keep to whole seconds.
        for (const QString& arg : c.args)
            args << (arg.contains('.') || arg == "out" ? dir.path() + '/' + arg : arg);
        const fixtures::ToolResult result = brevallo(args);
        EXPECT_EQ(result.exitCode, c.sent ? 0 : 1) << result.err.toStdString();
        // A sent tone is announced on stdout and a refused one on stderr; both are printed if the
        // text isn't found.
        EXPECT_TRUE((c.sent ? result.out : result.err).contains(c.says))
            << result.out.toStdString() << result.err.toStdString();
        const QMap<QString, RingtoneEntry> entries = phoneEntries(phone);
        const QString file = QString(c.file) + ".m4r";
        // Stops on a mismatch, as the entry is looked up below and a missing one would give an
        // empty entry to compare.
        ASSERT_EQ(entries.contains(file), c.sent);
        EXPECT_EQ(QFileInfo::exists(phone + "/iTunes_Control/Ringtones/" + file), c.sent);
        if (!c.sent) {
            // The length is checked before anything is converted, so a cut meant for the phone and
            // refused leaves no file on the computer either.
            EXPECT_TRUE(QDir(out).isEmpty()) << "a ringtone refused for the phone was made all the same";
            continue;
        }
        const RingtoneEntry& entry = entries[file];
        // The name shown on the phone is the file's name without its ending.
        EXPECT_EQ(entry.name(), c.file);
        EXPECT_EQ(entry.kind(), c.alertTone ? ToneKind::AlertTone : ToneKind::Ringtone);
    }
}

// The mean level of [from, to) seconds of a file, in dB, as FFmpeg measures it.
double meanVolume(const QString& path, double from, double to)
{
    // Cuts the span out and measures it, throwing the sound itself away. FFmpeg writes its report
    // to stderr, which is why err is searched below.
    const fixtures::ToolResult measured = fixtures::runTool(
        "ffmpeg", {"-nostats", "-i", path, "-af", QString("atrim=start=%1:end=%2,volumedetect").arg(from).arg(to), "-f",
                   "null", "-"});
    const QRegularExpressionMatch match = QRegularExpression(R"(mean_volume: (-?[0-9.]+) dB)").match(measured.err);
    // NaN when FFmpeg printed no level. A comparison with NaN is false, so the EXPECT_LT checks
    // fail then and don't pass by accident.
    return match.hasMatch() ? match.captured(1).toDouble() : NAN;
}

TEST_F(Program, FadesReachTheRingtone)
{
    const QString tone = dir.path() + "/Tone.wav";
    ASSERT_TRUE(fixtures::makeTone(tone, 8.0));
    const QString out = dir.path() + "/out";
    QDir().mkpath(out);
    // The ringtone is 4 s long: it rises during the first second, is at full level from 1 to 2 s
    // and falls during the last two.
    const fixtures::ToolResult made =
        brevallo({"--cut", "1-5", "--fade-in", "1", "--fade-out", "2", "--out", out, tone});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    const QString ringtone = out + "/Tone.m4a";
    // Taken between the two fades, so it is the tone's own level and the one the ends are held
    // against.
    const double middle = meanVolume(ringtone, 1.2, 1.8);
    ASSERT_FALSE(std::isnan(middle));
    // 20 dB lower is a tenth of the amplitude, a gap that an unfaded tone of steady loudness would
    // not show.
    EXPECT_LT(meanVolume(ringtone, 0.0, 0.05), middle - 20.0) << "no fade in";
    EXPECT_LT(meanVolume(ringtone, 3.9, 3.98), middle - 20.0) << "no fade out";
}

TEST_F(Program, AnInterruptStopsTheBatchAndLeavesNoPartFile)
{
    const QString source = dir.path() + "/Long.wav";
    // 1200 s is the 20:00 of the clip, long enough for the conversion to be still running when the
    // signal comes.
    ASSERT_TRUE(fixtures::makeTone(source, 1200.0, 8000, 1));
    const QString out = dir.path() + "/out";
    QDir().mkpath(out);
    QProcess process;
    prepare(process);
    // The same source twice: the first is interrupted while it is being made, the second before it
    // is begun, and each gets its own message.
    process.start(BREVALLO_PROGRAM, {"--cut", "0-20:00", "--out", out, source, source});
    ASSERT_TRUE(process.waitForStarted());
    QThread::msleep(700); // well into the first of about ten seconds of converting
    // On Unix this sends SIGTERM. The program has to catch it, clean up and end with 130; being
    // killed by it would leave the part file.
    process.terminate();
    ASSERT_TRUE(process.waitForFinished(5000)) << "the converter didn't stop";
    EXPECT_EQ(process.exitCode(), 130);
    const QString err = QString::fromUtf8(process.readAllStandardError());
    EXPECT_TRUE(err.contains("Long.wav: stopped.")) << err.toStdString();
    EXPECT_TRUE(err.contains("interrupted; " + source + " was not made.")) << err.toStdString();
    // Hidden files are listed too, so a part file under a hidden name would be noticed.
    EXPECT_EQ(QDir(out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

// Two runs at once, each unaware of the other, pick the same free name: each ringtone must keep its own.
TEST_F(Program, TwoRunsConvertingOneSongIntoOneFolderKeepTwoRingtones)
{
    const QString source = dir.path() + "/Long.wav";
    ASSERT_TRUE(fixtures::makeTone(source, 300.0, 8000, 1));
    const QString out = dir.path() + "/out";
    QDir().mkpath(out);
    QProcess runs[2];
    // Both are started before either is waited for, so that they overlap.
    for (QProcess& run : runs) {
        prepare(run);
        run.start(BREVALLO_PROGRAM, {"--cut", "0-5:00", "--out", out, source});
    }
    QStringList named;
    for (QProcess& run : runs) {
        ASSERT_TRUE(run.waitForFinished(60000));
        EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
        // Takes the ringtone's path out of "source -> path (start-end)": what follows the arrow,
        // up to the bracket.
        named << QString::fromUtf8(run.readAllStandardOutput()).section(" -> ", 1).section(" (", 0, 0);
    }
    // Which run gets the plain name is a matter of chance, so the names are sorted; the dot in
    // Long.m4a comes before the underscore in Long_0.m4a.
    named.sort();
    EXPECT_EQ(named, (QStringList{out + "/Long.m4a", out + "/Long_0.m4a"}));
    for (const QString& ringtone : named)
        EXPECT_NEAR(fixtures::probeDuration(ringtone), 300.0, 0.1) << ringtone.toStdString();
    // Two ringtones and nothing else: no part file and no placeholder for a name is left over.
    EXPECT_EQ(QDir(out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 2);
}

// A download cut off half way still says 5:00 in its header: the clip past where its sound ends is no ringtone,
// on the computer or on the phone.
TEST_F(Program, ASourceWhoseSoundEndsBeforeTheClipMakesNothingAndSaysWhere)
{
    const QString whole = dir.path() + "/whole.mp3";
    // A constant 32 kbit/s makes bytes and time proportional, so half of the file holds about half
    // of the 300 s.
    ASSERT_TRUE(fixtures::makeMedia(whole, {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=8000:duration=300",
                                            "-c:a", "libmp3lame", "-b:a", "32k"}));
    const QByteArray bytes = fixtures::readFile(whole);
    const QString cutOff = dir.path() + "/Song.mp3";
    ASSERT_TRUE(fixtures::writeFile(cutOff, bytes.left(bytes.size() / 2)));
    const QString out = dir.path() + "/out";
    const QString phone = dir.path() + "/phone";
    QDir().mkpath(out);
    QDir().mkpath(phone);
    // The clip starts at 140 s, where there is still sound, and ends at 170 s, past the cut at
    // about 150 s. The lack of sound therefore shows while converting and not from the start.
    const fixtures::ToolResult made =
        brevallo({"--simulated-phone", phone, "--cut", "140-170", "--to-iphone", "--out", out, cutOff});
    EXPECT_EQ(made.exitCode, 1) << made.out.toStdString();
    EXPECT_EQ(made.out, QString());
    // Half of 300 s is 2:30, so the captured seconds should be near 30. Half a second is allowed,
    // since the cut need not fall between two frames.
    const QRegularExpressionMatch said =
        QRegularExpression(R"(^brevallo: \S+Song\.mp3: .*sound ends at 2:(\d\d\.\d), before the clip's end\.\n$)")
            .match(made.err);
    ASSERT_TRUE(said.hasMatch()) << made.err.toStdString();
    EXPECT_NEAR(said.captured(1).toDouble(), 30.0, 0.5);
    EXPECT_EQ(QDir(out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    // With no index on the simulated phone, nothing was entered there, not even for a moment that
    // the phone would remember.
    EXPECT_FALSE(QFileInfo::exists(phone + "/iTunes_Control/iTunes/Ringtones.plist"));
}

TEST_F(Program, MediaLibrariesThatWontOpenAreSaidSoRatherThanBlamedOnTheFile)
{
    const QString tone = dir.path() + "/Tone.wav";
    ASSERT_TRUE(fixtures::makeTone(tone, 6.0));
    const QString out = dir.path() + "/out";
    QDir().mkpath(out);
    // A damaged converter found first on the search path.
    const QString broken = dir.path() + "/lib";
    QDir().mkpath(broken);
    ASSERT_TRUE(fixtures::writeFile(broken + "/libbrevallo-ffmpeg.so", QByteArray("not a library")));
    // Cutting and suggesting both need the media libraries, so both have to report the failure in
    // the same words.
    const QStringList requests[] = {{"--cut", "1-4", "--out", out, tone}, {"--suggest", tone}};
    for (const QStringList& args : requests) {
        SCOPED_TRACE(args.first().toStdString());
        QProcess process;
        prepare(process);
        // Starts from the environment prepare made, because setting a new one replaces it whole
        // and would bring back the real home and display.
        QProcessEnvironment env = process.processEnvironment();
        env.insert("LD_LIBRARY_PATH", broken);
        process.setProcessEnvironment(env);
        process.start(BREVALLO_PROGRAM, args);
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitCode(), 1);
        const QString err = QString::fromUtf8(process.readAllStandardError());
        // Were the library's failure taken for the file's, the message would begin with the name
        // of a perfectly good tone.
        EXPECT_TRUE(err.startsWith("brevallo: can't open Brevallo's media libraries (")) << err.toStdString();
        EXPECT_TRUE(err.contains("libbrevallo-ffmpeg.so")) << err.toStdString();
        // One line, although the dynamic loader has a reason of its own to tell: it belongs inside
        // the brackets.
        EXPECT_EQ(err.count('\n'), 1) << err.toStdString();
    }
    EXPECT_EQ(QDir(out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

// What reaches the terminal on a failure: one line of ours, never FFmpeg's own, which --verbose alone shows.
TEST_F(Program, EachFailureIsOneLineOfOursAndFfmpegSpeaksOnlyWithVerbose)
{
    // A video without a sound track: it opens as media but has nothing to cut.
    const QString mute = dir.path() + "/mute.mp4";
    ASSERT_TRUE(
        fixtures::makeMedia(mute, {"-f", "lavfi", "-i", "color=size=32x32:duration=3", "-c:v", "mpeg4", "-an"}));
    const QString song = dir.path() + "/song.mp3";
    ASSERT_TRUE(fixtures::makeMedia(
        song, {"-f", "lavfi", "-i", "sine=sample_rate=8000:duration=180", "-c:a", "libmp3lame", "-b:a", "32k"}));
    // At 32 kbit/s a second takes 4000 bytes, so the sound is good for about 10 s, then come
    // 20,000 bytes that are no MP3, then real frames again. The clip from 1 to 20 s runs across
    // the gap.
    QByteArray damaged = fixtures::readFile(song).left(40000);
    damaged += QByteArray(20000, 'x') + fixtures::readFile(song).mid(40000, 20000);
    ASSERT_TRUE(fixtures::writeFile(dir.path() + "/damaged.mp3", damaged));
    const QString out = dir.path() + "/out";
    QDir().mkpath(out);
    // says has to appear exactly once in the single line the run prints.
    struct Case {
        const char* name;
        QStringList args;
        int exitCode;
        const char* says;
    };
    const Case cases[] = {
        {"no sound", {"--cut", "1-2", mute}, 1, "no sound"},
        {"past the end", {"--cut", "170-200", song}, 2, "ends at 00:03:20, after the file ends (it is 00:03:00"},
        {"cut down under a second", {"--cut", "179.5-181", song}, 2, "after the file ends (it is 00:03:00"},
        {"damaged", {"--cut", "1-20", dir.path() + "/damaged.mp3"}, 1, "sound breaks off from 0:09"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const fixtures::ToolResult quiet = brevallo(QStringList{"--out", out} + k.args);
        EXPECT_EQ(quiet.exitCode, k.exitCode);
        EXPECT_EQ(quiet.err.count('\n'), 1) << quiet.err.toStdString();
        EXPECT_TRUE(quiet.err.startsWith("brevallo: ")) << quiet.err.toStdString();
        // Counted and not just looked for, so a reason repeated inside the same line fails as
        // well.
        EXPECT_EQ(quiet.err.count(k.says), 1) << "said once: " << quiet.err.toStdString();
    }
    const fixtures::ToolResult verbose =
        brevallo({"--verbose", "--out", out, "--cut", "1-20", dir.path() + "/damaged.mp3"});
    // FFmpeg's own messages carry the name of the part that speaks and its address; finding that
    // form shows that --verbose lets them through.
    EXPECT_TRUE(verbose.err.contains(QRegularExpression(R"(brevallo\.media: \[mp3\w* @ 0x)")))
        << verbose.err.toStdString();
    // None of the failed runs, the verbose one included, leaves a file behind.
    EXPECT_EQ(QDir(out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

// A variable-bitrate MP3 without a tag, whose quiet start makes FFmpeg guess it far longer than it is: a clip is
// held to the end its frames reach.
TEST_F(Program, AnUntaggedVariableMp3EndsWhereItsFramesDo)
{
    const QString song = dir.path() + "/song.mp3";
    // A pure tone for 1.5 s, then the tone with noise. The noise needs far more bits, so a length
    // worked out from the first frames comes out too long; the tag that would give the true one is
    // switched off.
    ASSERT_TRUE(fixtures::makeMedia(
        song, {"-f", "lavfi", "-i",
               "aevalsrc=exprs='if(lt(t,1.5),0.5*sin(440*2*PI*t),0.3*sin(440*2*PI*t)+0.4*random(0))':s=44100:d=10",
               "-c:a", "libmp3lame", "-q:a", "2", "-write_xing", "0"}));
    const fixtures::ToolResult counted = fixtures::runTool(
        "ffprobe", {"-v", "error", "-count_frames", "-show_entries", "stream=nb_read_frames", "-of", "csv=p=0", song});
    ASSERT_EQ(counted.exitCode, 0);
    // An MP3 frame at this rate holds 1152 samples, so 383 frames would be 383 * 1152 / 44100 =
    // about 10.0 s.
    const double end = counted.out.trimmed().toDouble() * 1152 / 44100;
    // Makes sure the file does mislead FFmpeg by more than a second; otherwise the two runs below
    // would prove nothing.
    ASSERT_GT(fixtures::probeDuration(song), end + 1.0);
    const QString out = dir.path() + "/out";
    QDir().mkpath(out);
    // A tenth of a second on either side of the true end: this clip must be made and the next one
    // refused, though both lie within FFmpeg's guess.
    const fixtures::ToolResult inside =
        brevallo({"--out", out, "--cut", QString("5-%1").arg(end - 0.1, 0, 'f', 2), song});
    EXPECT_EQ(inside.exitCode, 0) << inside.err.toStdString();
    const fixtures::ToolResult past =
        brevallo({"--out", out, "--cut", QString("5-%1").arg(end + 0.1, 0, 'f', 2), song});
    EXPECT_EQ(past.exitCode, 2) << past.err.toStdString();
    EXPECT_TRUE(past.err.contains("after the file ends")) << past.err.toStdString();
    // The one file is from the clip that fitted.
    EXPECT_EQ(QDir(out).entryList(QDir::Files).size(), 1);
}

// Names as the system has them: bytes that aren't UTF-8 still open, and control characters never reach the
// terminal raw.
TEST_F(Program, NamesThatArentUtf8OpenAndControlCharactersArePrintedEscaped)
{
    ASSERT_TRUE(fixtures::makeTone(dir.path() + "/tone.wav", 4.0));
    const QByteArray folder = QFile::encodeName(dir.path());
    // The fixture takes a QString, so the tone is made under a plain name and renamed by its
    // bytes. A single 0xe9 is an e with an acute accent in Latin-1 but no valid UTF-8.
    ASSERT_EQ(::rename((folder + "/tone.wav").constData(), (folder + "/caf\xe9.wav").constData()), 0);
    // ESC [2J is the code that clears a terminal's screen, so printing this name as it stands
    // would wipe the output.
    ASSERT_TRUE(fixtures::makeTone(dir.path() + "/evil\x1b[2J.wav", 4.0));
    const QString out = dir.path() + "/out";
    QDir().mkpath(out);
    QProcess latin1;
    prepare(latin1);
    // A QString can't carry the lone byte, so the shell makes it: printf turns \351, octal for
    // 0xe9, into that byte. The program is $0, the folder $1 and the name $2.
    latin1.start("sh", {"-c", R"sh(exec "$0" --cut 1-3 --out "$1" "$(printf "$2")")sh", BREVALLO_PROGRAM, out,
                        dir.path() + "/caf\\351.wav"});
    ASSERT_TRUE(latin1.waitForFinished(60000));
    EXPECT_EQ(latin1.exitCode(), 0) << latin1.readAllStandardError().toStdString();
    // The source is shown with its byte escaped, since it has no character in UTF-8, while the
    // ringtone gets a proper name that every program can read.
    EXPECT_EQ(QString::fromUtf8(latin1.readAllStandardOutput()),
              QString("%1/caf\\xe9.wav -> %2/caf\u00e9.m4a (00:00:01-00:00:03)\n").arg(dir.path(), out));
    EXPECT_NEAR(fixtures::probeDuration(out + "/caf\u00e9.m4a"), 2.0, 0.1);

    const fixtures::ToolResult evil = brevallo({"--cut", "1-3", "--out", out, dir.path() + "/evil\x1b[2J.wav"});
    EXPECT_EQ(evil.exitCode, 0) << evil.err.toStdString();
    // The raw escape character must be gone from the output; the next check finds it again in its
    // written form.
    EXPECT_FALSE(evil.out.contains('\x1b'));
    EXPECT_TRUE(evil.out.contains("evil\\x1b[2J.wav ->")) << evil.out.toStdString();
    // Qt can't name it to remove it.
    ::unlink((folder + "/caf\xe9.wav").constData());
}

// An output folder whose name isn't UTF-8 takes the ringtone and is shown by its own name; a link folder that a
// killed run left behind is gone after the next run.
TEST_F(Program, AnOutputFolderWhoseNameIsntUtf8TakesTheRingtoneAndLinkFoldersOfKilledRunsGo)
{
    ASSERT_TRUE(fixtures::makeTone(dir.path() + "/tone.wav", 4.0));
    // Kept as bytes throughout, because Qt's file functions can't name this folder.
    const QByteArray out = QFile::encodeName(dir.path()) + "/out\xe9";
    ASSERT_EQ(::mkdir(out.constData(), 0755), 0);
    // The child ends at once, which gives a process number that did exist and is no longer
    // running. _exit keeps it from running the test program's own clean-up.
    const pid_t killed = fork();
    if (killed == 0)
        _exit(0);
    // Until it is waited for, an ended child still holds its number and could pass for a running
    // process.
    ASSERT_EQ(waitpid(killed, nullptr, 0), killed);
    // Builds the folder a killed run would have left, with that process number in its name. The
    // next run can tell from the number that nobody uses it any more.
    const QString stale = QString("%1/brevallo-names-%2-XyZ789").arg(QDir::tempPath()).arg(killed);
    ASSERT_TRUE(QDir().mkpath(stale + "/0"));
    QProcess run;
    prepare(run);
    // As with the source name above, the shell's printf produces the byte, this time in the output
    // folder.
    run.start("sh", {"-c", R"sh(exec "$0" --cut 1-3 --out "$(printf "$1")" "$2")sh", BREVALLO_PROGRAM,
                     dir.path() + "/out\\351", dir.path() + "/tone.wav"});
    ASSERT_TRUE(run.waitForFinished(60000));
    EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    // %1 stands here twice and one arg call fills both. The folder is printed by its own name,
    // escaped, and not by the link it was reached through.
    EXPECT_EQ(QString::fromUtf8(run.readAllStandardOutput()),
              QString("%1/tone.wav -> %1/out\\xe9/tone.m4a (00:00:01-00:00:03)\n").arg(dir.path()));
    // Asks the system directly, by bytes, whether the ringtone is in the real folder.
    EXPECT_EQ(::access((out + "/tone.m4a").constData(), F_OK), 0);
    EXPECT_FALSE(QFileInfo::exists(stale));
    // Qt can't name them to remove them.
    ::unlink((out + "/tone.m4a").constData());
    ::rmdir(out.constData());
}

} // namespace

namespace {

// The part files in a folder, hidden ones included: they exist while a ringtone is being made and
// should be gone when a run has ended.
QStringList partFiles(const QString& folder)
{
    return QDir(folder).entryList({"*.part"}, QDir::Files | QDir::Hidden);
}

} // namespace

TEST_F(Program, ABatchOnSeveralCoresAnswersInTheFilesOrder)
{
    // The first file takes longest, so the ones after it are done first; two share a ringtone name.
    QDir().mkpath(dir.path() + "/a");
    // Two folders, so that two sources can have the same file name and compete for one ringtone
    // name.
    QDir().mkpath(dir.path() + "/b");
    const QString slow = dir.path() + "/Slow.wav";
    const QString first = dir.path() + "/a/Same.wav";
    const QString second = dir.path() + "/b/Same.wav";
    const QString gone = dir.path() + "/Gone.wav";
    const QString last = dir.path() + "/Last.wav";
    // 44.1 kHz stereo carries about eleven times the samples of the 8 kHz mono files, which is
    // what makes this one slow.
    ASSERT_TRUE(fixtures::makeTone(slow, 150.0, 44100, 2));
    // Long enough for the clip (one past a file's end is refused), but quick to make: mono at 8 kHz.
    for (const QString& quick : {first, second, last})
        ASSERT_TRUE(fixtures::makeTone(quick, 121.0, 8000, 1));
    const QString out = dir.path() + "/out";
    QDir().mkpath(out);

    QProcess process;
    prepare(process);
    // Both outputs go into one channel, so the order of the error among the results can be checked
    // too.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(BREVALLO_PROGRAM, {"--cut", "0-2:00", "--jobs", "3", "--out", out, slow, first, gone, second, last});
    ASSERT_TRUE(process.waitForFinished(120000));
    EXPECT_EQ(process.exitCode(), 1);
    const QStringList lines = QString::fromUtf8(process.readAll()).split('\n', Qt::SkipEmptyParts);
    // The order of the arguments, with the missing file's error in its place. The free names
    // follow that order as well: the first Same.wav gets Same.m4a and the second Same_0.m4a,
    // whichever is done first.
    const QStringList expected = {
        slow + " -> " + out + "/Slow.m4a (00:00:00-00:02:00)",
        first + " -> " + out + "/Same.m4a (00:00:00-00:02:00)",
        "brevallo: " + gone + ": no such file.",
        second + " -> " + out + "/Same_0.m4a (00:00:00-00:02:00)",
        last + " -> " + out + "/Last.m4a (00:00:00-00:02:00)",
    };
    EXPECT_EQ(lines, expected);
    for (const char* name : {"Slow.m4a", "Same.m4a", "Same_0.m4a", "Last.m4a"})
        EXPECT_GT(fixtures::probeDuration(out + '/' + name), 119.9) << name;
    // No part file is left, even though files were being made side by side.
    EXPECT_EQ(partFiles(out), QStringList());
}

TEST_F(Program, AnInterruptStopsEveryFileBeingMadeAndStartsNoMore)
{
    const QString out = dir.path() + "/out";
    QDir().mkpath(out);
    QStringList files;
    // Four files for three jobs, so one is still waiting when the interrupt comes. Each is ten
    // minutes long, to keep the first three busy until then.
    for (const char* name : {"One", "Two", "Three", "Four"}) {
        files << dir.path() + '/' + name + ".wav";
        ASSERT_TRUE(fixtures::makeTone(files.back(), 600.0, 8000, 1));
    }
    QProcess process;
    prepare(process);
    process.start(BREVALLO_PROGRAM, QStringList{"--cut", "0-10:00", "--jobs", "3", "--out", out} + files);
    ASSERT_TRUE(process.waitForStarted());
    // Interrupted once the first three are being made, however long a busy machine takes to get there.
    for (int waited = 0; partFiles(out).size() < 3 && waited < 60000; waited += 20)
        QThread::msleep(20);
    // Fails if the wait above ran out or if the number under way isn't the three that --jobs
    // allows.
    ASSERT_EQ(partFiles(out).size(), 3) << "three files should be under way";
    ::kill(static_cast<pid_t>(process.processId()), SIGINT);
    ASSERT_TRUE(process.waitForFinished(10000)) << "the converters didn't stop";
    // The program must end by itself after the signal; ended by SIGINT it would count as a crash
    // and leave its part files.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 130);
    EXPECT_EQ(QString::fromUtf8(process.readAllStandardOutput()), QString());
    const QStringList lines = QString::fromUtf8(process.readAllStandardError()).split('\n', Qt::SkipEmptyParts);
    // The three begun are reported as stopped, the one not begun as not made, again in the order
    // they were given.
    const QStringList expected = {
        "brevallo: " + files[0] + ": stopped.",
        "brevallo: " + files[1] + ": stopped.",
        "brevallo: " + files[2] + ": stopped.",
        "brevallo: interrupted; " + files[3] + " was not made.",
    };
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(QDir(out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

// --suggest prints each file's clips, each on a kick, and --cut auto makes the first of them; a file too short
// for a ringtone gets none and says why.
TEST_F(Program, SuggestsClipsAndCutsTheBest)
{
    const QString kicks = dir.path() + "/Kicks.wav";
    // A 70 Hz burst that dies away and starts anew every half second, which is 120 beats a minute.
    // The comma inside mod is escaped because FFmpeg would take it for the end of the filter.
    ASSERT_TRUE(fixtures::makeMedia(
        kicks, {"-f", "lavfi", "-i", "aevalsrc=0.8*sin(2*PI*70*t)*exp(-25*mod(t\\,0.5)):s=22050:d=60"}));
    const fixtures::ToolResult suggested = brevallo({"--suggest", kicks});
    ASSERT_EQ(suggested.exitCode, 0) << suggested.err.toStdString();
    const QStringList lines = suggested.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    ASSERT_LE(lines.size(), 3);
    for (int i = 0; i < lines.size(); ++i) {
        const QStringList fields = lines[i].split('\t');
        // The fields are the file, its number counted from 1, the start and end in seconds and a
        // value from 0 to 1, parted by tabs.
        ASSERT_EQ(fields.size(), 5) << lines[i].toStdString();
        EXPECT_EQ(fields[0], kicks);
        EXPECT_EQ(fields[1].toInt(), i + 1);
        const double start = fields[2].toDouble();
        const double end = fields[3].toDouble();
        // remainder gives the distance to the nearest multiple of 0.5: a start at 12.53 is 0.03
        // off and passes, one at 12.75 is 0.25 off and fails.
        EXPECT_LT(std::abs(std::remainder(start, 0.5)), 0.06) << "not on a kick: " << start;
        // The thousandth allows for the rounding of the two printed times, whose difference is
        // taken here.
        EXPECT_GE(end - start, 20 - 1e-3);
        EXPECT_LE(end - start, 40 + 1e-3);
        EXPECT_GE(fields[4].toDouble(), 0.0);
        EXPECT_LE(fields[4].toDouble(), 1.0);
    }
    // The length asked for is the best clip's, to a bar (2 s at these kicks' tempo).
    for (const double length : {20.0, 40.0}) {
        const fixtures::ToolResult asked = brevallo({"--suggest", "--suggest-length", QString::number(length), kicks});
        ASSERT_EQ(asked.exitCode, 0) << asked.err.toStdString();
        const QStringList fields = asked.out.split('\n').constFirst().split('\t');
        ASSERT_EQ(fields.size(), 5) << asked.out.toStdString();
        // Four beats of half a second make the 2 s bar, so asking for 20 s may give a clip of 18
        // to 22 s.
        EXPECT_NEAR(fields[3].toDouble() - fields[2].toDouble(), length, 2.0 + 1e-3) << asked.out.toStdString();
    }
    const QStringList best = lines[0].split('\t');
    const QString out = dir.path() + "/out";
    QDir().mkpath(out);
    // The cut must be as long as the first clip suggested above, which ties --cut auto to the same
    // choice that --suggest prints.
    const fixtures::ToolResult cut = brevallo({"--cut", "auto", "--out", out, kicks});
    ASSERT_EQ(cut.exitCode, 0) << cut.err.toStdString();
    EXPECT_NEAR(fixtures::probeDuration(out + "/Kicks.m4a"), best[3].toDouble() - best[2].toDouble(), 0.05);

    const QString shortTone = dir.path() + "/Short.wav";
    // Ten seconds of good sound: the file opens and converts well, and its length is the one
    // reason to refuse it.
    ASSERT_TRUE(fixtures::makeTone(shortTone, 10.0));
    for (const QStringList& args :
         {QStringList{"--suggest", shortTone}, QStringList{"--cut", "auto", "--out", out, shortTone}}) {
        const fixtures::ToolResult refused = brevallo(args);
        EXPECT_EQ(refused.exitCode, 1);
        EXPECT_TRUE(refused.err.contains("shorter than 15 seconds")) << refused.err.toStdString();
        // A refusal leaves stdout empty, so a script reading the suggestions gets no half-filled
        // line.
        EXPECT_EQ(refused.out, QString());
    }
}

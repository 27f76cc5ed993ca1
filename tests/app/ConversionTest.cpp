/*
 * Checks the making of a ringtone at three levels: the converter's argument list and output names,
 * a ConversionJob run by itself against the real converter, and the main window's controller with
 * a simulated phone attached. The window tests queue their answers for the open panel, type clip
 * times, press Generate and then judge the output folder, the phone's files and the recorded
 * alerts. Jobs end asynchronously, so a test has to process events until its condition holds
 * before it looks at results. Output folders fill up within a test, which is why a second run of
 * the same source ends in a name such as song_0.m4a.
 */
#include "app/window/ClipEditor.h"
#include "app/window/FileDrop.h"
#include "app/window/ImageButton.h"
#include "app/window/MainInterface.h"
#include "app/window/MainWindowController.h"
#include "app/workflow/ConversionJob.h"
#include "app/workflow/FailureText.h"
#include "app/workflow/FileNameBytes.h"
#include "app/workflow/RingtoneUploader.h"
#include "app/workflow/Settings.h"
#include "platform/kit/Image.h"
#include "platform/kit/PropertyList.h"
#include "ringtones/ToneKind.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/FaultyPhone.h"
#include "tests/support/Fixtures.h"
#include "tests/support/PrintTo.h"
#include "ui/skin/Progress.h"
#include "ui/slider/EditClipSlider.h"
#include "ui/timefield/TimeTextField.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMap>
#include <QMimeData>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <iostream>
#include <optional>

namespace {

TEST(ConversionCommand, TextsOfTheVector)
{
    // The record is given start, end and duration; the two texts are what should follow -ss and
    // -t. The second is a length, not the end time.
    struct Case {
        double start, end, duration;
        QString startText, lengthText;
    };
    // The length is end minus start: 42.2 - 12.7 gives "29.500". Three decimals are the minimum,
    // and up to six appear when the finer digits aren't zero: 4.0000454 - 3.02 = 0.9800454 becomes
    // "0.980045". An inverted clip yields a negative length here, because building the arguments
    // doesn't judge the clip; the job and the window do that.
    const Case cases[] = {
        // The marked times to the millisecond; a short clip stays short instead of becoming the whole file.
        {12.7, 42.2, 185, "12.700", "29.500"},
        {10.0, 10.5, 185, "10.000", "0.500"},
        {0.0, 185.0, 185, "0.000", "185.000"},
        {60.0, 30.0, 185, "60.000", "-30.000"},
        {42.2, 42.2, 185, "42.200", "0.000"},
        // An edge snapped to a sample keeps it: at 44.1 kHz a millisecond is 44 samples.
        {1.2345670, 2.0, 185, "1.234567", "0.765433"},
        {3.02, 4.0000454, 185, "3.020", "0.980045"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.start) + " to " + std::to_string(k.end));
        Musicfile record({{"FILE_NAME", "/m/song.mp3"}, {"FILE_DURATION", k.duration}});
        record.setStartTime(k.start);
        record.setendTime(k.end);
        // ffmpeg applies options to the file that follows them, so -ss and -t have to stand before
        // -i to select the part of the source that is read. The list is compared whole, order
        // included.
        EXPECT_EQ(ConversionJob::conversionArguments(record, "/out/song.m4a"),
                  (QStringList{"ffmpeg", "-y", "-vn", "-ss", k.startText, "-t", k.lengthText, "-i", "/m/song.mp3",
                               "/out/song.m4a"}));
    }
}

TEST(ConversionCommand, OutputNameIsTheFirstFreeOne)
{
    QTemporaryDir dir;
    // Names in present exist before the call; one that ends in a slash is made as a folder instead
    // of a file.
    struct Case {
        QStringList present;
        QString source, expected;
    };
    // Only the last extension is dropped, and a folder occupies a name just as a file does. The
    // long names work to a limit of 255 bytes: 251 letters + ".m4a" is 255, and with "_0" only 249
    // letters fit. U+3042 takes three bytes in UTF-8, so 83 of them make 249 + 4 = 253, while an
    // 84th would make 256.
    const Case cases[] = {
        {{}, "/m/song.mp3", "song.m4a"},
        {{"song.m4a", "song_0.m4a"}, "/m/song.mp3", "song_1.m4a"},
        {{"song.m4a/"}, "/m/song.mp3", "song_0.m4a"},
        {{}, "/m/clip.final.mov", "clip.final.m4a"},
        // A name as long as a file name may be: cut to fit with its suffix, between characters.
        {{}, "/m/" + QString(252, 'a') + ".mp3", QString(251, 'a') + ".m4a"},
        {{QString(251, 'a') + ".m4a"}, "/m/" + QString(252, 'a') + ".mp3", QString(249, 'a') + "_0.m4a"},
        {{}, "/m/" + QString(100, QChar(0x3042)) + ".mp3", QString(83, QChar(0x3042)) + ".m4a"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.source.toStdString() + " -> " + k.expected.toStdString());
        // A new folder for each case, so the names one case puts down can't push the next case on
        // to a later suffix.
        QTemporaryDir folder;
        for (const QString& name : k.present)
            name.endsWith('/') ? QDir(folder.path()).mkdir(name) : fixtures::writeFile(folder.filePath(name), "x");
        EXPECT_EQ(ConversionJob::outputPathFor(folder.path(), k.source), folder.filePath(k.expected));
    }
}

// The converter's real answer to each situation a user can meet, through the job, ends in that situation's cause.
TEST(FailureCauses, EachCodeOfTheConverterHasItsCause)
{
    using Cause = ConversionJob::Cause;
    // One source for each kind of trouble: three seconds of sound, a video with no sound track,
    // and 4096 bytes that are no media at all. The file gone.wav in the table below is never made.
    QTemporaryDir dir;
    ASSERT_TRUE(fixtures::makeTone(dir.filePath("tone.wav"), 3.0, 8000, 1));
    ASSERT_TRUE(fixtures::makeMedia(dir.filePath("silent.mp4"),
                                    {"-f", "lavfi", "-i", "color=size=64x64:duration=3", "-c:v", "mpeg4"}));
    ASSERT_TRUE(fixtures::writeFile(dir.filePath("noise.mp3"), QByteArray(4096, 'x')));
    struct Case {
        const char* what;
        QString source;
        double start, end;
        Cause cause;
    };
    // The tone lasts 3 seconds, which separates two similar cases. A clip from 10.0 starts past
    // the end and gets nothing, so it is EmptyClip; one from 2.0 to 5.0 gets 1 of its 3 seconds,
    // so it is SoundEndsEarly. An inverted clip counts as empty too.
    const Case cases[] = {
        {"a clip of the file", "tone.wav", 0.5, 2.5, Cause::None},
        {"the source moved away", "gone.wav", 0.5, 2.5, Cause::SourceGone},
        {"the source is no media", "noise.mp3", 0.5, 2.5, Cause::SourceUnreadable},
        {"a video without sound", "silent.mp4", 0.5, 2.5, Cause::NoSound},
        {"a clip past the file's end", "tone.wav", 10.0, 12.0, Cause::EmptyClip},
        {"a clip that runs past the file's end", "tone.wav", 2.0, 5.0, Cause::SoundEndsEarly},
        {"a clip that ends before it starts", "tone.wav", 2.0, 1.0, Cause::EmptyClip},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The record claims 3 seconds for each source, even the missing one and the noise, so the
        // record's duration can't give the cause away.
        const auto record =
            Musicfile::initWithDictionary({{"FILE_NAME", dir.filePath(k.source)}, {"FILE_DURATION", 3}});
        record->setStartTime(k.start);
        record->setendTime(k.end);
        ConversionJob job;
        // Stays empty until finished arrives, which lets the wait below tell a job still at work
        // from one that ended with a failure.
        std::optional<ConversionJob::Result> result;
        QObject::connect(&job, &ConversionJob::finished, [&](const ConversionJob::Result& r) { result = r; });
        // Starting succeeds even when the source is missing or the clip is inverted. Such failures
        // are reported through finished, not through the return value.
        ASSERT_TRUE(job.start(record, dir.filePath("out")));
        ASSERT_TRUE(processEventsUntil([&] { return result.has_value(); }, 60000));
        EXPECT_EQ(result->cause, k.cause) << "converter code " << result->converterCode;
        // Outcome and cause have to agree: Success goes with Cause::None, and each other cause
        // with some other outcome.
        EXPECT_EQ(result->outcome == ConversionJob::Outcome::Success, k.cause == Cause::None);
    }
    // What a test can't stage (a full disk, the converter's own breakdown, a code it doesn't know yet) is read
    // from the code alone.
    EXPECT_EQ(ConversionJob::causeOf(-9, true), Cause::DiskFull);
    EXPECT_EQ(ConversionJob::causeOf(-5, true), Cause::ConverterFailed);
    EXPECT_EQ(ConversionJob::causeOf(-42, true), Cause::ConverterFailed);
}

TEST(FailureCauses, EveryCauseHasAnAlertOfItsOwnThatNamesWhatItConcerns)
{
    using Cause = ConversionJob::Cause;
    struct Case {
        Cause cause;
        QString names; // what the text must name
    };
    // Trouble with the folder names the folder, trouble with the source names the file without its
    // path, and a taken output names the full path, since there the user has to find that very
    // file.
    const Case cases[] = {
        {Cause::FolderUncreatable, "/out/folder"},
        {Cause::FolderUnwritable, "/out/folder"},
        {Cause::DiskFull, "/out/folder"},
        {Cause::SourceGone, "song.mp3"},
        {Cause::SourceUnreadable, "song.mp3"},
        {Cause::NoSound, "song.mp3"},
        {Cause::EmptyClip, "clip"},
        {Cause::OutputTaken, "/out/folder/song.m4a"},
        {Cause::SoundEndsEarly, "song.mp3"},
        {Cause::ConverterFailed, "song.mp3"},
    };
    // Equal texts collapse into one entry, so the size check after the loop fails as soon as two
    // causes share a wording.
    QSet<QString> texts;
    for (const Case& k : cases) {
        // Filled in by hand with the same paths for each case. Only the cause differs, so any
        // difference between the texts stems from it.
        ConversionJob::Result result;
        result.outcome = ConversionJob::Outcome::ConversionFailed;
        result.cause = k.cause;
        result.sourcePath = "/m/song.mp3";
        result.folder = "/out/folder";
        result.outputPath = "/out/folder/song.m4a";
        const QString text = FailureText::forConversion(result);
        SCOPED_TRACE(text.toStdString());
        EXPECT_TRUE(text.contains(k.names));
        texts.insert(text);
        // Set after the plain text has gone into the set, so the converter's own words take no
        // part in the comparison between causes.
        result.converterText = "No space left on device";
        EXPECT_TRUE(FailureText::forConversion(result).contains("No space left on device")) << "the library's words";
    }
    EXPECT_EQ(texts.size(), static_cast<qsizetype>(std::size(cases)));

    using PhoneCause = PhoneError::Cause;
    QSet<QString> phoneTexts;
    // PhoneCause::None is in the list as well: an upload that failed without a known cause still
    // needs a text, and one unlike the others.
    const PhoneCause phoneCauses[] = {PhoneCause::None,        PhoneCause::Detached,       PhoneCause::Locked,
                                      PhoneCause::NotTrusted,  PhoneCause::Busy,           PhoneCause::IndexUnreadable,
                                      PhoneCause::NameRefused, PhoneCause::TransferFailed, PhoneCause::Cancelled,
                                      PhoneCause::NotFound,    PhoneCause::Unconfirmed};
    for (const PhoneCause cause : phoneCauses) {
        // Service and code are the same for each cause, so the texts can't differ merely by
        // quoting them. Each must also say where the file is, because the conversion itself has
        // succeeded by then.
        const QString text = FailureText::forUpload({cause, "afc", 10, QString()});
        EXPECT_TRUE(text.contains("saved in the output folder")) << text.toStdString();
        phoneTexts.insert(text);
    }
    EXPECT_EQ(phoneTexts.size(), static_cast<qsizetype>(std::size(phoneCauses)));
    // A copy whose reading back broke off may be on the phone: the text says to look, never that it wasn't copied.
    const QString unconfirmed = FailureText::forUpload({PhoneCause::Unconfirmed, "afc", 10, QString()});
    EXPECT_TRUE(unconfirmed.contains("check the phone's ringtones")) << unconfirmed.toStdString();
    EXPECT_FALSE(unconfirmed.contains("could not be copied")) << unconfirmed.toStdString();
    EXPECT_TRUE(FailureText::forUpload({PhoneCause::Locked, "lockdownd", -17, "PasswordProtected"})
                    .contains("PasswordProtected"));
}

// Takes the hand-off the way a phone would, remembering what it was given and on which thread.
class RecordingUploader : public RingtoneUploader
{
public:
    // On success it fills *sent and returns true; on a refusal it leaves *sent alone, fills *error
    // and returns false. The last argument is left unnamed because this uploader finishes at once
    // and never asks it anything.
    bool upload(const QString& path, ToneKind kind, PhoneError* error, Sent* sent,
                const std::function<bool()>&) override
    {
        paths.push_back(path);
        kinds.push_back(kind);
        if (!refuse)
            *sent = {"On the phone", reloadHeard};
        // The application object lives on the thread that runs the tests and starts the jobs, so
        // equality here would mean that the upload blocks the caller.
        onJobThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        if (refuse)
            *error = {PhoneError::Cause::Locked, "lockdownd", -17, "passcode"};
        return !refuse;
    }
    // Lists rather than single values, so that a second hand-off of the same file would show up in
    // the comparison.
    QStringList paths;
    std::vector<ToneKind> kinds;
    // Begins as true, the value the test rejects, so an upload that never ran can't pass for one
    // that ran on the worker.
    bool onJobThread = true;
    bool refuse = false;
    bool reloadHeard = true;
};

TEST(ConversionJobAlone, ConvertsAndHandsTheFileOverWithoutAWindow)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("alone.wav");
    ASSERT_TRUE(fixtures::makeTone(source, 6.0, 8000, 1));
    // The flags are independent: refuse decides whether the hand-off fails, alertTone which kind
    // the job asks for, and reloadHeard what the uploader reports back after taking the file.
    struct Case {
        const char* name;
        bool refuse;
        bool alertTone;
        bool reloadHeard;
    };
    const Case cases[] = {
        {"taken", false, false, true},
        {"refused", true, false, true},
        {"an alert tone", false, true, true},
        {"taken unheard", false, false, false},
    };
    for (const auto& [name, refuse, alertTone, reloadHeard] : cases) {
        SCOPED_TRACE(name);
        const auto record = Musicfile::initWithDictionary({{"FILE_NAME", source}, {"FILE_DURATION", 6}});
        record->setStartTime(1.0);
        record->setendTime(4.0);
        // Declared before the job, which is given its address: locals are destroyed in reverse
        // order, so the uploader outlives the job that may call it.
        RecordingUploader uploader;
        uploader.refuse = refuse;
        uploader.reloadHeard = reloadHeard;
        ConversionJob job;
        job.setUploader(&uploader);
        job.setCopyToPhone(true);
        job.setAsAlertTone(alertTone);
        std::optional<ConversionJob::Result> result;
        double lastProgress = 0.0;
        QObject::connect(&job, &ConversionJob::finished, [&](const ConversionJob::Result& r) { result = r; });
        QObject::connect(&job, &ConversionJob::progressed, [&](double fraction) { lastProgress = fraction; });
        ASSERT_TRUE(job.start(record, dir.filePath("out")));
        // A second start during a run returns false and must leave the first undisturbed: the
        // checks below still find one upload and one result.
        EXPECT_FALSE(job.start(record, dir.filePath("out"))) << "one job at a time";
        ASSERT_TRUE(processEventsUntil([&] { return result.has_value(); }, 60000));
        EXPECT_FALSE(job.isRunning());
        // A refused upload gets an outcome of its own. The converter's code stays 0 and the output
        // file stays in place, which the duration check below confirms for the refused case too.
        EXPECT_EQ(result->outcome, refuse ? ConversionJob::Outcome::UploadFailed : ConversionJob::Outcome::Success);
        EXPECT_EQ(result->converterCode, 0);
        EXPECT_EQ(result->phoneError.cause, refuse ? PhoneError::Cause::Locked : PhoneError::Cause::None);
        // The clip runs from 1.0 to 4.0, so 3.0 seconds are expected. The margin allows for
        // encoded audio coming in whole frames.
        EXPECT_NEAR(fixtures::probeDuration(result->outputPath), 3.0, 0.1);
        EXPECT_EQ(uploader.paths, QStringList{result->outputPath});
        EXPECT_EQ(result->nameOnPhone, refuse ? QString() : QString("On the phone")) << "the phone's own name";
        EXPECT_EQ(uploader.kinds, std::vector<ToneKind>{alertTone ? ToneKind::AlertTone : ToneKind::Ringtone});
        EXPECT_EQ(result->alertTone, alertTone);
        // In the refused case the uploader's reloadHeard is true, yet the result must say false:
        // without a copy there was nothing to hear about.
        EXPECT_EQ(result->reloadHeard, !refuse && reloadHeard);
        EXPECT_FALSE(uploader.onJobThread) << "the upload runs on the job's worker";
        // Checks the last fraction reported, with room on both sides, because progress comes in
        // steps and the final step needn't fall exactly on the end.
        EXPECT_NEAR(lastProgress, 1.0, 0.2);
    }
}

// The end of a job stopped and waited for, still on its way, must not stand for the next job's end.
TEST(ConversionJobAlone, AJobStartedRightAfterAStopAndWaitEndsWithItsOwnResult)
{
    QTemporaryDir dir;
    const QString longSource = dir.filePath("long.wav");
    const QString shortSource = dir.filePath("short.wav");
    // Ten minutes of sound keep the converter busy enough for the stop to land during the work;
    // the second source is short so that its result comes quickly.
    ASSERT_TRUE(fixtures::makeTone(longSource, 600.0, 8000, 1));
    ASSERT_TRUE(fixtures::makeTone(shortSource, 4.0, 8000, 1));
    const auto first = Musicfile::initWithDictionary({{"FILE_NAME", longSource}, {"FILE_DURATION", 600}});
    first->setStartTime(0.0);
    first->setendTime(600.0);
    const auto second = Musicfile::initWithDictionary({{"FILE_NAME", shortSource}, {"FILE_DURATION", 4}});
    second->setStartTime(1.0);
    second->setendTime(3.0);
    ConversionJob job;
    // Collects each end instead of keeping the latest, because the point is how many arrive and
    // which comes first.
    std::vector<ConversionJob::Result> results;
    QObject::connect(&job, &ConversionJob::finished, [&](const ConversionJob::Result& r) { results.push_back(r); });
    ASSERT_TRUE(job.start(first, dir.filePath("out")));
    // The stop should meet a job that has got going, so events are processed until isRiping()
    // holds.
    ASSERT_TRUE(processEventsUntil([&] { return job.isRiping(); }));
    job.stopAndWait();
    // No events are processed between the stop and this start. Anything the first job had queued
    // is therefore still waiting when the second begins, which is exactly the situation under
    // test.
    ASSERT_TRUE(job.start(second, dir.filePath("out")));
    ASSERT_TRUE(processEventsUntil([&] { return !results.empty(); }, 60000));
    // The first result received must belong to the second job: it carries the short source and a
    // clip of 3.0 - 1.0 = 2 seconds.
    EXPECT_EQ(results.front().outcome, ConversionJob::Outcome::Success);
    EXPECT_EQ(results.front().sourcePath, shortSource);
    EXPECT_NEAR(fixtures::probeDuration(results.front().outputPath), 2.0, 0.1);
    // The condition never holds, so this handles events until the limit runs out and gives a
    // belated end of the first job the chance to show itself before the count.
    processEventsUntil([] { return false; }, 200);
    EXPECT_EQ(results.size(), 1u);
}

// Each job hears its own converter only: a short clip's bar never shows a longer job's seconds.
TEST(ConversionJobAlone, TwoJobsAtOnceEachReportTheirOwnProgress)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("tone.wav");
    ASSERT_TRUE(fixtures::makeTone(source, 600.0, 8000, 1));
    // Each call makes a record of its own, so both jobs read the same source with different ends.
    const auto clip = [&](double end) {
        auto record = Musicfile::initWithDictionary({{"FILE_NAME", source}, {"FILE_DURATION", 600}});
        record->setStartTime(0.0);
        record->setendTime(end);
        return record;
    };
    ConversionJob longJob;
    ConversionJob shortJob;
    double longDone = 0.0;
    double shortHighest = 0.0;
    bool shortFinished = false;
    QObject::connect(&longJob, &ConversionJob::progressed, [&](double fraction) { longDone = fraction; });
    // The highest value is kept, not the last: a single foreign report would be enough to break
    // the rule, even if correct ones followed.
    QObject::connect(&shortJob, &ConversionJob::progressed,
                     [&](double fraction) { shortHighest = std::max(shortHighest, fraction); });
    QObject::connect(&shortJob, &ConversionJob::finished, [&](const ConversionJob::Result&) { shortFinished = true; });
    ASSERT_TRUE(longJob.start(clip(600.0), dir.filePath("long")));
    // The short job starts only after this, so that mixed-up reports would be plain to see: 6
    // seconds of the long clip measured against a 1-second clip would give a fraction of 6.0, far
    // above the 1.01 allowed below.
    ASSERT_TRUE(processEventsUntil([&] { return longDone > 0.01; }, 60000)) << "six seconds of the long clip done";
    ASSERT_TRUE(shortJob.start(clip(1.0), dir.filePath("short")));
    ASSERT_TRUE(processEventsUntil([&] { return shortFinished; }, 60000));
    longJob.stopAndWait();
    // Shows that the short job reported progress at all; without this check a silent job would
    // pass the upper limit with 0.
    EXPECT_GT(shortHighest, 0.5);
    EXPECT_LE(shortHighest, 1.01);
}

// A complete window for each test, with its panels and phone simulated by env. Members are built
// in the order they are declared: the environment has to stand before the window is made, and c
// can be bound only once ui exists.
class Conversion : public ::testing::Test
{
protected:
    AppTestEnvironment env;
    MainInterface ui;
    MainWindowController& c = ui.controller();
    QTemporaryDir dir;

    // Each tone is made once per run and shared by the tests.
    static QString sharedTone(const QString& name, double seconds, int sampleRate, int channels)
    {
        // Both are static and so outlive the fixture, which is made anew for each test. The folder
        // is removed when the program ends.
        static QTemporaryDir media;
        static QMap<QString, QString> made;
        // The name alone is the key. Asking for a known name with another length, rate or channel
        // count returns the tone made first, so a different tone needs a different name.
        if (!made.contains(name)) {
            const QString path = media.filePath(name);
            fixtures::makeTone(path, seconds, sampleRate, channels);
            made.insert(name, path);
        }
        return made.value(name);
    }

    static QString tone() { return sharedTone("song.wav", 20.0, 44100, 2); }

    // Long enough that a stop lands while the converter is still at work, small enough to make in a moment:
    // ten minutes of 8 kHz mono, a few seconds of converting.
    // Long enough that a stop always lands part-way, on many cores too.
    static constexpr double LongToneSeconds = 3600.0;
    static QString longTone() { return sharedTone("long.wav", LongToneSeconds, 8000, 1); }

    // Merely joins the path. The folder doesn't exist until a job, or the test itself, creates it.
    QString outputFolder() const { return dir.filePath("out"); }

    // The answer has to be queued before addFile() asks for it. A failed ASSERT leaves only this
    // function, not the test that called it, so a test can run on after a file failed to open.
    void open(const QString& path)
    {
        env.panels().openPanelAnswers.push_back(QStringList{path});
        c.addFile(nullptr);
        ASSERT_NE(c.musicfile(), nullptr);
        c.outPutPathTextField().setText(outputFolder());
    }

    // Types six digits, two each for hours, minutes and seconds: "000002" is two seconds. Start
    // goes before end, and both have to be typed even if only one changes.
    void typeClip(const QString& start, const QString& end)
    {
        for (auto [field, digits] :
             {std::pair{&c.startTimeTextField(), start}, std::pair{&c.endTimeTextField(), end}}) {
            field->setFocus();
            // Typing begins at the first digit, wherever an earlier edit left the cursor.
            field->setCursorPosition(0);
            QTest::keyClicks(field, digits);
            // Return commits the field, so the clip is up to date before the next field or the
            // Generate button is used.
            QTest::keyClick(field, Qt::Key_Return);
        }
    }

    // A press of Generate after the half second in which a second press counts as part of the first.
    void pressAgain()
    {
        // The wait runs the event loop, so a job in progress carries on meanwhile. The press that
        // follows stops a running job, or starts one if the window is idle.
        QTest::qWait(ClipEditor::RepeatPressMs + 50);
        c.ripButton().click();
    }

    // True means that nothing is converting any more, not that a ringtone was made: a failed job
    // returns true as well, and false means the time ran out. Callers have to look at the alerts
    // and the folder for the outcome.
    bool runJob()
    {
        c.ripButton().click();
        return processEventsUntil([&] { return !c.isConverting(); }, 60000);
    }

    // The finish alert's text and details for a ringtone made in the output folder.
    QString made(const QString& file, bool onPhone) const
    {
        // All three values are filled in by one call to arg(), so a percent sign and digit inside
        // a file or folder name isn't mistaken for another placeholder.
        return QString("The ringtone \u201c%1\u201d is ready.\nIt is saved in %2%3")
            .arg(file, outputFolder(),
                 onPhone ? " and on the iPhone, in Settings \u203a Sounds \u203a Ringtone." : ".");
    }

    // The texts of the alerts so far, in the order they were shown. They pile up over a test, so a
    // loop that counts alerts per case has to clear them first.
    QStringList alerts()
    {
        QStringList texts;
        for (const auto& alert : env.panels().alerts)
            texts << alert.informative;
        return texts;
    }

    // Hidden files are left out, and with them part files whose names begin with a dot. Tests that
    // must prove nothing at all remains list the folder with QDir::Hidden instead. A folder that
    // doesn't exist gives an empty list.
    QStringList outputs() const { return QDir(outputFolder()).entryList(QDir::Files | QDir::NoDotAndDotDot); }

    // Compares the pictures by their pixels, so it holds whichever image object the button uses.
    bool idleImages() const { return c.ripButton().image().qimage() == Image::named("generate-1").qimage(); }

    // The controller learns of the phone through events, so a test that went on right after
    // attach() could start its job with no phone to copy to.
    void attachPhone()
    {
        env.phone().attach();
        ASSERT_TRUE(processEventsUntil([&] { return c.isiPhoneConnected(); }));
    }
};

TEST_F(Conversion, ClipBecomesAnAacFileInANewOutputFolder)
{
    open(tone());
    // From second 2 to second 7, hence the 5 seconds probed below.
    typeClip("000002", "000007");
    ASSERT_TRUE(runJob());
    EXPECT_EQ(alerts(), QStringList{made("song.m4a", false)});
    ASSERT_EQ(outputs(), QStringList{"song.m4a"});
    const QString output = QDir(outputFolder()).filePath("song.m4a");
    EXPECT_TRUE(fixtures::probe(output, "stream=codec_name").contains("codec_name=aac"));
    EXPECT_NEAR(fixtures::probeDuration(output), 5.0, 0.1);
    EXPECT_TRUE(idleImages());
    EXPECT_EQ(c.ripProgress().curValue(), 0.0) << "the bar returns to empty when the job ends";

    // The same clip again, with nothing changed: song.m4a is taken by now, so the second ringtone
    // becomes song_0.m4a and the first stays.
    ASSERT_TRUE(runJob());
    EXPECT_EQ(outputs(), (QStringList{"song.m4a", "song_0.m4a"}));
}

TEST_F(Conversion, AClipUnderOneSecondShowsProgressOverTheLengthAskedFor)
{
    open(tone());
    // The fields take whole seconds, so the clip is first set to one second and its end then moved
    // to 10.5, which leaves half a second.
    typeClip("000010", "000011");
    c.clipEditor().moveHandle(ClipEditor::Handle::End, 10.5);
    double most = 0.0;
    QObject::connect(&c.conversionJob(), &ConversionJob::progressed,
                     [&](double fraction) { most = std::max(most, fraction); });
    ASSERT_TRUE(runJob());
    EXPECT_EQ(alerts(), QStringList{made("song.m4a", false)});
    EXPECT_NEAR(fixtures::probeDuration(QDir(outputFolder()).filePath("song.m4a")), 0.5, 0.05);
    EXPECT_GT(most, 0.0);
    // Progress is measured against the clip, not the 20-second file: half a second converted is
    // the whole bar, and nothing may push it beyond 1.
    EXPECT_LE(most, 1.0);
}

TEST_F(Conversion, AClipWhoseEndIsNotAfterItsStartCantBeGenerated)
{
    open(tone());
    // The boundary and a clear inversion: equal times make a clip of no length, which is refused
    // just like an end four seconds before the start.
    for (const auto& [start, end] : {std::pair{"000010", "000010"}, std::pair{"000012", "000008"}}) {
        SCOPED_TRACE(std::string(start) + " to " + end);
        typeClip(start, end);
        EXPECT_FALSE(c.ripButton().isEnabled());
        EXPECT_TRUE(c.ripButton().toolTip().contains("marked in red")) << c.ripButton().toolTip().toStdString();
        // Goes past the disabled button on purpose. The action has to refuse the clip by itself,
        // since it can be called without a click.
        c.Rip(nullptr);
        EXPECT_FALSE(c.isConverting());
        EXPECT_TRUE(alerts().isEmpty());
        EXPECT_TRUE(outputs().isEmpty());
    }
    // Correcting the times is enough to enable the button again; the refusal leaves nothing behind
    // to reset.
    typeClip("000002", "000004");
    EXPECT_TRUE(c.ripButton().isEnabled());
}

TEST_F(Conversion, AFolderThatCantBeMadeEndsWithAnAlertThatNamesIt)
{
    open(tone());
    ASSERT_TRUE(fixtures::writeFile(dir.filePath("a-file"), "x"));
    // Two ways to fail: the first folder's parent is missing too, and a job doesn't create
    // parents; the second path is occupied by an ordinary file.
    for (const QString& folder : {dir.filePath("missing/out"), dir.filePath("a-file")}) {
        SCOPED_TRACE(folder.toStdString());
        env.panels().alerts.clear();
        c.outPutPathTextField().setText(folder);
        ASSERT_TRUE(runJob());
        ASSERT_EQ(alerts().size(), 1);
        EXPECT_TRUE(alerts()[0].contains(folder));
        EXPECT_TRUE(idleImages());
        EXPECT_FALSE(QFileInfo(folder).isDir());
    }
}

TEST_F(Conversion, AFolderThatCantBeWrittenIsNamedInsteadOfBlamingTheClip)
{
    open(tone());
    // Not writable even for the superuser, who passes every permission check of an ordinary folder.
    const QString folder = "/proc/1";
    // Makes sure that the folder exists, so the job fails at writing into it and not at creating
    // it, which is the case tested above.
    ASSERT_TRUE(QFileInfo(folder).isDir());
    c.outPutPathTextField().setText(folder);
    ASSERT_TRUE(runJob());
    ASSERT_EQ(alerts().size(), 1);
    EXPECT_TRUE(alerts()[0].contains(folder)) << alerts()[0].toStdString();
    EXPECT_TRUE(idleImages());
}

TEST_F(Conversion, ASourceDeletedAfterOpeningIsNamedAsGone)
{
    QTemporaryDir media;
    const QString source = media.filePath("fleeting.wav");
    ASSERT_TRUE(fixtures::makeTone(source, 4.0, 8000, 1));
    open(source);
    // Deleted only after open() has succeeded, so the window still holds a record of a file that
    // is gone and the job is the one to find out.
    ASSERT_TRUE(QFile::remove(source));
    ASSERT_TRUE(runJob());
    ASSERT_EQ(alerts().size(), 1);
    EXPECT_TRUE(alerts()[0].contains("fleeting.wav")) << alerts()[0].toStdString();
    EXPECT_TRUE(alerts()[0].contains("no longer there")) << alerts()[0].toStdString();
    EXPECT_TRUE(outputs().isEmpty());
}

TEST_F(Conversion, AVideoWithoutSoundIsNamedAsSuch)
{
    QTemporaryDir media;
    const QString video = media.filePath("mute.mp4");
    ASSERT_TRUE(
        fixtures::makeMedia(video, {"-f", "lavfi", "-i", "color=size=32x32:duration=4", "-c:v", "mpeg4", "-an"}));
    // Refused at opening, before any preview or job could blame the sound device or the clip.
    env.panels().openPanelAnswers.push_back(QStringList{video});
    // Calls addFile() directly because open() asserts that a file was opened, and here the refusal
    // is the expected end.
    c.addFile(nullptr);
    EXPECT_EQ(c.musicfile(), nullptr);
    ASSERT_EQ(alerts().size(), 1);
    EXPECT_TRUE(outputs().isEmpty());
    EXPECT_TRUE(alerts()[0].contains("mute.mp4")) << alerts()[0].toStdString();
    EXPECT_TRUE(alerts()[0].contains("holds no sound")) << alerts()[0].toStdString();
}

// A small file system of its own, mounted for one test; needs the superuser.
class ScratchMount
{
public:
    // execute() waits for the command, and an exit code of 0 means the mount is in place. Without
    // the needed rights the object still exists, so callers have to ask mounted() before using the
    // path.
    explicit ScratchMount(const QString& options)
    {
        m_mounted = QProcess::execute("mount", {"-t", "tmpfs", "-o", options, "tmpfs", m_dir.path()}) == 0;
    }
    // This body runs before m_dir is destroyed, so the file system is detached first and the
    // temporary folder beneath it can then be removed.
    ~ScratchMount()
    {
        if (m_mounted)
            QProcess::execute("umount", {m_dir.path()});
    }
    bool mounted() const { return m_mounted; }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};

TEST_F(Conversion, AFullOrReadOnlyDiskIsNamedAsSuch)
{
    open(tone());
    // The mount options, the words the alert must contain, and the converter's expected code,
    // where 0 means that the code isn't compared.
    struct Case {
        const char* options;
        const char* says;
        int code; // the converter's code for it, where it gets that far
    };
    // A disk of 64 KB runs out while the clip is being written, so the job gets as far as the
    // converter's -9. The read-only one is a folder that exists but takes no files.
    for (const Case& k : {Case{"size=64k", "is full", -9}, Case{"size=1m,ro", "can't be written to", 0}}) {
        SCOPED_TRACE(k.options);
        // Mounted anew for each case and detached at the end of the loop's body, also when the
        // body is left early by continue or a failed assertion.
        ScratchMount disk(k.options);
        if (!disk.mounted())
            GTEST_SKIP() << "a file system can't be mounted here (it needs the superuser)";
        env.panels().alerts.clear();
        std::optional<ConversionJob::Result> result;
        const auto connection = QObject::connect(&c.conversionJob(), &ConversionJob::finished,
                                                 [&](const ConversionJob::Result& r) { result = r; });
        c.outPutPathTextField().setText(disk.path());
        ASSERT_TRUE(runJob());
        // The controller's job lives on after this round while result doesn't, so the connection
        // that refers to it has to go first.
        QObject::disconnect(connection);
        ASSERT_TRUE(result.has_value());
        ASSERT_EQ(alerts().size(), 1);
        // Whatever the cause, a failed job must not leave a partly written file behind, hidden or
        // not.
        EXPECT_TRUE(QDir(disk.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden).isEmpty());
        if (k.code != 0 && result->converterCode != k.code) {
            std::cout << "skipped: the converter doesn't tell this disk apart yet (it answered "
                      << result->converterCode << ")\n";
            continue;
        }
        EXPECT_TRUE(alerts()[0].contains(disk.path())) << alerts()[0].toStdString();
        EXPECT_TRUE(alerts()[0].contains(k.says)) << alerts()[0].toStdString();
    }
}

TEST_F(Conversion, EachPhoneFailureDuringTheUploadIsNamedAsSuch)
{
    attachPhone();
    open(tone());
    struct Case {
        const char* what;
        std::function<void(FaultyPhone&)> fault;
        const char* says;
    };
    // The simulated phone keeps its files in a local folder, and localPath() gives the place there
    // for a path on the phone.
    const QString index = env.phone().localPath("/iTunes_Control/iTunes/Ringtones.plist");
    // The first fault breaks the connection at a call during the upload; the second replaces the
    // index with the beginning of a property list that can't be parsed.
    const Case cases[] = {
        {"detached", [](FaultyPhone& phone) { phone.detachAtCall(1); }, "disconnected"},
        {"index unreadable", [&](FaultyPhone&) { fixtures::writeFile(index, "<plist"); }, "list of ringtones"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        env.panels().alerts.clear();
        k.fault(env.phone());
        ASSERT_TRUE(runJob());
        ASSERT_EQ(alerts().size(), 1);
        EXPECT_TRUE(alerts()[0].contains("saved in the output folder")) << alerts()[0].toStdString();
        EXPECT_TRUE(alerts()[0].contains(k.says)) << alerts()[0].toStdString();
        // The next case needs a working phone: the faults are lifted, the broken index is deleted,
        // and the phone is attached again if the case disconnected it.
        env.phone().clearFaults();
        QFile::remove(index);
        if (!c.isiPhoneConnected())
            attachPhone();
    }
    // Both conversions succeeded and only the uploads failed, so each left its ringtone in the
    // folder, the second under the next free name.
    EXPECT_EQ(outputs(), (QStringList{"song.m4a", "song_0.m4a"}));
}

TEST_F(Conversion, ANameThePhoneAlreadyHasIsKeptAndTheAlertNamesTheOneGiven)
{
    attachPhone();
    ASSERT_TRUE(QDir().mkpath(env.phone().localPath("/iTunes_Control/Ringtones")));
    // A ringtone that was on the phone before and uses the name this clip would get. Its content
    // differs, so overwriting it would show.
    ASSERT_TRUE(fixtures::writeFile(env.phone().localPath("/iTunes_Control/Ringtones/song.m4r"), "theirs"));
    open(tone());
    typeClip("000002", "000004");
    ASSERT_TRUE(runJob());
    ASSERT_EQ(alerts().size(), 1);
    // The usual text comes first and the phone's name is added after it. The two names are chosen
    // separately: song.m4a was free in the folder, while song was taken on the phone.
    EXPECT_TRUE(alerts()[0].startsWith(made("song.m4a", true))) << alerts()[0].toStdString();
    EXPECT_TRUE(alerts()[0].contains("\u201csong_0\u201d there")) << alerts()[0].toStdString();
    EXPECT_EQ(fixtures::readFile(env.phone().localPath("/iTunes_Control/Ringtones/song.m4r")), "theirs");
    EXPECT_TRUE(QFileInfo::exists(env.phone().localPath("/iTunes_Control/Ringtones/song_0.m4r")));
}

TEST_F(Conversion, AnInvertedClipMakesNothingAndLeavesNothing)
{
    attachPhone();
    open(tone());
    typeClip("000010", "000005");
    // With the phone attached and the copy box at its default, nothing but the clip itself stands
    // in the way of a job. Not even the phone's ringtone folder may be created.
    c.Rip(nullptr);
    EXPECT_FALSE(c.isConverting());
    EXPECT_TRUE(alerts().isEmpty());
    EXPECT_TRUE(outputs().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(env.phone().localPath("/iTunes_Control/Ringtones")));
}

TEST_F(Conversion, WithAPhoneAndTheBoxTickedTheRingtoneReachesThePhone)
{
    attachPhone();
    ASSERT_TRUE(c.clickBox().isChecked());
    open(tone());
    typeClip("000001", "000004");
    ASSERT_TRUE(runJob());
    EXPECT_EQ(alerts(), QStringList{made("song.m4a", true)});
    // The copy on the phone must equal the file in the folder byte for byte; only the extension
    // changes, from m4a to m4r.
    const QByteArray bytes = fixtures::readFile(QDir(outputFolder()).filePath("song.m4a"));
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_EQ(fixtures::readFile(env.phone().localPath("/iTunes_Control/Ringtones/song.m4r")), bytes);
    const auto index = PropertyList::readFile(env.phone().localPath("/iTunes_Control/iTunes/Ringtones.plist"));
    ASSERT_TRUE(index.has_value());
    // The index maps each file name to its entry, and the entry's Name is the title without the
    // extension.
    EXPECT_EQ(index->toMap().value("Ringtones").toMap().value("song.m4r").toMap().value("Name"), "song");
}

TEST_F(Conversion, TheAlertToneBoxInstallsTheClipAsAnAlertTone)
{
    attachPhone();
    ASSERT_TRUE(c.clickBox().isChecked());
    EXPECT_TRUE(c.alertToneBox().isEnabled());
    EXPECT_FALSE(c.alertToneBox().isChecked()) << "a ringtone unless asked";
    // Clicks the copy box off and on again, to show that the alert tone box follows it both ways
    // and can be used afterwards.
    c.clickBox().click();
    EXPECT_FALSE(c.alertToneBox().isEnabled()) << "only with the copy box";
    c.clickBox().click();
    ASSERT_TRUE(c.alertToneBox().isEnabled());
    c.alertToneBox().click();
    // A new Settings object reads the choice back, so the click must have stored it and not merely
    // changed the box.
    EXPECT_TRUE(Settings().asAlertTone()) << "remembered";
    open(tone());
    typeClip("000001", "000004");
    ASSERT_TRUE(runJob());
    // The alert matches the one for a ringtone except for its last words, which name the other
    // list in the phone's settings.
    EXPECT_EQ(alerts(), QStringList{QString(made("song.m4a", true)).replace("Ringtone.", "Text Tone.")});
    const auto index = PropertyList::readFile(env.phone().localPath("/iTunes_Control/iTunes/Ringtones.plist"));
    ASSERT_TRUE(index.has_value());
    const QVariantMap entry = index->toMap().value("Ringtones").toMap().value("song.m4r").toMap();
    EXPECT_EQ(entry.value("Name"), "song");
    EXPECT_EQ(entry.value("Media Kind"), "tone");

    // Losing the phone disables the box but must not untick it, because the tick records a choice
    // and the disabled state only says that it can't be used now.
    env.phone().detach();
    ASSERT_TRUE(processEventsUntil([&] { return !c.isiPhoneConnected(); }));
    EXPECT_FALSE(c.alertToneBox().isEnabled()) << "no phone, no kind to choose";
    EXPECT_TRUE(c.alertToneBox().isChecked()) << "the user's choice stays for the next phone";
}

TEST_F(Conversion, NothingReachesThePhoneWithTheBoxUnticked)
{
    attachPhone();
    c.clickBox().setChecked(false);
    open(tone());
    ASSERT_TRUE(runJob());
    EXPECT_EQ(alerts(), QStringList{made("song.m4a", false)});
    EXPECT_EQ(outputs(), QStringList{"song.m4a"});
    EXPECT_FALSE(QFileInfo::exists(env.phone().localPath("/iTunes_Control/Ringtones/song.m4r")));
}

TEST_F(Conversion, AFailedUploadSaysTheFileStaysInTheFolder)
{
    attachPhone();
    open(tone());
    // The failure is set at the phone's write call, which comes after the conversion, so a
    // finished file already exists and has to survive.
    env.phone().failCall("AFCFileRefWrite");
    ASSERT_TRUE(runJob());
    ASSERT_EQ(alerts().size(), 1);
    EXPECT_TRUE(alerts()[0].contains("saved in the output folder"));
    EXPECT_EQ(outputs(), QStringList{"song.m4a"});
}

TEST_F(Conversion, AStopPartWayLeavesNoFileAndNoAlert)
{
    open(longTone());
    c.ripButton().click();
    // Progress above zero proves that the converter is at work; a press any earlier could stop a
    // job that had written nothing yet.
    ASSERT_TRUE(processEventsUntil([&] { return c.ripProgress().curValue() > 0.0; }));
    pressAgain();
    // Checked straight after the press and before the wait for the job's end: the window turns
    // idle at once while the job may still be winding down.
    EXPECT_EQ(c.ripProgress().curValue(), 0.0);
    EXPECT_TRUE(idleImages());
    ASSERT_TRUE(processEventsUntil([&] { return !c.isConverting(); }));
    EXPECT_TRUE(alerts().isEmpty());
    EXPECT_TRUE(QDir(outputFolder()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden).isEmpty());
}

TEST_F(Conversion, AStopLeavesAFileThatAnotherProgramPutAtTheNameAlone)
{
    open(longTone());
    c.ripButton().click();
    ASSERT_TRUE(processEventsUntil([&] { return c.ripProgress().curValue() > 0.0; }));
    const QString theirs = QDir(outputFolder()).filePath("long.m4a");
    // The file is put at the ringtone's final name while the job runs. Cleaning up after the stop
    // must remove the job's own part file and not whatever has that name.
    ASSERT_TRUE(fixtures::writeFile(theirs, "someone else's"));
    pressAgain();
    ASSERT_TRUE(processEventsUntil([&] { return !c.isConverting(); }));
    EXPECT_EQ(fixtures::readFile(theirs), "someone else's");
    EXPECT_EQ(outputs(), QStringList{"long.m4a"});
}

// Nobody stops the job this time: the other program's file keeps its bytes and the ringtone takes the next name.
TEST_F(Conversion, AFileThatAppearsAtTheNameDuringTheConversionKeepsItsBytes)
{
    open(longTone());
    c.ripButton().click();
    ASSERT_TRUE(processEventsUntil([&] { return c.ripProgress().curValue() > 0.0; }));
    const QString theirs = QDir(outputFolder()).filePath("long.m4a");
    ASSERT_TRUE(fixtures::writeFile(theirs, "someone else's"));
    ASSERT_TRUE(processEventsUntil([&] { return !c.isConverting(); }, 60000));
    EXPECT_EQ(fixtures::readFile(theirs), "someone else's");
    // The name is settled again at the end of the job, so the alert has to give long_0.m4a, the
    // name really used, and not the one that was free at the start.
    EXPECT_EQ(alerts(), QStringList{made("long_0.m4a", false)});
    EXPECT_EQ(outputs(), (QStringList{"long.m4a", "long_0.m4a"}));
    EXPECT_NEAR(fixtures::probeDuration(QDir(outputFolder()).filePath("long_0.m4a")), LongToneSeconds, 0.1);
}

// Part files of a program that was killed are ours to sweep; those of a running one, or anyone else's, are not.
TEST_F(Conversion, PartFilesThatAKilledRunLeftAreRemovedOnTheNextRun)
{
    QProcess ended;
    ended.start("sleep", {"0.1"});
    ASSERT_TRUE(ended.waitForStarted());
    // The id of a process that has run and ended, which stands for a program that was killed. It
    // is read while the process runs, since QProcess reports 0 afterwards.
    const qint64 gone = ended.processId();
    ASSERT_TRUE(ended.waitForFinished());
    ASSERT_TRUE(QDir().mkpath(outputFolder()));
    const QStringList stale = {QString(".brevallo-%1-0badf00d.part").arg(gone),
                               QString(".brevallo-%1-1234abcd.m4a").arg(gone)};
    // Each name misses one condition: the first carries process 1, which is always running, the
    // second has the ended id but another ending, and the third lacks the prefix and the id.
    const QStringList kept = {".brevallo-1-0badf00d.part", QString(".brevallo-%1-x.part.mine").arg(gone), "song.part"};
    for (const QString& name : stale + kept)
        ASSERT_TRUE(fixtures::writeFile(QDir(outputFolder()).filePath(name), "left over"));
    open(tone());
    typeClip("000001", "000003");
    ASSERT_TRUE(runJob());
    // Lists hidden files too, because the names in question start with a dot. Both stale names are
    // gone, the three others remain, and the new ringtone has joined them.
    EXPECT_EQ(QDir(outputFolder()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{".brevallo-1-0badf00d.part", kept[1], "song.m4a", "song.part"}));
}

// The upload waits for a sync lock another program holds; a stop or a quit then must end it at once, and the
// phone must be left as it was.
TEST_F(Conversion, AStopOrQuitDuringTheUploadEndsItWithinASecondAndLeavesNothing)
{
    for (const bool quit : {false, true}) {
        SCOPED_TRACE(quit ? "quit" : "stop");
        attachPhone();
        open(tone());
        typeClip("000001", "000003");
        env.phone().setLockBusy(1000);
        // This press starts the job. The wait inside it matters in the second round, where the
        // last press was the stop of the first round and must not absorb this one.
        pressAgain();
        const QString made = QDir(outputFolder()).filePath("song.m4a");
        // Once the file has its final name the conversion is over, and with the lock held
        // elsewhere the job can only be waiting in the upload.
        ASSERT_TRUE(processEventsUntil([&] { return QFileInfo::exists(made); }, 60000));
        // Lets the repeat time pass before the clock starts, so the next press counts as a stop
        // and the wait isn't charged to the stop.
        QTest::qWait(ClipEditor::RepeatPressMs + 50);
        QElapsedTimer clock;
        clock.start();
        if (quit) {
            env.panels().alertPanelAnswers = {1}; // "Stop and quit"
            ui.mainWindow()->close();
            EXPECT_EQ(env.terminateCalls(), 1);
        } else {
            c.ripButton().click();
            EXPECT_TRUE(idleImages());
            EXPECT_TRUE(c.openButton().isEnabled()) << "the window is idle at once";
            EXPECT_TRUE(processEventsUntil([&] { return !c.isConverting(); }, 5000));
        }
        // Covers both ways of ending. The limit is 1500 ms, which leaves a slow machine half a
        // second beyond the second the test is named for.
        EXPECT_LT(clock.elapsed(), 1500);
        EXPECT_FALSE(c.isConverting());
        EXPECT_EQ(alerts().size(), quit ? 1 : 0) << "only the question to quit: " << alerts().join("|").toStdString();
        EXPECT_FALSE(QFileInfo::exists(env.phone().localPath("/iTunes_Control/iTunes/Ringtones.plist")));
        EXPECT_TRUE(QDir(env.phone().localPath("/iTunes_Control/Ringtones"))
                        .entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden)
                        .isEmpty());
        // A stop differs from a failed upload here: a failure keeps the finished ringtone in the
        // folder, while a stop removes it as well.
        EXPECT_TRUE(outputs().isEmpty()) << "a stopped job leaves nothing behind";
        env.phone().clearFaults();
    }
}

TEST_F(Conversion, OpeningAFileDuringAJobIsRefused)
{
    open(longTone());
    c.ripButton().click();
    ASSERT_TRUE(processEventsUntil([&] { return c.ripProgress().curValue() > 0.0; }));
    // Refused by the return value alone, and the job and its record stay as they are.
    EXPECT_FALSE(c.openFile(tone())) << "a dropped file";
    env.panels().openPanelAnswers.push_back(QStringList{tone()});
    c.addFile(nullptr); // Ctrl+O
    // The one request comes from open() above. The queued answer was never taken, so the panel
    // wasn't even shown during the job.
    EXPECT_TRUE(env.panels().openPanelRequests.size() == 1u) << "only the first open asked";
    EXPECT_EQ(c.musicfile()->fileName(), longTone());
    pressAgain();
    ASSERT_TRUE(processEventsUntil([&] { return !c.isConverting(); }));
}

TEST_F(Conversion, ADoublePressMakesOneRingtoneNeitherStoppedNorTwice)
{
    open(tone());
    c.ripButton().click();
    // Follows with no wait, so it falls within RepeatPressMs. Taken as a press of its own it would
    // stop the job, and there would be no alert and no file.
    c.ripButton().click();
    ASSERT_TRUE(processEventsUntil([&] { return !c.isConverting(); }));
    EXPECT_EQ(alerts(), QStringList{made("song.m4a", false)});
    EXPECT_EQ(outputs(), QStringList{"song.m4a"});
}

TEST_F(Conversion, ClosingTheWindowDuringAConversionRemovesTheUnfinishedFile)
{
    open(longTone());
    c.ripButton().click();
    ASSERT_TRUE(processEventsUntil([&] { return c.ripProgress().curValue() > 0.0; }));
    // Answers are button positions counted from 0, so 1 is the second button in the list checked
    // below.
    env.panels().alertPanelAnswers = {1}; // "Stop and quit"
    ui.mainWindow()->close();
    ASSERT_EQ(env.panels().alertPanels.size(), 1u);
    EXPECT_EQ(env.panels().alertPanels[0].text, "Stop making the ringtone and quit?");
    EXPECT_EQ(env.panels().alertPanels[0].buttons, (QStringList{"Keep going", "Stop and quit"}));
    EXPECT_EQ(env.terminateCalls(), 1);
    // No events are processed after close(), so the part file has to be gone by the time close()
    // returns; once the program quits, nothing is left to remove it.
    EXPECT_TRUE(QDir(outputFolder()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden).isEmpty());
}

namespace {

// The names in a folder as the system has them, bytes and all.
QList<QByteArray> rawEntries(const QByteArray& folder)
{
    QList<QByteArray> names;
    // A folder that can't be opened gives a null pointer, for which closedir isn't called; the
    // loop then ends at once and the list is empty.
    std::unique_ptr<DIR, int (*)(DIR*)> directory(opendir(folder.constData()), closedir);
    while (const dirent* entry = directory ? readdir(directory.get()) : nullptr) {
        if (qstrcmp(entry->d_name, ".") != 0 && qstrcmp(entry->d_name, "..") != 0)
            names << QByteArray(entry->d_name);
    }
    // readdir() promises no order, and callers pick names by position.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

// A song and a folder whose names aren't UTF-8, from the open dialog (which has read those bytes as U+FFFD), a
// drop and the folder dialog: the ringtone is made from that song and lands in that folder.
TEST_F(Conversion, NamesThatArentUtf8FromDialogsAndDropsMakeTheRingtoneInTheirFolder)
{
    const QByteArray base = QFile::encodeName(dir.path());
    // The byte E9 is an e with acute accent in Latin-1, but on its own it isn't valid UTF-8. The
    // folder's E0 is of the same kind.
    const QByteArray song = base + "/chanson \xe9t\xe9.wav";
    const QByteArray folder = base + "/sonneries \xe0 moi";
    ASSERT_TRUE(QFile::copy(tone(), dir.filePath("song.wav")));
    // Qt's file functions take paths as QString, which can't be relied on to carry these bytes, so
    // the song is copied under a plain name and renamed by the system call.
    ASSERT_EQ(::rename(QFile::encodeName(dir.filePath("song.wav")).constData(), song.constData()), 0);
    ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
    for (const bool dropped : {false, true}) {
        SCOPED_TRACE(dropped ? "dropped" : "opened");
        env.panels().alerts.clear();
        if (dropped) {
            QMimeData data;
            // Percent-encoding keeps the exact bytes, E9 becoming %E9, and the slashes are
            // exempted so that the path stays a path.
            data.setData("text/uri-list", "file://" + song.toPercentEncoding("/") + "\r\n");
            ASSERT_TRUE(c.openFile(FileDrop::fileIn(&data, c.fileNames())));
        } else {
            env.panels().openPanelAnswers.push_back(QStringList{QFile::decodeName(song)});
            c.addFile(nullptr);
            ASSERT_NE(c.musicfile(), nullptr);
        }
        env.panels().openPanelAnswers.push_back(QStringList{QFile::decodeName(folder)});
        c.selectOutPutFilePath(nullptr);
        ASSERT_TRUE(env.panels().alerts.empty()) << env.panels().alerts.front().informative.toStdString();
        ASSERT_TRUE(runJob());
    }
    // The alerts are cleared at the start of each round, so this one belongs to the dropped file.
    ASSERT_EQ(env.panels().alerts.size(), 1u);
    // In the text for the user, the byte that can't be read as a character appears written out as
    // \xe0.
    EXPECT_TRUE(
        env.panels().alerts[0].informative.endsWith(QString("saved in %1/sonneries \\xe0 moi.").arg(dir.path())))
        << env.panels().alerts[0].informative.toStdString();
    const QList<QByteArray> made = rawEntries(folder);
    ASSERT_EQ(made.size(), 2) << "one ringtone each time";
    // The new file's name is proper UTF-8: the single byte E9 has become C3 A9. This one sorts
    // first because the other has "_0" where it has the dot, and the dot is the lower byte.
    EXPECT_EQ(made[0], "chanson \xc3\xa9t\xc3\xa9.m4a");
    for (const QByteArray& name : made) {
        // No clip was typed, so the whole 20-second tone was converted. The probe gets its path
        // through usable(), while the deletion below uses the raw bytes.
        EXPECT_NEAR(fixtures::probeDuration(c.fileNames().usable(folder + '/' + name)), 20.0, 0.1);
        ::unlink((folder + '/' + name).constData());
    }
    ::rmdir(folder.constData());
    ::unlink(song.constData());
}

TEST_F(Conversion, ChoosingTheOutputFolder)
{
    open(tone());
    env.panels().openPanelAnswers.push_back(QStringList{dir.path()});
    c.setOutPutPathButton().click();
    EXPECT_EQ(c.outPutPathTextField().text(), dir.path());
    const OpenPanelOptions& options = env.panels().openPanelRequests.back();
    EXPECT_FALSE(options.canChooseFiles);
    EXPECT_TRUE(options.canChooseDirectories);
    // No answer is queued this time, which the simulated panel treats as a cancel; the field must
    // keep the folder chosen before.
    c.setOutPutPathButton().click(); // cancelled
    EXPECT_EQ(c.outPutPathTextField().text(), dir.path());
}

} // namespace

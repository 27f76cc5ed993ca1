#include "app/ConversionJob.h"
#include "app/ImageButton.h"
#include "app/MainInterface.h"
#include "app/MainWindowController.h"
#include "app/RingtoneUploader.h"
#include "platform/kit/Image.h"
#include "platform/kit/PropertyList.h"
#include "tests/support/FaultyPhone.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/Fixtures.h"
#include "tests/support/PrintTo.h"
#include "ui/skin/Progress.h"
#include "ui/slider/EditClipSlider.h"
#include "ui/timefield/TimeTextField.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

namespace {


TEST(ConversionCommand, TextsOfTheVector)
{
    struct Case {
        double start, end, duration;
        QString startText, lengthText;
    };
    const Case cases[] = {
        {12.7, 42.2, 185, "12", "29"},
        {10.0, 10.5, 185, "10", "185"},
        {0.0, 185.0, 185, "0", "185"},
        {60.0, 30.0, 185, "60", "-30"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.start) + " to " + std::to_string(k.end));
        Musicfile record({{"FILE_NAME", "/m/song.mp3"}, {"FILE_DURATION", k.duration}});
        record.setStartTime(k.start);
        record.setendTime(k.end);
        EXPECT_EQ(ConversionJob::conversionArguments(record, "/out/song.m4a"),
                  (QStringList{"ffmpeg", "-y", "-vn", "-ss", k.startText, "-t", k.lengthText, "-i", "/m/song.mp3",
                               "/out/song.m4a"}));
    }
}

TEST(ConversionCommand, OutputNameIsTheFirstFreeOne)
{
    QTemporaryDir dir;
    struct Case {
        QStringList present;
        QString source, expected;
    };
    const Case cases[] = {
        {{}, "/m/song.mp3", "song.m4a"},
        {{"song.m4a", "song_0.m4a"}, "/m/song.mp3", "song_1.m4a"},
        {{"song.m4a/"}, "/m/song.mp3", "song_0.m4a"},
        {{}, "/m/clip.final.mov", "clip.final.m4a"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.source.toStdString() + " -> " + k.expected.toStdString());
        QTemporaryDir folder;
        for (const QString& name : k.present)
            name.endsWith('/') ? QDir(folder.path()).mkdir(name) : fixtures::writeFile(folder.filePath(name), "x");
        EXPECT_EQ(ConversionJob::outputPathFor(folder.path(), k.source), folder.filePath(k.expected));
    }
}

// Takes the hand-off the way a phone would, remembering what it was given and on which thread.
class RecordingUploader : public RingtoneUploader
{
public:
    bool upload(const QString& path, const QString& title, PhoneError* error) override
    {
        paths.push_back(path);
        titles.push_back(title);
        onJobThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        if (refuse)
            *error = {PhoneError::Cause::Locked, "lockdownd", -17, "passcode"};
        return !refuse;
    }
    QStringList paths, titles;
    bool onJobThread = true;
    bool refuse = false;
};

TEST(ConversionJobAlone, ConvertsAndHandsTheFileOverWithoutAWindow)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("alone.wav");
    ASSERT_TRUE(fixtures::makeTone(source, 6.0, 8000, 1));
    for (const bool refuse : {false, true}) {
        SCOPED_TRACE(refuse ? "refused" : "taken");
        const auto record = Musicfile::initWithDictionary({{"FILE_NAME", source}, {"FILE_DURATION", 6}});
        record->setStartTime(1.0);
        record->setendTime(4.0);
        RecordingUploader uploader;
        uploader.refuse = refuse;
        ConversionJob job;
        job.setUploader(&uploader);
        job.setCopyToPhone(true);
        std::optional<ConversionJob::Result> result;
        double lastProgress = 0.0;
        QObject::connect(&job, &ConversionJob::finished, [&](const ConversionJob::Result& r) { result = r; });
        QObject::connect(&job, &ConversionJob::progressed, [&](double fraction) { lastProgress = fraction; });
        ASSERT_TRUE(job.start(record, dir.filePath("out")));
        EXPECT_FALSE(job.start(record, dir.filePath("out"))) << "one job at a time";
        ASSERT_TRUE(processEventsUntil([&] { return result.has_value(); }, 60000));
        EXPECT_FALSE(job.isRunning());
        EXPECT_EQ(result->outcome, refuse ? ConversionJob::Outcome::UploadFailed : ConversionJob::Outcome::Success);
        EXPECT_EQ(result->converterCode, 0);
        EXPECT_EQ(result->phoneError.cause, refuse ? PhoneError::Cause::Locked : PhoneError::Cause::None);
        EXPECT_NEAR(fixtures::probeDuration(result->outputPath), 3.0, 0.1);
        EXPECT_EQ(uploader.paths, QStringList{result->outputPath});
        EXPECT_FALSE(uploader.onJobThread) << "the upload runs on the job's worker";
        EXPECT_NEAR(lastProgress, 1.0, 0.2);
    }
}

class Conversion : public ::testing::Test
{
protected:
    AppTestEnvironment env;
    MainInterface ui;
    MainWindowController& c = ui.controller();
    QTemporaryDir dir;

    static QString tone()
    {
        static QTemporaryDir media;
        static const QString path = [] {
            const QString p = media.filePath("song.wav");
            fixtures::makeTone(p, 20.0, 44100, 2);
            return p;
        }();
        return path;
    }

    QString outputFolder() const { return dir.filePath("out"); }

    void open(const QString& path)
    {
        env.panels().openPanelAnswers.push_back(QStringList{path});
        c.addFile(nullptr);
        ASSERT_NE(c.musicfile(), nullptr);
        c.outPutPathTextField().setText(outputFolder());
    }

    void typeClip(const QString& start, const QString& end)
    {
        for (auto [field, digits] :
             {std::pair{&c.startTimeTextField(), start}, std::pair{&c.endTimeTextField(), end}}) {
            field->setFocus();
            field->setCursorPosition(0);
            QTest::keyClicks(field, digits);
            QTest::keyClick(field, Qt::Key_Return);
        }
    }

    bool runJob()
    {
        c.ripButton().click();
        return processEventsUntil([&] { return !c.isConverting(); }, 60000);
    }

    // The finish alert's text and details for a ringtone made in the output folder.
    QString made(const QString& file, bool onPhone) const
    {
        return QString("The ringtone \u201c%1\u201d is ready.\nIt is saved in %2%3")
            .arg(file, outputFolder(), onPhone ? " and on the iPhone." : ".");
    }

    QStringList alerts()
    {
        QStringList texts;
        for (const auto& alert : env.panels().alerts)
            texts << alert.informative;
        return texts;
    }

    QStringList outputs() const { return QDir(outputFolder()).entryList(QDir::Files | QDir::NoDotAndDotDot); }

    bool idleImages() const { return c.ripButton().image().qimage() == Image::named("generate-1").qimage(); }

    void attachPhone()
    {
        env.phone().attach();
        ASSERT_TRUE(processEventsUntil([&] { return c.isiPhoneConnected(); }));
    }
};

TEST_F(Conversion, ClipBecomesAnAacFileInANewOutputFolder)
{
    open(tone());
    typeClip("000002", "000007");
    ASSERT_TRUE(runJob());
    EXPECT_EQ(alerts(), QStringList{made("song.m4a", false)});
    ASSERT_EQ(outputs(), QStringList{"song.m4a"});
    const QString output = QDir(outputFolder()).filePath("song.m4a");
    EXPECT_TRUE(fixtures::probe(output, "stream=codec_name").contains("codec_name=aac"));
    EXPECT_NEAR(fixtures::probeDuration(output), 5.0, 0.1);
    EXPECT_TRUE(idleImages());
    EXPECT_NEAR(c.ripProgress().curValue(), 1.0, 0.2) << "the bar keeps its last value";

    ASSERT_TRUE(runJob());
    EXPECT_EQ(outputs(), (QStringList{"song.m4a", "song_0.m4a"}));
}

TEST_F(Conversion, AClipUnderOneSecondShowsProgressOverTheLengthAskedFor)
{
    open(tone());
    typeClip("000010", "000010"); // length 0: the converter is asked for the whole duration from the start
    ASSERT_TRUE(runJob());
    EXPECT_EQ(alerts(), QStringList{made("song.m4a", false)});
    EXPECT_NEAR(fixtures::probeDuration(QDir(outputFolder()).filePath("song.m4a")), 10.0, 0.1);
    EXPECT_GT(c.ripProgress().curValue(), 0.0);
    EXPECT_LE(c.ripProgress().curValue(), 1.0);
}

TEST_F(Conversion, AFolderThatCantBeMadeEndsWithAnAlertThatNamesIt)
{
    open(tone());
    ASSERT_TRUE(fixtures::writeFile(dir.filePath("a-file"), "x"));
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
    ASSERT_TRUE(QFileInfo(folder).isDir());
    c.outPutPathTextField().setText(folder);
    ASSERT_TRUE(runJob());
    ASSERT_EQ(alerts().size(), 1);
    EXPECT_TRUE(alerts()[0].contains(folder)) << alerts()[0].toStdString();
    EXPECT_TRUE(idleImages());
}

TEST_F(Conversion, AnInvertedClipFailsAndLeavesNothing)
{
    attachPhone();
    open(tone());
    typeClip("000010", "000005");
    ASSERT_TRUE(runJob());
    ASSERT_EQ(alerts().size(), 1);
    EXPECT_TRUE(alerts()[0].contains("could not be made"));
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
    const QByteArray bytes = fixtures::readFile(QDir(outputFolder()).filePath("song.m4a"));
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_EQ(fixtures::readFile(env.phone().localPath("/iTunes_Control/Ringtones/song.m4r")), bytes);
    const auto index = PropertyList::readFile(env.phone().localPath("/iTunes_Control/iTunes/Ringtones.plist"));
    ASSERT_TRUE(index.has_value());
    EXPECT_EQ(index->toMap().value("Ringtones").toMap().value("song.m4r").toMap().value("Name"), "song");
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
    env.phone().failCall("AFCFileRefWrite");
    ASSERT_TRUE(runJob());
    ASSERT_EQ(alerts().size(), 1);
    EXPECT_TRUE(alerts()[0].contains("saved in the output folder"));
    EXPECT_EQ(outputs(), QStringList{"song.m4a"});
}

TEST_F(Conversion, AStopPartWayLeavesNoFileAndNoAlert)
{
    QTemporaryDir media;
    const QString longTone = media.filePath("long.wav");
    ASSERT_TRUE(fixtures::makeTone(longTone, 1800.0, 44100, 2));
    open(longTone);
    c.ripButton().click();
    ASSERT_TRUE(processEventsUntil([&] { return c.ripProgress().curValue() > 0.0; }));
    c.ripButton().click();
    EXPECT_EQ(c.ripProgress().curValue(), 0.0);
    EXPECT_TRUE(idleImages());
    ASSERT_TRUE(processEventsUntil([&] { return !c.isConverting(); }));
    EXPECT_TRUE(alerts().isEmpty());
    EXPECT_TRUE(QDir(outputFolder()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden).isEmpty());
}

TEST_F(Conversion, AStopLeavesAFileThatAnotherProgramPutAtTheNameAlone)
{
    QTemporaryDir media;
    const QString longTone = media.filePath("long.wav");
    ASSERT_TRUE(fixtures::makeTone(longTone, 1800.0, 44100, 2));
    open(longTone);
    c.ripButton().click();
    ASSERT_TRUE(processEventsUntil([&] { return c.ripProgress().curValue() > 0.0; }));
    const QString theirs = QDir(outputFolder()).filePath("long.m4a");
    ASSERT_TRUE(fixtures::writeFile(theirs, "someone else's"));
    c.ripButton().click();
    ASSERT_TRUE(processEventsUntil([&] { return !c.isConverting(); }));
    EXPECT_TRUE(QFileInfo::exists(theirs));
}

TEST_F(Conversion, ASecondPressBeforeTheConversionBeginsStartsNoSecondJob)
{
    open(tone());
    c.ripButton().click();
    c.ripButton().click();
    ASSERT_TRUE(processEventsUntil([&] { return !c.isConverting(); }));
    EXPECT_TRUE(alerts().isEmpty());
    EXPECT_TRUE(outputs().isEmpty());
}

TEST_F(Conversion, ClosingTheWindowDuringAConversionRemovesTheUnfinishedFile)
{
    QTemporaryDir media;
    const QString longTone = media.filePath("long.wav");
    ASSERT_TRUE(fixtures::makeTone(longTone, 1800.0, 44100, 2));
    open(longTone);
    c.ripButton().click();
    ASSERT_TRUE(processEventsUntil([&] { return c.ripProgress().curValue() > 0.0; }));
    env.panels().alertPanelAnswers = {1}; // "Stop and quit"
    ui.mainWindow()->close();
    ASSERT_EQ(env.panels().alertPanels.size(), 1u);
    EXPECT_EQ(env.panels().alertPanels[0].text, "Stop making the ringtone and quit?");
    EXPECT_EQ(env.panels().alertPanels[0].buttons, (QStringList{"Keep going", "Stop and quit"}));
    EXPECT_EQ(env.terminateCalls(), 1);
    EXPECT_TRUE(QDir(outputFolder()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden).isEmpty());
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
    c.setOutPutPathButton().click(); // cancelled
    EXPECT_EQ(c.outPutPathTextField().text(), dir.path());
}

} // namespace

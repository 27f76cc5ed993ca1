/*
 * Checks when the converter and player libraries get mapped into the process, and that a log
 * callback set earlier still works afterwards. The steps form one sequence: calls that must leave
 * the libraries unopened, then a media query that opens them, then a conversion made to fail so
 * that its message reaches the callback. The order matters because the first half can be checked
 * only while nothing has been loaded.
 */
#include "media/MediaLibraries.h"
#include "media/analysis.h"
#include "media/ffmpeg.h"
#include "media/ffplay.h"
#include "media/waveform.h"
#include "tests/platform/media/MediaTestFiles.h"
#include "tests/support/Fixtures.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace {

// Whether this process has the converter or the player mapped.
bool eitherMapped()
{
    return fixtures::isMapped("libbrevallo-ffmpeg") || fixtures::isMapped("libbrevallo-ffplay");
}

// Collects log lines through a plain function pointer, with the object itself passed as the
// context. The mutex lets lines arrive on another thread while contains() searches them.
struct LogLines {
    std::mutex mutex;
    std::vector<std::string> lines;

    static void take(void* context, int, const char* line)
    {
        auto* self = static_cast<LogLines*>(context);
        const std::lock_guard lock(self->mutex);
        // Stores a copy of the text, so nothing depends on how long the caller keeps its buffer.
        self->lines.emplace_back(line);
    }

    bool contains(const std::string& text)
    {
        const std::lock_guard lock(mutex);
        for (const std::string& line : lines) {
            if (line.find(text) != std::string::npos)
                return true;
        }
        return false;
    }
};

} // namespace

// One story in one process, as the libraries are opened once per process: nothing is opened by calls that
// only stop or ask after work that can't have started, and what was set before is in force once they are.
TEST(MediaLibraries, OpenedByTheFirstCallThatNeedsThemWithWhatWasSetBefore)
{
    ASSERT_FALSE(eitherMapped()) << "the program links the libraries instead of opening them";
    LogLines log;
    // Set ahead of the loop, so the loop's first check also shows that setting the callback opened
    // nothing.
    ffmpeg_setLogCallback(&LogLines::take, &log);

    struct Call {
        const char* name;
        void (*run)();
    };
    // Two entries check their answers as well: without the libraries, progress is negative and the
    // last error text is empty.
    const Call calls[] = {
        {"doStop", [] { doStop(); }},
        {"ffplay_do_Stop", [] { ffplay_do_Stop(); }},
        {"ffplay_do_Pause", [] { ffplay_do_Pause(); }},
        {"ffplay_seekToPos", [] { ffplay_seekToPos(50.0); }},
        {"ffplay_getProgress", [] { EXPECT_LT(ffplay_getProgress(), 0.0); }},
        {"waveform_stop(NULL)", [] { waveform_stop(nullptr); }},
        {"analysis_stop(NULL)", [] { analysis_stop(nullptr); }},
        {"ffmpeg_lastErrorText", [] { EXPECT_STREQ(ffmpeg_lastErrorText(), ""); }},
        {"ffplay_setDeviceTap(NULL)", [] { ffplay_setDeviceTap(nullptr, nullptr); }},
    };
    // Checking after each call makes the first name reported the one that opened the libraries.
    for (const Call& call : calls) {
        SCOPED_TRACE(call.name);
        call.run();
        EXPECT_FALSE(MediaLibraries::isLoaded());
        EXPECT_FALSE(eitherMapped());
    }

    QTemporaryDir dir;
    const QString in = dir.filePath("in.wav");
    // makeMedia runs ffmpeg as a separate process, so creating the input does not map the
    // libraries into this one.
    ASSERT_TRUE(mediatest::makeMedia(in, {"-f", "lavfi", "-i", "sine=frequency=440:duration=2"}));
    MediaInfo info{0, 0, 0};
    EXPECT_EQ(getMediaInfo(QFile::encodeName(in).constData(), 5000, &info), 0);
    // The duration is in microseconds: 2,000,000 becomes 2.0 seconds.
    EXPECT_NEAR(static_cast<double>(info.durationUs) / 1e6, 2.0, 0.01);
    EXPECT_TRUE(MediaLibraries::isLoaded());
    EXPECT_TRUE(MediaLibraries::failure().empty());
    EXPECT_TRUE(fixtures::isMapped("libbrevallo-ffmpeg") && fixtures::isMapped("libbrevallo-ffplay"))
        << "both are opened at once";

    // The callback set before loading hears FFmpeg's own complaint about a value it can't read.
    const QByteArray out = QFile::encodeName(dir.filePath("out.m4a"));
    const QByteArray source = QFile::encodeName(in);
    std::vector<QByteArray> words = {
        "ffmpeg", "-y", "-vn", "-ss", "0", "-t", "1", "-i", source, "-af", "volume=loud_enough", out};
    std::vector<char*> argv;
    // Iterates by reference because argv keeps pointers into each element's own buffer; words must
    // stay alive and unchanged until init returns.
    for (QByteArray& word : words)
        argv.push_back(word.data());
    // The volume filter cannot evaluate loud_enough, so the conversion has to fail, and the word
    // is distinctive enough to find in the log.
    EXPECT_NE(init(nullptr, nullptr, argv.data(), static_cast<int>(argv.size())), 0);
    EXPECT_TRUE(log.contains("loud_enough")) << "the log callback given before loading was lost";
    // The callback was given the address of a local, so it is cleared while log still exists.
    ffmpeg_setLogCallback(nullptr, nullptr);
}

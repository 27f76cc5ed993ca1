/*
 * Makes, decodes and measures media by running ffmpeg and ffprobe, and prepares a few files and
 * mounts directly. Most commands go through spawn, which connects pipes to the child, feeds its
 * input if asked, drains its output and then waits for its exit. makeClickedBed generates its
 * sound in chunks and streams them into ffmpeg, so a long bed never sits in memory whole. The
 * search functions work on the decoded samples and return an index, or -1 for none.
 */
#include "tests/platform/media/MediaTestFiles.h"

#include "tests/support/Fixtures.h"

#include <QDir>
#include <QProcess>

#include <algorithm>

#include <cmath>
#include <complex>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sched.h>
#include <spawn.h>
#include <string>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace mediatest {

std::vector<float> decodeMono(const QString& path)
{
    QProcess process;
    process.start("ffmpeg", {"-v", "error", "-i", path, "-ac", "1", "-f", "f32le", "-"});
    if (!process.waitForFinished(60000))
        return {};
    const QByteArray bytes = process.readAllStandardOutput();
    // The division drops an incomplete float at the end; the copy then takes whole samples only.
    std::vector<float> samples(static_cast<size_t>(bytes.size()) / sizeof(float));
    std::memcpy(samples.data(), bytes.constData(), samples.size() * sizeof(float));
    return samples;
}

long firstLoud(const std::vector<float>& samples, float threshold)
{
    for (size_t i = 0; i < samples.size(); ++i) {
        if (std::fabs(samples[i]) > threshold)
            return static_cast<long>(i);
    }
    return -1;
}

long lastLoud(const std::vector<float>& samples, float threshold)
{
    // The test comes before the decrement, so an unsigned index can count down through 0: for
    // three samples the body sees 2, 1, 0.
    for (size_t i = samples.size(); i-- > 0;) {
        if (std::fabs(samples[i]) > threshold)
            return static_cast<long>(i);
    }
    return -1;
}

namespace {

// Runs a program to its end; its standard output is returned when `output` is given, and `input` feeds its
// standard input until it returns false.
bool spawn(const std::vector<std::string>& command, std::string* output = nullptr,
           const std::function<bool(int fd)>& input = {})
{
    // posix_spawnp takes pointers to writable text. argv points into these copies, so they must
    // stay unchanged until the child has started.
    std::vector<std::string> texts = command;
    std::vector<char*> argv;
    for (std::string& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    int pipeFds[2] = {-1, -1};
    // Close-on-exec keeps these ends out of children that other threads start meanwhile; a stray
    // copy of the write end would hold back end of file here.
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return false;
    int inFds[2] = {-1, -1};
    if (input && pipe2(inFds, O_CLOEXEC) != 0) {
        close(pipeFds[0]);
        close(pipeFds[1]);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    if (input)
        posix_spawn_file_actions_adddup2(&actions, inFds[0], STDIN_FILENO);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its write end, or the read loop below would never see the end of the
    // output.
    close(pipeFds[1]);
    if (input) {
        close(inFds[0]);
        // All input goes in before any output is read, so a command fed this way must print less
        // than the pipe can hold.
        while (spawned == 0 && input(inFds[1])) {
        }
        // Closing the pipe tells the child that its input has ended.
        close(inFds[1]);
    }
    char buffer[4096];
    // Output is read even when nobody wants it, so that the child cannot stall on a full pipe.
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) {
        if (output)
            output->append(buffer, static_cast<size_t>(n));
    }
    close(pipeFds[0]);
    int status = 0;
    // The order matters: there is no child to wait for after a failed start. Death by a signal or
    // a non-zero exit code counts as failure.
    return spawned == 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

bool makeMedia(const QString& path, const QStringList& args)
{
    std::vector<std::string> command{"ffmpeg", "-nostdin", "-y", "-v", "error"};
    for (const QString& arg : args)
        command.push_back(arg.toStdString());
    command.push_back(path.toStdString());
    return spawn(command);
}

double probeDuration(const QString& path)
{
    std::string out;
    if (!spawn({"ffprobe", "-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", path.toStdString()},
               &out))
        return -1.0;
    // Trimming removes the line break after the number; text that is no number becomes 0.
    return QString::fromStdString(out).trimmed().toDouble();
}

namespace {

bool writeAll(int fd, const void* data, size_t bytes)
{
    const auto* at = static_cast<const char*>(data);
    while (bytes > 0) {
        // One write may take just part of the data, so the loop goes on from where it stopped.
        const ssize_t n = write(fd, at, bytes);
        if (n <= 0)
            return false;
        at += n;
        bytes -= static_cast<size_t>(n);
    }
    return true;
}

// Deterministic noise, the same on every run.
struct Noise {
    uint32_t state;
    float next()
    {
        // The unsigned product wraps modulo 2^32, which gives the sequence its range.
        state = state * 1664525u + 1013904223u;
        // The upper 24 bits fit a float exactly. Dividing by 2^23 gives 0 up to just under 2, so
        // the result lies from -1 up to just under 1; a shifted state of 2^23 gives 0.
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 23) - 1.0f;
    }
};

// A sine by rotation, far cheaper per sample than std::sin over hours of fixtures.
struct Tone {
    std::complex<double> phase;
    // The turn per sample. A 2000 Hz tone at 8000 Hz turns a quarter each time, so next returns
    // level, 0, -level, 0.
    std::complex<double> step;
    double level;
    Tone(double hertz, int rate, double amplitude)
        : phase(1.0, 0.0), step(std::polar(1.0, 2.0 * M_PI * hertz / rate)), level(amplitude)
    {
    }
    double next()
    {
        phase *= step;
        return level * phase.imag();
    }
};

// Each channel: a chord of three tones, one of them beating against a neighbour, and noise.
struct BedChannel {
    std::vector<Tone> tones;
    Noise noise;
    // The noise swells and fades a few times a second, like notes, so the encoder's demand for bits keeps changing.
    Tone swell;
    // The channel number alters the noise seed, the swell rate and the chord, so no two channels
    // carry the same signal. Channel 0 swells at 2.3 Hz and channel 1 at 2.7 Hz.
    BedChannel(int channel, int rate)
        : noise{0x9e3779b9u * static_cast<uint32_t>(channel + 1)}, swell(2.3 + 0.4 * channel, rate, 1.0)
    {
        const double base = 110.0 * (channel + 2);
        // Channel 0 has a base of 220 Hz, and its neighbour at 1.003 times that beats against it
        // 0.66 times a second. The four levels add up to 0.19.
        for (const auto& [ratio, level] : {std::pair{1.0, 0.07}, {1.003, 0.03}, {1.5, 0.05}, {4.2, 0.04}})
            tones.emplace_back(base * ratio, rate, level);
    }
    float next()
    {
        double value = 0.0;
        for (Tone& tone : tones)
            value += tone.next();
        const double swelling = swell.next();
        // Squaring keeps the swell positive and gives two peaks per cycle. The noise adds at most
        // 0.16 to the tones' 0.19, so the bed stays within about 0.35, well under a click.
        return static_cast<float>(value + 0.16 * swelling * swelling * noise.next());
    }
};

// A click that the AAC encoder keeps at every phase of its frames, symmetric so its peak marks its sample.
constexpr float kClick[3] = {0.6f, 0.95f, 0.6f};

} // namespace

bool makeClickedBed(const QString& path, const ClickedBed& bed, const QStringList& encodeArgs)
{
    std::vector<std::string> command{"ffmpeg",
                                     "-nostdin",
                                     "-y",
                                     "-v",
                                     "error",
                                     "-f",
                                     "f32le",
                                     "-ar",
                                     std::to_string(bed.rate),
                                     "-ac",
                                     std::to_string(bed.channels),
                                     "-i",
                                     "pipe:0"};
    for (const QString& arg : encodeArgs)
        command.push_back(arg.toStdString());
    command.push_back(path.toStdString());
    std::vector<BedChannel> channels;
    for (int c = 0; c < bed.channels; ++c)
        channels.emplace_back(c, bed.rate);
    std::vector<int64_t> clicks = bed.clicks;
    // One cursor walks forward through the clicks, so they must be in order.
    std::sort(clicks.begin(), clicks.end());
    size_t nextClick = 0;
    int64_t frame = 0;
    constexpr int64_t kChunk = 8192;
    std::vector<float> chunk;
    // Called by spawn until it returns false, at the end of the bed or on a failed write. The
    // frame count, click cursor and channel states live outside it and carry on from chunk to
    // chunk.
    const auto feed = [&](int fd) {
        if (frame >= bed.frames)
            return false;
        const int64_t count = std::min(kChunk, bed.frames - frame);
        chunk.resize(static_cast<size_t>(count * bed.channels));
        for (int64_t i = 0; i < count; ++i, ++frame) {
            // A click is left behind only after its last sample: one at 100 is still current at
            // frame 101 and is passed at 102.
            while (nextClick < clicks.size() && clicks[nextClick] + 1 < frame)
                ++nextClick;
            // Past the last click, 2 stands for a distance outside the three-sample shape.
            const int64_t from = nextClick < clicks.size() ? frame - clicks[nextClick] : 2;
            for (int c = 0; c < bed.channels; ++c) {
                // The bed advances even under a click, so its other samples do not depend on where
                // the clicks are.
                const float value = channels[static_cast<size_t>(c)].next();
                // Samples are interleaved by channel. A click at 100 puts 0.6, 0.95 and 0.6 at
                // frames 99 to 101, in all channels alike.
                chunk[static_cast<size_t>(i * bed.channels + c)] = std::abs(from) <= 1 ? kClick[from + 1] : value;
            }
        }
        return writeAll(fd, chunk.data(), chunk.size() * sizeof(float));
    };
    return spawn(command, nullptr, feed);
}

std::vector<float> decodeMonoSpawned(const QString& path)
{
    std::string out;
    if (!spawn({"ffmpeg", "-nostdin", "-v", "error", "-i", path.toStdString(), "-ac", "1", "-f", "f32le", "-"}, &out))
        return {};
    std::vector<float> samples(out.size() / sizeof(float));
    std::memcpy(samples.data(), out.data(), samples.size() * sizeof(float));
    return samples;
}

namespace {

bool writeText(const char* path, const std::string& text)
{
    // There is no O_CREAT, so the file must already exist, as the ones under /proc do.
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = writeAll(fd, text.data(), text.size());
    close(fd);
    return written;
}

} // namespace

bool mountSmallFileSystem(const QString& folder, long bytes)
{
    // The ids are read before unshare, because in a new user namespace they stay unmapped until
    // the maps are written. A map such as "1000 1000 1" keeps one id as it was. Without privileges
    // the kernel accepts the group map only after setgroups is denied.
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    if (uid == 0) {
        if (unshare(CLONE_NEWNS) != 0)
            return false;
    } else if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 || !writeText("/proc/self/setgroups", "deny") ||
               !writeText("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1") ||
               !writeText("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1")) {
        return false;
    }
    // Nothing mounted here reaches the rest of the system.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return false;
    const std::string options = "size=" + std::to_string(bytes);
    return mount("tmpfs", folder.toUtf8().constData(), "tmpfs", 0, options.c_str()) == 0;
}

long loudest(const std::vector<float>& samples)
{
    long best = -1;
    // Starting below zero lets the first sample win even in silence, so -1 means no samples at
    // all. Equal peaks keep the earliest.
    float level = -1.0f;
    for (size_t i = 0; i < samples.size(); ++i) {
        if (std::fabs(samples[i]) > level) {
            level = std::fabs(samples[i]);
            best = static_cast<long>(i);
        }
    }
    return best;
}

QStringList entries(const QString& folder)
{
    // The System flag brings in pipes, devices and broken links, which a plain listing leaves out.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

bool copyWavWithRate(const QString& from, const QString& to, quint32 rate)
{
    QByteArray bytes = fixtures::readFile(from);
    // These checks accept only the 44-byte header layout that the fixed offsets below rely on; a
    // shorter file fails them too.
    if (bytes.mid(12, 4) != "fmt " || bytes.mid(36, 4) != "data")
        return false;
    // The rate sits at offset 24 and the byte rate (two bytes a frame for 16-bit mono) after it.
    for (int i = 0; i < 4; ++i) {
        // Lowest byte first: 44100 is 0xAC44 and is stored as 44 AC 00 00.
        bytes[24 + i] = static_cast<char>((rate >> (8 * i)) & 0xff);
        bytes[28 + i] = static_cast<char>(((rate * 2) >> (8 * i)) & 0xff);
    }
    return fixtures::writeFile(to, bytes);
}

QStringList burstSource(double seconds, double from, double to, int sampleRate)
{
    // The single quotes keep ffmpeg's filter parser from taking the commas inside the expression
    // as separators between filters.
    const QString expression = QString("aevalsrc='if(between(t,%1,%2),0.8*sin(2*PI*1000*t),0)':s=%3:d=%4")
                                   .arg(from)
                                   .arg(to)
                                   .arg(sampleRate)
                                   .arg(seconds);
    return {"-f", "lavfi", "-i", expression};
}

} // namespace mediatest

#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// Helpers shared by the converter and player tests: decoded samples and folder listings.
namespace mediatest {

// The file decoded by ffmpeg to mono 32-bit float at its own rate.
std::vector<float> decodeMono(const QString& path);
// Index of the first and the last sample louder than `threshold`, or -1.
long firstLoud(const std::vector<float>& samples, float threshold);
long lastLoud(const std::vector<float>& samples, float threshold);
// Names in a folder, hidden ones included.
QStringList entries(const QString& folder);

// ffmpeg -y -v error <args> <path>, started with posix_spawn rather than QProcess, whose fork leaves
// ThreadSanitizer blind to the main thread's locks for the rest of the run.
bool makeMedia(const QString& path, const QStringList& args);
// ffprobe's format duration in seconds, spawned the same way; -1 when it fails.
double probeDuration(const QString& path);

// A copy of a canonical WAV whose header claims another sample rate; the samples stay as they are.
bool copyWavWithRate(const QString& from, const QString& to, quint32 rate);

// A lavfi source with a 1 kHz burst between the two times and silence elsewhere.
QStringList burstSource(double seconds, double from, double to, int sampleRate);

// A long, dense, music-like bed (a chord and swelling noise, different in each channel, never above 0.4)
// with clicks peaking at 0.95 on known samples, which a cut or a seek can be placed by.
struct ClickedBed {
    int rate = 8000;
    int channels = 1;
    int64_t frames = 0;
    std::vector<int64_t> clicks;
};
// ffmpeg -f f32le (the bed on its standard input) <encodeArgs> <path>.
bool makeClickedBed(const QString& path, const ClickedBed& bed, const QStringList& encodeArgs);
// As decodeMono, but spawned so that it may run on any thread.
std::vector<float> decodeMonoSpawned(const QString& path);
// In a child process only: mounts a tmpfs of `bytes` over `folder` in a mount namespace of its own (and a
// user namespace when not root), so a full disk can be met for real. False where that is not allowed.
bool mountSmallFileSystem(const QString& folder, long bytes);
// Index of the loudest sample, or -1 for none.
long loudest(const std::vector<float>& samples);

} // namespace mediatest

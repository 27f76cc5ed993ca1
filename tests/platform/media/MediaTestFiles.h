#pragma once

#include <QString>
#include <QStringList>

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

} // namespace mediatest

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

// A lavfi source with a 1 kHz burst between the two times and silence elsewhere.
QStringList burstSource(double seconds, double from, double to, int sampleRate);

} // namespace mediatest

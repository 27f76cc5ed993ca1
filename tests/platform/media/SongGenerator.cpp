#include "tests/platform/media/SongGenerator.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace songs {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// Adds a decaying kick at `at` seconds.
void kick(std::vector<float>& out, int rate, double at, float gain)
{
    const auto first = static_cast<size_t>(at * rate);
    const size_t length = static_cast<size_t>(0.15 * rate);
    for (size_t i = 0; i < length && first + i < out.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double hz = 50 + 90 * std::exp(-t * 30);
        out[first + i] += gain * static_cast<float>(std::sin(kTwoPi * hz * t) * std::exp(-t * 18));
    }
}

void hat(std::vector<float>& out, int rate, double at, float gain, std::minstd_rand& noise)
{
    std::uniform_real_distribution<float> white(-1, 1);
    const auto first = static_cast<size_t>(at * rate);
    const size_t length = static_cast<size_t>(0.04 * rate);
    float last = 0;
    for (size_t i = 0; i < length && first + i < out.size(); ++i) {
        const float value = white(noise);
        // A first difference tilts the noise towards the top of the band, as a cymbal sounds.
        out[first + i] += gain * (value - last) * static_cast<float>(std::exp(-static_cast<double>(i) / rate * 90));
        last = value;
    }
}

// A tone's thump under a burst of noise.
void snare(std::vector<float>& out, int rate, double at, float gain, std::minstd_rand& noise)
{
    std::uniform_real_distribution<float> white(-1, 1);
    const auto first = static_cast<size_t>(at * rate);
    const size_t length = static_cast<size_t>(0.12 * rate);
    for (size_t i = 0; i < length && first + i < out.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double body = std::sin(kTwoPi * 190 * t) * std::exp(-t * 35);
        out[first + i] += gain * static_cast<float>(0.6 * white(noise) * std::exp(-t * 25) + body);
    }
}

} // namespace

std::vector<double> Song::starts(Section kind) const
{
    std::vector<double> result;
    for (const Part& part : parts) {
        if (part.kind == kind)
            result.push_back(part.start);
    }
    return result;
}

Song drumTrack(double bpm, double seconds, double from)
{
    Song song;
    song.samples.assign(static_cast<size_t>(seconds * song.rate), 0.0f);
    std::minstd_rand noise(7);
    const double beat = 60.0 / bpm;
    int count = 0;
    for (double at = from; at < seconds - 0.2; at += beat, ++count) {
        if (count % 2 == 0)
            kick(song.samples, song.rate, at, 0.7f);
        else
            snare(song.samples, song.rate, at, 0.35f, noise);
        hat(song.samples, song.rate, at + beat / 2, 0.06f, noise);
        song.beats.push_back(at);
    }
    return song;
}

bool writeWav(const QString& path, const Song& song)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const auto dataBytes = static_cast<quint32>(song.samples.size() * 2);
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(44 + dataBytes));
    const auto u32 = [&](quint32 v) {
        for (int i = 0; i < 4; ++i)
            bytes.append(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    const auto u16 = [&](quint16 v) {
        bytes.append(static_cast<char>(v & 0xff));
        bytes.append(static_cast<char>(v >> 8));
    };
    bytes.append("RIFF");
    u32(36 + dataBytes);
    bytes.append("WAVEfmt ");
    u32(16);
    u16(1);
    u16(1);
    u32(static_cast<quint32>(song.rate));
    u32(static_cast<quint32>(song.rate * 2));
    u16(2);
    u16(16);
    bytes.append("data");
    u32(dataBytes);
    for (const float sample : song.samples) {
        const auto value = static_cast<qint16>(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
        u16(static_cast<quint16>(value));
    }
    return file.write(bytes) == bytes.size();
}

} // namespace songs

#include "tests/platform/media/MediaTestFiles.h"

#include "tests/support/Fixtures.h"

#include <QDir>
#include <QProcess>

#include <cmath>
#include <cstring>

namespace mediatest {

std::vector<float> decodeMono(const QString& path)
{
    QProcess process;
    process.start("ffmpeg", {"-v", "error", "-i", path, "-ac", "1", "-f", "f32le", "-"});
    if (!process.waitForFinished(60000))
        return {};
    const QByteArray bytes = process.readAllStandardOutput();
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
    for (size_t i = samples.size(); i-- > 0;) {
        if (std::fabs(samples[i]) > threshold)
            return static_cast<long>(i);
    }
    return -1;
}

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

QStringList burstSource(double seconds, double from, double to, int sampleRate)
{
    const QString expression = QString("aevalsrc='if(between(t,%1,%2),0.8*sin(2*PI*1000*t),0)':s=%3:d=%4")
                                   .arg(from)
                                   .arg(to)
                                   .arg(sampleRate)
                                   .arg(seconds);
    return {"-f", "lavfi", "-i", expression};
}

} // namespace mediatest

#include "tests/platform/media/MediaTestFiles.h"

#include "tests/support/Fixtures.h"

#include <QDir>
#include <QProcess>

#include <cmath>
#include <cstring>
#include <spawn.h>
#include <string>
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

namespace {

// Runs a program to its end; its standard output is returned when `output` is given.
bool spawn(const std::vector<std::string>& command, std::string* output = nullptr)
{
    std::vector<std::string> texts = command;
    std::vector<char*> argv;
    for (std::string& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    int pipeFds[2] = {-1, -1};
    if (pipe(pipeFds) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    char buffer[4096];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) {
        if (output)
            output->append(buffer, static_cast<size_t>(n));
    }
    close(pipeFds[0]);
    int status = 0;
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
    return QString::fromStdString(out).trimmed().toDouble();
}

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

bool copyWavWithRate(const QString& from, const QString& to, quint32 rate)
{
    QByteArray bytes = fixtures::readFile(from);
    if (bytes.mid(12, 4) != "fmt " || bytes.mid(36, 4) != "data")
        return false;
    // The rate sits at offset 24 and the byte rate (two bytes a frame for 16-bit mono) after it.
    for (int i = 0; i < 4; ++i) {
        bytes[24 + i] = static_cast<char>((rate >> (8 * i)) & 0xff);
        bytes[28 + i] = static_cast<char>(((rate * 2) >> (8 * i)) & 0xff);
    }
    return fixtures::writeFile(to, bytes);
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

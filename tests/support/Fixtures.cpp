/*
 * Runs external tools and reads and writes small files for the tests. makeTone describes a
 * generated source to makeMedia, which runs ffmpeg through runTool; probeDuration parses what
 * probe got from ffprobe the same way. A tool that fails shows in the returned value, as false, an
 * empty string or -1.
 */
#include "tests/support/Fixtures.h"

#include <QFile>
#include <QProcess>

#include <plist/plist.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace fixtures {

ToolResult runTool(const QString& program, const QStringList& args, int timeoutMs)
{
    QProcess process;
    process.start(program, args);
    ToolResult result;
    // This is also false when the program could not be started. The result then keeps its exit
    // code of -1 and empty texts, and the second wait lets a killed process end before QProcess is
    // destroyed.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    // A crashed process has no meaningful exit code, so it counts as -1 too.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

bool makeMedia(const QString& path, const QStringList& args)
{
    // Without -y ffmpeg would not overwrite a file already at the path.
    QStringList all{"-y", "-hide_banner", "-loglevel", "error"};
    all << args << path;
    return runTool("ffmpeg", all).exitCode == 0 && QFile::exists(path);
}

bool makeTone(const QString& path, double seconds, int sampleRate, int channels, const QStringList& outputArgs)
{
    const QString source =
        QString("sine=frequency=440:sample_rate=%1:duration=%2").arg(sampleRate).arg(seconds, 0, 'f', 6);
    QStringList args{"-f", "lavfi", "-i", source, "-ac", QString::number(channels)};
    args << outputArgs;
    return makeMedia(path, args);
}

QString probe(const QString& path, const QString& entries)
{
    const ToolResult r =
        runTool("ffprobe", {"-v", "error", "-show_entries", entries, "-of", "default=noprint_wrappers=1", path});
    return r.exitCode == 0 ? r.out : QString();
}

double probeDuration(const QString& path)
{
    const QString out = probe(path, "format=duration");
    // "duration=2.500000" gives 2.5; with no '=', as when probe failed, the answer is -1.
    const qsizetype eq = out.indexOf('=');
    return eq < 0 ? -1.0 : out.mid(eq + 1).trimmed().toDouble();
}

QByteArray binaryPlist(const QByteArray& xml)
{
    plist_t root = nullptr;
    plist_from_xml(xml.constData(), static_cast<uint32_t>(xml.size()), &root);
    char* data = nullptr;
    uint32_t size = 0;
    plist_to_bin(root, &data, &size);
    // QByteArray copies the bytes, so the library's buffer can be freed right after.
    QByteArray binary(data, static_cast<qsizetype>(size));
    std::free(data);
    plist_free(root);
    return binary;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads the same as an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool isMapped(const char* name)
{
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        if (line.find(name) != std::string::npos)
            return true;
    }
    return false;
}

} // namespace fixtures

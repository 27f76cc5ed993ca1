#pragma once

#include <QString>
#include <QStringList>

// Media fixtures are made on the spot with Debian's ffmpeg; ffprobe reads back what a conversion wrote.
namespace fixtures {

struct ToolResult {
    int exitCode = -1;
    QString out;
    QString err;
};

ToolResult runTool(const QString& program, const QStringList& args, int timeoutMs = 120000);

// ffmpeg -y -hide_banner -loglevel error <args> <path>; true when the file was made.
bool makeMedia(const QString& path, const QStringList& args);

// A sine tone of the given length: "-f lavfi -i sine=frequency=F:sample_rate=R:duration=S" plus extra output args.
bool makeTone(const QString& path, double seconds, int sampleRate = 44100, int channels = 2,
              const QStringList& outputArgs = {});

// ffprobe -show_entries <entries> as key=value lines, e.g. "stream=codec_name,channels:format=duration".
QString probe(const QString& path, const QString& entries);
double probeDuration(const QString& path);

// The binary form of an XML property list, as a phone may hold it (the kit itself writes only XML).
QByteArray binaryPlist(const QByteArray& xml);

QByteArray readFile(const QString& path);
bool writeFile(const QString& path, const QByteArray& bytes);

// Whether this process has a library whose path holds `name` mapped, as the kernel sees it.
bool isMapped(const char* name);

} // namespace fixtures

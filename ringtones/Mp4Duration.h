#pragma once

#include <QString>

#include <optional>

// The length an MP4 file (.m4a, .m4r) gives itself in its movie header, in milliseconds. Reads only box headers
// and that one box, with every size checked against the file; nullopt for a file that isn't MP4 or has no
// readable length.
class Mp4Duration
{
public:
    static std::optional<qint64> milliseconds(const QString& path);
};

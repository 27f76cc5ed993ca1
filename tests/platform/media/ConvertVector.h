#pragma once

#include "media/ffmpeg.h"

#include <QStringList>

#include <string>
#include <vector>

namespace mediatest {

// Runs init() on a vector given as texts; the first text is the program name.
inline int convertVector(const QStringList& vector, MediaPositionCallback progress, void* context = nullptr)
{
    std::vector<std::string> texts;
    for (const QString& text : vector)
        texts.push_back(text.toStdString());
    std::vector<char*> argv;
    for (std::string& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    return init(progress, context, argv.data(), static_cast<int>(texts.size()));
}

} // namespace mediatest

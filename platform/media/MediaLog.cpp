#include "platform/media/MediaLog.h"

extern "C" {
#include <libavutil/log.h>
}

#include <atomic>
#include <cstdarg>
#include <string>

namespace brevallo::media {
namespace {

std::atomic<MediaLogCallback> g_callback{nullptr};
std::atomic<void*> g_context{nullptr};

// FFmpeg may give a line in pieces; each thread gathers its own until the end of line.
thread_local std::string t_line;
thread_local int t_prefix = 1;

void forward(void* avClass, int level, const char* format, va_list arguments)
{
    if (level > av_log_get_level())
        return;
    char piece[1024];
    av_log_format_line2(avClass, level, format, arguments, piece, sizeof piece, &t_prefix);
    t_line += piece;
    if (t_line.empty() || t_line.back() != '\n')
        return;
    t_line.pop_back();
    if (const MediaLogCallback callback = g_callback.load())
        callback(g_context.load(), level, t_line.c_str());
    t_line.clear();
}

} // namespace

void MediaLog::route(MediaLogCallback callback, void* context)
{
    g_context = context;
    g_callback = callback;
    av_log_set_callback(&forward);
}

} // namespace brevallo::media

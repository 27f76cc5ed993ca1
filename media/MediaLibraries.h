#pragma once

#include <string>

// The converter and the player are opened with dlopen rather than linked, so a program starts without FFmpeg's
// and SDL's hundred and more libraries: the window after its first paint, the command line at its first media
// call. Every function of the media headers reaches them through one table of entry points, resolved once.
class MediaLibraries
{
public:
    // Opens both libraries and resolves every entry point, once; until that is done every caller, on any
    // thread, waits. True when all of them are there.
    static bool load();
    // True once load() has succeeded; never waits.
    static bool isLoaded();
    // Why load() failed, in the dynamic linker's words; empty when it didn't.
    static std::string failure();
};

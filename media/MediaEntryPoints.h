#pragma once

#include "media/analysis.h"
#include "media/ffmpeg.h"
#include "media/ffplay.h"
#include "media/waveform.h"

// The media functions as found in the two libraries, behind the declarations of the same names that the rest
// of the program calls.
struct MediaEntryPoints {
#define BREVALLO_MEDIA_ENTRY(library, name) decltype(&::name) name = nullptr;
#include "media/MediaEntryPoints.inc"
#undef BREVALLO_MEDIA_ENTRY

    // The table once MediaLibraries::load() has filled it, opening the libraries first if need be; nullptr
    // when they can't be opened.
    static const MediaEntryPoints* required();
    // The table when the libraries are already open, nullptr otherwise; never opens them.
    static const MediaEntryPoints* ifLoaded();
    // The log callback and the device tap: handed on at once when the libraries are open, else kept for them.
    static void logTo(MediaLogCallback callback, void* context);
    static void tapWith(FfplayDeviceTap tap, void* context);
};

#pragma once

#include "platform/kit/Image.h"

#include <QStringList>

#include <optional>

// Resource images decoded on another thread ahead of their first Image::named, so a window's start doesn't
// decode its large skin images on the GUI thread. Each preloaded image is handed out once: an Image may be drawn
// into, and a second caller must not see that.
class ImagePreload
{
public:
    // On the GUI thread, before any of `names` is asked for: Image::named waits for these rather than decoding
    // them again.
    static void expect(const QStringList& names);
    // Decodes every expected image not yet decoded, in the order expected; on any thread.
    static void decodeExpected();
    // The preloaded image of that name, once it is decoded; nothing if it was never expected or already taken.
    static std::optional<Image> take(const QString& name);
};

#pragma once

#include <QUrl>

#include <functional>

// Opens a web address or a local file with the user's default application.
class Workspace
{
public:
    using Opener = std::function<bool(const QUrl&)>;

    static bool openURL(const QUrl& url);
    // Tests answer instead of a browser; an empty opener restores the real one.
    static void setOpener(Opener opener);
};

#pragma once

#include <functional>

// Ending the application at once. Tests replace the terminator to watch for it.
class Application
{
public:
    using Terminator = std::function<void()>;

    static void terminate();
    static void setTerminator(Terminator terminator);
};

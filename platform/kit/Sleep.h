#pragma once

#include <functional>

// Every deliberate wait of the program goes through here, so tests can make them instant.
class Sleep
{
public:
    using Sleeper = std::function<void(double seconds)>;

    static void seconds(double seconds);
    // An empty sleeper restores real sleeping.
    static void setSleeper(Sleeper sleeper);
};

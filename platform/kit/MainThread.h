#pragma once

#include <functional>

// Hands work to the GUI thread without waiting for it, like performSelectorOnMainThread:waitUntilDone:NO.
namespace MainThread {

void perform(std::function<void()> work);
bool isMainThread();

} // namespace MainThread

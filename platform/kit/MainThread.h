#pragma once

#include <functional>

// Hands work to the GUI thread and returns at once: the work runs later from the GUI thread's event loop, in
// the order it was handed over, even when perform is called on the GUI thread itself. Without an application
// object the work is dropped.
namespace MainThread {

void perform(std::function<void()> work);
bool isMainThread();

} // namespace MainThread

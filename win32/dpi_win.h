// The calling thread DPI-unaware for a while: its coordinates, and so every
// click point, then agree with those of a DPI-unaware game on a scaled
// monitor, whatever a compatibility setting made the process.
#pragma once

#include <windows.h>

#include "win32/system_functions_win.h"

namespace cornerbot {

// Unaware from construction to destruction, then as it was; a thread that
// is unaware already, or a system that has no DPI awareness of threads
// (before Windows 10 1607), is left as it is. Nothing in between may make a
// window that outlives it: a window keeps the awareness it was made with.
class DpiUnawareThread {
public:
    DpiUnawareThread();
    DpiUnawareThread(const DpiUnawareThread&) = delete;
    DpiUnawareThread& operator=(const DpiUnawareThread&) = delete;
    ~DpiUnawareThread();

private:
    decltype(LoadSystemFunction(system_functions::SetThreadDpiAwarenessContext)) setContext_;
    // The thread's awareness before, when it was changed.
    DPI_AWARENESS_CONTEXT previous_ = nullptr;
};

}  // namespace cornerbot

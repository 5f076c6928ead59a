#include "win32/dpi_win.h"

namespace cornerbot {

DpiUnawareThread::DpiUnawareThread()
    : setContext_(LoadSystemFunction(system_functions::SetThreadDpiAwarenessContext)) {
    const auto threadContext = LoadSystemFunction(system_functions::GetThreadDpiAwarenessContext);
    const auto awarenessOf = LoadSystemFunction(system_functions::GetAwarenessFromDpiAwarenessContext);
    if (setContext_ == nullptr || threadContext == nullptr || awarenessOf == nullptr ||
        awarenessOf(threadContext()) == DPI_AWARENESS_UNAWARE) {
        return;
    }
    previous_ = setContext_(DPI_AWARENESS_CONTEXT_UNAWARE);
}

DpiUnawareThread::~DpiUnawareThread() {
    if (previous_ != nullptr) {
        setContext_(previous_);
    }
}

}  // namespace cornerbot

// The Win32 facts about a top-level window that the desktop and the main
// window share: its handle as the play loop holds it, its rectangle, its
// neighbours in the Z order and whether its thread answers.
#pragma once

#include <windows.h>

#include "play/desktop.h"
#include "vision/rect.h"

namespace cornerbot {

inline HWND ToHwnd(WindowHandle window) {
    return reinterpret_cast<HWND>(window);
}

inline WindowHandle ToHandle(HWND window) {
    return reinterpret_cast<WindowHandle>(window);
}

inline TRect ToTRect(const RECT& rect) {
    return TRect{rect.left, rect.top, rect.right, rect.bottom};
}

namespace detail {

// The Z order may change while it is walked: a walk stops after this many.
inline constexpr int MaxWindowsWalked = 10000;

template <typename Visit>
void WalkZOrder(HWND window, UINT direction, Visit visit) {
    HWND next = GetWindow(window, direction);
    for (int seen = 0; next != nullptr && seen < MaxWindowsWalked && visit(next); ++seen) {
        next = GetWindow(next, direction);
    }
}

}  // namespace detail

// The top-level windows in front of window, from the one right in front of
// it to the frontmost, until visit returns false.
template <typename Visit>
void ForEachWindowInFront(HWND window, Visit visit) {
    detail::WalkZOrder(window, GW_HWNDPREV, visit);
}

// The top-level windows behind window, from the one right behind it to the
// backmost, until visit returns false.
template <typename Visit>
void ForEachWindowBehind(HWND window, Visit visit) {
    detail::WalkZOrder(window, GW_HWNDNEXT, visit);
}

// How long a window has to answer before it counts as hung.
inline constexpr UINT AnswerTimeout = 2000;  // ms

// Whether window's thread serves a message that asks for nothing within
// AnswerTimeout. SMTO_BLOCK: no message sent to cornerbot meanwhile is
// served, so nothing of its own (a press of "Go" sent by another program)
// runs inside the wait.
inline bool AnswersInTime(HWND window) {
    DWORD_PTR result = 0;
    return SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG | SMTO_BLOCK, AnswerTimeout,
                               &result) != 0;
}

}  // namespace cornerbot

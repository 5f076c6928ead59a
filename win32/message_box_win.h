// The message boxes of a stop or an error: each one brought to the front.
#pragma once

#include <windows.h>

namespace cornerbot {

// The system's MessageBoxW, or a test's stand-in that sees what each box is
// asked for.
using MessageBoxCall = int(WINAPI*)(HWND, LPCWSTR, LPCWSTR, UINT);

// A modal box of type, made the foreground window (MB_SETFOREGROUND): a
// program that does not have the foreground, as cornerbot while it plays
// with its window behind the game, may otherwise open its box behind the
// game or without the keyboard, and the player would not see why play
// stopped. title nullptr: the system's.
int ShowBoxInFront(HWND owner,
                   const wchar_t* text,
                   const wchar_t* title,
                   UINT type,
                   MessageBoxCall call = &MessageBoxW);

}  // namespace cornerbot

// Where the tests put their windows: on the screen they run on, whatever its
// size (1600 × 1000 for the Xvfb screen of tools/test.sh, 1024 × 768 on a
// hosted Windows runner), so that every point they click or copy is on it.
#pragma once

#include <windows.h>

#include "tests/support/expected.h"

namespace cornerbot::test {

// cornerbot's main window's outer rectangle where it opens, at its stored
// place.
inline constexpr RECT MainWindowPlace{expected::MainWindowLeft, expected::MainWindowTop,
                                      expected::MainWindowLeft + expected::MainWindowWidth,
                                      expected::MainWindowTop + expected::MainWindowHeight};

// The screen less the taskbar and whatever else is docked at its edges.
RECT WorkArea();

// The outer top-left corner of a window this wide whose right edge is the
// work area's, this far below the work area's top.
POINT AtRightEdge(int width, int down);

}  // namespace cornerbot::test

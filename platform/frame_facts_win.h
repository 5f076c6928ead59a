// What the system says of the game window's frame and of the monitors, as
// lines of the record of a run: enough for a developer to see, from the
// record alone, why the board lay somewhere else in a player's game window
// than on the frame cornerbot's geometry was measured on.
#pragma once

#include <windows.h>

#include <string>

#include "play/desktop.h"

namespace cornerbot {

// One line, UTF-8 with no line end, beginning with "frame": where the client
// area of game lies from its outer top-left corner and its size, its menu
// bar's height, and where the system has them the frame's visible bounds,
// the DPI awareness of the calling thread and of game, and the dpi of game's
// monitor; for each one a system lacks, the line says so. Coordinates are
// the calling thread's, as GetWindowRect gives them, the visible bounds
// aside, which the system gives in the display's own pixels.
std::string FrameFactsText(HWND game);

// How the system scales the calling thread's coordinates and game's window,
// and the dpi the user set for game's monitor; Unknown and 0 where the
// system does not say (before Windows 10 1607, and 8.1 for the dpi).
TScaling ScalingOfWindow(HWND game);

// "monitors" and every monitor's rectangle (left top right bottom, in the
// calling thread's coordinates), the primary one followed by "primary",
// several parted by "; ".
std::string MonitorsText();

}  // namespace cornerbot

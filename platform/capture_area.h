// Where a part of the screen lies in a capture of a window that puts the
// window's outer top-left corner at (0, 0): the copy from the screen takes
// only what is on a monitor, and leaves the rest of the window black.
#pragma once

#include <optional>

#include "vision/rect.h"

namespace cornerbot {

// The part of screenArea (screen pixels) that lies inside window (its outer
// rectangle, screen pixels) and inside a capture of captureWidth ×
// captureHeight pixels, in capture pixels; nullopt when no pixel does.
std::optional<TRect> CaptureAreaOf(const TRect& screenArea,
                                   const TRect& window,
                                   int captureWidth,
                                   int captureHeight);

}  // namespace cornerbot

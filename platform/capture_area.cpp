#include "platform/capture_area.h"

#include <algorithm>
#include <cstdint>

namespace cornerbot {

// In 64 bits: a window near the ends of the coordinate range minus a screen
// at the other end does not fit in 32.
std::optional<TRect> CaptureAreaOf(const TRect& screenArea,
                                   const TRect& window,
                                   int captureWidth,
                                   int captureHeight) {
    const std::int64_t left = std::max<std::int64_t>(screenArea.Left, window.Left) - window.Left;
    const std::int64_t top = std::max<std::int64_t>(screenArea.Top, window.Top) - window.Top;
    const std::int64_t right = std::min({std::int64_t{screenArea.Right}, std::int64_t{window.Right},
                                         std::int64_t{window.Left} + captureWidth}) -
                               window.Left;
    const std::int64_t bottom = std::min({std::int64_t{screenArea.Bottom}, std::int64_t{window.Bottom},
                                          std::int64_t{window.Top} + captureHeight}) -
                                window.Top;
    if (left >= right || top >= bottom) {
        return std::nullopt;
    }
    return TRect{static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
                 static_cast<std::int32_t>(right), static_cast<std::int32_t>(bottom)};
}

}  // namespace cornerbot

#include "vision/capture_image.h"

#include <algorithm>
#include <cstddef>

namespace cornerbot {

CaptureImage CopyOf(const TSurfaceView& surface, int maxWidth, int maxHeight) {
    CaptureImage image;
    image.width = std::clamp(surface.width, 0, maxWidth);
    image.height = std::clamp(surface.height, 0, maxHeight);
    image.pixels.reserve(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            image.pixels.push_back(PixelAt(surface, x, y));
        }
    }
    return image;
}

}  // namespace cornerbot

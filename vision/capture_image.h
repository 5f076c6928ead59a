// A copy of part of a capture, owned, so that it outlives the surface it was
// taken from.
#pragma once

#include <vector>

#include "vision/hue.h"

namespace cornerbot {

struct CaptureImage {
    int width = 0;
    int height = 0;
    // Row by row from the top, width colours each.
    std::vector<TColor> pixels;

    friend bool operator==(const CaptureImage&, const CaptureImage&) = default;
};

}  // namespace cornerbot

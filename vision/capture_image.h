// A copy of part of a capture, owned, so that it outlives the surface it was
// taken from.
#pragma once

#include <vector>

#include "vision/board.h"
#include "vision/hue.h"

namespace cornerbot {

struct CaptureImage {
    int width = 0;
    int height = 0;
    // Row by row from the top, width colours each.
    std::vector<TColor> pixels;

    friend bool operator==(const CaptureImage&, const CaptureImage&) = default;
};

// A copy of surface's top-left part, up to maxWidth × maxHeight pixels.
CaptureImage CopyOf(const TSurfaceView& surface, int maxWidth, int maxHeight);

}  // namespace cornerbot

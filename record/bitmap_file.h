// The BMP file of a capture: 24 bits a pixel, no compression, the form every
// viewer opens.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "vision/capture_image.h"

namespace cornerbot {

// The file's bytes.
std::string EncodeBitmapFile(const CaptureImage& image);

// The image of a BMP file of 24 or 32 bits a pixel without compression,
// bottom-up or top-down; nullopt for anything else or a file cut short.
std::optional<CaptureImage> DecodeBitmapFile(std::string_view bytes);

}  // namespace cornerbot

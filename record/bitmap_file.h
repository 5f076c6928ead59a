// The BMP file of a capture: 24 bits a pixel, no compression, the form every
// viewer opens.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "vision/capture_image.h"

namespace cornerbot {

// The file's bytes, marked as a capture of cornerbot's (MarkedAsCapture).
std::string EncodeBitmapFile(const CaptureImage& image);

// The bytes a BMP file starts with up to and with its mark.
inline constexpr std::size_t CaptureMarkEnd = 10;

// Whether a file that starts with these bytes is a capture cornerbot wrote:
// "BM" and the mark, "cbot", in the file header's two reserved fields, that
// every reader of a BMP passes over. A picture of the user's, or a capture of
// a cornerbot before the mark, is not.
bool MarkedAsCapture(std::string_view fileStart);

// The image of a BMP file of 24 or 32 bits a pixel without compression,
// bottom-up or top-down; nullopt for anything else or a file cut short.
std::optional<CaptureImage> DecodeBitmapFile(std::string_view bytes);

}  // namespace cornerbot

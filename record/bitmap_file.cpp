#include "record/bitmap_file.h"

#include <cstddef>
#include <cstdint>

namespace cornerbot {

namespace {

constexpr std::size_t FileHeaderSize = 14;
constexpr std::size_t InfoHeaderSize = 40;
constexpr std::string_view CaptureMark = "cbot";

void PutLittleEndian(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFFU));
    }
}

std::uint32_t GetLittleEndian(std::string_view bytes, std::size_t at, int count) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) {
        value = value << 8 | static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
    }
    return value;
}

// Rows of a BMP are padded to a multiple of four bytes.
std::size_t RowBytes(std::size_t width, std::size_t bytesPerPixel) {
    return (width * bytesPerPixel + 3) / 4 * 4;
}

}  // namespace

std::string EncodeBitmapFile(const CaptureImage& image) {
    const auto width = static_cast<std::size_t>(image.width > 0 ? image.width : 0);
    const auto height = static_cast<std::size_t>(image.height > 0 ? image.height : 0);
    const std::size_t rowBytes = RowBytes(width, 3);
    const std::size_t pixelBytes = rowBytes * height;
    std::string out;
    out.reserve(FileHeaderSize + InfoHeaderSize + pixelBytes);
    out += "BM";
    PutLittleEndian(out, static_cast<std::uint32_t>(FileHeaderSize + InfoHeaderSize + pixelBytes), 4);
    out += CaptureMark;
    PutLittleEndian(out, static_cast<std::uint32_t>(FileHeaderSize + InfoHeaderSize), 4);
    PutLittleEndian(out, static_cast<std::uint32_t>(InfoHeaderSize), 4);
    PutLittleEndian(out, static_cast<std::uint32_t>(width), 4);
    PutLittleEndian(out, static_cast<std::uint32_t>(height),
                    4);           // positive: bottom-up, as most viewers expect
    PutLittleEndian(out, 1, 2);   // planes
    PutLittleEndian(out, 24, 2);  // bits a pixel
    PutLittleEndian(out, 0, 4);   // BI_RGB
    PutLittleEndian(out, static_cast<std::uint32_t>(pixelBytes), 4);
    PutLittleEndian(out, 3780, 4);  // 96 pixels an inch, in pixels a metre
    PutLittleEndian(out, 3780, 4);
    PutLittleEndian(out, 0, 4);
    PutLittleEndian(out, 0, 4);
    for (std::size_t row = height; row-- > 0;) {
        const std::size_t start = out.size();
        for (std::size_t x = 0; x < width; ++x) {
            const TColor color = image.pixels[row * width + x];
            out.push_back(static_cast<char>((color >> 16) & 0xFFU));
            out.push_back(static_cast<char>((color >> 8) & 0xFFU));
            out.push_back(static_cast<char>(color & 0xFFU));
        }
        out.resize(start + rowBytes, '\0');
    }
    return out;
}

bool MarkedAsCapture(std::string_view fileStart) {
    return fileStart.size() >= CaptureMarkEnd && fileStart.substr(0, 2) == "BM" &&
           fileStart.substr(CaptureMarkEnd - CaptureMark.size(), CaptureMark.size()) == CaptureMark;
}

std::optional<CaptureImage> DecodeBitmapFile(std::string_view bytes) {
    if (bytes.size() < FileHeaderSize + InfoHeaderSize || bytes.substr(0, 2) != "BM") {
        return std::nullopt;
    }
    const std::uint32_t pixelsAt = GetLittleEndian(bytes, 10, 4);
    const std::uint32_t headerSize = GetLittleEndian(bytes, 14, 4);
    const auto width = static_cast<std::int32_t>(GetLittleEndian(bytes, 18, 4));
    const auto height = static_cast<std::int32_t>(GetLittleEndian(bytes, 22, 4));
    const std::uint32_t planes = GetLittleEndian(bytes, 26, 2);
    const std::uint32_t bitsPerPixel = GetLittleEndian(bytes, 28, 2);
    const std::uint32_t compression = GetLittleEndian(bytes, 30, 4);
    // BI_BITFIELDS with a 32-bit image is laid out as BI_RGB in the masks
    // every writer uses.
    const bool plain = compression == 0 || (compression == 3 && bitsPerPixel == 32);
    constexpr std::int32_t MaxSide = 1 << 15;
    if (headerSize < InfoHeaderSize || planes != 1 || (bitsPerPixel != 24 && bitsPerPixel != 32) || !plain ||
        width <= 0 || width > MaxSide || height == 0 || height > MaxSide || height < -MaxSide) {
        return std::nullopt;
    }
    const bool topDown = height < 0;
    const auto columns = static_cast<std::size_t>(width);
    const auto rows = static_cast<std::size_t>(topDown ? -height : height);
    const std::size_t bytesPerPixel = bitsPerPixel / 8;
    const std::size_t rowBytes = RowBytes(columns, bytesPerPixel);
    if (pixelsAt > bytes.size() || (bytes.size() - pixelsAt) / rowBytes < rows) {
        return std::nullopt;
    }
    CaptureImage image{width, static_cast<int>(rows), std::vector<TColor>(columns * rows)};
    for (std::size_t row = 0; row < rows; ++row) {
        const std::size_t fileRow = topDown ? row : rows - 1 - row;
        const std::size_t at = pixelsAt + fileRow * rowBytes;
        for (std::size_t x = 0; x < columns; ++x) {
            const std::size_t pixel = at + x * bytesPerPixel;
            const auto blue = static_cast<std::uint8_t>(bytes[pixel]);
            const auto green = static_cast<std::uint8_t>(bytes[pixel + 1]);
            const auto red = static_cast<std::uint8_t>(bytes[pixel + 2]);
            image.pixels[row * columns + x] = MakeColor(red, green, blue);
        }
    }
    return image;
}

}  // namespace cornerbot

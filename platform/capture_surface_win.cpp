#include "platform/capture_surface_win.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "win32/error_win.h"

namespace cornerbot {

namespace {

// With the system's reason when it gave one (GDI often sets none), read by
// the caller before the text is built.
[[noreturn]] void ThrowOutOfResources(DWORD error, int width, int height) {
    ThrowError(error, "Out of system resources: no room for a capture of " + std::to_string(width) + " × " +
                          std::to_string(height) + " pixels");
}

}  // namespace

CaptureSurface::~CaptureSurface() {
    Release();
}

void CaptureSurface::Release() {
    // A bitmap still selected into a DC cannot be deleted.
    if (stockBitmap_ != nullptr) {
        SelectObject(dc_.Get(), stockBitmap_);
        stockBitmap_ = nullptr;
    }
    bitmap_.Reset();
    bits_ = nullptr;
    width_ = 0;
    height_ = 0;
}

void CaptureSurface::Resize(int width, int height) {
    if (width <= 0 || height <= 0) {
        Release();
        return;
    }
    if (width == width_ && height == height_) {
        return;
    }
    // GDI often fails without setting a last error: an error left by an
    // earlier, unrelated call must not read as the reason.
    SetLastError(ERROR_SUCCESS);
    if (!dc_) {
        dc_.Reset(CreateCompatibleDC(nullptr));
        if (!dc_) {
            ThrowOutOfResources(GetLastError(), width, height);
        }
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // negative: top-down, row 0 first in memory
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    UniqueBitmap bitmap(CreateDIBSection(dc_.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap) {
        ThrowOutOfResources(GetLastError(), width, height);
    }
    const HGDIOBJ previous = SelectObject(dc_.Get(), bitmap.Get());
    if (!SelectionMade(previous)) {
        ThrowOutOfResources(GetLastError(), width, height);
    }
    if (stockBitmap_ == nullptr) {
        stockBitmap_ = previous;
    }
    bitmap_ = std::move(bitmap);
    bits_ = bits;
    width_ = width;
    height_ = height;
}

void CaptureSurface::FillGrey() {
    // GDI may still be drawing into the bits.
    GdiFlush();
    auto* const pixels = static_cast<std::uint32_t*>(bits_);
    std::fill(pixels, pixels + static_cast<std::ptrdiff_t>(width_) * height_, std::uint32_t{0x808080});
}

TSurfaceView CaptureSurface::View() const {
    return {width_, height_, static_cast<std::ptrdiff_t>(width_) * 4,
            static_cast<const std::uint8_t*>(bits_)};
}

}  // namespace cornerbot

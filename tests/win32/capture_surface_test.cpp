// The capture surface: the bitmap a capture is drawn into, made anew only
// when its size changes, and every GDI object it made given back.

#include "platform/capture_surface_win.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <system_error>

#include "test_support_win.h"
#include "vision/board.h"
#include "win32/error_win.h"

namespace cornerbot {
namespace {

TEST(CaptureSurfaceTest, MakesTheBitmapAnewOnlyWhenItsSizeDiffers) {
    CaptureSurface surface;
    EXPECT_EQ(surface.Dc(), nullptr);
    EXPECT_EQ(surface.View().pixels, nullptr);

    surface.Resize(300, 200);
    const TSurfaceView first = surface.View();
    ASSERT_NE(first.pixels, nullptr);
    EXPECT_EQ(first.width, 300);
    EXPECT_EQ(first.height, 200);
    // Top-down: the pixel GDI sets at row 0 is the first in memory.
    SetPixel(surface.Dc(), 1, 0, RGB(10, 20, 30));
    GdiFlush();
    EXPECT_EQ(PixelAt(first, 1, 0), MakeColor(10, 20, 30));
    EXPECT_EQ(first.pixels[4], 30) << "blue first";

    surface.Resize(300, 200);
    EXPECT_EQ(PixelAt(surface.View(), 1, 0), MakeColor(10, 20, 30)) << "the same bitmap";

    surface.Resize(301, 200);
    EXPECT_EQ(surface.View().width, 301);
    EXPECT_EQ(PixelAt(surface.View(), 1, 0), MakeColor(0, 0, 0)) << "a new bitmap";

    SetPixel(surface.Dc(), 1, 0, RGB(10, 20, 30));
    GdiFlush();
    surface.Resize(301, 201);
    EXPECT_EQ(surface.View().height, 201);
    EXPECT_EQ(PixelAt(surface.View(), 1, 0), MakeColor(0, 0, 0)) << "a new bitmap for a new height alone";

    surface.Resize(0, 200);
    EXPECT_EQ(surface.View().width, 0);
    EXPECT_EQ(surface.Dc(), nullptr);
    EXPECT_EQ(PixelAt(surface.View(), 0, 0), InvalidColor);
}

TEST(CaptureSurfaceTest, ThrowsWhenTheSystemHasNoRoomForTheBitmap) {
    CaptureSurface surface;
    surface.Resize(20, 10);
    try {
        // An earlier, unrelated failure's reason: GDI often sets none.
        SetLastError(ERROR_FILE_NOT_FOUND);
        surface.Resize(1 << 30, 1 << 30);
        ADD_FAILURE() << "no exception";
    } catch (const std::system_error& e) {
        EXPECT_EQ(e.code().category(), Win32Category());
        EXPECT_NE(e.code().value(), ERROR_FILE_NOT_FOUND) << "the reason of an earlier failure";
        EXPECT_EQ(std::string(e.what()).find(SystemMessage(ERROR_FILE_NOT_FOUND)), std::string::npos)
            << e.what();
        EXPECT_NE(e.code().value(), 0) << "never reads as a success";
        EXPECT_EQ(
            std::string(e.what()).rfind("Out of system resources: no room for a capture of 1073741824 × "
                                        "1073741824 pixels",
                                        0),
            0U)
            << e.what();
    }
    EXPECT_EQ(surface.View().width, 20) << "the surface it had stays";
}

// Surfaces made at a window's size and at none (a window of no width), and
// released, over and over: each gives back every object it made.
TEST(CaptureSurfaceTest, SurfacesMadeAndReleasedLeaveNoGdiObjectBehind) {
    const long before = test::GuiObjectReading(GR_GDIOBJECTS);
    for (int i = 0; i < 500; ++i) {
        CaptureSurface surface;
        surface.Resize(300, 400);
        surface.Resize(0, 400);
        surface.Resize(300, 400 + i % 2);
        if (i % 3 == 0) {
            surface.Resize(300, 0);
        }
    }
    EXPECT_EQ(test::GuiObjectReading(GR_GDIOBJECTS), before);
}

}  // namespace
}  // namespace cornerbot

#include "platform/own_windows_win.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

#include "platform/capture_area.h"
#include "platform/window_handle_win.h"
#include "win32/handles_win.h"

namespace cornerbot {

namespace {

// An own window counts as shown when at least 15/16 of the pixels compared
// are its own. Where it shows, all are but those it painted since the
// screen last took its picture (none were, in the cases measured); where
// the game shows, only those that happen to have the same colour at the
// same place (at most 28 % measured, for cornerbot's main window showing an
// earlier capture of the game's ground).
constexpr std::int64_t ShownShareNumerator = 15;
constexpr std::int64_t ShownShareDenominator = 16;

struct Candidate {
    HWND window = nullptr;
    RECT rect{};  // the window's outer rectangle, screen pixels
    TRect area;   // where it lies over the copy, capture pixels
};

struct ThreadWindows {
    const TRect& windowRect;
    const TRect& onScreen;
    int captureWidth;
    int captureHeight;
    std::vector<Candidate> overlapping;
};

std::optional<TRect> Intersection(const TRect& a, const TRect& b) {
    const TRect both{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
                     std::min(a.Bottom, b.Bottom)};
    if (both.Left >= both.Right || both.Top >= both.Bottom) {
        return std::nullopt;
    }
    return both;
}

BOOL CALLBACK LookAtThreadWindow(HWND window, LPARAM lParam) {
    auto& windows = *reinterpret_cast<ThreadWindows*>(lParam);
    RECT rect{};
    if (!IsWindowVisible(window) || IsIconic(window) || !GetWindowRect(window, &rect)) {
        return TRUE;
    }
    const std::optional<TRect> inCapture =
        CaptureAreaOf(ToTRect(rect), windows.windowRect, windows.captureWidth, windows.captureHeight);
    if (!inCapture) {
        return TRUE;
    }
    if (const std::optional<TRect> area = Intersection(*inCapture, windows.onScreen)) {
        windows.overlapping.push_back({window, rect, *area});
    }
    return TRUE;
}

// Which pixels of an area of the copy are compared: those that no window in
// front of the game covers, nor an own window in front of the one compared.
class ComparedPixels {
public:
    explicit ComparedPixels(const TRect& area)
        : area_(area),
          width_(static_cast<std::size_t>(area.Right - area.Left)),
          excluded_(width_ * static_cast<std::size_t>(area.Bottom - area.Top)) {}

    void Exclude(const TRect& part) {
        const std::optional<TRect> both = Intersection(area_, part);
        if (!both) {
            return;
        }
        for (int y = both->Top; y < both->Bottom; ++y) {
            const auto row = excluded_.begin() + static_cast<std::ptrdiff_t>(Index(0, y - area_.Top));
            std::fill(row + (both->Left - area_.Left), row + (both->Right - area_.Left), true);
        }
    }

    bool Compared(int x, int y) const { return !excluded_[Index(x, y)]; }

private:
    std::size_t Index(int x, int y) const {
        return static_cast<std::size_t>(y) * width_ + static_cast<std::size_t>(x);
    }

    TRect area_;
    std::size_t width_;
    std::vector<bool> excluded_;
};

// Blue, green and red; the fourth byte of a pixel is no colour.
bool SameColour(const TSurfaceView& a, int ax, int ay, const TSurfaceView& b, int bx, int by) {
    const std::uint8_t* pa = a.pixels + static_cast<std::ptrdiff_t>(ay) * a.stride + std::ptrdiff_t{4} * ax;
    const std::uint8_t* pb = b.pixels + static_cast<std::ptrdiff_t>(by) * b.stride + std::ptrdiff_t{4} * bx;
    return std::memcmp(pa, pb, 3) == 0;
}

}  // namespace

void OwnWindowsShown::Forget() {
    game_ = nullptr;
    shown_.clear();
}

// Cheap unless an own window lies over the copy: the calling thread's
// windows are few, and only for those over it is the Z order walked and a
// picture compared.
//
// Each window's picture is read through its own window DC: under Wine that
// reads what the window drew into its own buffer, frame and child controls
// included, wherever the window lies on the screen and whatever lies over
// it there (PrintWindow draws nothing there of a window that does not
// answer WM_PRINTCLIENT, cornerbot's among them); on Windows, with desktop
// composition, the window's own surface likewise.
void OwnWindowsShown::Find(HWND game,
                           const TRect& windowRect,
                           const TRect& onScreen,
                           const TSurfaceView& capture,
                           const std::vector<WindowInFront>& inFront) {
    Forget();
    ThreadWindows windows{windowRect, onScreen, capture.width, capture.height, {}};
    EnumThreadWindows(GetCurrentThreadId(), &LookAtThreadWindow, reinterpret_cast<LPARAM>(&windows));
    std::vector<Candidate>& candidates = windows.overlapping;
    // An own window in front of the game is blackened with the others there.
    std::erase_if(candidates, [&](const Candidate& own) {
        return std::any_of(inFront.begin(), inFront.end(),
                           [&](const WindowInFront& front) { return front.window == own.window; });
    });
    if (candidates.empty()) {
        return;
    }
    // From the front: one own window may lie over another.
    std::vector<Candidate> behind;
    ForEachWindowBehind(game, [&](HWND next) {
        const auto found = std::find_if(candidates.begin(), candidates.end(),
                                        [&](const Candidate& own) { return own.window == next; });
        if (found != candidates.end()) {
            behind.push_back(*found);
            candidates.erase(found);
        }
        return !candidates.empty();
    });
    game_ = game;
    std::vector<TRect> covered;
    for (const WindowInFront& front : inFront) {
        if (const std::optional<TRect> area =
                CaptureAreaOf(front.rect, windowRect, capture.width, capture.height)) {
            covered.push_back(*area);
        }
    }
    for (const Candidate& own : behind) {
        const TRect& area = own.area;
        const int width = area.Right - area.Left;
        const int height = area.Bottom - area.Top;
        ComparedPixels pixels(area);
        for (const TRect& part : covered) {
            pixels.Exclude(part);
        }
        covered.push_back(area);
        picture_.Resize(width, height);
        const WindowDc dc(own.window, WindowDc::Area::Window);
        if (!dc ||
            !BitBlt(picture_.Dc(), 0, 0, width, height, dc.Get(), windowRect.Left + area.Left - own.rect.left,
                    windowRect.Top + area.Top - own.rect.top, SRCCOPY)) {
            continue;
        }
        GdiFlush();
        const TSurfaceView picture = picture_.View();
        std::int64_t compared = 0;
        std::int64_t same = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                if (pixels.Compared(x, y)) {
                    ++compared;
                    same += SameColour(capture, area.Left + x, area.Top + y, picture, x, y) ? 1 : 0;
                }
            }
        }
        if (compared > 0 && same * ShownShareDenominator >= compared * ShownShareNumerator) {
            shown_.push_back({own.window, TRect{windowRect.Left + area.Left, windowRect.Top + area.Top,
                                                windowRect.Left + area.Right, windowRect.Top + area.Bottom}});
        }
    }
}

HWND OwnWindowsShown::WindowAt(HWND rootThere, POINT point) const {
    if (rootThere == nullptr || rootThere != game_) {
        return rootThere;
    }
    for (const OwnWindowShown& own : shown_) {
        const TRect& area = own.screenArea;
        if (point.x >= area.Left && point.x < area.Right && point.y >= area.Top && point.y < area.Bottom) {
            return own.window;
        }
    }
    return rootThere;
}

}  // namespace cornerbot

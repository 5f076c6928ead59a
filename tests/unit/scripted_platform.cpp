// The scripted desktop's calls, compiled once for every test program that
// drives the play loop with it.

#include "scripted_platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace cornerbot::test {

void ScriptedPlatform::At(Moment moment, int occurrence, std::function<void()> action) {
    actions_[{moment, {}, occurrence}] = std::move(action);
}

void ScriptedPlatform::AtMessage(std::string_view text, int occurrence, std::function<void()> action) {
    actions_[{Moment::Message, std::string(text), occurrence}] = std::move(action);
}

int ScriptedPlatform::Seen(Moment moment) const {
    const auto count = counts_.find({moment, {}});
    return count == counts_.end() ? 0 : count->second;
}

WindowHandle ScriptedPlatform::FindWindowByTitle(std::string_view title) {
    Count();
    const WindowHandle found = game && !game->hidden && title == expected::GameWindowTitle ? game->handle : 0;
    Reach(Moment::Lookup);
    return found;
}

int ScriptedPlatform::CountWindowsByTitle(std::string_view title) {
    Count();
    if (title != expected::GameWindowTitle) {
        return 0;
    }
    return (game && !game->hidden ? 1 : 0) + namesakesBehind;
}

std::optional<TRect> ScriptedPlatform::MeasureWindow(WindowHandle window) {
    Count();
    if (!IsGame(window)) {
        return std::nullopt;
    }
    return game->rect;
}

bool ScriptedPlatform::IsMinimized(WindowHandle window) {
    Count();
    return IsGame(window) && game->minimized;
}

TAnswer ScriptedPlatform::AskWindow(WindowHandle window) {
    Count();
    return IsGame(window) ? game->answer : TAnswer::Gone;
}

std::optional<CaptureWay> ScriptedPlatform::CaptureWindow(WindowHandle window,
                                                          int width,
                                                          int height,
                                                          TPoint boardOffset) {
    Count();
    Reach(Moment::Capture);
    if (!surface_ || width != surface_->width || height != surface_->height) {
        surface_.reset();
        holdsCapture_ = false;
        if (resizeFails) {
            throw std::runtime_error(*resizeFails);
        }
        if (width > 0 && height > 0) {
            surface_ = std::make_unique<Surface>(width, height);
        }
    }
    holdsCapture_ = false;
    captureOffsets.push_back(boardOffset);
    if (!surface_) {
        holdsCapture_ = true;
        return CaptureWay::PrintWindow;
    }
    Fill(ColorOfKind('0'));
    if (!IsGame(window) || game->captureFails) {
        return std::nullopt;
    }
    if (!game->drawsNothing) {
        Paint(*game);
    }
    holdsCapture_ = true;
    return game->capturedBy;
}

std::optional<BoardColors> ScriptedPlatform::SampleCapture(TPoint boardOffset) {
    Count();
    if (!holdsCapture_) {
        return std::nullopt;
    }
    const TSurfaceView view = surface_ ? surface_->View() : TSurfaceView{};
    BoardColors colors{};
    for (int row = 0; row < 10; ++row) {
        for (int column = 0; column < 10; ++column) {
            colors[std::size_t(row)][std::size_t(column)] =
                PixelAt(view, boardOffset.x + FirstCentreX + CentrePitch * column,
                        boardOffset.y + FirstCentreY + CentrePitch * row);
        }
    }
    return colors;
}

std::optional<TRect> ScriptedPlatform::ClientArea(WindowHandle window) {
    Count();
    if (!IsGame(window)) {
        return std::nullopt;
    }
    const TRect& rect = game->rect;
    return game->client.value_or(TRect{rect.Left + 4, rect.Top + 42, rect.Right - 4, rect.Bottom - 4});
}

WindowHandle ScriptedPlatform::WindowAt(TPoint point) {
    Count();
    if (!Inside(Screen, point.x, point.y)) {
        return 0;
    }
    for (const TRect& cover : covers) {
        if (Inside(cover, point.x, point.y)) {
            return CoverHandle;
        }
    }
    const bool onMainWindow = mainWindow && Inside(*mainWindow, point.x, point.y);
    if (MainWindowShownAt(point.x, point.y)) {
        return MainWindowHandle;
    }
    if (game && !game->hidden && Inside(game->rect, point.x, point.y)) {
        return game->handle;
    }
    return onMainWindow ? MainWindowHandle : DesktopHandle;
}

WindowHandle ScriptedPlatform::WindowShownOver(WindowHandle window, TPoint point) {
    Count();
    if (!IsGame(window) || !captureCopiesTheScreen) {
        return 0;
    }
    for (const TRect& overlay : clickThroughOverlays) {
        if (Inside(overlay, point.x, point.y)) {
            return OverlayHandle;
        }
    }
    return 0;
}

bool ScriptedPlatform::OnScreen(TPoint point) {
    Count();
    return std::any_of(monitors.begin(), monitors.end(),
                       [&](const TRect& monitor) { return Inside(monitor, point.x, point.y); });
}

void ScriptedPlatform::MoveCursor(int x, int y) {
    Count();
    Reach(Moment::CursorMove);
    cursor = TPoint{std::clamp(x, cursorClip.Left, cursorClip.Right - 1),
                    std::clamp(y, cursorClip.Top, cursorClip.Bottom - 1)};
}

std::optional<TPoint> ScriptedPlatform::CursorPosition() {
    Count();
    if (cursorUnreadable) {
        return std::nullopt;
    }
    return cursor;
}

void ScriptedPlatform::ClickLeftButton() {
    Count();
    Reach(Moment::Press);
    if (cursor) {
        clicks.push_back({*cursor});
        Land(*cursor);
        Reach(Moment::Click);
    }
}

TScaling ScriptedPlatform::ScalingOf(WindowHandle window) {
    Count();
    return IsGame(window) ? scaling : TScaling{};
}

TRights ScriptedPlatform::RightsOf(WindowHandle window) {
    Count();
    return IsGame(window) ? rights : TRights{};
}

void ScriptedPlatform::Pause(std::uint32_t milliseconds) {
    Count();
    if (!clicks.empty() && clicks.back().pauseAfter == 0) {
        clicks.back().pauseAfter = milliseconds;
    } else {
        pausesWithoutClick.push_back(milliseconds);
    }
    Reach(Moment::Pause);
}

void ScriptedPlatform::SetPictureSize(int width, int height) {
    Count();
    picture = TRect{0, 0, width, height};
}

void ScriptedPlatform::RepaintPicture(const PictureMarks& shown) {
    Count();
    marks = shown;
    Reach(Moment::Repaint);
}

void ScriptedPlatform::MarkPicture(const PictureMarks& shown) {
    Count();
    marks = shown;
}

void ScriptedPlatform::DispatchMessages() {
    Count();
    Reach(Moment::MessagePoint);
    while (waitingPresses > 0) {
        --waitingPresses;
        pressGo();
    }
}

void ScriptedPlatform::ShowMessageBox(std::string_view text) {
    Count();
    messages.push_back("message: " + std::string(text));
    Reach(Moment::Message, text);
}

void ScriptedPlatform::DropWaitingPresses() {
    Count();
    waitingPresses = 0;
}

void ScriptedPlatform::ShowErrorBox(std::string_view text) {
    Count();
    messages.push_back("error: " + std::string(text));
    Reach(Moment::Message, text);
}

void ScriptedPlatform::AppendLogLine(std::string_view line) {
    Count();
    logLines.emplace_back(line);
    Reach(Moment::LogLine);
}

bool ScriptedPlatform::PlaceBehind(WindowHandle window) {
    Count();
    if (IsGame(window) && !mainWindowStaysInFront) {
        mainWindowInFront = false;
    }
    return !mainWindowInFront;
}

std::string ScriptedPlatform::WindowClassOf(WindowHandle window) {
    Count();
    if (IsGame(window)) {
        return std::string(GameClassName);
    }
    switch (window) {
        case DesktopHandle:
            return "#32769";
        case CoverHandle:
            if (coverClassUnreadable) {
                throw std::bad_alloc();
            }
            return coverClass;
        case OverlayHandle:
            return "OverlayWindow";
        case MainWindowHandle:
            return "TForm1";
        default:
            return {};
    }
}

std::string ScriptedPlatform::FrameFactsOf(WindowHandle window) {
    Count();
    return IsGame(window) ? "frame client 294 x 375 at 3 22 from the outer corner" : "frame of no window";
}

std::optional<CaptureImage> ScriptedPlatform::CopyCapture(int maxWidth, int maxHeight) {
    Count();
    if (maxWidth > DrawnWidth || maxHeight > DrawnHeight) {
        ADD_FAILURE() << "a copy of the capture up to " << maxWidth << " x " << maxHeight
                      << ", past the part a capture draws";
    }
    if (!holdsCapture_) {
        return std::nullopt;
    }
    return CopyOf(surface_ ? surface_->View() : TSurfaceView{}, maxWidth, maxHeight);
}

void ScriptedPlatform::Count() {
    if (++calls_ > MaxCalls) {
        ADD_FAILURE() << "the run goes on past " << MaxCalls << " platform calls";
        throw std::runtime_error("past the script");
    }
}

void ScriptedPlatform::Reach(Moment moment, std::string_view text) {
    const int occurrence = ++counts_[{moment, {}}];
    Run({moment, {}, occurrence});
    if (!text.empty()) {
        Run({moment, std::string(text), ++counts_[{moment, std::string(text)}]});
    }
}

void ScriptedPlatform::Run(const Key& key) {
    const auto action = actions_.find(key);
    if (action != actions_.end()) {
        action->second();
    }
}

void ScriptedPlatform::Land(TPoint point) {
    if (!game || game->hidden || WindowAt(point) != game->handle) {
        landed_.clear();
        return;
    }
    // The cell whose square holds the point.
    const int x = point.x - game->rect.Left - game->boardShift.x - FirstCentreX + CentrePitch / 2;
    const int y = point.y - game->rect.Top - game->boardShift.y - FirstCentreY + CentrePitch / 2;
    if (x < 0 || y < 0 || x / CentrePitch >= 10 || y / CentrePitch >= 10) {
        landed_.clear();
        return;
    }
    landed_.emplace_back(x / CentrePitch, y / CentrePitch);
    if (landed_.size() > 4) {
        landed_.erase(landed_.begin());
    }
    if (landed_.size() < 4) {
        return;
    }
    const auto [left, top] = landed_[0];
    const auto [right, bottom] = landed_[3];
    const auto kind = [&](int column, int row) { return game->board[std::size_t(row)][std::size_t(column)]; };
    const bool move = landed_[1] == std::pair{right, top} && landed_[2] == std::pair{left, bottom} &&
                      kind(left, top) != '0' && kind(right, top) == kind(left, top) &&
                      kind(left, bottom) == kind(left, top) && kind(right, bottom) == kind(left, top);
    if (!move) {
        return;
    }
    landed_.clear();
    if (!game->frozen) {
        for (std::string& row : game->board) {
            for (char& cell : row) {
                if (cell >= '1' && cell <= '4') {
                    cell = static_cast<char>('1' + (cell - '1' + 1) % 4);
                }
            }
        }
    }
}

void ScriptedPlatform::SetPixel(int x, int y, TColor color) {
    std::uint8_t* pixel =
        surface_->pixels.get() + std::ptrdiff_t{y} * surface_->width * 4 + std::ptrdiff_t{x} * 4;
    pixel[0] = static_cast<std::uint8_t>(color >> 16);
    pixel[1] = static_cast<std::uint8_t>(color >> 8);
    pixel[2] = static_cast<std::uint8_t>(color);
    pixel[3] = 0;
}

void ScriptedPlatform::Fill(TColor color) {
    for (int y = 0; y < std::min(surface_->height, DrawnHeight); ++y) {
        for (int x = 0; x < std::min(surface_->width, DrawnWidth); ++x) {
            SetPixel(x, y, color);
        }
    }
}

void ScriptedPlatform::Paint(const GameWindow& window) {
    const int width = std::min({surface_->width, DrawnWidth, window.rect.Right - window.rect.Left});
    const int height = std::min({surface_->height, DrawnHeight, window.rect.Bottom - window.rect.Top});
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int fromBoardX = x - window.boardShift.x - FirstCentreX + CentrePitch / 2;
            const int fromBoardY = y - window.boardShift.y - FirstCentreY + CentrePitch / 2;
            const int column = fromBoardX / CentrePitch + 1;
            const int row = fromBoardY / CentrePitch + 1;
            const bool onBoard = fromBoardX >= 0 && fromBoardY >= 0 && column <= 10 && row <= 10;
            const bool covered =
                std::any_of(covers.begin(), covers.end(),
                            [&](const TRect& cover) {
                                return Inside(cover, window.rect.Left + x, window.rect.Top + y);
                            }) ||
                MainWindowShownAt(window.rect.Left + x, window.rect.Top + y) ||
                (captureCopiesTheScreen &&
                 (std::none_of(monitors.begin(), monitors.end(),
                               [&](const TRect& monitor) {
                                   return Inside(monitor, window.rect.Left + x, window.rect.Top + y);
                               }) ||
                  std::any_of(clickThroughOverlays.begin(), clickThroughOverlays.end(),
                              [&](const TRect& overlay) {
                                  return Inside(overlay, window.rect.Left + x, window.rect.Top + y);
                              })));
            SetPixel(x, y,
                     covered ? MakeColor(0, 0, 0)
                             : ColorOfKind(onBoard ? KindAt(window.board, column, row) : '0'));
        }
    }
}
}  // namespace cornerbot::test

// The play loop: one turn after another inside the "Go" handler.
//
// cornerbot holds the user's mouse for a whole game, so every click is made
// only where it can be sure to land on the game: before each one the game
// window is measured again and the window at the click point is asked for.
// What it cannot be sure of stops play, every run under way, with a message
// that says why.

#include "play/play_loop.h"

#include <algorithm>
#include <cstdlib>
#include <exception>

#include "search/rect_search.h"

namespace cornerbot {

namespace {

constexpr std::string_view GameMissingText = "没有找到Flash，请启动";
constexpr std::string_view NoMoveText = "找不到！";
constexpr std::string_view GameMovedText = "Flash窗口已移动，已停止";
constexpr std::string_view GameCoveredText = "Flash窗口被遮挡，已停止";
constexpr std::string_view MouseMovedText = "鼠标被移动，已停止";
constexpr std::string_view NoAnswerText = "Flash没有响应，已停止";

bool Contains(const TRect& rect, TPoint point) {
    return point.x >= rect.Left && point.x < rect.Right && point.y >= rect.Top && point.y < rect.Bottom;
}

}  // namespace

TPoint CellToScreen(int column, int row, const TRect& windowRect) {
    return {windowRect.Left + FirstCellX + CellPitch * (column - 1),
            windowRect.Top + FirstCellY + CellPitch * (row - 1)};
}

void ClickAt(Desktop& desktop, int x, int y) {
    desktop.MoveCursor(x, y);
    desktop.PressLeftButton();
    desktop.ReleaseLeftButton();
}

std::string LogLineOf(const TRect& foundRect) {
    return std::to_string(foundRect.Left) + ' ' + std::to_string(foundRect.Top) + ' ' +
           std::to_string(foundRect.Right) + ' ' + std::to_string(foundRect.Bottom);
}

PlayLoop::PlayLoop(Desktop& desktop, MainWindow& mainWindow) : desktop_(desktop), mainWindow_(mainWindow) {}

void PlayLoop::Play() {
    // Queued presses of "Go" nest runs all at once; past a depth the system
    // has no more room for nested window procedures, and at a few hundred
    // the thread's stack would run out.
    if (stopping_ || runDepth_ >= MaxRunDepth) {
        return;
    }
    struct DepthGuard {
        int& depth;
        bool& stopping;
        DepthGuard(int& d, bool& s) : depth(d), stopping(s) { ++depth; }
        // The stop has ended every run once the outermost one returns.
        ~DepthGuard() {
            if (--depth == 0) {
                stopping = false;
            }
        }
        DepthGuard(const DepthGuard&) = delete;
        DepthGuard& operator=(const DepthGuard&) = delete;
    } guard(runDepth_, stopping_);
    // The user pressed "Go", with the mouse perhaps: the cursor may be
    // anywhere now.
    cursorLeftAt_.reset();
    // A failure of the platform ends this run only: when it is nested, the
    // outer run goes on from the message point that started it.
    try {
        Run();
    } catch (const std::exception& e) {
        TellError(e.what());
    } catch (...) {
        TellError("Unknown exception");
    }
}

void PlayLoop::Run() {
    // The run's last move; empty until a search of this run has succeeded.
    std::optional<TRect> foundRect;
    while (PlayTurn(foundRect)) {
    }
}

// One turn; false when the run ends with it.
bool PlayLoop::PlayTurn(std::optional<TRect>& foundRect) {
    const WindowHandle window = desktop_.FindWindowByTitle(GameWindowTitle);
    if (window == 0) {
        Tell(GameMissingText);
        return false;
    }
    // The game window may close between its lookup and its measuring; the
    // run then ends as the next lookup would have ended it.
    const std::optional<TRect> windowRect = desktop_.MeasureWindow(window);
    if (!windowRect) {
        Tell(GameMissingText);
        return false;
    }
    // A minimised game shows no board: the run ends as at any board that is
    // not full, without a capture of its 160 × 28 caption.
    if (desktop_.IsMinimized(window)) {
        return false;
    }
    // A capture waits for the game's thread on Windows: a hung game would
    // hang cornerbot with it.
    switch (desktop_.AskWindow(window)) {
        case TAnswer::Answered:
            break;
        case TAnswer::NoAnswer:
            Stop(NoAnswerText);
            return false;
        case TAnswer::Gone:
            Tell(GameMissingText);
            return false;
    }
    // The surface takes the window's size of this turn, so a first capture
    // of a small window does not spoil every later run, and a window that
    // has grown is captured whole, up to the largest surface.
    const int width = std::min(windowRect->Right - windowRect->Left, MaxCaptureSide);
    const int height = std::min(windowRect->Bottom - windowRect->Top, MaxCaptureSide);
    mainWindow_.SetPictureSize(width, height);
    const std::optional<TSurfaceView> capture = desktop_.CaptureWindow(window, width, height);
    if (!capture) {
        Tell(GameMissingText);
        return false;
    }
    latestCapture_ = *capture;
    mainWindow_.RepaintPicture();

    mainWindow_.DispatchMessages();
    if (stopping_) {
        return false;
    }
    // A run nested in the message point above may have captured since: the
    // board is read from the surface as the latest capture left it.
    ReadBoard(latestCapture_, board_);
    if (BoardHasEmptyCell(board_)) {
        // Where another window lies over the game, the screen copy shows it
        // (or black) instead of the tiles: say so rather than end silently.
        if (EmptyCellCovered(window, *windowRect)) {
            Stop(GameCoveredText);
        }
        return false;
    }
    if (const std::optional<TRect> found = FindRectangle(board_)) {
        foundRect = found;
    } else {
        Tell(NoMoveText);
        // With no earlier move in this run there is nothing to play again;
        // a run nested in the box's own message loop may have stopped play.
        if (!foundRect || stopping_) {
            return false;
        }
    }
    if (!MouseLeftAlone()) {
        return false;
    }
    mainWindow_.AppendLogLine(LogLineOf(*foundRect));
    if (!PlayMove(window, *foundRect, *windowRect)) {
        return false;
    }

    mainWindow_.DispatchMessages();
    return !stopping_;
}

// The four clicks with their pauses; false when play stopped before one.
bool PlayLoop::PlayMove(WindowHandle window, const TRect& foundRect, const TRect& windowRect) {
    struct Corner {
        int column;
        int row;
        std::uint32_t pause;
    };
    const Corner corners[] = {
        {foundRect.Left, foundRect.Top, CornerPause},
        {foundRect.Right, foundRect.Top, CornerPause},
        {foundRect.Left, foundRect.Bottom, CornerPause},
        {foundRect.Right, foundRect.Bottom, MovePause},
    };
    for (const Corner& corner : corners) {
        const TPoint point = CellToScreen(corner.column, corner.row, windowRect);
        if (!MouseLeftAlone() || !GameTakesClickAt(window, windowRect, point)) {
            return false;
        }
        ClickAt(desktop_, point.x, point.y);
        // Read back: the system clamps a point beyond the screen's edge, and
        // that is where the cursor stays.
        cursorLeftAt_ = desktop_.CursorPosition().value_or(point);
        desktop_.Pause(corner.pause);
    }
    return true;
}

// False, after stopping play, when the cursor is no longer where cornerbot
// left it: the user has taken the mouse back.
bool PlayLoop::MouseLeftAlone() {
    if (!cursorLeftAt_) {
        return true;
    }
    const std::optional<TPoint> cursor = desktop_.CursorPosition();
    if (!cursor || std::abs(cursor->x - cursorLeftAt_->x) > CursorSlack ||
        std::abs(cursor->y - cursorLeftAt_->y) > CursorSlack) {
        Stop(MouseMovedText);
        return false;
    }
    return true;
}

// False, after stopping play, unless a click at point lands on the game
// window where this turn measured it.
bool PlayLoop::GameTakesClickAt(WindowHandle window, const TRect& windowRect, TPoint point) {
    const std::optional<TRect> now = desktop_.MeasureWindow(window);
    if (!now) {
        Stop(GameMissingText);
        return false;
    }
    if (*now != windowRect) {
        Stop(GameMovedText);
        return false;
    }
    if (desktop_.WindowAt(point) != window) {
        Stop(GameCoveredText);
        return false;
    }
    return true;
}

// Whether a cell that read as no tile has its sample point, on the screen and
// inside the game window, under another window.
bool PlayLoop::EmptyCellCovered(WindowHandle window, const TRect& windowRect) {
    for (int row = 1; row <= BoardSize; ++row) {
        for (int column = 1; column <= BoardSize; ++column) {
            if (CellAt(board_, column, row) != 0) {
                continue;
            }
            const TPoint point = CellToScreen(column, row, windowRect);
            if (!Contains(windowRect, point)) {
                continue;
            }
            const WindowHandle there = desktop_.WindowAt(point);
            if (there != 0 && there != window) {
                return true;
            }
        }
    }
    return false;
}

// Ends every run under way. Presses of "Go" made until the message has been
// closed are the user's from before they knew play had stopped: they are
// dropped, those waiting in the queue here and those arriving meanwhile
// when they reach Play.
void PlayLoop::Stop(std::string_view text) {
    stopping_ = true;
    Tell(text);
    mainWindow_.DropWaitingPresses();
}

// Once the user has asked to close the main window, the run's message boxes
// and the error box close by themselves: nobody is left to press their OK,
// and the program must get to its end. The run itself goes on until it ends
// by its own rules; the front end ends the program when the outermost run has
// returned. The user may have closed a box with the mouse: the cursor is
// no longer where cornerbot left it.
void PlayLoop::Tell(std::string_view text) {
    if (!mainWindow_.CloseRequested()) {
        mainWindow_.ShowMessage(text);
        cursorLeftAt_.reset();
    }
}

void PlayLoop::TellError(std::string_view text) {
    if (!mainWindow_.CloseRequested()) {
        mainWindow_.ShowError(text);
        cursorLeftAt_.reset();
    }
}

}  // namespace cornerbot

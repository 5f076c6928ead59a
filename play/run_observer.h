// What a run saw and did, step by step, for whoever keeps an account of it
// (the record of the last run). Watching changes nothing of what a run does.
#pragma once

#include <optional>

#include "play/desktop.h"
#include "play/run_end.h"
#include "vision/board.h"
#include "vision/rect.h"

namespace cornerbot {

// What a turn's look at the game found. Each field is empty when the turn
// ended before it got that far.
struct GameSeen {
    WindowHandle window = 0;  // 0: no game window
    std::optional<TRect> windowRect;
    bool minimized = false;
    std::optional<TAnswer> answer;
    // The capture's width and height, and the way that gave its picture;
    // nullopt when the system did not capture it.
    int captureWidth = 0;
    int captureHeight = 0;
    std::optional<CaptureWay> capturedBy;
    // How many windows have the game's title; the lookup found the front one.
    int windowsWithTitle = 0;
};

// A click of a move: its screen point, the top-level window found there (0
// when the click was refused before that was asked), whether it was made,
// and whether the game window had moved when measured right after it.
// A click that is made is told once the system has taken it; one the system
// refuses is not told, and the run's end says why.
struct ClickSeen {
    TPoint point;
    WindowHandle windowThere = 0;
    bool made = false;
    bool gameMovedDuring = false;
};

class RunObserver {
public:
    virtual ~RunObserver() = default;

    // depth: 1 for a run that "Go" started with no run under way, 2 for one
    // nested in it, and so on.
    virtual void RunBegan(int depth) = 0;
    virtual void TurnBegan(int depth) = 0;
    virtual void GameLookedAt(const GameSeen& game) = 0;
    // The outermost run reads and clicks the board at boardOffset from its
    // usual place from now on, it and the runs nested in it: told once a run
    // that "Go" started with no run under way, at its first look.
    virtual void BoardPlaced(TPoint boardOffset) = 0;
    // The board read after the turn's first message point, from the latest
    // capture, and the colours it was read from.
    virtual void BoardRead(const BoardColors& colors, const TBoard& board) = 0;
    // The search's result (none when it found no rectangle) and the move
    // the turn plays: the found one, or the run's last move played again.
    virtual void MoveChosen(const std::optional<TRect>& found, const std::optional<TRect>& played) = 0;
    virtual void ClickChecked(const ClickSeen& click) = 0;
    virtual void RunEnded(int depth, const RunEnd& end) = 0;
};

// Watches nothing: the observer of a play loop that nobody watches.
class NullObserver final : public RunObserver {
public:
    void RunBegan(int) override {}
    void TurnBegan(int) override {}
    void GameLookedAt(const GameSeen&) override {}
    void BoardPlaced(TPoint) override {}
    void BoardRead(const BoardColors&, const TBoard&) override {}
    void MoveChosen(const std::optional<TRect>&, const std::optional<TRect>&) override {}
    void ClickChecked(const ClickSeen&) override {}
    void RunEnded(int, const RunEnd&) override {}
};

}  // namespace cornerbot

// How a run ended, and what it found there: the one value that the message
// shown to the user, the tests and the record of a run all read.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "play/desktop.h"
#include "vision/board.h"
#include "vision/rect.h"

namespace cornerbot {

enum class RunEndKind {
    // The lookup found no game window, or the window went before the turn
    // had measured, asked or captured it.
    GameMissing,
    // The system could not capture a game window that is still there: this
    // run ends, as at a missing game.
    CaptureFailed,
    // The game window went between a move's clicks: play stops.
    GameClosedBeforeClick,
    // A minimised game shows no board: the run ends quietly.
    Minimized,
    // The game's thread did not answer within the wait: play stops.
    NotAnswering,
    // A cell reads as no tile kind: the game is over, or shows something
    // other than a board. The run ends quietly.
    BoardNotFull,
    // Another window lies over a cell's sample point or a click point: play
    // stops.
    Covered,
    // The search found no rectangle, and the run has no earlier move to play
    // again.
    NoMove,
    // The cursor is no longer where cornerbot left it: play stops.
    MouseMoved,
    // The game window moved or changed size during a move: play stops.
    GameMoved,
    // Another run under way stopped play, or a run nested at this run's
    // message point did: this run ends quietly, the other showed why.
    StoppedByOtherRun,
    // The platform threw: the run ends in the error box, and only this run.
    PlatformError,
    // Two turns in a row read the board the turn before them had read and
    // played a move on: the moves had no effect (a frozen game, or a board
    // with no move whose last move is played again and again). Play stops.
    BoardUnchanged,
    // A cell's sample point lies on no monitor: what the capture shows
    // there, and where a click would go, is not the game. Play stops.
    OffScreen,
};

struct Cell {
    int column = 0;
    int row = 0;
    friend bool operator==(const Cell&, const Cell&) = default;
};

struct RunEnd {
    RunEndKind kind = RunEndKind::GameMissing;
    // BoardNotFull: the first cell, row by row, that reads as no tile kind,
    // and its colour. Covered, when the capture showed the cover: the cell
    // whose sample point lies under it.
    std::optional<Cell> cell;
    TColor color = InvalidColor;
    // OffScreen: the first cell, row by row, whose sample point lies on no
    // monitor, and that point.
    // Covered: the point another window lies over, and that window.
    // GameClosedBeforeClick, GameMoved, MouseMoved: the click that was not
    // made.
    std::optional<TPoint> point;
    WindowHandle windowThere = 0;
    // GameMoved: the game window's outer rectangle now, and where the turn
    // measured it.
    std::optional<TRect> windowNow;
    std::optional<TRect> windowMeasured;
    // MouseMoved: where the cursor is (none when it cannot be read) and
    // where cornerbot left it.
    std::optional<TPoint> cursor;
    std::optional<TPoint> cursorLeftAt;
    // PlatformError: the exception's text, UTF-8.
    std::string error;

    friend bool operator==(const RunEnd&, const RunEnd&) = default;
};

// Whether this end stops play: every run under way ends, and the presses of
// "Go" made until its message has been closed are dropped.
bool StopsPlay(RunEndKind kind);

// The message the user sees at this end (UTF-8), empty for a quiet one. A
// platform error's text goes into the error box instead.
std::string_view MessageOf(RunEndKind kind);

// A short English name, as the record of a run and failing tests print it:
// "board not full", "covered".
std::string_view NameOf(RunEndKind kind);

}  // namespace cornerbot

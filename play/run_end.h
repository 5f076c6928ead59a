// How a run ended, and what it found there: the one value that the message
// shown to the user, the tests and the record of a run all read.
//
// Each kind of end is one type below: its facts (its name in the record, its
// message, whether it stops play) and the details it carries, which no other
// kind's details can stand in for.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "play/desktop.h"
#include "vision/board.h"
#include "vision/rect.h"

namespace cornerbot {

enum class RunEndKind {
    GameMissing,
    CaptureFailed,
    GameClosedBeforeClick,
    Minimized,
    NotAnswering,
    BoardNotFull,
    Covered,
    NoMove,
    MouseMoved,
    GameMoved,
    StoppedByOtherRun,
    PlatformError,
    BoardUnchanged,
    OffScreen,
    NoBoardNear,
    CursorHeldAway,
    ScaledOtherwise,
    HigherRights,
    GameMovedDuringClick,
};

// What every end of one kind shares.
struct RunEndFacts {
    RunEndKind kind;
    // A short English name, as the record of a run and failing tests print
    // it: "board not full", "covered".
    std::string_view name;
    // The message the user sees (UTF-8), empty for a quiet end. A platform
    // error's text goes into the error box instead.
    std::string_view message;
    // Every run under way ends, and the presses of "Go" made until its
    // message has been closed are dropped.
    bool stopsPlay;
};

// The kinds of end, each with its facts and its details.
namespace ended {

// The lookup found no game window, or the window went before the turn had
// measured, asked or captured it.
struct GameMissing {
    static constexpr RunEndFacts Facts{RunEndKind::GameMissing, "game missing", "没有找到Flash，请启动",
                                       false};
    friend bool operator==(const GameMissing&, const GameMissing&) = default;
};

// The system could not capture a game window that is still there: this run
// ends, as at a missing game.
struct CaptureFailed {
    static constexpr RunEndFacts Facts{RunEndKind::CaptureFailed, "capture failed", "无法截取Flash窗口",
                                       false};
    friend bool operator==(const CaptureFailed&, const CaptureFailed&) = default;
};

// The game window went between a move's clicks: play stops.
struct GameClosedBeforeClick {
    static constexpr RunEndFacts Facts{RunEndKind::GameClosedBeforeClick, "game closed before a click",
                                       "没有找到Flash，请启动", true};
    TPoint click;  // the click that was not made
    friend bool operator==(const GameClosedBeforeClick&, const GameClosedBeforeClick&) = default;
};

// A minimised game shows no board: the run ends quietly.
struct Minimized {
    static constexpr RunEndFacts Facts{RunEndKind::Minimized, "minimised", "", false};
    friend bool operator==(const Minimized&, const Minimized&) = default;
};

// The game's thread did not answer within the wait: play stops.
struct NotAnswering {
    static constexpr RunEndFacts Facts{RunEndKind::NotAnswering, "not answering", "Flash没有响应，已停止",
                                       true};
    friend bool operator==(const NotAnswering&, const NotAnswering&) = default;
};

// A cell reads as no tile kind: the game is over, or shows something other
// than a board. The run ends quietly.
struct BoardNotFull {
    static constexpr RunEndFacts Facts{RunEndKind::BoardNotFull, "board not full", "", false};
    // The first such cell, row by row, and its colour.
    Cell cell;
    TColor color = InvalidColor;
    friend bool operator==(const BoardNotFull&, const BoardNotFull&) = default;
};

// Another window lies over a cell's sample point or a click point: play
// stops.
struct Covered {
    static constexpr RunEndFacts Facts{RunEndKind::Covered, "covered", "Flash窗口被遮挡，已停止", true};
    // The point, the window there (0: none) and, when the capture showed
    // the cover, the cell whose sample point lies under it.
    TPoint point{};
    WindowHandle windowThere = 0;
    std::optional<Cell> cell;
    friend bool operator==(const Covered&, const Covered&) = default;
};

// The search found no rectangle, and the run has no earlier move to play
// again. "找不到！" was shown when the search failed, before the run knew it
// had no move to play again.
struct NoMove {
    static constexpr RunEndFacts Facts{RunEndKind::NoMove, "no move", "", false};
    friend bool operator==(const NoMove&, const NoMove&) = default;
};

// The cursor is no longer where cornerbot left it: play stops.
struct MouseMoved {
    static constexpr RunEndFacts Facts{RunEndKind::MouseMoved, "mouse moved", "鼠标被移动，已停止", true};
    // The click that was not made (none before a move's first), where the
    // cursor is (none when it cannot be read) and where cornerbot left it.
    std::optional<TPoint> click;
    std::optional<TPoint> cursor;
    TPoint cursorLeftAt;
    friend bool operator==(const MouseMoved&, const MouseMoved&) = default;
};

// The game window moved or changed size during a move: play stops.
struct GameMoved {
    static constexpr RunEndFacts Facts{RunEndKind::GameMoved, "game moved", "Flash窗口已移动，已停止", true};
    // The click that was not made, the game window's outer rectangle now and
    // where the turn measured it.
    TPoint click;
    TRect windowNow;
    TRect windowMeasured;
    friend bool operator==(const GameMoved&, const GameMoved&) = default;
};

// Another run under way stopped play, or a run nested at this run's message
// point did: this run ends quietly, the other showed why.
struct StoppedByOtherRun {
    static constexpr RunEndFacts Facts{RunEndKind::StoppedByOtherRun, "stopped by another run", "", false};
    friend bool operator==(const StoppedByOtherRun&, const StoppedByOtherRun&) = default;
};

// The platform threw: the run ends in the error box, and only this run.
struct PlatformError {
    static constexpr RunEndFacts Facts{RunEndKind::PlatformError, "platform error", "", false};
    std::string error;  // the exception's text, UTF-8
    friend bool operator==(const PlatformError&, const PlatformError&) = default;
};

// Two turns in a row read the board the turn before them had read and played
// a move on: the moves had no effect (a frozen game, or a board with no move
// whose last move is played again and again). Play stops.
struct BoardUnchanged {
    static constexpr RunEndFacts Facts{RunEndKind::BoardUnchanged, "board unchanged", "棋盘没有变化，已停止",
                                       true};
    friend bool operator==(const BoardUnchanged&, const BoardUnchanged&) = default;
};

// A cell's sample point lies on no monitor: what the capture shows there,
// and where a click would go, is not the game. Play stops.
struct OffScreen {
    static constexpr RunEndFacts Facts{RunEndKind::OffScreen, "off the screen", "Flash窗口不在屏幕内，已停止",
                                       true};
    // The first such cell, row by row, and its sample point; or, when no
    // board was found near the usual place, a point of the game's client
    // area where it may lie, off the screen, with no cell.
    std::optional<Cell> cell;
    TPoint point{};
    friend bool operator==(const OffScreen&, const OffScreen&) = default;
};

// Why the board was not found near its usual place.
enum class NearSearch {
    NoneHolds,    // no offset within reach reads as the board
    NotOneBlock,  // the offsets that do lie apart
    Elsewhere,    // the next capture did not show the board where the first did
};

// At a run's first look the usual sample points read no full board, and no
// board lies near them: the game is over or shows something other than a
// board, or the game window's frame puts its board farther from the usual
// place than cornerbot looks. The run ends quietly, as at a board not full.
struct NoBoardNear {
    static constexpr RunEndFacts Facts{RunEndKind::NoBoardNear, "no board near the usual place", "", false};
    // The first cell, row by row, that reads as no tile at the usual place,
    // and its colour.
    Cell cell;
    TColor color = InvalidColor;
    NearSearch search = NearSearch::NoneHolds;
    // Elsewhere: the board's offset from its usual place as the first look
    // found it.
    TPoint foundAt{};
    friend bool operator==(const NoBoardNear&, const NoBoardNear&) = default;
};

// The cursor, moved to a click point, is not there: a program holds it
// elsewhere (a confining rectangle), and a press would land where it is.
// Play stops with no press made.
struct CursorHeldAway {
    static constexpr RunEndFacts Facts{RunEndKind::CursorHeldAway, "cursor held away",
                                       "鼠标无法移到点击处，已停止", true};
    // The click that was not made, and where the cursor is (none when it
    // cannot be read).
    TPoint click;
    std::optional<TPoint> cursor;
    friend bool operator==(const CursorHeldAway&, const CursorHeldAway&) = default;
};

// On a scaled monitor the system scales the game's window otherwise than
// cornerbot's coordinates (a compatibility setting of one of them): the
// clicks would land cells away from where the board was read. Play stops at
// the run's first turn.
struct ScaledOtherwise {
    static constexpr RunEndFacts Facts{RunEndKind::ScaledOtherwise, "game scaled otherwise",
                                       "Flash窗口的缩放与cornerbot不同，已停止", true};
    TScaling scaling;
    friend bool operator==(const ScaledOtherwise&, const ScaledOtherwise&) = default;
};

// The game runs with higher rights than cornerbot (as administrator, say):
// the system would drop every click. Play stops at the run's first turn.
struct HigherRights {
    static constexpr RunEndFacts Facts{RunEndKind::HigherRights, "game has higher rights",
                                       "Flash的权限比cornerbot高，请用同样的方式启动两者，已停止", true};
    TRights rights;
    friend bool operator==(const HigherRights&, const HigherRights&) = default;
};

// The game window had moved when it was measured again right after a click:
// the click may have landed elsewhere, on another cell or beside the board,
// and where the window was at the press is not known. Play stops, as when
// it moved before a click.
struct GameMovedDuringClick {
    static constexpr RunEndFacts Facts{RunEndKind::GameMovedDuringClick, "game moved during a click",
                                       "Flash窗口已移动，已停止", true};
    // The click that was made, the game window's outer rectangle right after
    // it and where the turn measured it.
    TPoint click;
    TRect windowNow;
    TRect windowMeasured;
    friend bool operator==(const GameMovedDuringClick&, const GameMovedDuringClick&) = default;
};

}  // namespace ended

// One alternative per kind, in the order of RunEndKind.
using RunEndDetails = std::variant<ended::GameMissing,
                                   ended::CaptureFailed,
                                   ended::GameClosedBeforeClick,
                                   ended::Minimized,
                                   ended::NotAnswering,
                                   ended::BoardNotFull,
                                   ended::Covered,
                                   ended::NoMove,
                                   ended::MouseMoved,
                                   ended::GameMoved,
                                   ended::StoppedByOtherRun,
                                   ended::PlatformError,
                                   ended::BoardUnchanged,
                                   ended::OffScreen,
                                   ended::NoBoardNear,
                                   ended::CursorHeldAway,
                                   ended::ScaledOtherwise,
                                   ended::HigherRights,
                                   ended::GameMovedDuringClick>;

// The facts of every kind, indexed by RunEndKind.
inline constexpr auto RunEndTable = []<std::size_t... I>(std::index_sequence<I...>) {
    return std::array<RunEndFacts, sizeof...(I)>{std::variant_alternative_t<I, RunEndDetails>::Facts...};
}
(std::make_index_sequence<std::variant_size_v<RunEndDetails>>{});

static_assert(
    [] {
        for (std::size_t i = 0; i < RunEndTable.size(); ++i) {
            if (static_cast<std::size_t>(RunEndTable[i].kind) != i) {
                return false;
            }
        }
        return true;
    }(),
    "each kind's details stand at its place in RunEndKind");
static_assert(
    [] {
        for (const RunEndFacts& facts : RunEndTable) {
            if (facts.stopsPlay && facts.message.empty()) {
                return false;
            }
        }
        return true;
    }(),
    "a stop says why in its message");

const RunEndFacts& FactsOf(RunEndKind kind);

struct RunEnd {
    RunEndDetails details;

    RunEndKind Kind() const { return static_cast<RunEndKind>(details.index()); }
    const RunEndFacts& Facts() const { return FactsOf(Kind()); }
    // The details of this end when it is of kind Details, else nullptr.
    template <typename Details>
    const Details* As() const {
        return std::get_if<Details>(&details);
    }
    // The cell where the run ended, when its kind names one.
    std::optional<Cell> CellOfEnd() const;

    friend bool operator==(const RunEnd&, const RunEnd&) = default;
};

}  // namespace cornerbot

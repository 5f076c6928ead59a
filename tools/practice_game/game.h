// The practice game's rules.
//
// A click on a tile selects it, or deselects it when it was selected; a click
// off the board drops the whole selection. The fourth selected tile settles
// the selection at once, so no more than three tiles stay selected between
// clicks and a fifth is never selected:
//   - when the four are the corners of a rectangle and share a kind (in
//     whatever order they were clicked), the move clears the rectangle: every
//     cell inside it, corners and edges included, gets a new tile, and the
//     score grows by the number of cells it covers;
//   - otherwise nothing changes but the selection, which is dropped, so the
//     next four clicks start afresh (cornerbot plays each turn's four corners
//     from an empty selection).
// After the move limit's last move the board is gone and clicks do nothing.
//
// Tiles are dealt by a TileGenerator: the first 100 row by row from the top
// left, then each move's new tiles row by row within its rectangle.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "tools/practice_game/cells.h"
#include "tools/practice_game/tiles.h"
#include "vision/rect.h"

namespace cornerbot::practice {

enum class ClickOutcome {
    Selected,
    Deselected,
    Moved,       // the fourth corner of a rectangle of one kind
    Mismatched,  // a fourth tile that makes no such rectangle: the selection is dropped
    Dropped,     // a click off the board: the selection is dropped
    Ignored,     // the game is over
};

struct TClickResult {
    ClickOutcome Outcome = ClickOutcome::Ignored;
    TRect Move{};  // the cell rectangle cleared, when Outcome is Moved
};

// The cell rectangle (Left and Right columns, Top and Bottom rows) whose four
// corners are these cells in any order, or nullopt when they are not the four
// distinct corners of one.
std::optional<TRect> RectangleOfCorners(const std::array<TCell, 4>& cells);

// Cells covered by a cell rectangle: the score of its move.
int AreaOf(const TRect& move);

class Game {
public:
    // A board dealt from seed, or, with kinds, a board of those kinds whose
    // shades come from seed. Without a move limit the game never ends; a limit
    // of 0 makes a game that is over from the start.
    Game(std::uint64_t seed, const std::optional<TKinds>& kinds, std::optional<int> moveLimit);

    // A click on cell, or off the board when cell is nullopt.
    TClickResult Click(std::optional<TCell> cell);

    const TTile& TileAt(TCell cell) const { return tiles_[IndexOf(cell.Row)][IndexOf(cell.Column)]; }
    bool IsSelected(TCell cell) const;
    // The selected cells in the order they were clicked.
    const std::vector<TCell>& Selection() const { return selection_; }

    int Score() const { return score_; }
    int Moves() const { return moves_; }
    std::optional<int> MoveLimit() const { return moveLimit_; }
    bool IsOver() const { return moveLimit_ && moves_ >= *moveLimit_; }

private:
    void SetTile(TCell cell, const TTile& tile) { tiles_[IndexOf(cell.Row)][IndexOf(cell.Column)] = tile; }
    TClickResult SettleSelection();

    TileGenerator generator_;
    std::array<std::array<TTile, BoardSide>, BoardSide> tiles_{};
    std::vector<TCell> selection_;
    int score_ = 0;
    int moves_ = 0;
    std::optional<int> moveLimit_;
};

}  // namespace cornerbot::practice

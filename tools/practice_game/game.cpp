#include "tools/practice_game/game.h"

#include <algorithm>

namespace cornerbot::practice {

std::optional<TRect> RectangleOfCorners(const std::array<TCell, 4>& cells) {
    const auto [left, right] =
        std::minmax({cells[0].Column, cells[1].Column, cells[2].Column, cells[3].Column});
    const auto [top, bottom] = std::minmax({cells[0].Row, cells[1].Row, cells[2].Row, cells[3].Row});
    if (left == right || top == bottom) {
        return std::nullopt;
    }
    for (const TCell corner :
         {TCell{left, top}, TCell{right, top}, TCell{left, bottom}, TCell{right, bottom}}) {
        if (std::find(cells.begin(), cells.end(), corner) == cells.end()) {
            return std::nullopt;
        }
    }
    return TRect{left, top, right, bottom};
}

int AreaOf(const TRect& move) {
    return (move.Right - move.Left + 1) * (move.Bottom - move.Top + 1);
}

Game::Game(std::uint64_t seed, const std::optional<TKinds>& kinds, std::optional<int> moveLimit)
    : generator_(seed), moveLimit_(moveLimit) {
    for (int row = 1; row <= BoardSide; ++row) {
        for (int column = 1; column <= BoardSide; ++column) {
            SetTile({column, row},
                    kinds ? generator_.NextOfKind(KindAt(*kinds, {column, row})) : generator_.Next());
        }
    }
    selection_.reserve(4);
}

bool Game::IsSelected(TCell cell) const {
    return std::find(selection_.begin(), selection_.end(), cell) != selection_.end();
}

TClickResult Game::Click(std::optional<TCell> cell) {
    if (IsOver()) {
        return {};
    }
    if (!cell) {
        selection_.clear();
        return {ClickOutcome::Dropped};
    }
    const auto selected = std::find(selection_.begin(), selection_.end(), *cell);
    if (selected != selection_.end()) {
        selection_.erase(selected);
        return {ClickOutcome::Deselected};
    }
    selection_.push_back(*cell);
    if (selection_.size() < 4) {
        return {ClickOutcome::Selected};
    }
    return SettleSelection();
}

TClickResult Game::SettleSelection() {
    const std::array<TCell, 4> corners{selection_[0], selection_[1], selection_[2], selection_[3]};
    selection_.clear();
    const std::optional<TRect> move = RectangleOfCorners(corners);
    const TTileKind kind = TileAt(corners[0]).Kind;
    const bool sameKind = std::all_of(corners.begin(), corners.end(),
                                      [&](TCell corner) { return TileAt(corner).Kind == kind; });
    if (!move || !sameKind) {
        return {ClickOutcome::Mismatched};
    }
    for (int row = move->Top; row <= move->Bottom; ++row) {
        for (int column = move->Left; column <= move->Right; ++column) {
            SetTile({column, row}, generator_.Next());
        }
    }
    score_ += AreaOf(*move);
    ++moves_;
    return {ClickOutcome::Moved, *move};
}

}  // namespace cornerbot::practice

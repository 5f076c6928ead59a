// Test helper: boards of known kinds, and finding a move on a game's board.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "tools/practice_game/cells.h"
#include "tools/practice_game/game.h"
#include "vision/hue.h"
#include "vision/rect.h"

namespace cornerbot::practice {

// Kinds run along the diagonals, 1 to 4 over and over: four cells share a
// kind when their columns and rows differ by multiples of four.
inline TKinds DiagonalKinds() {
    TKinds kinds{};
    for (int row = 1; row <= BoardSide; ++row) {
        for (int column = 1; column <= BoardSide; ++column) {
            KindAt(kinds, {column, row}) = static_cast<TTileKind>((column + row) % 4 + 1);
        }
    }
    return kinds;
}

// Corners of one kind on the diagonal board: columns 2 and 6, rows 3 and 7.
inline constexpr TRect DiagonalMove{2, 3, 6, 7};
inline constexpr std::array<TCell, 4> DiagonalMoveCorners{TCell{2, 3}, TCell{6, 3}, TCell{2, 7}, TCell{6, 7}};

inline TKinds UniformKinds(TTileKind kind) {
    TKinds kinds{};
    for (auto& row : kinds) {
        row.fill(kind);
    }
    return kinds;
}

// The kinds as a board file holds them.
inline std::string BoardText(const TKinds& kinds) {
    std::string text;
    for (const auto& row : kinds) {
        for (const TTileKind kind : row) {
            text += static_cast<char>('0' + kind);
        }
        text += '\n';
    }
    return text;
}

inline TKinds KindsOf(const Game& game) {
    TKinds kinds{};
    for (int row = 1; row <= BoardSide; ++row) {
        for (int column = 1; column <= BoardSide; ++column) {
            KindAt(kinds, {column, row}) = game.TileAt({column, row}).Kind;
        }
    }
    return kinds;
}

// The corners (top left, top right, bottom left, bottom right) of the first
// rectangle of one kind on the game's board, row by row from the top left.
inline std::optional<std::array<TCell, 4>> FindAnyMove(const Game& game) {
    for (int top = 1; top < BoardSide; ++top) {
        for (int left = 1; left < BoardSide; ++left) {
            const TTileKind kind = game.TileAt({left, top}).Kind;
            for (int bottom = top + 1; bottom <= BoardSide; ++bottom) {
                for (int right = left + 1; right <= BoardSide; ++right) {
                    if (game.TileAt({right, top}).Kind == kind && game.TileAt({left, bottom}).Kind == kind &&
                        game.TileAt({right, bottom}).Kind == kind) {
                        return std::array<TCell, 4>{TCell{left, top}, TCell{right, top}, TCell{left, bottom},
                                                    TCell{right, bottom}};
                    }
                }
            }
        }
    }
    return std::nullopt;
}

}  // namespace cornerbot::practice

#include "tools/practice_game/game_log.h"

#include <initializer_list>

#include "tools/practice_game/layout.h"

namespace cornerbot::practice {

namespace {

// The line's words, one space between neighbours.
std::string LineOf(std::initializer_list<std::string> words) {
    std::string line;
    for (const std::string& word : words) {
        if (!line.empty()) {
            line += ' ';
        }
        line += word;
    }
    return line;
}

}  // namespace

std::string ClickLine(int screenX, int screenY, std::optional<TCell> cell, std::uint32_t atMs) {
    const std::string at = LineOf({"at", std::to_string(atMs), "ms"});
    if (!cell) {
        return LineOf({"click", std::to_string(screenX), std::to_string(screenY), "off", at});
    }
    return LineOf({"click", std::to_string(screenX), std::to_string(screenY), std::to_string(cell->Column),
                   std::to_string(cell->Row), at});
}

std::string RightClickLine(int screenX, int screenY, std::uint32_t atMs) {
    return LineOf(
        {"right click", std::to_string(screenX), std::to_string(screenY), "at", std::to_string(atMs), "ms"});
}

std::string MoveLine(const TRect& move, int score) {
    return LineOf({"move", std::to_string(move.Left), std::to_string(move.Top), std::to_string(move.Right),
                   std::to_string(move.Bottom), "score", std::to_string(score)});
}

std::string OverLine(int score) {
    return LineOf({"over", "score", std::to_string(score)});
}

std::vector<std::string> PlayClick(Game& game,
                                   int screenX,
                                   int screenY,
                                   int clientX,
                                   int clientY,
                                   std::uint32_t atMs) {
    const std::optional<TCell> cell = game.IsOver() ? std::nullopt : CellAtClientPoint(clientX, clientY);
    std::vector<std::string> lines{ClickLine(screenX, screenY, cell, atMs)};
    const TClickResult result = game.Click(cell);
    if (result.Outcome == ClickOutcome::Moved) {
        lines.push_back(MoveLine(result.Move, game.Score()));
        if (game.IsOver()) {
            lines.push_back(OverLine(game.Score()));
        }
    }
    return lines;
}

}  // namespace cornerbot::practice

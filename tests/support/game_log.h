// The practice game's log as the end-to-end tests read it: the clicks that
// reached the game, where they landed, and the moves they made. The log is
// the witness of what arrived, whatever cornerbot says it did.
#pragma once

#include <cstddef>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/expected.h"

namespace cornerbot::test {

struct Point {
    int x, y;
    friend bool operator==(const Point&, const Point&) = default;
};

struct GameClick {
    Point screen;
    int column = 0;  // 0: off the board
    int row = 0;
    // When the system queued it, in ms from the game window's opening.
    long long atMs = 0;
};

struct GameMove {
    std::string rect;  // "L T R B", as cornerbot logs it
    // How many clicks the log held when the move was made.
    std::size_t clicksBefore = 0;
};

struct GameLog {
    std::vector<GameClick> clicks;
    // The right clicks, where they were made on the screen.
    std::vector<Point> rightClicks;
    std::vector<GameMove> moves;
    bool over = false;
};

inline GameLog ParseGameLog(const std::vector<std::string>& lines) {
    GameLog log;
    for (const std::string& line : lines) {
        std::istringstream fields(line);
        std::string kind;
        fields >> kind;
        if (kind == "click") {
            GameClick click;
            std::string column;
            fields >> click.screen.x >> click.screen.y >> column;
            if (column != "off") {
                click.column = std::stoi(column);
                fields >> click.row;
            }
            std::string at;
            fields >> at >> click.atMs;
            log.clicks.push_back(click);
        } else if (kind == "right") {
            std::string click;
            Point at;
            fields >> click >> at.x >> at.y;
            log.rightClicks.push_back(at);
        } else if (kind == "move") {
            int left = 0;
            int top = 0;
            int right = 0;
            int bottom = 0;
            fields >> left >> top >> right >> bottom;
            log.moves.push_back({std::to_string(left) + " " + std::to_string(top) + " " +
                                     std::to_string(right) + " " + std::to_string(bottom),
                                 log.clicks.size()});
        } else if (kind == "over") {
            log.over = true;
        }
    }
    return log;
}

// The log line without the time of its click, for a test that knows
// where the clicks land but not when.
inline std::string WithoutTime(const std::string& line) {
    const std::size_t at = line.rfind(" at ");
    if ((line.rfind("click ", 0) != 0 && line.rfind("right click ", 0) != 0) || at == std::string::npos) {
        return line;
    }
    return line.substr(0, at);
}

inline std::vector<std::string> WithoutTimes(std::vector<std::string> lines) {
    for (std::string& line : lines) {
        line = WithoutTime(line);
    }
    return lines;
}

// The corner cell of move ("L T R B", as cornerbot logs it) that its
// index-th click (from 0) aims at, as (column, row): left top, right top,
// left bottom, right bottom.
inline Point CornerOf(const std::wstring& move, std::size_t index) {
    int left = 0, top = 0, right = 0, bottom = 0;
    std::wistringstream(move) >> left >> top >> right >> bottom;
    return {index % 2 == 0 ? left : right, index < 2 ? top : bottom};
}

// The screen point of cell (column, row) of a game window whose outer
// top-left corner is at origin.
inline Point CellPoint(Point origin, int column, int row) {
    return {origin.x + expected::FirstSampleX + expected::CellPitchPx * (column - 1),
            origin.y + expected::FirstSampleY + expected::CellPitchPx * (row - 1)};
}

}  // namespace cornerbot::test

// The game's log: what it saw and did, for tests to hold against what
// cornerbot meant to do. One line per event, fields separated by one space:
//
//   click X Y C R at T ms  a left click at the screen point (X, Y) on cell (C, R),
//                          T ms after the game's window opened
//   click X Y off at T ms  a left click that hit no cell: off the board, or once
//                          the game is over
//   right click X Y at T ms
//                          a right click at the screen point (X, Y), which plays
//                          nothing (the Flash player opens its menu)
//   move L T R B score S   a move cleared the cell rectangle of columns L to R and
//                          rows T to B (as cornerbot logs it: "4 6 5 7"); S is the
//                          score after it
//   over score S           that move was the last the move limit allows: the
//                          board is gone; S is the final score
//
// A click that makes a move gives its click line, then the move line, then the
// over line when there is one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/practice_game/cells.h"
#include "tools/practice_game/game.h"
#include "vision/rect.h"

namespace cornerbot::practice {

std::string ClickLine(int screenX, int screenY, std::optional<TCell> cell, std::uint32_t atMs);
std::string RightClickLine(int screenX, int screenY, std::uint32_t atMs);
std::string MoveLine(const TRect& move, int score);
std::string OverLine(int score);

// Plays a left click at the screen point (screenX, screenY), which is the
// point (clientX, clientY) of the window's client area, made atMs ms after
// the window opened, and returns the click's log lines.
std::vector<std::string> PlayClick(Game& game,
                                   int screenX,
                                   int screenY,
                                   int clientX,
                                   int clientY,
                                   std::uint32_t atMs);

}  // namespace cornerbot::practice

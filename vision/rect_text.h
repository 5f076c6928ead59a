// A rectangle as cornerbot writes it, in the log and in the record alike.
#pragma once

#include <string>

#include "vision/rect.h"

namespace cornerbot {

// "Left Top Right Bottom", four decimals separated by spaces: the log line
// of a move, and how the record writes every rectangle, a move's cells and a
// window's screen edges alike.
std::string LogLineOf(const TRect& foundRect);

}  // namespace cornerbot

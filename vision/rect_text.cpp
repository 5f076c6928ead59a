#include "vision/rect_text.h"

namespace cornerbot {

std::string LogLineOf(const TRect& foundRect) {
    return std::to_string(foundRect.Left) + ' ' + std::to_string(foundRect.Top) + ' ' +
           std::to_string(foundRect.Right) + ' ' + std::to_string(foundRect.Bottom);
}

}  // namespace cornerbot

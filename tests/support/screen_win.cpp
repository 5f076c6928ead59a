#include "tests/support/screen_win.h"

namespace cornerbot::test {

RECT WorkArea() {
    RECT area{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    return area;
}

// The right edge rather than the left: cornerbot's main window opens at the
// left, at its stored place, and the Flash player is put beside it.
POINT AtRightEdge(int width, int down) {
    const RECT area = WorkArea();
    return {area.right - width, area.top + down};
}

}  // namespace cornerbot::test

#include "tools/practice_game/layout.h"

namespace cornerbot::practice {

namespace {

// The cell (1 to 10) of a coordinate along one axis, or 0 off the board.
int CellAlong(int coordinate, int firstCentre) {
    const int offset = coordinate - (firstCentre - CellPitch / 2);
    if (offset < 0 || offset >= CellPitch * BoardSide) {
        return 0;
    }
    return offset / CellPitch + 1;
}

}  // namespace

std::optional<TCell> CellAtClientPoint(int x, int y) {
    const int column = CellAlong(x, FirstCentreX);
    const int row = CellAlong(y, FirstCentreY);
    if (column == 0 || row == 0) {
        return std::nullopt;
    }
    return TCell{column, row};
}

TRect TileRectOf(TCell cell) {
    const int left = FirstCentreX + CellPitch * (cell.Column - 1) - TileSize / 2;
    const int top = FirstCentreY + CellPitch * (cell.Row - 1) - TileSize / 2;
    return {left, top, left + TileSize, top + TileSize};
}

}  // namespace cornerbot::practice

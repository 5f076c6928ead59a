#include "vision/board_search.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "vision/kind_cache.h"

namespace cornerbot {

namespace {

// The kind of each pixel of the capture, classified the first time it is
// asked for: most offsets fail at their first point, and those near the
// board read the same pixels again and again.
class CaptureKinds {
public:
    explicit CaptureKinds(const CaptureImage& capture)
        : capture_(capture),
          kinds_(static_cast<std::size_t>(capture.width) * static_cast<std::size_t>(capture.height),
                 Unknown) {}

    bool Inside(TPoint point) const {
        return point.x >= 0 && point.y >= 0 && point.x < capture_.width && point.y < capture_.height;
    }

    // No tile outside the capture.
    TTileKind At(TPoint point) {
        if (!Inside(point)) {
            return 0;
        }
        const std::size_t index =
            static_cast<std::size_t>(point.y) * static_cast<std::size_t>(capture_.width) +
            static_cast<std::size_t>(point.x);
        std::int8_t& kind = kinds_[index];
        if (kind == Unknown) {
            kind = static_cast<std::int8_t>(cache_.KindOf(capture_.pixels[index]));
        }
        return static_cast<TTileKind>(kind);
    }

private:
    static constexpr std::int8_t Unknown = -1;
    const CaptureImage& capture_;
    std::vector<std::int8_t> kinds_;
    TileKindCache cache_;
};

// The cheap tests first: the client area, then each point a tile, then the
// points beyond the edges, and only then the eight points around each.
bool HoldsBoard(CaptureKinds& kinds, const TRect& clientArea, TPoint offset) {
    if (!Contains(clientArea, SamplePoint(1, 1, offset)) ||
        !Contains(clientArea, SamplePoint(BoardSize, BoardSize, offset))) {
        return false;
    }
    for (int row = 1; row <= BoardSize; ++row) {
        for (int column = 1; column <= BoardSize; ++column) {
            if (kinds.At(SamplePoint(column, row, offset)) == 0) {
                return false;
            }
        }
    }
    for (int along = 1; along <= BoardSize; ++along) {
        for (const TPoint beyond :
             {SamplePoint(along, 0, offset), SamplePoint(along, BoardSize + 1, offset),
              SamplePoint(0, along, offset), SamplePoint(BoardSize + 1, along, offset)}) {
            if (kinds.Inside(beyond) && kinds.At(beyond) != 0) {
                return false;
            }
        }
    }
    constexpr int M = TileInsideMargin;
    for (int row = 1; row <= BoardSize; ++row) {
        for (int column = 1; column <= BoardSize; ++column) {
            const TPoint point = SamplePoint(column, row, offset);
            const TTileKind kind = kinds.At(point);
            for (const TPoint near : {TPoint{-M, -M}, TPoint{0, -M}, TPoint{M, -M}, TPoint{-M, 0},
                                      TPoint{M, 0}, TPoint{-M, M}, TPoint{0, M}, TPoint{M, M}}) {
                if (kinds.At({point.x + near.x, point.y + near.y}) != kind) {
                    return false;
                }
            }
        }
    }
    return true;
}

// The middle of low to high, rounded down also below 0.
constexpr int MiddleOf(int low, int high) {
    const int sum = low + high;
    return sum >= 0 ? sum / 2 : -((1 - sum) / 2);
}

}  // namespace

// The offsets that hold make one block when each can be reached from any
// other through neighbours that hold too: tiles with rounded or shaded edges
// make its outline round, never two blocks.
BoardSearchResult FindBoardNear(const CaptureImage& capture, const TRect& clientArea) {
    constexpr int Side = 2 * BoardSearchScan + 1;
    const auto at = [](int dx, int dy) {
        return static_cast<std::size_t>(dy + BoardSearchScan) * Side +
               static_cast<std::size_t>(dx + BoardSearchScan);
    };
    CaptureKinds kinds(capture);
    std::vector<bool> holds(std::size_t{Side} * Side, false);
    int holding = 0;
    TRect range{BoardSearchScan, BoardSearchScan, -BoardSearchScan, -BoardSearchScan};
    for (int dy = -BoardSearchScan; dy <= BoardSearchScan; ++dy) {
        for (int dx = -BoardSearchScan; dx <= BoardSearchScan; ++dx) {
            if (HoldsBoard(kinds, clientArea, {dx, dy})) {
                holds[at(dx, dy)] = true;
                ++holding;
                range = {std::min(range.Left, dx), std::min(range.Top, dy), std::max(range.Right, dx),
                         std::max(range.Bottom, dy)};
            }
        }
    }
    if (holding == 0) {
        return {BoardSearchOutcome::NoneHolds, {}};
    }
    // The block of the first offset that holds, row by row.
    std::vector<TPoint> toVisit;
    for (int dx = range.Left; dx <= range.Right && toVisit.empty(); ++dx) {
        if (holds[at(dx, range.Top)]) {
            toVisit.push_back({dx, range.Top});
            holds[at(dx, range.Top)] = false;
        }
    }
    int inBlock = 0;
    while (!toVisit.empty()) {
        const TPoint offset = toVisit.back();
        toVisit.pop_back();
        ++inBlock;
        for (const TPoint next : {TPoint{offset.x - 1, offset.y}, TPoint{offset.x + 1, offset.y},
                                  TPoint{offset.x, offset.y - 1}, TPoint{offset.x, offset.y + 1}}) {
            if (next.x >= range.Left && next.x <= range.Right && next.y >= range.Top &&
                next.y <= range.Bottom && holds[at(next.x, next.y)]) {
                holds[at(next.x, next.y)] = false;
                toVisit.push_back(next);
            }
        }
    }
    if (inBlock != holding) {
        return {BoardSearchOutcome::NotOneBlock, {}};
    }
    // A block that reaches the last offsets tried is not seen whole. Its
    // middle, before rounding, lies within the reach: a tile of an even
    // width has no middle pixel, and a board the reach away to the left or
    // up would round to one past it.
    if (range.Left == -BoardSearchScan || range.Top == -BoardSearchScan || range.Right == BoardSearchScan ||
        range.Bottom == BoardSearchScan || std::abs(range.Left + range.Right) > 2 * BoardSearchReach + 1 ||
        std::abs(range.Top + range.Bottom) > 2 * BoardSearchReach + 1) {
        return {BoardSearchOutcome::NoneHolds, {}};
    }
    return {BoardSearchOutcome::Found,
            {MiddleOf(range.Left, range.Right), MiddleOf(range.Top, range.Bottom)}};
}

}  // namespace cornerbot

#include "search/rect_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "tests/support/named_case.h"

namespace cornerbot {
namespace {

using test::CaseName;
using test::operator<<;

// A board on which every cell has a kind of its own, so no four cells match.
TBoard BoardWithoutMatches() {
    TBoard board{};
    for (int row = 1; row <= BoardSize; ++row) {
        for (int column = 1; column <= BoardSize; ++column) {
            CellAt(board, column, row) = static_cast<TTileKind>(row * BoardSize + column);
        }
    }
    return board;
}

// The kind that a case paints its equal corners in.
constexpr TTileKind Equal = 251;

std::vector<Cell> Corners(int left, int top, int right, int bottom) {
    return {{left, top}, {right, top}, {left, bottom}, {right, bottom}};
}

TBoard BoardWithCorners(const std::vector<TRect>& rects) {
    TBoard board = BoardWithoutMatches();
    for (const TRect& rect : rects) {
        for (const auto& [column, row] : Corners(rect.Left, rect.Top, rect.Right, rect.Bottom)) {
            CellAt(board, column, row) = Equal;
        }
    }
    return board;
}

struct SearchCase {
    const char* name;
    std::vector<TRect> equalCorners;  // corner sets painted in one shared kind
    std::optional<TRect> expected;
};

class FindRectangleTest : public ::testing::TestWithParam<SearchCase> {};

TEST_P(FindRectangleTest, ChoosesByTheWalk) {
    const SearchCase& c = GetParam();
    EXPECT_EQ(FindRectangle(BoardWithCorners(c.equalCorners)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases,
    FindRectangleTest,
    ::testing::Values(
        SearchCase{"NoMatch", {}, std::nullopt},
        SearchCase{"Block2x2", {{4, 6, 5, 7}}, TRect{4, 6, 5, 7}},
        SearchCase{"SpansNineAndOneNeverTried", {{1, 5, 10, 6}}, std::nullopt},
        SearchCase{"SpansThreeAndOneNeverTried", {{2, 2, 5, 3}}, std::nullopt},
        // The second orientation reaches the right edge of the board.
        SearchCase{"OneAcrossTwoDownAtRightEdge", {{9, 2, 10, 4}}, TRect{9, 2, 10, 4}},
        SearchCase{"OneAcrossTwoDownInColumns8And9", {{8, 2, 9, 4}}, TRect{8, 2, 9, 4}},
        SearchCase{"EightAcrossNineDownAtRightEdge", {{2, 1, 10, 10}}, TRect{2, 1, 10, 10}},
        SearchCase{"EightAcrossNineDownAtLeftEdge", {{1, 1, 9, 10}}, TRect{1, 1, 9, 10}},
        SearchCase{"LastTopRowOfSecondOrientation", {{3, 8, 4, 10}}, TRect{3, 8, 4, 10}},
        SearchCase{"LastPlacementOfFirstOrientation", {{8, 9, 10, 10}}, TRect{8, 9, 10, 10}},
        SearchCase{"UpperBlockFirst", {{7, 3, 8, 4}, {2, 5, 3, 6}}, TRect{7, 3, 8, 4}},
        SearchCase{"LeftBlockFirst", {{7, 3, 8, 4}, {2, 3, 3, 4}}, TRect{2, 3, 3, 4}},
        SearchCase{"LargerSizeBeforeEarlierPlacement", {{1, 1, 2, 2}, {5, 5, 7, 7}}, TRect{5, 5, 7, 7}},
        SearchCase{"SquareStepBeforeLaterOblongStep", {{1, 1, 3, 2}, {6, 6, 8, 8}}, TRect{6, 6, 8, 8}},
        SearchCase{"FirstOrientationAtSamePlacement", {{2, 2, 5, 4}, {2, 2, 4, 5}}, TRect{2, 2, 5, 4}},
        SearchCase{"EarlierPlacementBeforeFirstOrientation",
                   {{5, 2, 8, 4}, {2, 2, 4, 5}},
                   TRect{2, 2, 4, 5}}),
    CaseName);

TEST(FindRectangleTest, BoardOfOneKindGivesTheWholeBoard) {
    for (const TTileKind kind : std::initializer_list<TTileKind>{0, 1, 4}) {
        TBoard board;
        for (auto& row : board) {
            row.fill(kind);
        }
        EXPECT_EQ(FindRectangle(board), (TRect{1, 1, 10, 10})) << "kind " << int{kind};
    }
}

TEST(FindRectangleTest, KindZeroCornersMatchLikeAnyOther) {
    TBoard board = BoardWithCorners({{3, 3, 4, 4}});
    for (const auto& [column, row] : Corners(3, 3, 4, 4)) {
        CellAt(board, column, row) = 0;
    }
    EXPECT_EQ(FindRectangle(board), (TRect{3, 3, 4, 4}));
}

// Reference: every rectangle of the 17 tried sizes with four equal corners,
// the first by (size step, top row, left column, orientation).
std::optional<TRect> ReferenceSearch(const TBoard& board) {
    const std::vector<std::pair<int, int>> sizes = {{9, 9}, {9, 8}, {8, 8}, {8, 7}, {7, 7}, {7, 6},
                                                    {6, 6}, {6, 5}, {5, 5}, {5, 4}, {4, 4}, {4, 3},
                                                    {3, 3}, {3, 2}, {2, 2}, {2, 1}, {1, 1}};
    std::vector<std::tuple<int, int, int, int, TRect>> found;
    int step = 0;
    for (const auto& [a, b] : sizes) {
        for (int orientation = 0; orientation < (a == b ? 1 : 2); ++orientation) {
            const int across = orientation == 0 ? a : b;
            const int down = orientation == 0 ? b : a;
            for (int top = 1; top + down <= BoardSize; ++top) {
                for (int left = 1; left + across <= BoardSize; ++left) {
                    const TTileKind kind = CellAt(board, left, top);
                    if (CellAt(board, left + across, top) == kind &&
                        CellAt(board, left, top + down) == kind &&
                        CellAt(board, left + across, top + down) == kind) {
                        found.emplace_back(step, top, left, orientation,
                                           TRect{left, top, left + across, top + down});
                    }
                }
            }
        }
        ++step;
    }
    if (found.empty()) {
        return std::nullopt;
    }
    const auto first = std::min_element(found.begin(), found.end(), [](const auto& x, const auto& y) {
        return std::tie(std::get<0>(x), std::get<1>(x), std::get<2>(x), std::get<3>(x)) <
               std::tie(std::get<0>(y), std::get<1>(y), std::get<2>(y), std::get<3>(y));
    });
    return std::get<4>(*first);
}

// A fixed-seed generator, the same on every platform.
class SplitMix64 {
public:
    explicit SplitMix64(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EB;
        return z ^ (z >> 31);
    }

private:
    std::uint64_t state_;
};

TEST(FindRectangleTest, AgreesWithReferenceOnRandomBoards) {
    SplitMix64 random(20261231);
    int found = 0;
    std::vector<int> areas;
    for (std::uint64_t trial = 0; trial < 20000; ++trial) {
        // Two or three kinds give matches at every size; sparse boards of many
        // kinds give misses and small matches.
        const std::uint64_t kinds = trial % 3 == 2 ? 60 : 2 + trial % 2;
        TBoard board;
        for (auto& row : board) {
            for (auto& cell : row) {
                cell = static_cast<TTileKind>(random.Next() % kinds);
            }
        }
        const std::optional<TRect> result = FindRectangle(board);
        ASSERT_EQ(result, ReferenceSearch(board)) << "trial " << trial;
        if (result) {
            ++found;
            areas.push_back((result->Right - result->Left) * (result->Bottom - result->Top));
        }
    }
    // The boards reach both outcomes and sizes from the largest to the smallest.
    EXPECT_LT(found, 20000);
    EXPECT_EQ(*std::max_element(areas.begin(), areas.end()), 81);
    EXPECT_EQ(*std::min_element(areas.begin(), areas.end()), 1);
}

// Bottom corners on row 11 would lie past the board; with kind 0 in the top
// ones, a search that read there could take zeroed memory for a match. (The
// sanitizer build checks every array index too.)
TEST(FindRectangleTest, NoCornerBelowTheBoard) {
    TBoard board = BoardWithoutMatches();
    for (int column = 1; column <= BoardSize; ++column) {
        CellAt(board, column, 9) = 0;
    }
    EXPECT_EQ(FindRectangle(board), std::nullopt);
}

}  // namespace
}  // namespace cornerbot

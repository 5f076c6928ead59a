// The seeds that tests and the demo give the practice game, played natively
// with cornerbot's own search. cornerbot stops play when two moves in a row
// leave the board's kinds as they were; a game that refills a rectangle at
// random does that now and then by chance, and a seed that did it would make
// its test or demo stop for no fault of cornerbot's.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "search/rect_search.h"
#include "tests/practice_game/test_boards.h"
#include "tools/practice_game/game.h"
#include "vision/board.h"

namespace cornerbot::practice {
namespace {

// A game without a move limit is played this far: a run under a test's
// timeout of at most 300 s, at over 2.6 s a move, makes far fewer.
constexpr int MovesBeyondAnyRun = 1000;

struct SeedCase {
    std::uint64_t seed;
    std::optional<int> moveLimit;  // the largest any user of the seed gives
    const char* users;
};

void PrintTo(const SeedCase& seedCase, std::ostream* out) {
    *out << "seed " << seedCase.seed;
}

const SeedCase SeedCases[] = {
    {1, std::nullopt, "the default seed: turn_benchmark, e2e tests with --board"},
    {3, std::nullopt, "e2e_test GameMovedBetweenTurns, GameThatStopsAnsweringStopsTheRun"},
    {5, std::nullopt, "e2e_test GameClosedDuringARun, CursorMovedDuringTheLongPause, LogLineShows"},
    {7, 4, "e2e_test TwoThousandPressesOfGoLeaveTheProgramPlaying"},
    {9, 3, "e2e_test ClosingDuringARunLetsPlayEnd"},
    {11, 5, "e2e_test PlaysASeededGameToItsEnd, ASecondCopyEndsAndLeavesTheFirstPlaying; frames_e2e_test"},
    {13, std::nullopt, "e2e_test GoDuringARunNestsASecondRun"},
    {1703, std::nullopt, "stops_e2e_test: runs out of rectangles"},
    {2026, 100, "tools/demo.sh, up to its largest MOVES"},
    {17, std::nullopt, "stops_e2e_test: off the screen, painting stopped"},
};

// The four corners in the order cornerbot clicks them.
ClickOutcome PlayCorners(Game& game, const TRect& move) {
    game.Click(TCell{move.Left, move.Top});
    game.Click(TCell{move.Right, move.Top});
    game.Click(TCell{move.Left, move.Bottom});
    return game.Click(TCell{move.Right, move.Bottom}).Outcome;
}

std::string Describe(const TRect& move) {
    return std::to_string(move.Left) + " " + std::to_string(move.Top) + " " + std::to_string(move.Right) +
           " " + std::to_string(move.Bottom);
}

class TestSeeds : public testing::TestWithParam<SeedCase> {};

// Up to the game's end: its move limit, or the first board on which the
// search finds nothing, where cornerbot's replays are meant to stop it.
TEST_P(TestSeeds, NoTwoMovesInARowLeaveTheBoardAsItWas) {
    const SeedCase& seedCase = GetParam();
    Game game(seedCase.seed, std::nullopt, seedCase.moveLimit);
    bool lastMoveChangedNothing = false;
    for (int move = 1; move <= MovesBeyondAnyRun && !game.IsOver(); ++move) {
        const TBoard before = KindsOf(game);
        const std::optional<TRect> found = FindRectangle(before);
        if (!found) {
            break;
        }
        ASSERT_EQ(PlayCorners(game, *found), ClickOutcome::Moved)
            << "move " << move << ": " << Describe(*found);
        const bool changedNothing = KindsOf(game) == before;
        EXPECT_FALSE(changedNothing && lastMoveChangedNothing)
            << "seed " << seedCase.seed << " (" << seedCase.users << "): moves " << move - 1 << " and "
            << move << " leave the board as it was";
        lastMoveChangedNothing = changedNothing;
    }
}

INSTANTIATE_TEST_SUITE_P(SeedsInUse,
                         TestSeeds,
                         testing::ValuesIn(SeedCases),
                         [](const testing::TestParamInfo<SeedCase>& seedInfo) {
                             return "Seed" + std::to_string(seedInfo.param.seed);
                         });

// What stops_e2e_test plays seed 1703 for: three moves, then a board without
// a rectangle on which playing the last move again changes nothing.
TEST(TestSeeds, Seed1703RunsOutOfRectanglesAfterThreeMoves) {
    Game game(1703, std::nullopt, std::nullopt);
    std::optional<TRect> lastMove;
    for (int move = 1; move <= 3; ++move) {
        lastMove = FindRectangle(KindsOf(game));
        ASSERT_TRUE(lastMove) << "no rectangle for move " << move;
        ASSERT_EQ(PlayCorners(game, *lastMove), ClickOutcome::Moved);
    }
    const TBoard stuck = KindsOf(game);
    EXPECT_EQ(FindRectangle(stuck), std::nullopt);
    EXPECT_EQ(PlayCorners(game, *lastMove), ClickOutcome::Mismatched);
    EXPECT_EQ(KindsOf(game), stuck);
}

}  // namespace
}  // namespace cornerbot::practice

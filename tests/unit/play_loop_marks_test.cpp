// What the picture marks over the capture: the move being played, from its
// first click until the next capture, and the cell where a run ended, until
// the next capture or the next press of "Go". Points are counted from the
// capture's top-left pixel: cell (c, r) at (31 + 28 (c - 1), 79 + 28 (r - 1)).

#include <gtest/gtest.h>

#include <ostream>

#include "play_loop_fixture.h"

namespace cornerbot {

// Failing cases show the marks as a player would name them.
void PrintTo(const PictureMarks& marks, std::ostream* os) {
    *os << "corners {";
    for (const TPoint& corner : marks.corners) {
        *os << " (" << corner.x << ", " << corner.y << ")";
    }
    *os << " }, end ";
    if (marks.end) {
        *os << "(" << marks.end->x << ", " << marks.end->y << ")";
    } else {
        *os << "none";
    }
}

namespace {

using namespace test;
using test::operator<<;

// The corners of the move 4 6 5 7 in the capture, in the order they are
// clicked.
const std::vector<TPoint> Corners46 = {{115, 219}, {143, 219}, {115, 247}, {143, 247}};

TEST_F(PlayLoopTest, MoveIsMarkedFromItsFirstClickUntilTheNextCapture) {
    ShowGame(Home, Block46);
    PictureMarks atFirstClick;
    PictureMarks atLongPause;
    PictureMarks atNextCapture{{{0, 0}}, TPoint{0, 0}};
    platform.At(Moment::Click, 1, [&] { atFirstClick = platform.marks; });
    platform.At(Moment::Pause, 4, [&] { atLongPause = platform.marks; });
    // After the move the game shows a board that is not full.
    platform.At(Moment::MessagePoint, 2, [this] { platform.game->board = EmptyLastCell; });
    platform.At(Moment::Repaint, 2, [&] { atNextCapture = platform.marks; });
    Go();
    EXPECT_TRUE(SameClicks(platform.clicks, MoveAt(Corners46AtHome)));
    EXPECT_EQ(atFirstClick, (PictureMarks{Corners46, std::nullopt}));
    EXPECT_EQ(atLongPause, (PictureMarks{Corners46, std::nullopt}));
    EXPECT_EQ(atNextCapture, PictureMarks{});
    EXPECT_EQ(platform.marks, (PictureMarks{{}, TPoint{283, 331}}));
}

struct EndMarkCase {
    const char* name;
    TRect gameRect;
    Kinds board;
    // A window over the game from the start, and one that appears once the
    // first capture is shown (the capture does not show it).
    std::vector<TRect> covers;
    std::optional<TRect> coverAfterCapture;
    RunEndKind end;
    PictureMarks marks;  // at the end of the run
};

const EndMarkCase EndMarkCases[] = {
    {"NoBoardNear", Home, EmptyLastCell, {}, std::nullopt, RunEndKind::NoBoardNear, {{}, TPoint{283, 331}}},
    {"WindowTooSmallForBoard",
     {100, 50, 300, 300},
     OneKind,
     {},
     std::nullopt,
     RunEndKind::NoBoardNear,
     {{}, TPoint{227, 79}}},
    {"CoveredCell",
     Home,
     OneKind,
     {{120, 120, 140, 140}},
     std::nullopt,
     RunEndKind::Covered,
     {{}, TPoint{31, 79}}},
    // The cover lies over the third corner, (4, 7): the first two are clicked.
    {"CoveredClick",
     Home,
     Block46,
     {},
     TRect{210, 290, 220, 300},
     RunEndKind::Covered,
     {Corners46, TPoint{115, 247}}},
    // Column 8's sample points lie past the screen's right edge at 1920; the
    // run ends before any capture.
    {"CellOffTheScreen",
     {1700, 50, 2000, 450},
     Block46,
     {},
     std::nullopt,
     RunEndKind::OffScreen,
     {{}, TPoint{227, 79}}},
    {"NoMoveMarksNothing", Home, NoRectangle, {}, std::nullopt, RunEndKind::NoMove, {}},
};

class PlayLoopEndMarkTest : public PlayLoopTest, public ::testing::WithParamInterface<EndMarkCase> {};

TEST_P(PlayLoopEndMarkTest, EndIsMarkedUntilTheNextPressOfGo) {
    const EndMarkCase& c = GetParam();
    ShowGame(c.gameRect, c.board);
    platform.covers = c.covers;
    if (c.coverAfterCapture) {
        platform.At(Moment::Repaint, 1, [&] { platform.covers.push_back(*c.coverAfterCapture); });
    }
    // What the picture marks while the run's message is open.
    std::optional<PictureMarks> atMessage;
    platform.At(Moment::Message, 1, [&] { atMessage = platform.marks; });
    Go();
    ASSERT_EQ(EndKinds(), Ends{c.end});
    EXPECT_EQ(platform.marks, c.marks);
    if (atMessage) {
        EXPECT_EQ(*atMessage, c.marks) << "while the message is open";
    }

    // The next press of "Go", with no game to capture: the end's mark goes,
    // a move's corners stay until a capture.
    platform.game.reset();
    Go();
    EXPECT_EQ(platform.marks, (PictureMarks{c.marks.corners, std::nullopt}));
}

INSTANTIATE_TEST_SUITE_P(Ends, PlayLoopEndMarkTest, ::testing::ValuesIn(EndMarkCases), CaseName);

// A run nested at the first message point captures and ends on a cell: the
// outer run reads that capture, finds no board near either and ends on the
// same cell, whose mark stays.
TEST_F(PlayLoopTest, RunNestedAtTheFirstMessagePointLeavesItsEndMarked) {
    ShowGame(Home, EmptyLastCell);
    platform.waitingPresses = 1;
    Go();
    ASSERT_EQ(EndKinds(), (Ends{RunEndKind::BoardNotFull, RunEndKind::NoBoardNear}));
    EXPECT_EQ(platform.marks, (PictureMarks{{}, TPoint{283, 331}}));
}

}  // namespace
}  // namespace cornerbot

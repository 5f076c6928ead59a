#include "play/play_loop.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <new>
#include <optional>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "scripted_platform.h"
#include "search/rect_search.h"

namespace cornerbot {

// Failing cases name an end by its words, not by its number.
void PrintTo(RunEndKind kind, std::ostream* os) {
    *os << NameOf(kind);
}

namespace {

using testing::Click;
using testing::ColorOfKind;
using testing::GameWindow;
using testing::Kinds;
using testing::Moment;
using testing::ScriptedPlatform;
using Lines = std::vector<std::string>;
using Ends = std::vector<RunEndKind>;

// No four cells of one kind at the corners of any rectangle the search tries.
const Kinds NoRectangle = {
    "2212131344", "1333421333", "1112443342", "3134112321", "4344411234",
    "4334214132", "3241323123", "2214431324", "3411141324", "1441312414",
};
// The same with one block of 2 × 2 cells of kind 2 at (4, 6): its corners are
// the board's only equal ones, so the move is 4 6 5 7.
const Kinds Block46 = {
    "2212131344", "1333421333", "1112443342", "3134112321", "4344411234",
    "4332214132", "3242223123", "2214431324", "3411141324", "1441312414",
};
const Kinds OneKind(10, "1111111111");
// A full board but for cell (10, 10), which shows in no tile colour.
const Kinds EmptyLastCell = {
    "1111111111", "1111111111", "1111111111", "1111111111", "1111111111",
    "1111111111", "1111111111", "1111111111", "1111111111", "1111111110",
};

constexpr WindowHandle Handle = 7;
// The game window's outer rectangle: top-left at (100, 50), 300 × 400.
constexpr TRect Home{100, 50, 400, 450};
constexpr TRect Away{500, 300, 800, 700};
constexpr TPoint CursorAtStart{960, 540};

constexpr std::string_view GameMissingText = "没有找到Flash，请启动";
constexpr std::string_view NoMoveText = "找不到！";
constexpr std::string_view GameMovedText = "Flash窗口已移动，已停止";
constexpr std::string_view GameCoveredText = "Flash窗口被遮挡，已停止";
constexpr std::string_view MouseMovedText = "鼠标被移动，已停止";
constexpr std::string_view NoAnswerText = "Flash没有响应，已停止";
constexpr std::string_view UnchangedText = "棋盘没有变化，已停止";
constexpr std::string_view OffScreenText = "Flash窗口不在屏幕内，已停止";
constexpr TColor Grey = MakeColor(128, 128, 128);

std::string Message(std::string_view text) {
    return "message: " + std::string(text);
}
std::string Error(std::string_view text) {
    return "error: " + std::string(text);
}

TBoard BoardOf(const Kinds& kinds) {
    TBoard board{};
    for (int row = 1; row <= BoardSize; ++row) {
        for (int column = 1; column <= BoardSize; ++column) {
            CellAt(board, column, row) = static_cast<TTileKind>(testing::KindAt(kinds, column, row) - '0');
        }
    }
    return board;
}

// The move 4 6 5 7 of a window at Home and at Away.
constexpr std::array<TPoint, 4> Corners46AtHome = {{{215, 269}, {243, 269}, {215, 297}, {243, 297}}};
constexpr std::array<TPoint, 4> Corners46Away = {{{615, 519}, {643, 519}, {615, 547}, {643, 547}}};
constexpr std::array<TPoint, 4> WholeBoardAtHome = {{{131, 129}, {383, 129}, {131, 381}, {383, 381}}};

// The clicks of a move at its four corners, in the order given, with the
// pauses that follow them; count cuts it short where play stopped.
std::vector<Click> MoveAt(const std::array<TPoint, 4>& corners, int count = 4) {
    const std::uint32_t pauses[] = {CornerPause, CornerPause, CornerPause, MovePause};
    std::vector<Click> clicks;
    const auto moveClicks = static_cast<std::size_t>(count);
    clicks.reserve(moveClicks);
    for (std::size_t i = 0; i < moveClicks; ++i) {
        clicks.push_back({corners[i], pauses[i]});
    }
    return clicks;
}

// The clicks of count corners of Block46 at Home, move after move.
std::vector<Click> MovesAtHome(int count) {
    const std::vector<Click> move = MoveAt(Corners46AtHome);
    std::vector<Click> clicks;
    clicks.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        clicks.push_back(move[static_cast<std::size_t>(i % 4)]);
    }
    return clicks;
}

std::vector<Click> Concat(std::initializer_list<std::vector<Click>> parts) {
    std::vector<Click> all;
    for (const std::vector<Click>& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

std::string Describe(const Click& click) {
    std::ostringstream text;
    text << "(" << click.point.x << ", " << click.point.y << ") with " << click.pauseAfter << " ms after it";
    return text.str();
}

// The clicks the game received against those expected, and where they first
// differ: "click 3 at (215, 297) with 200 ms after it, expected (243, 297)
// with 200 ms after it".
::testing::AssertionResult SameClicks(const std::vector<Click>& actual, const std::vector<Click>& expected) {
    for (std::size_t i = 0; i < actual.size() && i < expected.size(); ++i) {
        if (actual[i] != expected[i]) {
            return ::testing::AssertionFailure() << "click " << i + 1 << " at " << Describe(actual[i])
                                                 << ", expected " << Describe(expected[i]);
        }
    }
    if (actual.size() > expected.size()) {
        return ::testing::AssertionFailure()
               << actual.size() << " clicks, expected " << expected.size()
               << "; the first one too many: " << Describe(actual[expected.size()]);
    }
    if (actual.size() < expected.size()) {
        return ::testing::AssertionFailure()
               << actual.size() << " clicks, expected " << expected.size()
               << "; the first one missing: " << Describe(expected[actual.size()]);
    }
    return ::testing::AssertionSuccess();
}

Lines LogLines(const std::string& line, int count) {
    return Lines(static_cast<std::size_t>(count), line);
}

class PlayLoopTest : public ::testing::Test {
protected:
    PlayLoopTest() {
        platform.pressGo = [this] { Go(); };
    }

    void ShowGame(const TRect& rect, const Kinds& board) { platform.game = GameWindow{Handle, rect, board}; }
    // The game window closes at the occurrence-th message point of the program.
    void CloseGameAt(int occurrence) {
        platform.At(Moment::MessagePoint, occurrence, [this] { platform.game.reset(); });
    }
    // A press of "Go": a run, or nothing while play is stopping or too many
    // runs are under way. Each run's end is kept, in the order the runs end.
    std::optional<RunEnd> Go() {
        std::optional<RunEnd> end = loop.Play();
        if (end) {
            ends.push_back(*end);
        }
        return end;
    }
    Ends EndKinds() const {
        Ends kinds;
        for (const RunEnd& end : ends) {
            kinds.push_back(end.kind);
        }
        return kinds;
    }

    ScriptedPlatform platform;
    PlayLoop loop{platform, platform};
    std::vector<RunEnd> ends;
};

TEST(ScriptedPlatformTest, DrawsEachKindInAColourOfThatKind) {
    for (const char kind : {'0', '1', '2', '3', '4'}) {
        EXPECT_EQ(TileKindOf(ColorOfKind(kind)), kind - '0') << kind;
    }
}

TEST(ScriptedPlatformTest, CaptureReadsAsTheBoardTheGameShows) {
    ScriptedPlatform platform;
    platform.game = GameWindow{Handle, Home, Block46};
    ASSERT_TRUE(platform.CaptureWindow(Handle, 300, 400));
    TBoard board{};
    ReadBoard(platform.SampleCapture().value(), board);
    EXPECT_EQ(board, BoardOf(Block46));
}

TEST(ScriptedPlatformTest, FailedCaptureLeavesNothingToRead) {
    ScriptedPlatform platform;
    platform.game = GameWindow{Handle, Home, Block46};
    EXPECT_EQ(platform.SampleCapture(), std::nullopt);
    ASSERT_TRUE(platform.CaptureWindow(Handle, 300, 400));
    platform.game->captureFails = true;
    EXPECT_FALSE(platform.CaptureWindow(Handle, 300, 450));
    EXPECT_EQ(platform.SurfaceHeight(), 450);
    EXPECT_EQ(platform.SampleCapture(), std::nullopt);
}

TEST(ScriptedPlatformTest, FixtureBoardsGiveTheirMoves) {
    EXPECT_EQ(FindRectangle(BoardOf(NoRectangle)), std::nullopt);
    EXPECT_EQ(FindRectangle(BoardOf(Block46)), (TRect{4, 6, 5, 7}));
    EXPECT_EQ(FindRectangle(BoardOf(OneKind)), (TRect{1, 1, 10, 10}));
}

TEST(CellToScreenTest, MovesBoardGeometryByWindowCorner) {
    struct Case {
        int column;
        int row;
        TRect windowRect;
        TPoint expected;
    };
    const Case cases[] = {
        {1, 1, {0, 0, 300, 400}, {31, 79}},
        {1, 1, Home, {131, 129}},
        {10, 1, Home, {383, 129}},
        {1, 10, Home, {131, 381}},
        {10, 10, Home, {383, 381}},
        {4, 6, Home, {215, 269}},
        {5, 7, {-8, -30, 292, 370}, {135, 217}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CellToScreen(c.column, c.row, c.windowRect), c.expected) << c.column << ", " << c.row;
    }
}

TEST(LogLineOfTest, FourDecimalsSeparatedBySpaces) {
    EXPECT_EQ(LogLineOf({2, 3, 9, 10}), "2 3 9 10");
    EXPECT_EQ(LogLineOf({4, 6, 5, 7}), "4 6 5 7");
    EXPECT_EQ(LogLineOf({10, 10, 10, 10}), "10 10 10 10");
}

TEST(ClickAtTest, ClicksAtThePointAndLeavesTheCursorThere) {
    ScriptedPlatform platform;
    ClickAt(platform, 215, 269);
    // A pause between the move and the press would show as one after it.
    EXPECT_TRUE(SameClicks(platform.clicks, {{{215, 269}, 0}}));
    EXPECT_EQ(platform.cursor, (TPoint{215, 269}));
}

TEST(RunEndTest, StopsAreTheEndsWithAStopMessage) {
    struct Case {
        RunEndKind kind;
        bool stops;
        std::string_view message;
    };
    const Case cases[] = {
        {RunEndKind::GameMissing, false, GameMissingText},
        {RunEndKind::GameClosedBeforeClick, true, GameMissingText},
        {RunEndKind::Minimized, false, ""},
        {RunEndKind::NotAnswering, true, NoAnswerText},
        {RunEndKind::BoardNotFull, false, ""},
        {RunEndKind::Covered, true, GameCoveredText},
        {RunEndKind::NoMove, false, ""},
        {RunEndKind::MouseMoved, true, MouseMovedText},
        {RunEndKind::GameMoved, true, GameMovedText},
        {RunEndKind::StoppedByOtherRun, false, ""},
        {RunEndKind::PlatformError, false, ""},
        {RunEndKind::BoardUnchanged, true, UnchangedText},
        {RunEndKind::OffScreen, true, OffScreenText},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StopsPlay(c.kind), c.stops) << NameOf(c.kind);
        EXPECT_EQ(MessageOf(c.kind), c.message) << NameOf(c.kind);
    }
}

TEST_F(PlayLoopTest, NoGameWindowShowsMessageAndTouchesNothingElse) {
    Go();
    EXPECT_EQ(platform.messages, Lines{Message(GameMissingText)});
    EXPECT_EQ(platform.picture, std::nullopt);
    EXPECT_EQ(platform.logLines, Lines{});
    EXPECT_TRUE(SameClicks(platform.clicks, {}));
    EXPECT_EQ(platform.cursor, CursorAtStart);
    EXPECT_EQ(loop.Board(), TBoard{});
    EXPECT_EQ(EndKinds(), Ends{RunEndKind::GameMissing});
    EXPECT_FALSE(loop.Running());
}

TEST_F(PlayLoopTest, KindZeroCellAtFirstTurnEndsSilentlyAfterShowingCapture) {
    ShowGame(Home, EmptyLastCell);
    Go();
    EXPECT_EQ(platform.picture, (TRect{0, 0, 300, 400}));
    EXPECT_EQ(platform.messages, Lines{});
    EXPECT_EQ(platform.logLines, Lines{});
    EXPECT_TRUE(SameClicks(platform.clicks, {}));
    EXPECT_EQ(loop.Board(), BoardOf(EmptyLastCell));
    ASSERT_EQ(EndKinds(), Ends{RunEndKind::BoardNotFull});
    EXPECT_EQ(ends[0].cell, (Cell{10, 10}));
    EXPECT_EQ(ends[0].color, Grey);
}

// Names a case of a table after its name field, in the test's name and in
// failure output.
struct CaseNameOf {
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return info.param.name;
    }
};
constexpr CaseNameOf CaseName;

struct MoveCase {
    const char* name;
    Kinds board;
    std::string logLine;
    std::array<TPoint, 4> corners;
};

void PrintTo(const MoveCase& c, std::ostream* os) {
    *os << c.name;
}

class PlayLoopMoveTest : public PlayLoopTest, public ::testing::WithParamInterface<MoveCase> {};

// One move, then the game window closes during the run: the next turn's
// lookup ends it.
TEST_P(PlayLoopMoveTest, ClicksCornersWithPausesThenEndsWhenGameWindowCloses) {
    ShowGame(Home, GetParam().board);
    CloseGameAt(2);
    Go();
    EXPECT_EQ(platform.logLines, Lines{GetParam().logLine});
    EXPECT_TRUE(SameClicks(platform.clicks, MoveAt(GetParam().corners)));
    EXPECT_EQ(platform.cursor, GetParam().corners[3]);
    EXPECT_EQ(platform.messages, Lines{Message(GameMissingText)});
    EXPECT_EQ(EndKinds(), Ends{RunEndKind::GameMissing});
}

INSTANTIATE_TEST_SUITE_P(Moves,
                         PlayLoopMoveTest,
                         ::testing::Values(MoveCase{"Block46", Block46, "4 6 5 7", Corners46AtHome},
                                           MoveCase{"WholeBoard", OneKind, "1 1 10 10", WholeBoardAtHome}),
                         CaseName);

// The user may have closed "找不到！" with the mouse: the move played again
// does not compare the cursor with where the first one left it.
TEST_F(PlayLoopTest, SearchFailingAfterSuccessPlaysLastMoveAgain) {
    ShowGame(Home, Block46);
    platform.At(Moment::MessagePoint, 2, [this] { platform.game->board = NoRectangle; });
    platform.AtMessage(NoMoveText, 1, [this] { platform.cursor = TPoint{700, 800}; });
    CloseGameAt(4);
    Go();
    EXPECT_EQ(platform.messages, (Lines{Message(NoMoveText), Message(GameMissingText)}));
    EXPECT_EQ(platform.logLines, LogLines("4 6 5 7", 2));
    EXPECT_TRUE(SameClicks(platform.clicks, MovesAtHome(8)));
    EXPECT_EQ(EndKinds(), Ends{RunEndKind::GameMissing});
}

struct WindowMoveCase {
    const char* name;
    Moment moment;
    int occurrence;
};

void PrintTo(const WindowMoveCase& c, std::ostream* os) {
    *os << c.name;
}

class PlayLoopWindowMoveTest : public PlayLoopTest, public ::testing::WithParamInterface<WindowMoveCase> {};

// A window moved before a turn has measured it gets that turn's clicks at its
// new place.
TEST_P(PlayLoopWindowMoveTest, TurnClicksWhereItMeasuredWindow) {
    ShowGame(Home, Block46);
    platform.At(GetParam().moment, GetParam().occurrence, [this] { platform.game->rect = Away; });
    CloseGameAt(4);
    Go();
    EXPECT_TRUE(SameClicks(platform.clicks, Concat({MoveAt(Corners46AtHome), MoveAt(Corners46Away)})));
    EXPECT_EQ(platform.messages, Lines{Message(GameMissingText)});
}

INSTANTIATE_TEST_SUITE_P(Moves,
                         PlayLoopWindowMoveTest,
                         ::testing::Values(WindowMoveCase{"BetweenTurns", Moment::MessagePoint, 2},
                                           WindowMoveCase{"DuringTheLongPause", Moment::Pause, 4}),
                         CaseName);

// The outer run reads the board from the capture the nested one made, and
// would click by the window's place it measured before the nested run began.
// The window has moved since: it stops instead, and the nested run's clicks
// are the only ones at the window's new place.
TEST_F(PlayLoopTest, OuterRunAfterNestedOneStopsWhereWindowMoved) {
    ShowGame(Home, OneKind);
    bool runningAfterInnerRun = false;
    platform.At(Moment::MessagePoint, 1, [this] {
        platform.game->rect = {600, 100, 900, 550};
        platform.game->board = Block46;
        Go();
    });
    // The window hides for a moment: the nested run's next lookup ends it.
    platform.At(Moment::MessagePoint, 3, [this] { platform.game->hidden = true; });
    platform.AtMessage(GameMissingText, 1, [&] {
        platform.game->hidden = false;
        runningAfterInnerRun = loop.Running();
    });
    Go();
    EXPECT_TRUE(SameClicks(platform.clicks, MoveAt({{{715, 319}, {743, 319}, {715, 347}, {743, 347}}})));
    EXPECT_EQ(platform.logLines, LogLines("4 6 5 7", 2));
    EXPECT_EQ(platform.messages, (Lines{Message(GameMissingText), Message(GameMovedText)}));
    EXPECT_EQ(EndKinds(), (Ends{RunEndKind::GameMissing, RunEndKind::GameMoved}));
    EXPECT_TRUE(runningAfterInnerRun);
    EXPECT_FALSE(loop.Running());
    EXPECT_EQ(loop.Board(), BoardOf(Block46));
}

// The nested run at the outer run's first message point finds the window
// grown, makes the capture surface anew for it (the outer run's pixels are
// freed) and its capture fails. The outer run reads nothing of what was
// freed: the game has gone, and it ends as a lookup would.
TEST_F(PlayLoopTest, NestedCaptureThatFailsAtANewSizeLeavesOuterRunNothingToRead) {
    ShowGame(Home, Block46);
    platform.At(Moment::MessagePoint, 1, [this] {
        platform.game->rect.Bottom += 50;
        Go();
    });
    platform.At(Moment::Capture, 2, [this] { platform.game.reset(); });
    Go();
    EXPECT_EQ(platform.SurfaceHeight(), 450);
    EXPECT_TRUE(SameClicks(platform.clicks, {}));
    EXPECT_EQ(platform.logLines, Lines{});
    EXPECT_EQ(platform.messages, (Lines{Message(GameMissingText), Message(GameMissingText)}));
    EXPECT_EQ(EndKinds(), (Ends{RunEndKind::GameMissing, RunEndKind::GameMissing}));
    EXPECT_EQ(loop.Board(), TBoard{});
}

// The same, but the system has no room for the new surface once the old one
// has gone: the nested run ends in the error box, and the outer run, with
// nothing to read and the game still there, begins its next turn, which
// captures the window at its new size and plays.
TEST_F(PlayLoopTest, NestedSurfaceThatCannotBeMadeLeavesOuterRunToCaptureAgain) {
    ShowGame(Home, Block46);
    platform.At(Moment::MessagePoint, 1, [this] {
        platform.game->rect.Bottom += 50;
        platform.resizeFails = "Out of system resources";
        Go();
    });
    platform.AtMessage("Out of system resources", 1, [this] { platform.resizeFails.reset(); });
    CloseGameAt(3);
    Go();
    EXPECT_EQ(platform.messages, (Lines{Error("Out of system resources"), Message(GameMissingText)}));
    EXPECT_EQ(EndKinds(), (Ends{RunEndKind::PlatformError, RunEndKind::GameMissing}));
    EXPECT_EQ(platform.picture, (TRect{0, 0, 300, 450}));
    EXPECT_TRUE(SameClicks(platform.clicks, MoveAt(Corners46AtHome)));
}

TEST_F(PlayLoopTest, ClosingDuringRunSkipsMessageBoxesAndPlayGoesOn) {
    ShowGame(Home, Block46);
    platform.At(Moment::MessagePoint, 1, [this] { platform.closeRequested = true; });
    platform.At(Moment::MessagePoint, 2, [this] { platform.game->board = NoRectangle; });
    CloseGameAt(4);
    Go();
    EXPECT_EQ(platform.messages, Lines{});
    EXPECT_EQ(platform.logLines, LogLines("4 6 5 7", 2));
    EXPECT_TRUE(SameClicks(platform.clicks, MovesAtHome(8)));
    EXPECT_EQ(EndKinds(), Ends{RunEndKind::GameMissing});
    EXPECT_FALSE(loop.Running());
}

struct FailureCase {
    const char* name;
    std::function<void()> fail;
    std::string shown;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class PlayLoopFailureTest : public PlayLoopTest, public ::testing::WithParamInterface<FailureCase> {};

// The run ends at the failing call and the program is idle again: the next
// "Go" starts a run of its own.
TEST_P(PlayLoopFailureTest, PlatformFailureEndsRunAndIsShownInErrorBox) {
    ShowGame(Home, Block46);
    platform.At(Moment::Capture, 1, GetParam().fail);
    Go();
    EXPECT_FALSE(loop.Running());
    platform.game.reset();
    Go();
    EXPECT_EQ(platform.messages, (Lines{Error(GetParam().shown), Message(GameMissingText)}));
    EXPECT_TRUE(SameClicks(platform.clicks, {}));
    EXPECT_EQ(EndKinds(), (Ends{RunEndKind::PlatformError, RunEndKind::GameMissing}));
    EXPECT_EQ(ends[0].error, GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Failures,
    PlayLoopFailureTest,
    ::testing::Values(FailureCase{"RuntimeError", [] { throw std::runtime_error("Out of system resources"); },
                                  "Out of system resources"},
                      FailureCase{"BadAlloc", [] { throw std::bad_alloc(); }, std::bad_alloc().what()},
                      FailureCase{"NotAStdException", [] { throw 42; }, "Unknown exception"}),
    CaseName);

TEST_F(PlayLoopTest, FailureAfterCloseRequestShowsNoErrorBox) {
    ShowGame(Home, Block46);
    platform.At(Moment::Capture, 1, [this] {
        platform.closeRequested = true;
        throw std::runtime_error("Out of system resources");
    });
    Go();
    EXPECT_FALSE(loop.Running());
    EXPECT_EQ(platform.messages, Lines{});
    EXPECT_EQ(EndKinds(), Ends{RunEndKind::PlatformError});
}

// The nested run's capture fails before it touched the surface: the outer
// run reads its own capture and plays on.
TEST_F(PlayLoopTest, FailureInNestedRunEndsOnlyThatRun) {
    ShowGame(Home, Block46);
    platform.At(Moment::MessagePoint, 1, [this] { Go(); });
    platform.At(Moment::Capture, 2, [] { throw std::runtime_error("Out of memory"); });
    CloseGameAt(2);
    Go();
    EXPECT_EQ(platform.messages, (Lines{Error("Out of memory"), Message(GameMissingText)}));
    EXPECT_TRUE(SameClicks(platform.clicks, MoveAt(Corners46AtHome)));
    EXPECT_EQ(EndKinds(), (Ends{RunEndKind::PlatformError, RunEndKind::GameMissing}));
    EXPECT_FALSE(loop.Running());
}

// The system refuses a cursor move or a button press (input blocked, a
// locked desktop): the platform throws, and the run ends at that call with
// the error box, clicking nothing more and pausing no more.
struct RefusedInputCase {
    const char* name;
    Moment refused;
    int occurrence;  // counted from the move's first click
    int clicksMade;  // before the refusal
};

void PrintTo(const RefusedInputCase& c, std::ostream* os) {
    *os << c.name;
}

class PlayLoopRefusedInputTest : public PlayLoopTest,
                                 public ::testing::WithParamInterface<RefusedInputCase> {};

TEST_P(PlayLoopRefusedInputTest, EndsTheRunInTheErrorBox) {
    const RefusedInputCase& c = GetParam();
    const std::system_error refusal(5, std::system_category(), "cannot press the left mouse button");
    ShowGame(Home, Block46);
    platform.At(c.refused, c.occurrence, [&refusal] { throw refusal; });
    Go();
    EXPECT_FALSE(loop.Running());
    platform.game.reset();
    Go();
    EXPECT_TRUE(SameClicks(platform.clicks, MoveAt(Corners46AtHome, c.clicksMade)));
    EXPECT_EQ(platform.messages, (Lines{Error(refusal.what()), Message(GameMissingText)}));
    EXPECT_EQ(EndKinds(), (Ends{RunEndKind::PlatformError, RunEndKind::GameMissing}));
}

INSTANTIATE_TEST_SUITE_P(RefusedInput,
                         PlayLoopRefusedInputTest,
                         ::testing::Values(RefusedInputCase{"MoveToFirstCorner", Moment::CursorMove, 1, 0},
                                           RefusedInputCase{"PressAtSecondCorner", Moment::Press, 2, 1},
                                           RefusedInputCase{"ReleaseAtLastCorner", Moment::Release, 4, 3}),
                         CaseName);

struct SmallWindowCase {
    const char* name;
    TRect rect;
    bool minimized;
    RunEndKind end;
    std::optional<TRect> picture;  // after the first run
};

void PrintTo(const SmallWindowCase& c, std::ostream* os) {
    *os << c.name;
}

class PlayLoopSmallFirstCaptureTest : public PlayLoopTest,
                                      public ::testing::WithParamInterface<SmallWindowCase> {};

// Mended: the capture surface takes the game window's size at every turn. A
// first run at a minimised or too small window ends quietly, but the next
// run, of the window at its full size, captures all of it and plays. A
// minimised window is not even captured.
TEST_P(PlayLoopSmallFirstCaptureTest, MendedSurfaceFollowsGameWindowSize) {
    ShowGame(GetParam().rect, Block46);
    platform.game->minimized = GetParam().minimized;
    Go();
    EXPECT_EQ(platform.picture, GetParam().picture);
    ShowGame(Home, Block46);
    platform.At(Moment::Click, 4, [this] { platform.game.reset(); });
    Go();
    EXPECT_EQ(platform.messages, Lines{Message(GameMissingText)});
    EXPECT_TRUE(SameClicks(platform.clicks, MoveAt(Corners46AtHome)));
    EXPECT_EQ(EndKinds(), (Ends{GetParam().end, RunEndKind::GameMissing}));
    EXPECT_EQ(platform.SurfaceWidth(), 300);
    EXPECT_EQ(platform.SurfaceHeight(), 400);
}

INSTANTIATE_TEST_SUITE_P(FirstCaptures,
                         PlayLoopSmallFirstCaptureTest,
                         ::testing::Values(SmallWindowCase{"Minimised",
                                                           {-32000, -32000, -31840, -31972},
                                                           true,
                                                           RunEndKind::Minimized,
                                                           std::nullopt},
                                           SmallWindowCase{"TooSmallForBoard",
                                                           {100, 50, 350, 350},
                                                           false,
                                                           RunEndKind::BoardNotFull,
                                                           TRect{0, 0, 250, 300}}),
                         CaseName);

// Mended: with no earlier move in the run there is nothing to play after
// "找不到！". A move of an earlier run is not this run's.
TEST_F(PlayLoopTest, MendedSearchFailingBeforeAnySuccessEndsRunWithoutMove) {
    ShowGame(Home, Block46);
    CloseGameAt(2);
    Go();
    ShowGame(Home, NoRectangle);
    Go();
    EXPECT_TRUE(SameClicks(platform.clicks, MoveAt(Corners46AtHome)));
    EXPECT_EQ(platform.logLines, Lines{"4 6 5 7"});
    EXPECT_EQ(platform.messages, (Lines{Message(GameMissingText), Message(NoMoveText)}));
    EXPECT_EQ(EndKinds(), (Ends{RunEndKind::GameMissing, RunEndKind::NoMove}));
    EXPECT_FALSE(loop.Running());
}

// Mended: a game window that closes right after its lookup found it ends
// the run with the lookup's message, before the picture is touched.
TEST_F(PlayLoopTest, MendedGameWindowGoneBeforeMeasureEndsRunWithMessage) {
    ShowGame(Home, Block46);
    platform.At(Moment::Lookup, 2, [this] {
        platform.game.reset();
        platform.picture.reset();
    });
    Go();
    EXPECT_TRUE(SameClicks(platform.clicks, MoveAt(Corners46AtHome)));
    EXPECT_EQ(platform.picture, std::nullopt);
    EXPECT_EQ(platform.messages, Lines{Message(GameMissingText)});
    EXPECT_EQ(EndKinds(), Ends{RunEndKind::GameMissing});
    EXPECT_FALSE(loop.Running());
}

// What makes a stop, and where: the action runs at the occurrence-th such
// moment. The run plays Block46 at Home: clicks 1 to 4 of the first move,
// then those of the second, which compares the cursor from its first click
// on.
struct StopCase {
    const char* name;
    Moment moment;
    int occurrence;
    std::function<void(ScriptedPlatform&)> action;
    RunEndKind end;
    int clicksMade;  // of the run, before the stop
    int logLines;
};

void PrintTo(const StopCase& c, std::ostream* os) {
    *os << c.name;
}

void MoveCursorFar(ScriptedPlatform& platform) {
    platform.cursor = TPoint{platform.cursor->x + 40, platform.cursor->y};
}

const StopCase StopCases[] = {
    // The first click of a run has no cursor to compare; the second move's
    // first click has, and the cursor moves after its log line.
    {"MouseMovedAtFirstCorner", Moment::LogLine, 2, MoveCursorFar, RunEndKind::MouseMoved, 4, 2},
    {"MouseMovedAtMiddleCorner", Moment::Pause, 1, MoveCursorFar, RunEndKind::MouseMoved, 1, 1},
    {"MouseMovedAtLastCorner", Moment::Pause, 3, MoveCursorFar, RunEndKind::MouseMoved, 3, 1},
    {"MouseMovedDuringLongPause", Moment::Pause, 4, MoveCursorFar, RunEndKind::MouseMoved, 4, 1},
    {"CursorUnreadable", Moment::Pause, 2, [](ScriptedPlatform& p) { p.cursor.reset(); },
     RunEndKind::MouseMoved, 2, 1},
    {"GoneAtFirstCorner", Moment::LogLine, 1, [](ScriptedPlatform& p) { p.game.reset(); },
     RunEndKind::GameClosedBeforeClick, 0, 1},
    {"GoneAtMiddleCorner", Moment::Pause, 2, [](ScriptedPlatform& p) { p.game.reset(); },
     RunEndKind::GameClosedBeforeClick, 2, 1},
    {"GoneAtLastCorner", Moment::Pause, 3, [](ScriptedPlatform& p) { p.game.reset(); },
     RunEndKind::GameClosedBeforeClick, 3, 1},
    {"MovedAtFirstCorner", Moment::LogLine, 1, [](ScriptedPlatform& p) { p.game->rect = Away; },
     RunEndKind::GameMoved, 0, 1},
    {"MovedAtMiddleCorner", Moment::Pause, 1, [](ScriptedPlatform& p) { p.game->rect = Away; },
     RunEndKind::GameMoved, 1, 1},
    {"ResizedAtLastCorner", Moment::Pause, 3, [](ScriptedPlatform& p) { p.game->rect.Bottom += 1; },
     RunEndKind::GameMoved, 3, 1},
    {"CoveredAtFirstCorner", Moment::LogLine, 1,
     [](ScriptedPlatform& p) {
         p.covers.push_back({210, 260, 220, 275});
     },
     RunEndKind::Covered, 0, 1},
    {"CoveredAtMiddleCorner", Moment::Pause, 1,
     [](ScriptedPlatform& p) {
         p.covers.push_back({240, 260, 250, 275});
     },
     RunEndKind::Covered, 1, 1},
    // A pop-up over the last corner only: the first three clicks land.
    {"CoveredAtLastCorner", Moment::Pause, 1,
     [](ScriptedPlatform& p) {
         p.covers.push_back({240, 290, 250, 300});
     },
     RunEndKind::Covered, 3, 1},
};

class PlayLoopStopTest : public PlayLoopTest, public ::testing::WithParamInterface<StopCase> {
protected:
    void SetUp() override {
        ShowGame(Home, Block46);
        platform.At(GetParam().moment, GetParam().occurrence, [this] { GetParam().action(platform); });
        // Presses of "Go" the user makes while the message is open wait in
        // the queue.
        platform.AtMessage(MessageOf(GetParam().end), 1, [this] { platform.waitingPresses = 3; });
    }
};

// No click from the stop on, one message, and the presses that waited are
// dropped; the program is idle again, and the next "Go" starts a run.
TEST_P(PlayLoopStopTest, StopEndsRunWithOneMessageAndDropsWaitingPresses) {
    Go();
    EXPECT_FALSE(loop.Running());
    EXPECT_TRUE(SameClicks(platform.clicks, MovesAtHome(GetParam().clicksMade)));
    EXPECT_EQ(platform.messages, Lines{Message(MessageOf(GetParam().end))});
    EXPECT_EQ(platform.waitingPresses, 0);
    EXPECT_EQ(platform.logLines, LogLines("4 6 5 7", GetParam().logLines));
    EXPECT_EQ(EndKinds(), Ends{GetParam().end});

    platform.game.reset();
    Go();
    EXPECT_EQ(platform.messages, (Lines{Message(MessageOf(GetParam().end)), Message(GameMissingText)}));
    EXPECT_EQ(EndKinds(), (Ends{GetParam().end, RunEndKind::GameMissing}));
}

// The same stop noticed by a run nested at the outer run's first message
// point: the outer run reads, logs and clicks nothing more.
TEST_P(PlayLoopStopTest, StopInNestedRunEndsOuterRunToo) {
    platform.At(Moment::MessagePoint, 1, [this] { Go(); });
    Go();
    EXPECT_FALSE(loop.Running());
    EXPECT_TRUE(SameClicks(platform.clicks, MovesAtHome(GetParam().clicksMade)));
    EXPECT_EQ(platform.messages, Lines{Message(MessageOf(GetParam().end))});
    EXPECT_EQ(platform.waitingPresses, 0);
    EXPECT_EQ(platform.logLines, LogLines("4 6 5 7", GetParam().logLines));
    EXPECT_EQ(EndKinds(), (Ends{GetParam().end, RunEndKind::StoppedByOtherRun}));
}

INSTANTIATE_TEST_SUITE_P(Stops, PlayLoopStopTest, ::testing::ValuesIn(StopCases), CaseName);

// What a stop found, for the message and the record of the run.
TEST_F(PlayLoopTest, StopsSayWhereAndWhat) {
    struct Case {
        const char* name;
        Moment moment;
        int occurrence;
        std::function<void(ScriptedPlatform&)> action;
        RunEnd expected;
    };
    RunEnd covered;
    covered.kind = RunEndKind::Covered;
    covered.point = TPoint{243, 269};
    covered.windowThere = testing::CoverHandle;
    RunEnd moved;
    moved.kind = RunEndKind::GameMoved;
    moved.point = TPoint{243, 269};
    moved.windowNow = Away;
    moved.windowMeasured = Home;
    RunEnd mouse;
    mouse.kind = RunEndKind::MouseMoved;
    mouse.point = TPoint{243, 269};
    mouse.cursor = TPoint{255, 269};
    mouse.cursorLeftAt = TPoint{215, 269};
    RunEnd gone;
    gone.kind = RunEndKind::GameClosedBeforeClick;
    gone.point = TPoint{215, 297};
    const Case cases[] = {
        {"Covered", Moment::Pause, 1,
         [](ScriptedPlatform& p) {
             p.covers.push_back({240, 260, 250, 275});
         },
         covered},
        {"Moved", Moment::Pause, 1, [](ScriptedPlatform& p) { p.game->rect = Away; }, moved},
        {"MouseMoved", Moment::Pause, 1, MoveCursorFar, mouse},
        {"Gone", Moment::Pause, 2, [](ScriptedPlatform& p) { p.game.reset(); }, gone},
    };
    for (const Case& c : cases) {
        ScriptedPlatform world;
        world.game = GameWindow{Handle, Home, Block46};
        world.At(c.moment, c.occurrence, [&] { c.action(world); });
        PlayLoop playLoop(world, world);
        const std::optional<RunEnd> end = playLoop.Play();
        ASSERT_TRUE(end) << c.name;
        EXPECT_EQ(end->kind, c.expected.kind) << c.name;
        EXPECT_EQ(end->point, c.expected.point) << c.name;
        EXPECT_EQ(end->windowThere, c.expected.windowThere) << c.name;
        EXPECT_EQ(end->windowNow, c.expected.windowNow) << c.name;
        EXPECT_EQ(end->windowMeasured, c.expected.windowMeasured) << c.name;
        EXPECT_EQ(end->cursor, c.expected.cursor) << c.name;
        EXPECT_EQ(end->cursorLeftAt, c.expected.cursorLeftAt) << c.name;
    }
}

// A press of "Go" that arrives while the stop's message is open is dropped
// too; the one after it starts a run.
TEST_F(PlayLoopTest, PressWhileStopMessageIsOpenIsDropped) {
    ShowGame(Home, Block46);
    platform.At(Moment::Pause, 1, [this] { MoveCursorFar(platform); });
    std::optional<RunEnd> pressedDuringMessage = RunEnd{};
    platform.AtMessage(MouseMovedText, 1, [&] { pressedDuringMessage = Go(); });
    Go();
    EXPECT_EQ(pressedDuringMessage, std::nullopt);
    EXPECT_EQ(platform.Seen(Moment::Lookup), 1);
    platform.game.reset();
    Go();
    EXPECT_EQ(platform.messages, (Lines{Message(MouseMovedText), Message(GameMissingText)}));
    EXPECT_EQ(EndKinds(), (Ends{RunEndKind::MouseMoved, RunEndKind::GameMissing}));
}

// A press of "Go" dispatched by the message box's own loop nests a run
// there; when that run stops play, the outer one does not play its last move
// again once "找不到！" has been closed.
TEST_F(PlayLoopTest, StopInRunNestedInNoMoveMessageEndsOuterRun) {
    ShowGame(Home, Block46);
    platform.At(Moment::MessagePoint, 2, [this] { platform.game->board = NoRectangle; });
    platform.AtMessage(NoMoveText, 1, [this] {
        platform.game->answer = TAnswer::NoAnswer;
        Go();
    });
    Go();
    EXPECT_TRUE(SameClicks(platform.clicks, MovesAtHome(4)));
    EXPECT_EQ(platform.messages, (Lines{Message(NoMoveText), Message(NoAnswerText)}));
    EXPECT_EQ(EndKinds(), (Ends{RunEndKind::NotAnswering, RunEndKind::StoppedByOtherRun}));
    EXPECT_FALSE(loop.Running());
}

// A run nested at the second message point of a move stops play: the outer
// run ends there and asks the game nothing more.
TEST_F(PlayLoopTest, StopInRunNestedAfterAMoveEndsOuterRunThere) {
    ShowGame(Home, Block46);
    platform.At(Moment::MessagePoint, 2, [this] {
        platform.game->answer = TAnswer::NoAnswer;
        Go();
    });
    Go();
    EXPECT_TRUE(SameClicks(platform.clicks, MovesAtHome(4)));
    EXPECT_EQ(platform.messages, Lines{Message(NoAnswerText)});
    EXPECT_EQ(EndKinds(), (Ends{RunEndKind::NotAnswering, RunEndKind::StoppedByOtherRun}));
}

TEST_F(PlayLoopTest, StopAfterCloseRequestShowsNothing) {
    ShowGame(Home, Block46);
    platform.At(Moment::Pause, 1, [this] {
        platform.closeRequested = true;
        platform.game->rect = Away;
        platform.waitingPresses = 2;
    });
    Go();
    EXPECT_EQ(platform.messages, Lines{});
    EXPECT_TRUE(SameClicks(platform.clicks, MovesAtHome(1)));
    EXPECT_EQ(platform.waitingPresses, 0);
    EXPECT_EQ(EndKinds(), Ends{RunEndKind::GameMoved});
}

struct CursorCase {
    const char* name;
    Moment moment;
    int occurrence;
    TPoint shift;
    bool stops;
    int clicks;
};

void PrintTo(const CursorCase& c, std::ostream* os) {
    *os << c.name;
}

class PlayLoopCursorTest : public PlayLoopTest, public ::testing::WithParamInterface<CursorCase> {};

// The cursor moved by the user, in a short pause or the long one: up to 8
// pixels either way is a hand resting on the mouse, beyond that the user has
// taken it. The game ends after two moves when the user leaves it alone.
TEST_P(PlayLoopCursorTest, MovedCursorStopsPlayBeyondItsSlack) {
    ShowGame(Home, Block46);
    platform.At(GetParam().moment, GetParam().occurrence, [this] {
        const TPoint shift = GetParam().shift;
        platform.cursor = TPoint{platform.cursor->x + shift.x, platform.cursor->y + shift.y};
    });
    platform.At(Moment::MessagePoint, 4, [this] { platform.game->board = EmptyLastCell; });
    Go();
    EXPECT_EQ(platform.messages, GetParam().stops ? Lines{Message(MouseMovedText)} : Lines{});
    EXPECT_TRUE(SameClicks(platform.clicks, MovesAtHome(GetParam().clicks)));
    EXPECT_EQ(EndKinds(), Ends{GetParam().stops ? RunEndKind::MouseMoved : RunEndKind::BoardNotFull});
}

INSTANTIATE_TEST_SUITE_P(
    Cursor,
    PlayLoopCursorTest,
    ::testing::Values(CursorCase{"RightBy8InShortPause", Moment::Pause, 5, {8, 0}, false, 8},
                      CursorCase{"UpBy8InLongPause", Moment::Pause, 4, {0, -8}, false, 8},
                      CursorCase{"DiagonalBy8InLongPause", Moment::Pause, 4, {-8, 8}, false, 8},
                      CursorCase{"RightBy9InShortPause", Moment::Pause, 5, {9, 0}, true, 5},
                      CursorCase{"DownBy9InLongPause", Moment::Pause, 4, {0, 9}, true, 4},
                      CursorCase{"LeftBy9InLongPause", Moment::Pause, 4, {-9, 0}, true, 4}),
    CaseName);

// The user closes "找不到！" with the mouse, then the run plays its last move
// again: the cursor is not where the last click left it, and play goes on.
TEST_F(PlayLoopTest, CursorMovedWhileNoMoveMessageIsOpenDoesNotStopPlay) {
    ShowGame(Home, Block46);
    platform.At(Moment::MessagePoint, 2, [this] { platform.game->board = NoRectangle; });
    platform.AtMessage(NoMoveText, 1, [this] { platform.cursor = TPoint{700, 800}; });
    CloseGameAt(4);
    Go();
    EXPECT_EQ(platform.messages, (Lines{Message(NoMoveText), Message(GameMissingText)}));
    EXPECT_TRUE(SameClicks(platform.clicks, MovesAtHome(8)));
}

// The user closes a nested run's error box with the mouse: when the outer
// run goes on, the cursor is not where the nested run's clicks left it, and
// play goes on.
TEST_F(PlayLoopTest, CursorMovedWhileNestedRunsErrorBoxIsOpenDoesNotStopPlay) {
    ShowGame(Home, Block46);
    platform.At(Moment::MessagePoint, 1, [this] { Go(); });
    // The nested run plays a move; its next capture fails.
    platform.At(Moment::Capture, 3, [] { throw std::runtime_error("Out of memory"); });
    platform.AtMessage("Out of memory", 1, [this] { platform.cursor = TPoint{700, 800}; });
    platform.At(Moment::Click, 8, [this] { platform.game.reset(); });
    Go();
    EXPECT_EQ(platform.messages, (Lines{Error("Out of memory"), Message(GameMissingText)}));
    EXPECT_TRUE(SameClicks(platform.clicks, MovesAtHome(8)));
    EXPECT_EQ(EndKinds(), (Ends{RunEndKind::PlatformError, RunEndKind::GameMissing}));
}

// A new press of "Go" forgets where an earlier run left the cursor: the user
// may have pressed it with the mouse.
TEST_F(PlayLoopTest, NewRunDoesNotCompareCursorWithEarlierRun) {
    ShowGame(Home, Block46);
    platform.At(Moment::MessagePoint, 2, [this] { platform.game->board = EmptyLastCell; });
    Go();
    platform.cursor = TPoint{700, 800};
    ShowGame(Home, Block46);
    platform.At(Moment::Click, 8, [this] { platform.game.reset(); });
    Go();
    EXPECT_EQ(platform.messages, Lines{Message(GameMissingText)});
    EXPECT_TRUE(SameClicks(platform.clicks, MovesAtHome(8)));
    EXPECT_EQ(EndKinds(), (Ends{RunEndKind::BoardNotFull, RunEndKind::GameMissing}));
}

// The system may put the cursor elsewhere than asked (a program has confined
// it, a point beyond the screen's edge): cornerbot compares with where the
// cursor really was after it moved it.
TEST_F(PlayLoopTest, CursorPlacedElsewhereBySystemIsNoFalseAlarm) {
    ShowGame(Home, Block46);
    platform.cursorClip = {0, 0, 230, 280};
    CloseGameAt(4);
    Go();
    EXPECT_EQ(platform.messages, Lines{Message(GameMissingText)});
    const std::vector<Click> clamped = MoveAt({{{215, 269}, {229, 269}, {215, 279}, {229, 279}}});
    EXPECT_TRUE(SameClicks(platform.clicks, Concat({clamped, clamped})));
}

struct CoveredCase {
    const char* name;
    TRect gameRect;
    Kinds board;
    std::vector<TRect> covers;
    RunEndKind end;
    std::optional<Cell> cell;
};

void PrintTo(const CoveredCase& c, std::ostream* os) {
    *os << c.name;
}

class PlayLoopCoveredCaptureTest : public PlayLoopTest, public ::testing::WithParamInterface<CoveredCase> {};

// A window over the game copies as black and the board does not read as
// full: where a cell that reads as no tile lies under another window, the
// player learns why play ends. A point beyond the game window's own edge
// (its right edge is already outside) is no other window's.
TEST_P(PlayLoopCoveredCaptureTest, EmptyCellUnderAnotherWindowStopsWithMessage) {
    ShowGame(GetParam().gameRect, GetParam().board);
    platform.covers = GetParam().covers;
    Go();
    const bool stops = GetParam().end == RunEndKind::Covered;
    EXPECT_TRUE(SameClicks(platform.clicks, {}));
    EXPECT_EQ(platform.messages, stops ? Lines{Message(GameCoveredText)} : Lines{});
    ASSERT_EQ(EndKinds(), Ends{GetParam().end});
    EXPECT_EQ(ends[0].cell, GetParam().cell);
}

INSTANTIATE_TEST_SUITE_P(Captures,
                         PlayLoopCoveredCaptureTest,
                         ::testing::Values(CoveredCase{"CoverOverLastCell",
                                                       Home,
                                                       OneKind,
                                                       {{370, 370, 420, 420}},
                                                       RunEndKind::Covered,
                                                       Cell{10, 10}},
                                           CoveredCase{"CoverOverFirstCellOnly",
                                                       Home,
                                                       OneKind,
                                                       {{120, 120, 140, 140}},
                                                       RunEndKind::Covered,
                                                       Cell{1, 1}},
                                           CoveredCase{"CoverBesideTheBoard",
                                                       Home,
                                                       EmptyLastCell,
                                                       {{100, 50, 400, 100}},
                                                       RunEndKind::BoardNotFull,
                                                       Cell{10, 10}},
                                           CoveredCase{"WindowTooSmallForBoard",
                                                       {100, 50, 300, 300},
                                                       OneKind,
                                                       {},
                                                       RunEndKind::BoardNotFull,
                                                       Cell{8, 1}},
                                           CoveredCase{"LastColumnOnWindowsRightEdge",
                                                       {100, 50, 383, 450},
                                                       OneKind,
                                                       {},
                                                       RunEndKind::BoardNotFull,
                                                       Cell{10, 1}}),
                         CaseName);

// On Windows the capture draws a covered game whole: the board reads as full,
// and the cover that lies over a corner is found before that click.
TEST_F(PlayLoopTest, CoverThatTheCaptureDoesNotShowStopsBeforeItsCorner) {
    ShowGame(Home, Block46);
    platform.At(Moment::Repaint, 1, [this] { platform.covers.push_back({210, 290, 220, 300}); });
    Go();
    EXPECT_TRUE(SameClicks(platform.clicks, MovesAtHome(2)));
    EXPECT_EQ(platform.messages, Lines{Message(GameCoveredText)});
    ASSERT_EQ(EndKinds(), Ends{RunEndKind::Covered});
    EXPECT_EQ(ends[0].point, (TPoint{215, 297}));
}

// Mended: a capture that fails means the window has gone, and one that draws
// nothing reads as no board: the last board is never played again.
TEST_F(PlayLoopTest, MendedCaptureThatFailsEndsRunAsWindowGone) {
    ShowGame(Home, Block46);
    platform.At(Moment::MessagePoint, 2, [this] { platform.game->captureFails = true; });
    Go();
    EXPECT_TRUE(SameClicks(platform.clicks, MovesAtHome(4)));
    EXPECT_EQ(platform.messages, Lines{Message(GameMissingText)});
    EXPECT_EQ(EndKinds(), Ends{RunEndKind::GameMissing});
}

TEST_F(PlayLoopTest, MendedCaptureThatDrawsNothingAfterGoodOneEndsRunSilently) {
    ShowGame(Home, Block46);
    platform.At(Moment::MessagePoint, 2, [this] { platform.game->drawsNothing = true; });
    Go();
    EXPECT_TRUE(SameClicks(platform.clicks, MovesAtHome(4)));
    EXPECT_EQ(platform.messages, Lines{});
    EXPECT_EQ(loop.Board(), TBoard{});
    ASSERT_EQ(EndKinds(), Ends{RunEndKind::BoardNotFull});
    EXPECT_EQ(ends[0].cell, (Cell{1, 1}));
    EXPECT_EQ(ends[0].color, Grey);
}

struct OffScreenCase {
    const char* name;
    TRect rect;
    std::optional<Cell> firstCellOff;  // none: every cell is on the screen, and the game plays
};

void PrintTo(const OffScreenCase& c, std::ostream* os) {
    *os << c.name;
}

class PlayLoopOffScreenTest : public PlayLoopTest, public ::testing::WithParamInterface<OffScreenCase> {};

// A sample point on no monitor stops play before the capture, whatever the
// capture would show there; a window off the screen only where no cell lies
// plays.
TEST_P(PlayLoopOffScreenTest, SamplePointOffTheScreenStopsBeforeTheCapture) {
    const OffScreenCase& c = GetParam();
    ShowGame(c.rect, Block46);
    CloseGameAt(2);
    Go();
    if (c.firstCellOff) {
        EXPECT_EQ(platform.Seen(Moment::Capture), 0);
        EXPECT_TRUE(SameClicks(platform.clicks, {}));
        EXPECT_EQ(platform.messages, Lines{Message(OffScreenText)});
        ASSERT_EQ(EndKinds(), Ends{RunEndKind::OffScreen});
        EXPECT_EQ(ends[0].cell, c.firstCellOff);
        EXPECT_EQ(ends[0].point, CellToScreen(c.firstCellOff->column, c.firstCellOff->row, c.rect));
    } else {
        EXPECT_TRUE(
            SameClicks(platform.clicks, MoveAt({{CellToScreen(4, 6, c.rect), CellToScreen(5, 6, c.rect),
                                                 CellToScreen(4, 7, c.rect), CellToScreen(5, 7, c.rect)}})));
        EXPECT_EQ(EndKinds(), Ends{RunEndKind::GameMissing});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Windows,
    PlayLoopOffScreenTest,
    ::testing::Values(OffScreenCase{"PastTheLeftEdge", {-40, 50, 260, 450}, Cell{1, 1}},
                      OffScreenCase{"PastTheTopEdge", {100, -100, 400, 300}, Cell{1, 1}},
                      OffScreenCase{"PastTheRightEdge", {1700, 50, 2000, 450}, Cell{8, 1}},
                      OffScreenCase{"PastTheBottomEdge", {100, 800, 400, 1200}, Cell{1, 9}},
                      OffScreenCase{"WhollyOff", {3000, 50, 3300, 450}, Cell{1, 1}},
                      OffScreenCase{"OnlyItsFrameOff", {-20, -10, 280, 390}, std::nullopt}),
    CaseName);

// A point in the gap between two monitors of different sizes lies on
// neither, though inside the rectangle that bounds them.
TEST_F(PlayLoopTest, SamplePointBetweenMonitorsIsOffTheScreen) {
    platform.monitors = {{0, 0, 1920, 1080}, {1920, 0, 2944, 600}};
    ShowGame({1800, 300, 2100, 700}, Block46);
    Go();
    EXPECT_EQ(platform.messages, Lines{Message(OffScreenText)});
    ASSERT_EQ(EndKinds(), Ends{RunEndKind::OffScreen});
    EXPECT_EQ(ends[0].cell, (Cell{5, 9}));
}

// A game that shows the same board after a move, twice in a row: the moves
// had no effect, and play stops rather than click for ever.
TEST_F(PlayLoopTest, FrozenGameStopsAfterTwoMovesWithoutEffect) {
    ShowGame(Home, Block46);
    platform.game->frozen = true;
    Go();
    EXPECT_TRUE(SameClicks(platform.clicks, MovesAtHome(8)));
    EXPECT_EQ(platform.logLines, LogLines("4 6 5 7", 2));
    EXPECT_EQ(platform.messages, Lines{Message(UnchangedText)});
    EXPECT_EQ(EndKinds(), Ends{RunEndKind::BoardUnchanged});
}

// One move without effect is a click the game missed: play goes on.
TEST_F(PlayLoopTest, OneMoveWithoutEffectIsAllowed) {
    ShowGame(Home, Block46);
    platform.game->frozen = true;
    platform.At(Moment::Click, 4, [this] { platform.game->frozen = false; });
    platform.At(Moment::Click, 12, [this] { platform.game.reset(); });
    Go();
    EXPECT_TRUE(SameClicks(platform.clicks, MovesAtHome(12)));
    EXPECT_EQ(platform.messages, Lines{Message(GameMissingText)});
    EXPECT_EQ(EndKinds(), Ends{RunEndKind::GameMissing});
}

// A board with no move after a move that worked: "找不到！" and the last move
// again, which changes nothing; at the second such turn play stops, in place
// of its "找不到！". With a close asked for, no box shows and the run ends
// all the same.
TEST_F(PlayLoopTest, LastMovePlayedAgainWithoutEffectStopsPlay) {
    for (const bool closing : {false, true}) {
        ScriptedPlatform world;
        world.game = GameWindow{Handle, Home, Block46};
        world.closeRequested = closing;
        world.At(Moment::MessagePoint, 2, [&] { world.game->board = NoRectangle; });
        PlayLoop playLoop(world, world);
        const std::optional<RunEnd> end = playLoop.Play();
        ASSERT_TRUE(end);
        EXPECT_EQ(end->kind, RunEndKind::BoardUnchanged) << "closing " << closing;
        EXPECT_TRUE(SameClicks(world.clicks, MovesAtHome(12))) << "closing " << closing;
        const Lines expected =
            closing ? Lines{} : Lines{Message(NoMoveText), Message(NoMoveText), Message(UnchangedText)};
        EXPECT_EQ(world.messages, expected) << "closing " << closing;
        EXPECT_FALSE(playLoop.Running());
    }
}

// A nested run starts with nothing to compare: its first turn does not count
// the board the outer run's move was played on.
TEST_F(PlayLoopTest, NestedRunComparesOnlyWithItsOwnTurns) {
    ShowGame(Home, Block46);
    platform.game->frozen = true;
    platform.At(Moment::MessagePoint, 2, [this] { Go(); });
    Go();
    EXPECT_TRUE(SameClicks(platform.clicks, MovesAtHome(12)));
    EXPECT_EQ(platform.messages, Lines{Message(UnchangedText)});
    EXPECT_EQ(EndKinds(), (Ends{RunEndKind::BoardUnchanged, RunEndKind::StoppedByOtherRun}));
}

struct AnswerCase {
    const char* name;
    TAnswer answer;
    RunEndKind end;
};

void PrintTo(const AnswerCase& c, std::ostream* os) {
    *os << c.name;
}

class PlayLoopAnswerTest : public PlayLoopTest, public ::testing::WithParamInterface<AnswerCase> {};

// A game that does not answer is not captured (the capture would wait for
// it) and stops play; one that went while it was asked is missing.
TEST_P(PlayLoopAnswerTest, GameThatDoesNotAnswerIsNeitherCapturedNorClicked) {
    ShowGame(Home, Block46);
    platform.At(Moment::MessagePoint, 2, [this] { platform.game->answer = GetParam().answer; });
    Go();
    EXPECT_EQ(platform.Seen(Moment::Capture), 1);
    EXPECT_TRUE(SameClicks(platform.clicks, MovesAtHome(4)));
    EXPECT_EQ(platform.messages, Lines{Message(MessageOf(GetParam().end))});
    EXPECT_EQ(EndKinds(), Ends{GetParam().end});
}

INSTANTIATE_TEST_SUITE_P(Answers,
                         PlayLoopAnswerTest,
                         ::testing::Values(AnswerCase{"NoAnswer", TAnswer::NoAnswer,
                                                      RunEndKind::NotAnswering},
                                           AnswerCase{"Gone", TAnswer::Gone, RunEndKind::GameMissing}),
                         CaseName);

// Queued presses of "Go" nest runs all at once: from 16 runs under way a
// further press is ignored. The deepest run plays on, and when the game goes
// every run ends with it.
TEST_F(PlayLoopTest, NestedRunsAreCappedAtSixteen) {
    ShowGame(Home, OneKind);
    platform.At(Moment::MessagePoint, 1, [this] { platform.waitingPresses = 40; });
    platform.At(Moment::LogLine, 2, [this] { platform.game.reset(); });
    Go();
    EXPECT_EQ(platform.waitingPresses, 0);
    EXPECT_EQ(ends.size(), std::size_t{MaxRunDepth});
    // The deepest run played one move; the game went as it logged its second.
    EXPECT_TRUE(SameClicks(platform.clicks, MoveAt(WholeBoardAtHome)));
    EXPECT_EQ(platform.messages, Lines{Message(GameMissingText)});
    EXPECT_FALSE(loop.Running());
}

struct LargeWindowCase {
    const char* name;
    TRect rect;
    TRect picture;
};

void PrintTo(const LargeWindowCase& c, std::ostream* os) {
    *os << c.name;
}

class PlayLoopLargeWindowTest : public PlayLoopTest, public ::testing::WithParamInterface<LargeWindowCase> {};

// A window larger than the largest capture is captured, and shown, in its
// top-left part, which holds the board.
TEST_P(PlayLoopLargeWindowTest, CaptureIsCutToLargestSurface) {
    ShowGame(GetParam().rect, Block46);
    CloseGameAt(2);
    Go();
    const TRect& rect = GetParam().rect;
    EXPECT_EQ(platform.picture, GetParam().picture);
    EXPECT_TRUE(SameClicks(platform.clicks, MoveAt({{{rect.Left + 115, rect.Top + 219},
                                                     {rect.Left + 143, rect.Top + 219},
                                                     {rect.Left + 115, rect.Top + 247},
                                                     {rect.Left + 143, rect.Top + 247}}})));
}

INSTANTIATE_TEST_SUITE_P(
    Windows,
    PlayLoopLargeWindowTest,
    ::testing::Values(LargeWindowCase{"Wide", {100, 50, 9100, 450}, {0, 0, 8192, 400}},
                      LargeWindowCase{"Tall", {100, 50, 400, 30050}, {0, 0, 300, 8192}},
                      LargeWindowCase{"AtTheCap", {100, 50, 8292, 450}, {0, 0, 8192, 400}}),
    CaseName);

}  // namespace
}  // namespace cornerbot

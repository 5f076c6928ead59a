#include "play/play_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <new>
#include <ostream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "scripted_platform.h"
#include "search/rect_search.h"

namespace cornerbot {
namespace {

using testing::ColorOfKind;
using testing::GameWindow;
using testing::Kinds;
using testing::ScriptedPlatform;
using Events = std::vector<std::string>;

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
const Kinds EmptyLastColumn(10, "1111111110");

constexpr WindowHandle Handle = 7;
// The game window's outer rectangle: top-left at (100, 50), 300 × 400.
constexpr TRect Home{100, 50, 400, 450};
constexpr TRect Away{500, 300, 800, 700};

const std::string Lookup = "FindWindowByTitle Macromedia Flash Player 8";
const std::string GameMissingMessage = "ShowMessage 没有找到Flash，请启动";
const std::string NoMoveMessage = "ShowMessage 找不到！";
constexpr std::string_view GameMovedText = "Flash窗口已移动，已停止";
constexpr std::string_view GameCoveredText = "Flash窗口被遮挡，已停止";
constexpr std::string_view MouseMovedText = "鼠标被移动，已停止";
constexpr std::string_view NoAnswerText = "Flash没有响应，已停止";
constexpr std::string_view GameMissingText = "没有找到Flash，请启动";

TBoard BoardOf(const Kinds& kinds) {
    TBoard board{};
    for (int row = 1; row <= BoardSize; ++row) {
        for (int column = 1; column <= BoardSize; ++column) {
            CellAt(board, column, row) = static_cast<TTileKind>(kinds[row - 1][column - 1] - '0');
        }
    }
    return board;
}

Events Concat(std::initializer_list<Events> parts) {
    Events all;
    for (const Events& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// Steps 1 to 6 of a turn: the window found, measured, asked whether it
// answers, captured and shown, and the first message point.
Events TurnStart(int width, int height) {
    const std::string size = std::to_string(width) + ' ' + std::to_string(height);
    return {Lookup,           "MeasureWindow 7",        "IsMinimized 7",
            "AskWindow 7",    "SetPictureSize " + size, "CaptureWindow 7 " + size,
            "RepaintPicture", "DispatchMessages"};
}

// What comes before each click: the cursor compared with where cornerbot
// left it (once it knows), the window measured again and the window at the
// click point asked for.
Events ClickChecks(TPoint click, bool cursorKnown) {
    Events events;
    if (cursorKnown) {
        events.push_back("CursorPosition");
    }
    events.insert(events.end(),
                  {"MeasureWindow 7", "WindowAt " + std::to_string(click.x) + ' ' + std::to_string(click.y)});
    return events;
}

// One click and the cursor read back.
Events Click(TPoint click) {
    return {"MoveCursor " + std::to_string(click.x) + ' ' + std::to_string(click.y), "PressLeftButton",
            "ReleaseLeftButton", "CursorPosition"};
}

// Steps 10 to 12: the log line, the four clicks with their checks and pauses,
// and the second message point. cursorKnown: whether the run knows where it
// left the cursor when the move begins (not at its first move, nor after a
// message box).
Events Move(const std::string& logLine, const std::array<TPoint, 4>& clicks, bool cursorKnown) {
    Events events;
    if (cursorKnown) {
        events.push_back("CursorPosition");
    }
    events.push_back("AppendLogLine " + logLine);
    const char* const pauses[] = {"Pause 200", "Pause 200", "Pause 200", "Pause 2000"};
    for (int i = 0; i < 4; ++i) {
        events =
            Concat({events, ClickChecks(clicks[i], cursorKnown || i > 0), Click(clicks[i]), {pauses[i]}});
    }
    events.push_back("DispatchMessages");
    return events;
}

const Events GameMissing = {Lookup, GameMissingMessage};

// The move 4 6 5 7 of a window at Home and at Away.
constexpr std::array<TPoint, 4> Clicks46AtHome = {{{215, 269}, {243, 269}, {215, 297}, {243, 297}}};
constexpr std::array<TPoint, 4> Clicks46Away = {{{615, 519}, {643, 519}, {615, 547}, {643, 547}}};

int Count(const Events& events, const std::string& event) {
    return static_cast<int>(std::count(events.begin(), events.end(), event));
}

class PlayLoopTest : public ::testing::Test {
protected:
    void ShowGame(const TRect& rect, const Kinds& board) { platform.game = GameWindow{Handle, rect, board}; }
    // The game window closes at the occurrence-th message point of the program.
    void CloseGameAt(int occurrence) {
        platform.At("DispatchMessages", occurrence, [this] { platform.game.reset(); });
    }

    ScriptedPlatform platform;
    PlayLoop loop{platform, platform};
};

TEST(ScriptedPlatformTest, DrawsEachKindInAColourOfThatKind) {
    for (const char kind : {'0', '1', '2', '3', '4'}) {
        EXPECT_EQ(TileKindOf(ColorOfKind(kind)), kind - '0') << kind;
    }
}

TEST(ScriptedPlatformTest, CaptureReadsAsTheBoardTheGameShows) {
    ScriptedPlatform platform;
    platform.game = GameWindow{Handle, Home, Block46};
    TBoard board{};
    ReadBoard(platform.CaptureWindow(Handle, 300, 400).value(), board);
    EXPECT_EQ(board, BoardOf(Block46));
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

TEST(ClickAtTest, MovesThenPressesAndReleasesWithoutPause) {
    ScriptedPlatform platform;
    ClickAt(platform, 215, 269);
    EXPECT_EQ(platform.events, (Events{"MoveCursor 215 269", "PressLeftButton", "ReleaseLeftButton"}));
}

TEST_F(PlayLoopTest, NoGameWindowShowsMessageAndTouchesNothingElse) {
    loop.Play();
    EXPECT_EQ(platform.events, GameMissing);
    EXPECT_EQ(loop.Board(), TBoard{});
    EXPECT_FALSE(loop.Running());
}

TEST_F(PlayLoopTest, KindZeroCellAtFirstTurnEndsSilentlyAfterShowingCapture) {
    ShowGame(Home, EmptyLastCell);
    loop.Play();
    // The cell's sample point lies under the game window itself: no message.
    EXPECT_EQ(platform.events, Concat({TurnStart(300, 400), {"WindowAt 383 381"}}));
    EXPECT_EQ(loop.Board(), BoardOf(EmptyLastCell));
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
    std::array<TPoint, 4> clicks;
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
    loop.Play();
    EXPECT_EQ(platform.events,
              Concat({TurnStart(300, 400), Move(GetParam().logLine, GetParam().clicks, false), GameMissing}));
}

INSTANTIATE_TEST_SUITE_P(Moves,
                         PlayLoopMoveTest,
                         ::testing::Values(MoveCase{"Block46", Block46, "4 6 5 7", Clicks46AtHome},
                                           MoveCase{"WholeBoard",
                                                    OneKind,
                                                    "1 1 10 10",
                                                    {{{131, 129}, {383, 129}, {131, 381}, {383, 381}}}}),
                         CaseName);

TEST_F(PlayLoopTest, SearchFailingAfterSuccessPlaysLastMoveAgain) {
    ShowGame(Home, Block46);
    platform.At("DispatchMessages", 2, [this] { platform.game->board = NoRectangle; });
    CloseGameAt(4);
    loop.Play();
    // The user may have closed "找不到！" with the mouse: the move played
    // again does not compare the cursor with where the first one left it.
    EXPECT_EQ(platform.events, Concat({TurnStart(300, 400),
                                       Move("4 6 5 7", Clicks46AtHome, false),
                                       TurnStart(300, 400),
                                       {NoMoveMessage},
                                       Move("4 6 5 7", Clicks46AtHome, false),
                                       GameMissing}));
}

struct WindowMoveCase {
    const char* name;
    std::string event;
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
    platform.At(GetParam().event, GetParam().occurrence, [this] { platform.game->rect = Away; });
    CloseGameAt(4);
    loop.Play();
    EXPECT_EQ(platform.events,
              Concat({TurnStart(300, 400), Move("4 6 5 7", Clicks46AtHome, false), TurnStart(300, 400),
                      Move("4 6 5 7", Clicks46Away, true), GameMissing}));
}

INSTANTIATE_TEST_SUITE_P(Moves,
                         PlayLoopWindowMoveTest,
                         ::testing::Values(WindowMoveCase{"BetweenTurns", "DispatchMessages", 2},
                                           WindowMoveCase{"BeforeSecondTurnsLookup", "Pause 2000", 1}),
                         CaseName);

// The outer run reads the board as the nested one left the capture surface,
// and would click by the window's place it measured before the nested run
// began. The window has moved since: it stops instead, and the nested run's
// clicks are the only ones at the window's new place.
TEST_F(PlayLoopTest, OuterRunAfterNestedOneStopsWhereWindowMoved) {
    ShowGame(Home, OneKind);
    bool runningAfterInnerRun = false;
    platform.At("DispatchMessages", 1, [this] {
        platform.game->rect = {600, 100, 900, 550};
        platform.game->board = Block46;
        loop.Play();
    });
    // The window hides for a moment: the nested run's next lookup ends it.
    platform.At("DispatchMessages", 3, [this] { platform.game->hidden = true; });
    platform.At(GameMissingMessage, 1, [&] {
        platform.game->hidden = false;
        runningAfterInnerRun = loop.Running();
    });
    loop.Play();
    EXPECT_EQ(platform.events,
              Concat({TurnStart(300, 400),
                      TurnStart(300, 450),
                      Move("4 6 5 7", {{{715, 319}, {743, 319}, {715, 347}, {743, 347}}}, false),
                      GameMissing,
                      {"AppendLogLine 4 6 5 7", "MeasureWindow 7",
                       "ShowMessage " + std::string(GameMovedText), "DropWaitingPresses"}}));
    EXPECT_TRUE(runningAfterInnerRun);
    EXPECT_FALSE(loop.Running());
    EXPECT_EQ(loop.Board(), BoardOf(Block46));
}

TEST_F(PlayLoopTest, ClosingDuringRunSkipsMessageBoxesAndPlayGoesOn) {
    ShowGame(Home, Block46);
    platform.At("DispatchMessages", 1, [this] { platform.closeRequested = true; });
    platform.At("DispatchMessages", 2, [this] { platform.game->board = NoRectangle; });
    CloseGameAt(4);
    loop.Play();
    EXPECT_EQ(platform.events, Concat({TurnStart(300, 400),
                                       Move("4 6 5 7", Clicks46AtHome, false),
                                       TurnStart(300, 400),
                                       Move("4 6 5 7", Clicks46AtHome, true),
                                       {Lookup}}));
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
    platform.At("CaptureWindow 7 300 400", 1, GetParam().fail);
    loop.Play();
    EXPECT_FALSE(loop.Running());
    platform.game.reset();
    loop.Play();
    EXPECT_EQ(platform.events,
              Concat({{Lookup, "MeasureWindow 7", "IsMinimized 7", "AskWindow 7", "SetPictureSize 300 400",
                       "CaptureWindow 7 300 400", "ShowError " + GetParam().shown},
                      GameMissing}));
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
    platform.At("CaptureWindow 7 300 400", 1, [this] {
        platform.closeRequested = true;
        throw std::runtime_error("Out of system resources");
    });
    loop.Play();
    EXPECT_FALSE(loop.Running());
    EXPECT_EQ(platform.events, (Events{Lookup, "MeasureWindow 7", "IsMinimized 7", "AskWindow 7",
                                       "SetPictureSize 300 400", "CaptureWindow 7 300 400"}));
}

TEST_F(PlayLoopTest, FailureInNestedRunEndsOnlyThatRun) {
    ShowGame(Home, Block46);
    platform.At("DispatchMessages", 1, [this] { loop.Play(); });
    platform.At("CaptureWindow 7 300 400", 2, [] { throw std::runtime_error("Out of memory"); });
    CloseGameAt(2);
    loop.Play();
    EXPECT_EQ(platform.events,
              Concat({TurnStart(300, 400),
                      {Lookup, "MeasureWindow 7", "IsMinimized 7", "AskWindow 7", "SetPictureSize 300 400",
                       "CaptureWindow 7 300 400", "ShowError Out of memory"},
                      Move("4 6 5 7", Clicks46AtHome, false),
                      GameMissing}));
    EXPECT_FALSE(loop.Running());
}

// The system refuses a cursor move or a button press (input blocked, a
// locked desktop): the platform throws, and the run ends at that call with
// the error box, clicking nothing more and pausing no more.
struct RefusedInputCase {
    const char* name;
    const char* refusedCall;
    int occurrence;  // counted from the move's first click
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
    platform.At(c.refusedCall, c.occurrence, [&refusal] { throw refusal; });
    loop.Play();
    EXPECT_FALSE(loop.Running());
    platform.game.reset();
    loop.Play();

    Events move = Move("4 6 5 7", Clicks46AtHome, false);
    auto refused = move.begin();
    for (int seen = 0; seen < c.occurrence; ++refused) {
        seen += *refused == c.refusedCall ? 1 : 0;
    }
    move.erase(refused, move.end());
    EXPECT_EQ(platform.events,
              Concat({TurnStart(300, 400), move, {"ShowError " + std::string(refusal.what())}, GameMissing}));
}

INSTANTIATE_TEST_SUITE_P(RefusedInput,
                         PlayLoopRefusedInputTest,
                         ::testing::Values(RefusedInputCase{"MoveToFirstCorner", "MoveCursor 215 269", 1},
                                           RefusedInputCase{"PressAtSecondCorner", "PressLeftButton", 2},
                                           RefusedInputCase{"ReleaseAtLastCorner", "ReleaseLeftButton", 4}),
                         CaseName);

struct SmallWindowCase {
    const char* name;
    TRect rect;
    bool minimized;
    Events firstRun;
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
    loop.Play();
    ShowGame(Home, Block46);
    CloseGameAt(Count(GetParam().firstRun, "DispatchMessages") + 2);
    loop.Play();
    EXPECT_EQ(platform.events, Concat({GetParam().firstRun, TurnStart(300, 400),
                                       Move("4 6 5 7", Clicks46AtHome, false), GameMissing}));
    EXPECT_EQ(platform.Surface().width, 300);
    EXPECT_EQ(platform.Surface().height, 400);
}

INSTANTIATE_TEST_SUITE_P(
    FirstCaptures,
    PlayLoopSmallFirstCaptureTest,
    ::testing::Values(SmallWindowCase{"Minimised",
                                      {-32000, -32000, -31840, -31972},
                                      true,
                                      {Lookup, "MeasureWindow 7", "IsMinimized 7"}},
                      SmallWindowCase{"TooSmallForBoard", {100, 50, 350, 350}, false, TurnStart(250, 300)}),
    CaseName);

// Mended: with no earlier move in the run there is nothing to play after
// "找不到！". A move of an earlier run is not this run's.
TEST_F(PlayLoopTest, MendedSearchFailingBeforeAnySuccessEndsRunWithoutMove) {
    ShowGame(Home, Block46);
    CloseGameAt(2);
    loop.Play();
    ShowGame(Home, NoRectangle);
    loop.Play();
    EXPECT_EQ(platform.events, Concat({TurnStart(300, 400),
                                       Move("4 6 5 7", Clicks46AtHome, false),
                                       GameMissing,
                                       TurnStart(300, 400),
                                       {NoMoveMessage}}));
    EXPECT_FALSE(loop.Running());
}

// Mended: a game window that closes between its lookup and its measuring
// ends the run with the lookup's message, before the picture is touched.
TEST_F(PlayLoopTest, MendedGameWindowGoneBeforeMeasureEndsRunWithMessage) {
    ShowGame(Home, Block46);
    // The first turn measures it once, and again before each of the four clicks.
    platform.At("MeasureWindow 7", 6, [this] { platform.game.reset(); });
    loop.Play();
    EXPECT_EQ(platform.events, Concat({TurnStart(300, 400),
                                       Move("4 6 5 7", Clicks46AtHome, false),
                                       {Lookup, "MeasureWindow 7", GameMissingMessage}}));
    EXPECT_FALSE(loop.Running());
}

// What makes a stop, and where: the action runs at the occurrence-th call
// recorded as event. The run plays Block46 at Home: clicks 1 to 4 of the
// first move, then those of the second, which compares the cursor from its
// first click on.
struct StopCase {
    const char* name;
    std::string event;
    int occurrence;
    std::function<void(ScriptedPlatform&)> action;
    std::string_view message;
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
    {"MouseMovedAtFirstCorner", "AppendLogLine 4 6 5 7", 2, MoveCursorFar, MouseMovedText, 4, 2},
    {"MouseMovedAtMiddleCorner", "Pause 200", 1, MoveCursorFar, MouseMovedText, 1, 1},
    {"MouseMovedAtLastCorner", "Pause 200", 3, MoveCursorFar, MouseMovedText, 3, 1},
    {"MouseMovedDuringLongPause", "Pause 2000", 1, MoveCursorFar, MouseMovedText, 4, 1},
    {"CursorUnreadable", "Pause 200", 2, [](ScriptedPlatform& p) { p.cursor.reset(); }, MouseMovedText, 2, 1},
    {"GoneAtFirstCorner", "AppendLogLine 4 6 5 7", 1, [](ScriptedPlatform& p) { p.game.reset(); },
     GameMissingText, 0, 1},
    {"GoneAtMiddleCorner", "Pause 200", 2, [](ScriptedPlatform& p) { p.game.reset(); }, GameMissingText, 2,
     1},
    {"GoneAtLastCorner", "Pause 200", 3, [](ScriptedPlatform& p) { p.game.reset(); }, GameMissingText, 3, 1},
    {"MovedAtFirstCorner", "AppendLogLine 4 6 5 7", 1, [](ScriptedPlatform& p) { p.game->rect = Away; },
     GameMovedText, 0, 1},
    {"MovedAtMiddleCorner", "Pause 200", 1, [](ScriptedPlatform& p) { p.game->rect = Away; }, GameMovedText,
     1, 1},
    {"ResizedAtLastCorner", "Pause 200", 3, [](ScriptedPlatform& p) { p.game->rect.Bottom += 1; },
     GameMovedText, 3, 1},
    {"CoveredAtFirstCorner", "AppendLogLine 4 6 5 7", 1,
     [](ScriptedPlatform& p) {
         p.covers.push_back({210, 260, 220, 275});
     },
     GameCoveredText, 0, 1},
    {"CoveredAtMiddleCorner", "Pause 200", 1,
     [](ScriptedPlatform& p) {
         p.covers.push_back({240, 260, 250, 275});
     },
     GameCoveredText, 1, 1},
    // A pop-up over the last corner only: the first three clicks land.
    {"CoveredAtLastCorner", "Pause 200", 1,
     [](ScriptedPlatform& p) {
         p.covers.push_back({240, 290, 250, 300});
     },
     GameCoveredText, 3, 1},
};

// The clicks of Block46 at Home, run after run.
std::vector<std::string> ExpectedClicks(int count) {
    std::vector<std::string> clicks;
    for (int i = 0; i < count; ++i) {
        const TPoint point = Clicks46AtHome[i % 4];
        clicks.push_back("MoveCursor " + std::to_string(point.x) + ' ' + std::to_string(point.y));
    }
    return clicks;
}

std::vector<std::string> ClicksOf(const Events& events) {
    std::vector<std::string> clicks;
    std::copy_if(events.begin(), events.end(), std::back_inserter(clicks),
                 [](const std::string& event) { return event.rfind("MoveCursor", 0) == 0; });
    return clicks;
}

std::vector<std::string> MessagesOf(const Events& events) {
    std::vector<std::string> messages;
    std::copy_if(events.begin(), events.end(), std::back_inserter(messages),
                 [](const std::string& event) { return event.rfind("Show", 0) == 0; });
    return messages;
}

class PlayLoopStopTest : public PlayLoopTest, public ::testing::WithParamInterface<StopCase> {
protected:
    void SetUp() override {
        ShowGame(Home, Block46);
        platform.pressGo = [this] { loop.Play(); };
        platform.At(GetParam().event, GetParam().occurrence, [this] { GetParam().action(platform); });
        // Presses of "Go" the user makes while the message is open wait in
        // the queue.
        platform.At("ShowMessage " + std::string(GetParam().message), 1,
                    [this] { platform.waitingPresses = 3; });
    }
};

// No click from the stop on, one message, and the presses that waited are
// dropped; the program is idle again, and the next "Go" starts a run.
TEST_P(PlayLoopStopTest, StopEndsRunWithOneMessageAndDropsWaitingPresses) {
    loop.Play();
    EXPECT_FALSE(loop.Running());
    EXPECT_EQ(ClicksOf(platform.events), ExpectedClicks(GetParam().clicksMade));
    EXPECT_EQ(MessagesOf(platform.events), Events{"ShowMessage " + std::string(GetParam().message)});
    ASSERT_GE(platform.events.size(), 2u);
    EXPECT_EQ(platform.events.back(), "DropWaitingPresses");
    EXPECT_EQ(platform.waitingPresses, 0);
    EXPECT_EQ(Count(platform.events, "AppendLogLine 4 6 5 7"), GetParam().logLines);

    const std::size_t before = platform.events.size();
    platform.game.reset();
    loop.Play();
    EXPECT_EQ(Events(platform.events.begin() + static_cast<std::ptrdiff_t>(before), platform.events.end()),
              GameMissing);
}

// The same stop noticed by a run nested at the outer run's first message
// point: the outer run reads, logs and clicks nothing more.
TEST_P(PlayLoopStopTest, StopInNestedRunEndsOuterRunToo) {
    platform.At("DispatchMessages", 1, [this] { loop.Play(); });
    loop.Play();
    EXPECT_FALSE(loop.Running());
    EXPECT_EQ(ClicksOf(platform.events), ExpectedClicks(GetParam().clicksMade));
    EXPECT_EQ(MessagesOf(platform.events), Events{"ShowMessage " + std::string(GetParam().message)});
    EXPECT_EQ(platform.events.back(), "DropWaitingPresses");
    EXPECT_EQ(Count(platform.events, Lookup), 1 + (GetParam().clicksMade >= 4 ? 2 : 1));
}

INSTANTIATE_TEST_SUITE_P(Stops, PlayLoopStopTest, ::testing::ValuesIn(StopCases), CaseName);

// A press of "Go" that arrives while the stop's message is open is dropped
// too; the one after it starts a run.
TEST_F(PlayLoopTest, PressWhileStopMessageIsOpenIsDropped) {
    ShowGame(Home, Block46);
    platform.At("Pause 200", 1, [this] { MoveCursorFar(platform); });
    platform.At("ShowMessage " + std::string(MouseMovedText), 1, [this] { loop.Play(); });
    loop.Play();
    EXPECT_EQ(platform.events.back(), "DropWaitingPresses");
    EXPECT_EQ(Count(platform.events, Lookup), 1);
    platform.game.reset();
    loop.Play();
    EXPECT_EQ(Count(platform.events, Lookup), 2);
    EXPECT_EQ(platform.events.back(), GameMissingMessage);
}

// A press of "Go" dispatched by the message box's own loop nests a run
// there; when that run stops play, the outer one does not play its last move
// again once "找不到！" has been closed.
TEST_F(PlayLoopTest, StopInRunNestedInNoMoveMessageEndsOuterRun) {
    ShowGame(Home, Block46);
    platform.At("DispatchMessages", 2, [this] { platform.game->board = NoRectangle; });
    platform.At(NoMoveMessage, 1, [this] {
        platform.game->answer = TAnswer::NoAnswer;
        loop.Play();
    });
    loop.Play();
    EXPECT_EQ(ClicksOf(platform.events), ExpectedClicks(4));
    EXPECT_EQ(MessagesOf(platform.events),
              (Events{NoMoveMessage, "ShowMessage " + std::string(NoAnswerText)}));
    EXPECT_FALSE(loop.Running());
}

TEST_F(PlayLoopTest, StopAfterCloseRequestShowsNothing) {
    ShowGame(Home, Block46);
    platform.At("Pause 200", 1, [this] {
        platform.closeRequested = true;
        platform.game->rect = Away;
    });
    loop.Play();
    EXPECT_EQ(MessagesOf(platform.events), Events{});
    EXPECT_EQ(ClicksOf(platform.events), ExpectedClicks(1));
    EXPECT_EQ(platform.events.back(), "DropWaitingPresses");
}

struct CursorCase {
    const char* name;
    std::string event;
    int occurrence;
    TPoint shift;
    bool stops;
    std::size_t clicks;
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
    platform.At(GetParam().event, GetParam().occurrence, [this] {
        const TPoint shift = GetParam().shift;
        platform.cursor = TPoint{platform.cursor->x + shift.x, platform.cursor->y + shift.y};
    });
    platform.At("DispatchMessages", 4, [this] { platform.game->board = EmptyLastCell; });
    loop.Play();
    const bool stopped = MessagesOf(platform.events) == Events{"ShowMessage " + std::string(MouseMovedText)};
    EXPECT_EQ(stopped, GetParam().stops);
    EXPECT_EQ(MessagesOf(platform.events).size(), GetParam().stops ? 1u : 0u);
    EXPECT_EQ(ClicksOf(platform.events).size(), GetParam().clicks);
}

INSTANTIATE_TEST_SUITE_P(
    Cursor,
    PlayLoopCursorTest,
    ::testing::Values(CursorCase{"RightBy8InShortPause", "Pause 200", 5, {8, 0}, false, 8},
                      CursorCase{"UpBy8InLongPause", "Pause 2000", 1, {0, -8}, false, 8},
                      CursorCase{"DiagonalBy8InLongPause", "Pause 2000", 1, {-8, 8}, false, 8},
                      CursorCase{"RightBy9InShortPause", "Pause 200", 4, {9, 0}, true, 5},
                      CursorCase{"DownBy9InLongPause", "Pause 2000", 1, {0, 9}, true, 4},
                      CursorCase{"LeftBy9InLongPause", "Pause 2000", 1, {-9, 0}, true, 4}),
    CaseName);

// The user closes "找不到！" with the mouse, then the run plays its last move
// again: the cursor is not where the last click left it, and play goes on.
TEST_F(PlayLoopTest, CursorMovedWhileNoMoveMessageIsOpenDoesNotStopPlay) {
    ShowGame(Home, Block46);
    platform.At("DispatchMessages", 2, [this] { platform.game->board = NoRectangle; });
    platform.At(NoMoveMessage, 1, [this] { platform.cursor = TPoint{700, 800}; });
    CloseGameAt(4);
    loop.Play();
    EXPECT_EQ(MessagesOf(platform.events), (Events{NoMoveMessage, GameMissingMessage}));
    EXPECT_EQ(ClicksOf(platform.events), ExpectedClicks(8));
}

// The system may put the cursor elsewhere than asked (a program has confined
// it, a point beyond the screen's edge): cornerbot compares with where the
// cursor really was after it moved it.
TEST_F(PlayLoopTest, CursorPlacedElsewhereBySystemIsNoFalseAlarm) {
    ShowGame(Home, Block46);
    platform.cursorClip = {0, 0, 230, 280};
    CloseGameAt(4);
    loop.Play();
    EXPECT_EQ(MessagesOf(platform.events), Events{GameMissingMessage});
    EXPECT_EQ(ClicksOf(platform.events), ExpectedClicks(8));
}

struct CoveredCase {
    const char* name;
    TRect gameRect;
    Kinds board;
    std::vector<TRect> covers;
    bool stops;
};

void PrintTo(const CoveredCase& c, std::ostream* os) {
    *os << c.name;
}

class PlayLoopCoveredCaptureTest : public PlayLoopTest, public ::testing::WithParamInterface<CoveredCase> {};

// A window over the game copies as black and the board does not read as
// full: where a cell that reads as no tile lies under another window, the
// player learns why play ends. A point beyond the screen's edge, or beyond
// the game window's own, is no other window's.
TEST_P(PlayLoopCoveredCaptureTest, EmptyCellUnderAnotherWindowStopsWithMessage) {
    ShowGame(GetParam().gameRect, GetParam().board);
    platform.covers = GetParam().covers;
    loop.Play();
    EXPECT_EQ(ClicksOf(platform.events), Events{});
    EXPECT_EQ(MessagesOf(platform.events),
              GetParam().stops ? Events{"ShowMessage " + std::string(GameCoveredText)} : Events{});
    EXPECT_EQ(Count(platform.events, "DropWaitingPresses"), GetParam().stops ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Captures,
    PlayLoopCoveredCaptureTest,
    ::testing::Values(CoveredCase{"CoverOverLastCell", Home, OneKind, {{370, 370, 420, 420}}, true},
                      CoveredCase{"CoverOverFirstCellOnly", Home, OneKind, {{120, 120, 140, 140}}, true},
                      CoveredCase{"CoverBesideTheBoard", Home, EmptyLastCell, {{100, 50, 400, 100}}, false},
                      CoveredCase{"BoardBeyondScreenEdge", {1700, 50, 2000, 450}, EmptyLastColumn, {}, false},
                      CoveredCase{"WindowTooSmallForBoard", {100, 50, 300, 300}, OneKind, {}, false}),
    CaseName);

// On Windows the capture draws a covered game whole: the board reads as full,
// and the cover that lies over a corner is found before that click.
TEST_F(PlayLoopTest, CoverThatTheCaptureDoesNotShowStopsBeforeItsCorner) {
    ShowGame(Home, Block46);
    platform.At("RepaintPicture", 1, [this] { platform.covers.push_back({210, 290, 220, 300}); });
    loop.Play();
    EXPECT_EQ(ClicksOf(platform.events), ExpectedClicks(2));
    EXPECT_EQ(MessagesOf(platform.events), Events{"ShowMessage " + std::string(GameCoveredText)});
}

// Mended: a capture that fails means the window has gone, and one that draws
// nothing reads as no board: the last board is never played again.
TEST_F(PlayLoopTest, MendedCaptureThatFailsEndsRunAsWindowGone) {
    ShowGame(Home, Block46);
    platform.At("DispatchMessages", 2, [this] { platform.game->captureFails = true; });
    loop.Play();
    EXPECT_EQ(platform.events,
              Concat({TurnStart(300, 400),
                      Move("4 6 5 7", Clicks46AtHome, false),
                      {Lookup, "MeasureWindow 7", "IsMinimized 7", "AskWindow 7", "SetPictureSize 300 400",
                       "CaptureWindow 7 300 400", GameMissingMessage}}));
}

TEST_F(PlayLoopTest, MendedCaptureThatDrawsNothingAfterGoodOneEndsRunSilently) {
    ShowGame(Home, Block46);
    platform.At("DispatchMessages", 2, [this] { platform.game->drawsNothing = true; });
    loop.Play();
    Events everyCellAsked;
    for (int row = 1; row <= BoardSize; ++row) {
        for (int column = 1; column <= BoardSize; ++column) {
            const TPoint point = CellToScreen(column, row, Home);
            everyCellAsked.push_back("WindowAt " + std::to_string(point.x) + ' ' + std::to_string(point.y));
        }
    }
    EXPECT_EQ(platform.events, Concat({TurnStart(300, 400), Move("4 6 5 7", Clicks46AtHome, false),
                                       TurnStart(300, 400), everyCellAsked}));
    EXPECT_EQ(loop.Board(), TBoard{});
}

struct AnswerCase {
    const char* name;
    TAnswer answer;
    Events events;
};

void PrintTo(const AnswerCase& c, std::ostream* os) {
    *os << c.name;
}

class PlayLoopAnswerTest : public PlayLoopTest, public ::testing::WithParamInterface<AnswerCase> {};

// A game that does not answer is not captured (the capture would wait for
// it) and stops play; one that went while it was asked is missing.
TEST_P(PlayLoopAnswerTest, GameThatDoesNotAnswerIsNeitherCapturedNorClicked) {
    ShowGame(Home, Block46);
    platform.At("DispatchMessages", 2, [this] { platform.game->answer = GetParam().answer; });
    loop.Play();
    EXPECT_EQ(platform.events, Concat({TurnStart(300, 400),
                                       Move("4 6 5 7", Clicks46AtHome, false),
                                       {Lookup, "MeasureWindow 7", "IsMinimized 7", "AskWindow 7"},
                                       GetParam().events}));
}

INSTANTIATE_TEST_SUITE_P(Answers,
                         PlayLoopAnswerTest,
                         ::testing::Values(AnswerCase{"NoAnswer",
                                                      TAnswer::NoAnswer,
                                                      {"ShowMessage " + std::string(NoAnswerText),
                                                       "DropWaitingPresses"}},
                                           AnswerCase{"Gone", TAnswer::Gone, {GameMissingMessage}}),
                         CaseName);

// Queued presses of "Go" nest runs all at once: from 16 runs under way a
// further press is ignored. The deepest run plays on, and when the game goes
// every run ends with it.
TEST_F(PlayLoopTest, NestedRunsAreCappedAtSixteen) {
    ShowGame(Home, OneKind);
    platform.pressGo = [this] { loop.Play(); };
    platform.At("DispatchMessages", 1, [this] { platform.waitingPresses = 40; });
    platform.At("AppendLogLine 1 1 10 10", 2, [this] { platform.game.reset(); });
    loop.Play();
    // Every run's first turn, and the deepest run's second.
    EXPECT_EQ(Count(platform.events, Lookup), MaxRunDepth + 1);
    EXPECT_EQ(platform.waitingPresses, 0);
    EXPECT_EQ(Count(platform.events, "DispatchMessages"), MaxRunDepth + 2);
    EXPECT_EQ(ClicksOf(platform.events).size(), 4u);
    EXPECT_EQ(MessagesOf(platform.events), Events{GameMissingMessage});
    EXPECT_FALSE(loop.Running());
}

struct LargeWindowCase {
    const char* name;
    TRect rect;
    std::string size;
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
    loop.Play();
    const TRect& rect = GetParam().rect;
    const std::array<TPoint, 4> clicks = {{{rect.Left + 115, rect.Top + 219},
                                           {rect.Left + 143, rect.Top + 219},
                                           {rect.Left + 115, rect.Top + 247},
                                           {rect.Left + 143, rect.Top + 247}}};
    EXPECT_EQ(platform.events,
              Concat({{Lookup, "MeasureWindow 7", "IsMinimized 7", "AskWindow 7",
                       "SetPictureSize " + GetParam().size, "CaptureWindow 7 " + GetParam().size,
                       "RepaintPicture", "DispatchMessages"},
                      Move("4 6 5 7", clicks, false),
                      GameMissing}));
}

INSTANTIATE_TEST_SUITE_P(Windows,
                         PlayLoopLargeWindowTest,
                         ::testing::Values(LargeWindowCase{"Wide", {100, 50, 9100, 450}, "8192 400"},
                                           LargeWindowCase{"Tall", {100, 50, 400, 30050}, "300 8192"},
                                           LargeWindowCase{"AtTheCap", {100, 50, 8292, 450}, "8192 400"}),
                         CaseName);

}  // namespace
}  // namespace cornerbot

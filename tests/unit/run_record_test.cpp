#include "record/run_record.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "memory_sink.h"
#include "play/play_loop.h"
#include "record/bitmap_file.h"
#include "record/replay.h"
#include "record_lines.h"
#include "scripted_platform.h"
#include "search/rect_search.h"
#include "tests/support/expected.h"
#include "tests/support/named_case.h"

namespace cornerbot {
namespace {

using test::Away;
using test::Block46;
using test::CaseName;
using test::Click;
using test::CoverHandle;
using test::EmptyLastCell;
using test::GameWindow;
using test::Handle;
using test::Home;
using test::Kinds;
using test::LastLine;
using test::MemorySink;
using test::Moment;
using test::NoRectangle;
using test::OneKind;
using ::testing::Contains;
using ::testing::Not;
using test::operator<<;
using test::RecordLines;
using test::ScriptedPlatform;

RecordHeader TestHeader() {
    return {"1.0.0 (test)", "Linux, scripted", "1920 x 1080 at 96 dpi; display mode 1920 x 1080", "scripted"};
}

ReplayOutcome Replay(const MemorySink& sink) {
    return ReplayRecord(sink.record, [&](std::string_view name) { return sink.Beside(name); });
}

// A scripted game with the record on: the platform, the play loop and the
// record watching it, whose clock moves 3 ms at each reading. A table's
// case makes one of its own.
struct RecordedGame {
    RecordedGame() {
        platform.pressGo = [this] { loop.Play(); };
        loop.Watch(&record);
    }
    RecordedGame(const RecordedGame&) = delete;
    RecordedGame& operator=(const RecordedGame&) = delete;
    ~RecordedGame() = default;
    void ShowGame(const TRect& rect, const Kinds& board) { platform.game = GameWindow{Handle, rect, board}; }

    ScriptedPlatform platform;
    PlayLoop loop{platform, platform};
    MemorySink sink;
    std::int64_t now = 1000;
    RunRecord record{platform, sink, TestHeader(), {}, [this] { return now += 3; }};
};

class RecordedRun : public ::testing::Test, protected RecordedGame {};

TEST_F(RecordedRun, GameOverLeavesARecordThatReplaysCleanAndSaysWhichCellEndedIt) {
    ShowGame(Home, Block46);
    platform.At(Moment::Pause, 4, [this] { platform.game->board = EmptyLastCell; });
    loop.Play();

    const std::vector<std::string> lines = RecordLines(sink.record);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "cornerbot record 1");
    EXPECT_EQ(lines[1], "cornerbot 1.0.0 (test)");
    // Every line ends in CR LF, and none holds a line break of its own.
    EXPECT_EQ(sink.record.substr(sink.record.size() - 2), "\r\n");
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
    }
    EXPECT_EQ(LastLine(sink.record), "run 1 ended: board not full: cell 10 10 is 808080: no tile kind");
    const std::vector<std::string> expected = {
        "turn 1 depth 1 at 3 ms",
        R"(game class "PracticeGame" at 100 50 400 450, not minimised, answered)",
        "capture 300 x 400, captured by print window",
        "move 4 6 5 7",
        "click 215, 269: the game's window, made",
        "capture file 300 x 400 last-capture.bmp"};
    for (const std::string& line : expected) {
        EXPECT_THAT(lines, Contains(line)) << line;
    }
    // One window has the game's title: the game line says all.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.starts_with("windows with"); }),
              0);
    const ReplayOutcome replay = Replay(sink);
    EXPECT_EQ(replay.exitCode, 0) << replay.output;
}

// Each turn's capture line names the way that gave its picture, or says the
// capture failed; the replay reads each line as written.
TEST(RecordedCaptureTest, CaptureLineNamesTheWayThatGaveThePicture) {
    struct Case {
        const char* name;
        CaptureWay way;
        bool fails;
        std::string line;
    };
    const Case cases[] = {
        {"PrintWindow", CaptureWay::PrintWindow, false, "capture 300 x 400, captured by print window"},
        {"FullContent", CaptureWay::PrintWindowFullContent, false,
         "capture 300 x 400, captured by print window full content"},
        {"ScreenCopy", CaptureWay::ScreenCopy, false, "capture 300 x 400, captured by screen copy"},
        {"Failed", CaptureWay::ScreenCopy, true, "capture 300 x 400, failed"},
    };
    for (const Case& c : cases) {
        RecordedGame run;
        run.ShowGame(Home, EmptyLastCell);
        run.platform.game->capturedBy = c.way;
        run.platform.game->captureFails = c.fails;
        run.loop.Play();
        const std::vector<std::string> lines = RecordLines(run.sink.record);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), c.line), 1) << c.name << "\n" << run.sink.record;
        const ReplayOutcome replay = Replay(run.sink);
        EXPECT_EQ(replay.exitCode, expected::ReplayClean) << c.name << ": " << replay.output;
    }
}

// Two windows titled as the game, and a game that moved while a click went
// to it: the record says both, and the replay reads it.
TEST_F(RecordedRun, TwoGamesAndAClickThatMayHaveLandedElsewhereAreSaidAndReplayed) {
    ShowGame(Home, Block46);
    platform.namesakesBehind = 1;
    platform.At(Moment::Press, 6, [this] { platform.game->rect = test::Away; });
    loop.Play();
    const std::vector<std::string> lines = RecordLines(sink.record);
    const auto count = [&](const std::string& line) { return std::count(lines.begin(), lines.end(), line); };
    EXPECT_EQ(count(R"(game class "PracticeGame" at 100 50 400 450, not minimised, answered)"), 2);
    EXPECT_EQ(count("windows with the title 2"), 2);
    EXPECT_EQ(count("click 243, 269: the game's window, which moved during it, made"), 1);
    EXPECT_EQ(LastLine(sink.record),
              "run 1 ended: game moved during a click: the click at 243, 269 was made and may have landed "
              "elsewhere (where the window was at the press is not known): the game window is at 500 300 800 "
              "700, the turn measured it at 100 50 400 450");
    const ReplayOutcome replay = Replay(sink);
    EXPECT_EQ(replay.exitCode, expected::ReplayClean) << replay.output;
    EXPECT_NE(replay.output.find("run 1 ended: game moved during a click: "), std::string::npos)
        << replay.output;
}

// Where each outermost run reads the board is a line of its own, the usual
// place included; the game window's frame is told once, in its first turn.
TEST_F(RecordedRun, OffsetAndFrameAreToldOnceAnOutermostRun) {
    ShowGame(Home, Block46);
    platform.game->boardShift = {0, 20};
    platform.At(Moment::Pause, 5, [this] { platform.game->board = EmptyLastCell; });
    loop.Play();
    const std::vector<std::string> lines = RecordLines(sink.record);
    const auto count = [&](const std::string& line) { return std::count(lines.begin(), lines.end(), line); };
    EXPECT_EQ(count("board offset -1 19"), 1);
    EXPECT_EQ(count("frame client 294 x 375 at 3 22 from the outer corner"), 1);
    // Its first turn ends at the first look; the second reads at the offset.
    const auto offsetLine = std::find(lines.begin(), lines.end(), "board offset -1 19");
    const auto secondTurn = std::find_if(lines.begin(), lines.end(),
                                         [](const std::string& line) { return line.starts_with("turn 2 "); });
    EXPECT_LT(secondTurn, offsetLine);
    EXPECT_THAT(lines, Contains("click 214, 288: the game's window, made"));
    EXPECT_EQ(LastLine(sink.record), "run 1 ended: board not full: cell 10 10 is 808080: no tile kind");
    const ReplayOutcome replay = Replay(sink);
    EXPECT_EQ(replay.exitCode, expected::ReplayClean) << replay.output;

    platform.game->board = Block46;
    platform.game->boardShift = {};
    platform.At(Moment::Pause, 9, [this] { platform.game->board = EmptyLastCell; });
    loop.Play();
    const std::vector<std::string> again = RecordLines(sink.record);
    EXPECT_EQ(std::count(again.begin(), again.end(), "board offset 0 0"), 1);
    EXPECT_EQ(Replay(sink).exitCode, expected::ReplayClean);
}

TEST_F(RecordedRun, CaptureBesideTheRecordIsTheLastBoardReadCutToItsTopLeft) {
    ShowGame(TRect{0, 0, 900, 700}, Block46);
    platform.At(Moment::Pause, 4, [this] { platform.game->board = EmptyLastCell; });
    loop.Play();

    ASSERT_TRUE(sink.capture);
    const std::optional<CaptureImage> image = DecodeBitmapFile(*sink.capture);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, expected::RecordCaptureWidth);
    EXPECT_EQ(image->height, expected::RecordCaptureHeight);
    const auto pixel = [&](int x, int y) {
        return image->pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image->width) +
                             static_cast<std::size_t>(x)];
    };
    const TPoint firstCell{expected::FirstSampleX, expected::FirstSampleY};
    const TPoint lastCell{expected::FirstSampleX + 9 * expected::CellPitchPx,
                          expected::FirstSampleY + 9 * expected::CellPitchPx};
    EXPECT_EQ(pixel(firstCell.x, firstCell.y), test::ColorOfKind('1'));
    EXPECT_EQ(pixel(lastCell.x, lastCell.y), test::ColorOfKind('0'));
}

// The C0 controls and DEL, and the bytes that begin the C1 controls in UTF-8.
const std::string ControlBytes = std::string(
                                     "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F"
                                     "\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1A\x1B\x1C\x1D\x1E\x1F"
                                     "\x7F\xC2") +
                                 std::string(1, '\0');

// text without every what in it.
std::string Without(std::string text, std::string_view what) {
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at)) {
        text.erase(at, what.size());
    }
    return text;
}

struct EndCase {
    const char* name;
    std::function<void(ScriptedPlatform&)> script;
    std::string endLine;
};

class RecordedEndTest : public RecordedRun, public ::testing::WithParamInterface<EndCase> {};

// Each end says its reason in words on the record's last line, and the record
// replays clean up to it.
TEST_P(RecordedEndTest, EndLineSaysWhy) {
    ShowGame(Home, Block46);
    GetParam().script(platform);
    loop.Play();
    EXPECT_EQ(LastLine(sink.record), GetParam().endLine);
    const ReplayOutcome replay = Replay(sink);
    EXPECT_EQ(replay.exitCode, 0) << replay.output;
    // Nothing that reaches a terminal as a control: only the lines' ends.
    for (const std::string& text : {sink.record, replay.output}) {
        EXPECT_EQ(Without(Without(text, "\r\n"), "\n").find_first_of(ControlBytes), std::string::npos)
            << text;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ends,
    RecordedEndTest,
    ::testing::Values(
        EndCase{"CoveredClick",
                [](ScriptedPlatform& p) {
                    p.At(Moment::LogLine, 1, [&p] { p.covers.push_back({210, 260, 220, 275}); });
                },
                "run 1 ended: covered: the window at 215, 269 is not the game's, it is a window of class "
                "\"Notepad\""},
        EndCase{"CoveredCell",
                [](ScriptedPlatform& p) {
                    p.game->board = OneKind;
                    p.covers.push_back({370, 370, 420, 420});
                },
                "run 1 ended: covered: cell 10 10: the window at 383, 381 is not the game's, it is a window "
                "of class \"Notepad\""},
        EndCase{"MouseMoved",
                [](ScriptedPlatform& p) { p.At(Moment::Pause, 1, [&p] {
                                              p.cursor = TPoint{5, 6};
                                          }); },
                "run 1 ended: mouse moved: the click at 243, 269 was not made: the cursor is at 5, 6, "
                "cornerbot left it at 215, 269"},
        EndCase{"GameMoved",
                [](ScriptedPlatform& p) { p.At(Moment::Pause, 1, [&p] { p.game->rect = Away; }); },
                "run 1 ended: game moved: the click at 243, 269 was not made: the game window is at 500 300 "
                "800 700, the turn measured it at 100 50 400 450"},
        EndCase{"GameMovedDuringAClick",
                [](ScriptedPlatform& p) { p.At(Moment::Press, 1, [&p] { p.game->rect = Away; }); },
                "run 1 ended: game moved during a click: the click at 215, 269 was made and may have landed "
                "elsewhere (where the window was at the press is not known): the game window is at 500 300 "
                "800 700, the turn measured it at 100 50 400 450"},
        EndCase{"GameMissing", [](ScriptedPlatform& p) { p.game.reset(); }, "run 1 ended: game missing"},
        EndCase{"CaptureFailed", [](ScriptedPlatform& p) { p.game->captureFails = true; },
                "run 1 ended: capture failed"},
        EndCase{"GameClosedAfterAMove",
                [](ScriptedPlatform& p) { p.At(Moment::Pause, 4, [&p] { p.game.reset(); }); },
                "run 1 ended: game missing"},
        EndCase{"PlatformError",
                [](ScriptedPlatform& p) {
                    p.At(Moment::Press, 2, [] { throw std::runtime_error("cannot press\nthe button"); });
                },
                "run 1 ended: platform error: cannot press the button"},
        EndCase{"PlatformErrorOfTwoLines",
                [](ScriptedPlatform& p) {
                    p.At(Moment::Press, 2, [] { throw std::runtime_error("cannot press\r\nthe button"); });
                },
                "run 1 ended: platform error: cannot press  the button"},
        // A window named to move a terminal's cursor and ring its bell.
        EndCase{"CoveredByAWindowWhoseClassHoldsControls",
                [](ScriptedPlatform& p) {
                    p.coverClass =
                        "Note\x1B[2J\x07pad\x7F\xC2\x9B"
                        "1A\tend";
                    p.At(Moment::LogLine, 1, [&p] { p.covers.push_back({210, 260, 220, 275}); });
                },
                "run 1 ended: covered: the window at 215, 269 is not the game's, it is a window of class "
                "\"Note?[2J?pad??1A?end\""},
        EndCase{"PlatformErrorHoldingControls",
                [](ScriptedPlatform& p) {
                    p.At(Moment::Press, 2,
                         [] { throw std::runtime_error("cannot\x1B]0;x\x07 press\xC2\x85"); });
                },
                "run 1 ended: platform error: cannot?]0;x? press?"},
        EndCase{"GameClosedBeforeAClick",
                [](ScriptedPlatform& p) { p.At(Moment::Pause, 1, [&p] { p.game.reset(); }); },
                "run 1 ended: game closed before a click: the click at 243, 269 was not made"},
        EndCase{
            "CursorHeldAway",
            [](ScriptedPlatform& p) { p.At(Moment::Pause, 1, [&p] {
                                          p.cursorClip = {0, 0, 234, 1080};
                                      }); },
            "run 1 ended: cursor held away: the click at 243, 269 was not made: the cursor moved there is at "
            "233, 269"},
        EndCase{
            "CursorUnreadableAfterItsMove", [](ScriptedPlatform& p) { p.cursorUnreadable = true; },
            "run 1 ended: cursor held away: the click at 215, 269 was not made: the cursor moved there is "
            "where the system cannot tell"},
        EndCase{"ScaledOtherwise",
                [](ScriptedPlatform& p) {
                    p.scaling = {TDpiAwareness::Unaware, TDpiAwareness::PerMonitorAware, 144};
                },
                "run 1 ended: game scaled otherwise: the game's window is per-monitor DPI aware, cornerbot "
                "DPI-unaware, on a monitor at 144 dpi (150 %)"},
        EndCase{"ScaledOtherwiseAt125",
                [](ScriptedPlatform& p) {
                    p.scaling = {TDpiAwareness::SystemAware, TDpiAwareness::Unaware, 120};
                },
                "run 1 ended: game scaled otherwise: the game's window is DPI-unaware, cornerbot system DPI "
                "aware, on a monitor at 120 dpi (125 %)"},
        EndCase{"HigherRights",
                [](ScriptedPlatform& p) {
                    p.rights = {0x2000, 0x3000, false};
                },
                "run 1 ended: game has higher rights: the game runs at integrity level high (0x3000), "
                "cornerbot runs at integrity level medium (0x2000)"},
        EndCase{"SystemRights",
                [](ScriptedPlatform& p) {
                    p.rights = {0x1000, 0x4000, false};
                },
                "run 1 ended: game has higher rights: the game runs at integrity level system (0x4000), "
                "cornerbot runs at integrity level low (0x1000)"},
        EndCase{
            "GameClosedToCornerbot",
            [](ScriptedPlatform& p) {
                p.rights = {0x2000, std::nullopt, true};
            },
            "run 1 ended: game has higher rights: the game's process cannot be opened to read its rights, "
            "cornerbot runs at integrity level medium (0x2000)"}),
    CaseName);

// A click that is not made: the window there, when it was asked for.
TEST(RecordedClickTest, ClickNotMadeSaysWhatLayThere) {
    struct Case {
        const char* name;
        std::function<void(ScriptedPlatform&)> script;
        std::string clickLine;
    };
    const Case cases[] = {
        {"Covered",
         [](ScriptedPlatform& p) {
             p.At(Moment::LogLine, 1, [&p] { p.covers.push_back({210, 260, 220, 275}); });
         },
         R"(click 215, 269: a window of class "Notepad", not made)"},
        {"MouseMoved", [](ScriptedPlatform& p) { p.At(Moment::Pause, 1, [&p] {
                                                     p.cursor = TPoint{5, 6};
                                                 }); },
         "click 243, 269: not made"},
    };
    for (const Case& c : cases) {
        RecordedGame run;
        run.ShowGame(Home, Block46);
        c.script(run.platform);
        run.loop.Play();
        EXPECT_THAT(RecordLines(run.sink.record), Contains(c.clickLine)) << c.name;
    }
}

// A click the system refuses is not recorded as made; the end line
// says why it was not.
TEST_F(RecordedRun, ClickTheSystemRefusesIsNotRecordedAsMade) {
    ShowGame(Home, Block46);
    platform.At(Moment::Press, 2, [] { throw std::runtime_error("cannot press the left mouse button"); });
    loop.Play();
    const std::vector<std::string> lines = RecordLines(sink.record);
    EXPECT_THAT(lines, Contains("click 215, 269: the game's window, made"));
    EXPECT_THAT(lines, Not(Contains("click 243, 269: the game's window, made")));
    EXPECT_EQ(LastLine(sink.record), "run 1 ended: platform error: cannot press the left mouse button");
}

// A message box that fails ends the run once, as the record says,
// and the error box tells why.
TEST_F(RecordedRun, MessageThatCannotBeShownEndsTheRunOnce) {
    platform.AtMessage("没有找到Flash，请启动", 1, [] { throw std::runtime_error("no room for the box"); });
    loop.Play();
    std::vector<std::string> endLines;
    for (const std::string& line : RecordLines(sink.record)) {
        if (line.starts_with("run 1 ended")) {
            endLines.push_back(line);
        }
    }
    EXPECT_EQ(endLines, std::vector<std::string>{"run 1 ended: game missing"});
    EXPECT_EQ(platform.messages,
              (std::vector<std::string>{"message: 没有找到Flash，请启动", "error: no room for the box"}));
}

// A record that throws (no memory for a line or the capture's copy)
// turns itself off; the run plays on as with no record.
TEST(RecordThatThrowsTest, TurnsItselfOffAndTheRunGoesOn) {
    ScriptedPlatform platform;
    platform.game = GameWindow{Handle, Home, Block46};
    platform.At(Moment::Pause, 4, [&platform] { platform.game->board = EmptyLastCell; });
    PlayLoop loop(platform, platform);
    MemorySink sink;
    int reads = 0;
    RunRecord record(platform, sink, TestHeader(), {}, [&reads]() -> std::int64_t {
        if (++reads == 2) {
            throw std::bad_alloc();
        }
        return 0;
    });
    loop.Watch(&record);
    const std::optional<RunEnd> end = loop.Play();
    ASSERT_TRUE(end);
    EXPECT_EQ(end->Kind(), RunEndKind::BoardNotFull);
    EXPECT_EQ(platform.clicks.size(), 4U);
    EXPECT_EQ(platform.messages, std::vector<std::string>{});
    EXPECT_EQ(LastLine(sink.record), "run 1 began");
    EXPECT_EQ(sink.finishes, 1);
}

TEST_F(RecordedRun, NestedRunIsRecordedInsideTheTurnItInterrupted) {
    ShowGame(Home, Block46);
    platform.waitingPresses = 1;
    platform.At(Moment::Pause, 4, [this] { platform.game->board = EmptyLastCell; });
    loop.Play();
    const std::vector<std::string> lines = RecordLines(sink.record);
    EXPECT_THAT(lines, Contains("run 2 began"));
    EXPECT_THAT(lines, Contains("turn 2 depth 2 at 6 ms"));
    // The capture beside the record is the outermost run's to name.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.starts_with("capture file "); }),
              1);
    const ReplayOutcome replay = Replay(sink);
    EXPECT_EQ(replay.exitCode, 0) << replay.output;
}

// A run nested at the first message point stops play: the outer run's end
// line, the record's last, says which run stopped it and why.
TEST_F(RecordedRun, RunStoppedByANestedOneNamesTheStopInItsEndLine) {
    ShowGame(Home, Block46);
    platform.At(Moment::MessagePoint, 1, [this] {
        platform.game->answer = TAnswer::NoAnswer;
        loop.Play();
    });
    loop.Play();
    EXPECT_EQ(LastLine(sink.record), "run 1 ended: stopped by another run (run 2 ended: not answering)");
    const ReplayOutcome replay = Replay(sink);
    EXPECT_EQ(replay.exitCode, 0) << replay.output;
}

TEST_F(RecordedRun, EachOutermostRunReplacesTheRecordBefore) {
    ShowGame(Home, Block46);
    platform.At(Moment::Pause, 4, [this] { platform.game->board = EmptyLastCell; });
    loop.Play();
    ASSERT_TRUE(sink.capture);
    platform.game.reset();
    loop.Play();
    EXPECT_EQ(sink.record.find("cornerbot record"), 0U);
    EXPECT_EQ(sink.record.find("cornerbot record", 1), std::string::npos);
    EXPECT_EQ(LastLine(sink.record), "run 1 ended: game missing");
    // The run read no board: it keeps no capture, not even the last run's.
    EXPECT_FALSE(sink.capture);
    EXPECT_NE(sink.record.find("capture file none\r\n"), std::string::npos);
}

// A game window of no width: the turn says what it captured, a picture of
// no pixels is no capture file, and the record replays.
TEST_F(RecordedRun, GameWindowOfZeroWidthIsRecordedAndReplays) {
    ShowGame(TRect{100, 50, 100, 450}, Block46);
    loop.Play();
    const std::vector<std::string> lines = RecordLines(sink.record);
    EXPECT_THAT(lines, Contains("capture 0 x 400, captured by print window"));
    EXPECT_THAT(lines, Contains("capture file none"));
    EXPECT_EQ(LastLine(sink.record), "run 1 ended: no board near the usual place: cell 1 1");
    const ReplayOutcome replay = Replay(sink);
    EXPECT_EQ(replay.exitCode, expected::ReplayClean) << replay.output;
}

// The run nested at the first message point finds the game gone as it
// captures: the outer run ends at that turn too, and takes no other.
TEST_F(RecordedRun, GameGoneInANestedCaptureEndsTheOuterRunAtThatTurn) {
    ShowGame(Home, Block46);
    platform.At(Moment::MessagePoint, 1, [this] { loop.Play(); });
    platform.At(Moment::Capture, 2, [this] { platform.game.reset(); });
    loop.Play();
    const std::vector<std::string> lines = RecordLines(sink.record);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.starts_with("turn "); }),
              2);
    EXPECT_EQ(LastLine(sink.record), "run 1 ended: game missing");
}

// "找不到！" after a move that worked: the turn plays the run's last move
// again, and says so.
TEST_F(RecordedRun, MoveFoundNoMoreIsPlayedAgainAndSaysSo) {
    ShowGame(Home, Block46);
    platform.At(Moment::MessagePoint, 2, [this] { platform.game->board = NoRectangle; });
    loop.Play();
    const std::vector<std::string> lines = RecordLines(sink.record);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "move none found, again 4 6 5 7"), 2);
    EXPECT_EQ(LastLine(sink.record), "run 1 ended: board unchanged");
    const ReplayOutcome replay = Replay(sink);
    EXPECT_EQ(replay.exitCode, expected::ReplayClean) << replay.output;

    // Had the search found the move again, the replay would tell.
    std::string found = sink.record;
    found.replace(found.find("move none found, again 4 6 5 7"), 30, "move 4 6 5 7");
    const ReplayOutcome differs =
        ReplayRecord(found, [&](std::string_view name) { return sink.Beside(name); });
    EXPECT_EQ(differs.exitCode, expected::ReplayDiffers) << differs.output;
    EXPECT_NE(differs.output.find("the search finds none today, and the record says 4 6 5 7"),
              std::string::npos)
        << differs.output;
}

// The record is whole, and said to be, once the outermost run has ended:
// not at a nested run's end, and not only when writing failed.
TEST_F(RecordedRun, RecordIsFinishedOnceWhenTheOutermostRunEnds) {
    ShowGame(Home, Block46);
    platform.waitingPresses = 1;
    platform.At(Moment::Pause, 4, [this] { platform.game->board = EmptyLastCell; });
    loop.Play();
    EXPECT_EQ(sink.finishes, 1);
    EXPECT_EQ(sink.sizeWhenFinished, sink.record.size());
    EXPECT_TRUE(LastLine(sink.record).starts_with("run 1 ended: "));
}

// "Go" pressed while the outermost run's message is open (a click posted to
// the main window): the run nested in the box comes before the outer run's
// end line, which stays the record's last, and the record replays.
TEST_F(RecordedRun, RunNestedInTheEndMessageComesBeforeTheEndLine) {
    platform.AtMessage(expected::GameMissingText, 1, [this] { loop.Play(); });
    loop.Play();
    const std::vector<std::string> lines = RecordLines(sink.record);
    const auto at = [&](std::string_view line) { return std::find(lines.begin(), lines.end(), line); };
    ASSERT_NE(at("run 2 ended: game missing"), lines.end());
    EXPECT_LT(at("run 2 ended: game missing"), at("run 1 ended: game missing"));
    EXPECT_EQ(LastLine(sink.record), "run 1 ended: game missing");
    EXPECT_EQ(sink.finishes, 1);
    EXPECT_EQ(sink.sizeWhenFinished, sink.record.size());
    EXPECT_EQ(platform.messages,
              (std::vector<std::string>{"message: " + std::string(expected::GameMissingText),
                                        "message: " + std::string(expected::GameMissingText)}));
    const ReplayOutcome replay = Replay(sink);
    EXPECT_EQ(replay.exitCode, expected::ReplayClean) << replay.output;
}

struct FailureCase {
    const char* name;
    std::function<void(MemorySink&)> fail;
};

class RecordFailureTest : public ::testing::TestWithParam<FailureCase> {};

// A record that cannot be written changes nothing of what the run does, and
// once a write has failed nothing more is written.
TEST_P(RecordFailureTest, RunGoesOnAsWithoutARecord) {
    const auto play = [](RunObserver* observer, ScriptedPlatform& platform) {
        PlayLoop loop(platform, platform);
        loop.Watch(observer);
        platform.game = GameWindow{Handle, Home, Block46};
        platform.At(Moment::Pause, 12, [&platform] { platform.game->board = EmptyLastCell; });
        loop.Play();
    };
    ScriptedPlatform plain;
    play(nullptr, plain);
    ScriptedPlatform recorded;
    MemorySink sink;
    GetParam().fail(sink);
    RunRecord record(recorded, sink, TestHeader(), {64, 64});
    play(&record, recorded);

    EXPECT_EQ(recorded.clicks, plain.clicks);
    EXPECT_EQ(recorded.logLines, plain.logLines);
    EXPECT_EQ(recorded.messages, plain.messages);
    EXPECT_FALSE(sink.writtenAfterFailure);
    EXPECT_EQ(sink.finishes, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Sinks,
    RecordFailureTest,
    ::testing::Values(FailureCase{"NoFolder", [](MemorySink& s) { s.failStart = true; }},
                      FailureCase{"DiskFullAtTheHeader", [](MemorySink& s) { s.failAppend = 2; }},
                      FailureCase{"DiskFullInATurn", [](MemorySink& s) { s.failAppend = 30; }},
                      FailureCase{"CannotCut", [](MemorySink& s) { s.failCut = true; }},
                      FailureCase{"NoRoomForTheCapture", [](MemorySink& s) { s.failCapture = true; }}),
    CaseName);

struct CaptureRefusedCase {
    const char* name;
    std::string whyNot;
    const char* line;
};

// The record says why, in one line, when the sink can tell, and replays
// clean either way.
TEST(RecordFailureTest, CaptureThatCannotBeWrittenIsNamedAsNoneWithWhy) {
    const CaptureRefusedCase cases[] = {
        {"NothingToTell", "", "capture file none"},
        {"UsersPicture", "\"holiday.bmp\" is a file cornerbot did not write",
         "capture file none: \"holiday.bmp\" is a file cornerbot did not write"},
        {"ReasonHoldingControls", "\"\x1B[2Jholiday.bmp\" is a file cornerbot did not write\x07",
         "capture file none: \"?[2Jholiday.bmp\" is a file cornerbot did not write?"},
    };
    for (const CaptureRefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPlatform platform;
        PlayLoop loop(platform, platform);
        MemorySink sink;
        sink.failCapture = true;
        sink.whyNoCapture = c.whyNot;
        RunRecord record(platform, sink, TestHeader());
        loop.Watch(&record);
        platform.game = GameWindow{Handle, Home, EmptyLastCell};
        loop.Play();
        EXPECT_NE(sink.record.find(std::string("\r\n") + c.line + "\r\nrun 1 ended: "), std::string::npos)
            << sink.record;
        EXPECT_FALSE(sink.capture);
        const ReplayOutcome replay = Replay(sink);
        EXPECT_EQ(replay.exitCode, expected::ReplayClean) << replay.output;
    }
}

// A record that could not be written in one run is written whole by the
// next: the failure is that run's only.
TEST(RecordFailureTest, NextRunWritesItsRecordAgain) {
    ScriptedPlatform platform;
    PlayLoop loop(platform, platform);
    MemorySink sink;
    sink.failAppend = 3;
    RunRecord record(platform, sink, TestHeader());
    loop.Watch(&record);
    platform.game = GameWindow{Handle, Home, EmptyLastCell};
    loop.Play();
    EXPECT_EQ(RecordLines(sink.record).size(), 2U) << sink.record;
    loop.Play();
    EXPECT_EQ(RecordLines(sink.record).front(), "cornerbot record 1");
    EXPECT_EQ(LastLine(sink.record),
              "run 1 ended: no board near the usual place: cell 10 10 is 808080: no tile kind");
    EXPECT_EQ(Replay(sink).exitCode, expected::ReplayClean);
    EXPECT_EQ(sink.finishes, 2);
}

// What the game line says of the game window the turn found.
TEST(RecordedGameLineTest, SaysHowTheGameWindowWas) {
    struct Case {
        const char* name;
        std::function<void(ScriptedPlatform&)> script;
        std::string gameLine;
    };
    const Case cases[] = {
        {"Answered", [](ScriptedPlatform&) {},
         R"(game class "PracticeGame" at 100 50 400 450, not minimised, answered)"},
        {"NoAnswer", [](ScriptedPlatform& p) { p.game->answer = TAnswer::NoAnswer; },
         R"(game class "PracticeGame" at 100 50 400 450, not minimised, no answer)"},
        {"GoneWhenAsked", [](ScriptedPlatform& p) { p.game->answer = TAnswer::Gone; },
         R"(game class "PracticeGame" at 100 50 400 450, not minimised, gone)"},
        {"Minimised", [](ScriptedPlatform& p) { p.game->minimized = true; },
         R"(game class "PracticeGame" at 100 50 400 450, minimised)"},
        {"GoneBeforeItWasMeasured",
         [](ScriptedPlatform& p) { p.At(Moment::Lookup, 1, [&p] { p.game.reset(); }); },
         R"(game class "", gone)"},
    };
    for (const Case& c : cases) {
        RecordedGame run;
        run.ShowGame(Home, EmptyLastCell);
        c.script(run.platform);
        run.loop.Play();
        EXPECT_THAT(RecordLines(run.sink.record), Contains(c.gameLine)) << c.name;
        EXPECT_EQ(Replay(run.sink).exitCode, expected::ReplayClean) << c.name;
    }
}

// A board row: ten colours parted by a space, two spaces, ten tile kinds.
TEST_F(RecordedRun, BoardRowHoldsTenColoursThenTenKinds) {
    ShowGame(Home, EmptyLastCell);
    loop.Play();
    const std::vector<std::string> lines = RecordLines(sink.record);
    const auto board = std::find(lines.begin(), lines.end(), "board");
    ASSERT_GT(lines.end() - board, 10);
    EXPECT_EQ(board[10], "FFAA00 FFAA00 FFAA00 FFAA00 FFAA00 FFAA00 FFAA00 FFAA00 FFAA00 808080  1111111110");
}

struct NestedEndCase {
    const char* name;
    std::function<void(MemorySink&, ScriptedPlatform&)> fail;
};

class NestedEndFailureTest : public ::testing::TestWithParam<NestedEndCase> {};

// A nested run's end line that cannot be written leaves the record to be
// finished once, at the outermost run's end.
TEST_P(NestedEndFailureTest, RecordIsFinishedOnceAtTheOutermostEnd) {
    ScriptedPlatform platform;
    MemorySink sink;
    GetParam().fail(sink, platform);
    RunRecord record(platform, sink, TestHeader());
    record.RunBegan(1);
    record.TurnBegan(1);
    record.RunBegan(2);
    record.TurnBegan(2);
    record.RunEnded(2, RunEnd{ended::Covered{{215, 269}, CoverHandle, std::nullopt}});
    EXPECT_EQ(sink.finishes, 0);
    record.RunEnded(1, RunEnd{ended::StoppedByOtherRun{}});
    EXPECT_EQ(sink.finishes, 1);
    EXPECT_EQ(sink.record.find("run 2 ended"), std::string::npos) << sink.record;
}

INSTANTIATE_TEST_SUITE_P(
    Ends,
    NestedEndFailureTest,
    ::testing::Values(
        NestedEndCase{"CannotBeWritten",
                      [](MemorySink& s, ScriptedPlatform&) { s.failAppendStarting = "run 2 ended"; }},
        NestedEndCase{"RecordFailedBeforeIt",
                      [](MemorySink& s, ScriptedPlatform&) { s.failAppendStarting = "run 2 began"; }},
        NestedEndCase{"ThrowsAsItIsMade",
                      [](MemorySink&, ScriptedPlatform& p) { p.coverClassUnreadable = true; }}),
    CaseName);

BoardColors ColorsOf(const Kinds& kinds) {
    BoardColors colors{};
    for (std::size_t row = 0; row < colors.size(); ++row) {
        for (std::size_t column = 0; column < colors[row].size(); ++column) {
            colors[row][column] = test::ColorOfKind(kinds[row][column]);
        }
    }
    return colors;
}

struct BoundCase {
    const char* name;
    RecordLimits limits;
    // The limits as a reader of the record finds them.
    std::size_t headBytes;
    std::size_t tailBytes;
};

class RecordBoundTest : public ::testing::TestWithParam<BoundCase> {};

// A thousand turns of a game that never ends: the record keeps its start and
// its last turns, says which it left out, and still replays.
TEST_P(RecordBoundTest, ThousandTurnsStayUnderTheBound) {
    constexpr int Turns = 1000;
    ScriptedPlatform platform;
    MemorySink sink;
    const RecordLimits limits = GetParam().limits;
    RunRecord record(platform, sink, TestHeader(), limits);
    const BoardColors colors = ColorsOf(Block46);
    TBoard board{};
    ReadBoard(colors, board);
    const std::optional<TRect> move = FindRectangle(board);
    ASSERT_TRUE(move);
    const BoundCase& c = GetParam();
    std::size_t largest = 0;
    std::size_t lastTurn = 0;
    int cuts = 0;
    record.RunBegan(1);
    for (int turn = 1; turn <= Turns; ++turn) {
        const std::size_t before = sink.record.size();
        record.TurnBegan(1);
        if (sink.record.size() < before) {
            // Cut back to the head: the part kept after the left-out line
            // is the first that reached the tail's limit.
            ++cuts;
            const std::size_t leftOut = sink.record.find("\r\nleft out turns ");
            const std::size_t part = sink.record.find("\r\n", leftOut + 2) + 2;
            const std::size_t thisTurn = sink.record.rfind("turn ");
            EXPECT_GE(thisTurn - part, c.tailBytes) << "turn " << turn;
            EXPECT_LT(thisTurn - part - lastTurn, c.tailBytes) << "turn " << turn;
        }
        record.GameLookedAt({Handle, Home, false, TAnswer::Answered, 300, 400, CaptureWay::PrintWindow});
        record.BoardRead(colors, board);
        record.MoveChosen(move, move);
        for (int corner = 0; corner < 4; ++corner) {
            record.ClickChecked({TPoint{215, 269}, Handle, true});
        }
        lastTurn = sink.record.size() - before;
        largest = std::max(largest, sink.record.size());
    }
    EXPECT_GT(cuts, 0);
    record.RunEnded(1, {ended::BoardNotFull{{1, 1}, MakeColor(127, 127, 127)}});

    // A turn is about 1,500 bytes; the record keeps its head, two parts of
    // its tail and the turn under way.
    EXPECT_LE(largest, c.headBytes + 2 * c.tailBytes + 4096);
    // The head is full, then the part of the tail before the latest.
    EXPECT_GE(sink.record.size(), c.headBytes + c.tailBytes);
    const std::size_t leftOutAt = sink.record.find("\r\nleft out turns ");
    ASSERT_NE(leftOutAt, std::string::npos);
    EXPECT_GE(leftOutAt + 2, c.headBytes);
    EXPECT_LT(leftOutAt + 2, c.headBytes + 4096);
    const std::vector<std::string> lines = RecordLines(sink.record);
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.starts_with("turn 1 depth 1 at "); }));
    const auto leftOut = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.starts_with("left out turns ");
    });
    EXPECT_NE(leftOut, lines.end());
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.starts_with("turn 1000 depth 1 at ");
    }));
    EXPECT_EQ(LastLine(sink.record), "run 1 ended: board not full: cell 1 1 is 7F7F7F: no tile kind");
    const ReplayOutcome replay = Replay(sink);
    EXPECT_EQ(replay.exitCode, 0) << replay.output;
}

INSTANTIATE_TEST_SUITE_P(Limits,
                         RecordBoundTest,
                         ::testing::Values(BoundCase{"Default", RecordLimits{}, expected::RecordHeadBytes,
                                                     expected::RecordTailBytes},
                                           BoundCase{"Small", RecordLimits{8192, 4096}, 8192, 4096},
                                           BoundCase{"OneTurnInTheHead", RecordLimits{2048, 10000}, 2048,
                                                     10000}),
                         CaseName);

// One turn of a run at depth, as the play loop would report it: the game at
// Home, Block46 read, its move and clicks clicks.
void RecordTurn(RunRecord& record, int depth, int clicks) {
    const BoardColors colors = ColorsOf(Block46);
    TBoard board{};
    ReadBoard(colors, board);
    const std::optional<TRect> move = FindRectangle(board);
    record.TurnBegan(depth);
    record.GameLookedAt({Handle, Home, false, TAnswer::Answered, 300, 400, CaptureWay::PrintWindow});
    record.BoardRead(colors, board);
    record.MoveChosen(move, move);
    for (int click = 0; click < clicks; ++click) {
        record.ClickChecked({{215, 269}, Handle, true});
    }
}

std::vector<std::string> TurnLines(const std::string& record) {
    std::vector<std::string> turns;
    for (const std::string& line : RecordLines(record)) {
        if (line.starts_with("turn ") || line.starts_with("left out ")) {
            turns.push_back(line.substr(0, line.find(" at ")));
        }
    }
    return turns;
}

// A head that is full just as a turn begins takes no more turns, and a
// tail part that is full just as a turn begins is cut there.
TEST(RecordBoundTest, HeadAndTailExactlyFullWhenATurnBegins) {
    ScriptedPlatform platform;
    const RecordClock still = [] { return std::int64_t{0}; };
    MemorySink measured;
    RunRecord measuring(platform, measured, TestHeader(), {1 << 20, 1 << 20}, still);
    measuring.RunBegan(1);
    // The first turn also tells the game window's frame.
    RecordTurn(measuring, 1, 4);
    const std::size_t head = measured.record.size();
    RecordTurn(measuring, 1, 4);
    const std::size_t turnBytes = measured.record.size() - head;

    MemorySink sink;
    RunRecord record(platform, sink, TestHeader(), {head, turnBytes}, still);
    record.RunBegan(1);
    for (int turn = 1; turn <= 5; ++turn) {
        RecordTurn(record, 1, 4);
    }
    record.RunEnded(1, RunEnd{ended::GameMissing{}});
    EXPECT_EQ(TurnLines(sink.record), (std::vector<std::string>{"turn 1 depth 1", "left out turns 2 to 3",
                                                                "turn 4 depth 1", "turn 5 depth 1"}));
    const ReplayOutcome replay = Replay(sink);
    EXPECT_EQ(replay.exitCode, expected::ReplayClean) << replay.output;
}

// Two outermost runs in a row, the second cut short by small limits and
// stopped by a run nested in it: its record is its own, from turn 1, with
// its own turns left out and its own stop. A turn of four clicks is about
// 1,100 bytes: four fill the head, three a part of the tail; the first
// run's turns, of twelve clicks, are larger.
TEST(RecordBoundTest, SecondRunHasARecordOfItsOwn) {
    ScriptedPlatform platform;
    MemorySink sink;
    RunRecord record(platform, sink, TestHeader(), {4096, 3000}, [] { return std::int64_t{0}; });
    RunEnd noAnswer = RunEnd{ended::NotAnswering{}};
    record.RunBegan(1);
    for (int turn = 1; turn <= 9; ++turn) {
        RecordTurn(record, 1, 12);
    }
    record.RunBegan(2);
    RecordTurn(record, 2, 0);
    record.RunEnded(2, noAnswer);
    record.RunEnded(1, RunEnd{ended::StoppedByOtherRun{}});

    record.RunBegan(1);
    for (int turn = 1; turn <= 20; ++turn) {
        RecordTurn(record, 1, 4);
    }
    record.RunBegan(2);
    RecordTurn(record, 2, 0);
    record.RunEnded(2, RunEnd{ended::BoardUnchanged{}});
    record.RunEnded(1, RunEnd{ended::StoppedByOtherRun{}});

    EXPECT_EQ(
        TurnLines(sink.record),
        (std::vector<std::string>{"turn 1 depth 1", "turn 2 depth 1", "turn 3 depth 1", "turn 4 depth 1",
                                  "left out turns 5 to 16", "turn 17 depth 1", "turn 18 depth 1",
                                  "turn 19 depth 1", "turn 20 depth 1", "turn 21 depth 2"}));
    EXPECT_EQ(sink.record.find("not answering"), std::string::npos);
    EXPECT_EQ(LastLine(sink.record), "run 1 ended: stopped by another run (run 2 ended: board unchanged)");
    // The replay names the last board by its turn, and prints the outermost
    // run's end line.
    const ReplayOutcome replay = Replay(sink);
    EXPECT_EQ(replay.exitCode, expected::ReplayClean) << replay.output;
    EXPECT_NE(replay.output.find("the board of turn 21, as cornerbot read it:\n"), std::string::npos)
        << replay.output;
    EXPECT_NE(replay.output.find("\nrun 1 ended: stopped by another run (run 2 ended: board unchanged)\n"),
              std::string::npos)
        << replay.output;
    EXPECT_EQ(replay.output.find("\nrun 2 ended"), std::string::npos) << replay.output;
}

// The turns left out take a nested run's beginning with them: the turn after
// them is of the nested run, and the record replays.
TEST(RecordBoundTest, LeftOutTurnsAcrossAChangeOfDepthReplayClean) {
    ScriptedPlatform platform;
    MemorySink sink;
    RunRecord record(platform, sink, TestHeader(), {4096, 3000}, [] { return std::int64_t{0}; });
    record.RunBegan(1);
    for (int turn = 1; turn <= 6; ++turn) {
        RecordTurn(record, 1, 4);
    }
    record.RunBegan(2);
    for (int turn = 7; turn <= 20; ++turn) {
        RecordTurn(record, 2, 4);
    }
    record.RunEnded(2, RunEnd{ended::GameMissing{}});
    RecordTurn(record, 1, 4);
    record.RunEnded(1, RunEnd{ended::GameMissing{}});
    EXPECT_EQ(
        TurnLines(sink.record),
        (std::vector<std::string>{"turn 1 depth 1", "turn 2 depth 1", "turn 3 depth 1", "turn 4 depth 1",
                                  "left out turns 5 to 16", "turn 17 depth 2", "turn 18 depth 2",
                                  "turn 19 depth 2", "turn 20 depth 2", "turn 21 depth 1"}));
    const ReplayOutcome replay = Replay(sink);
    EXPECT_EQ(replay.exitCode, expected::ReplayClean) << replay.output;
}

TEST(EndTextTest, ColoursAreRedGreenBlueInHex) {
    const RunEnd end{ended::BoardNotFull{{3, 7}, MakeColor(0x12, 0xAB, 0xF0)}};
    EXPECT_EQ(EndText(end, [](WindowHandle) { return std::string(); }),
              "board not full: cell 3 7 is 12ABF0: no tile kind");
    EXPECT_EQ(ColorText(InvalidColor), "------");
}

struct NoBoardText {
    const char* name;
    ended::NoBoardNear end;
    std::string text;
};

class NoBoardEndTextTest : public ::testing::TestWithParam<NoBoardText> {};

TEST_P(NoBoardEndTextTest, SaysWhyTheBoardFoundWasNotTaken) {
    EXPECT_EQ(EndText(RunEnd{GetParam().end}, [](WindowHandle) { return std::string("Notepad"); }),
              GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Ends,
    NoBoardEndTextTest,
    ::testing::Values(
        NoBoardText{"NoneNear",
                    {{1, 1}, MakeColor(0xA0, 0xA0, 0xA0)},
                    "no board near the usual place: cell 1 1 is A0A0A0: no tile kind"},
        NoBoardText{
            "PlacesApart",
            {{2, 1}, MakeColor(0x80, 0x80, 0x80), ended::NearSearch::NotOneBlock},
            "no board near the usual place: cell 2 1 is 808080: no tile kind; the places that read as a "
            "board lie apart"},
        NoBoardText{
            "ElsewhereNextTime",
            {{1, 1}, MakeColor(0x80, 0x80, 0x80), ended::NearSearch::Elsewhere, {-1, 19}},
            "no board near the usual place: cell 1 1 is 808080: no tile kind; the board at offset -1 19 "
            "was not there on the next capture"}),
    CaseName);

// A cell whose point lies on no window is named with that point.
TEST(EndTextTest, CellOffTheScreenIsNamedWithItsPoint) {
    const RunEnd end{ended::OffScreen{Cell{10, 4}, {1610, 163}}};
    EXPECT_EQ(EndText(end, [](WindowHandle) { return std::string(); }),
              "off the screen: cell 10 4 at 1610, 163");
    const RunEnd noBoard{ended::OffScreen{std::nullopt, {111, 403}}};
    EXPECT_EQ(EndText(noBoard, [](WindowHandle) { return std::string(); }),
              "off the screen: where the board may lie, at 111, 403");
}

}  // namespace
}  // namespace cornerbot

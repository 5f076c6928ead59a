// cornerbot playing the practice game under window frames other than the one
// Wine draws by default. The game keeps its board at one place of its client
// area, as the Flash player does, so a thicker frame or a taller caption moves
// the board away from the points cornerbot reads first; within its reach
// cornerbot finds the board, says where in its record, and plays there.
//
// Each case sets the frame in its own Wine prefix, a copy made for it alone
// (tools/wine-run.sh --copy-of), before either program starts: Wine draws
// every window of a prefix with the frame its settings give, and each
// program reads them as it starts.

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/tool_window_win.h"
#include "tests/e2e/two_programs_win.h"
#include "tests/support/desktop_driver_win.h"
#include "tests/support/game_log.h"
#include "tests/support/named_case.h"
#include "win32/text_win.h"
#include "win32/wine_win.h"

namespace cornerbot::test {
namespace {

using cornerbot::test::operator<<;

// The frame as the system's non-client metrics give it, in pixels. Wine's
// default is 1, 18, 18: a sizeable frame 3 wider than the border (4), a
// caption 1 taller than its height (down to 23 from the top) and a menu bar
// 1 taller (19), so that the game's client area starts 4, 42 from its outer
// corner.
struct Frame {
    int borderWidth;
    int captionHeight;
    int menuHeight;
};

// The game's outer top-left corner: clear of cornerbot's main window (211,
// 125, 701 × 411), with room on the 1600 × 1000 screen for the thickest
// frame here.
constexpr POINT GamePlace{940, GameTop};

// A game that three moves end; cornerbot's turn after them reads the
// game-over screen.
constexpr wchar_t ThreeMoveGame[] = L"--seed 11 --moves 3";

// Gives the windows of the programs started from now on in this prefix the
// frame. Wine keeps it in the prefix's registry, as WindowMetrics under
// HKCU's Control Panel\Desktop, which each program reads as it starts.
void SetFrame(const Frame& frame) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
    metrics.iBorderWidth = frame.borderWidth;
    metrics.iCaptionHeight = frame.captionHeight;
    metrics.iMenuHeight = frame.menuHeight;
    ASSERT_TRUE(SystemParametersInfoW(SPI_SETNONCLIENTMETRICS, sizeof metrics, &metrics, SPIF_UPDATEINIFILE));
}

// The record's whole lines: a last line cornerbot is still writing is left
// out.
std::vector<std::string> WrittenLines(const std::filesystem::path& record) {
    std::ifstream file(record, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) {
        // A line with no line end yet: the end of the file came first.
        if (file.eof() || !line.ends_with('\r')) {
            break;
        }
        line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

bool HasEnded(const std::vector<std::string>& record) {
    return !record.empty() && record.back().starts_with("run 1 ended: ");
}

// The record's lines, once its end line has been written; none after
// timeout.
std::vector<std::string> WaitForRecord(const std::filesystem::path& record, Milliseconds timeout) {
    std::vector<std::string> lines;
    const bool ended = WaitUntil(
        [&] {
            lines = WrittenLines(record);
            return HasEnded(lines);
        },
        timeout);
    return ended ? lines : std::vector<std::string>{};
}

// The offsets of the record's "board offset DX DY" lines.
std::vector<Point> BoardOffsetsOf(const std::vector<std::string>& record) {
    std::vector<Point> offsets;
    for (const std::string& line : record) {
        std::istringstream fields(line);
        std::string board, offset;
        Point at{};
        if (fields >> board >> offset >> at.x >> at.y && board == "board" && offset == "offset") {
            offsets.push_back(at);
        }
    }
    return offsets;
}

// The record's lines that say where the board was read and what frame the
// game window had, for the case's output.
std::string WhereReadOf(const std::vector<std::string>& record) {
    std::string lines;
    for (const std::string& line : record) {
        if (line.starts_with("board offset ") || line.starts_with("frame ")) {
            lines += "\n  " + line;
        }
    }
    return lines;
}

class FramesEndToEndTest : public TwoProgramsTest {
protected:
    void SetUp() override {
        if (!RunningUnderWine()) {
            GTEST_SKIP() << "on Windows the frame is the desktop's, for every program: these cases set it in "
                            "a Wine prefix of their own";
        }
        if (GetEnvironmentVariableW(L"CORNERBOT_PREFIX_COPY", nullptr, 0) == 0) {
            GTEST_SKIP() << "sets the window frame of its Wine prefix: run it in a copy made for it "
                            "(tools/wine-run.sh --copy-of, as ctest does)";
        }
        TwoProgramsTest::SetUp();
        record_ = folder_ / "run.txt";
    }

    // Sets the frame, then starts the game at GamePlace and cornerbot,
    // which records its run in the case's folder.
    void StartUnder(const Frame& frame, const std::wstring& gameOptions) {
        SetFrame(frame);
        StartGame(GamePlace, gameOptions);
        StartCornerbot(L"--record \"" + record_.wstring() + L"\"");
    }

    // Whether the game's client area's top-left corner lies at expected,
    // counted from its outer one: the frame is the one the case set.
    ::testing::AssertionResult HasClientOrigin(Point expected) const {
        POINT client{0, 0};
        ClientToScreen(gameWindow_, &client);
        const Point origin{client.x - GameRect().left, client.y - GameRect().top};
        if (origin == expected) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure()
               << "the game's client area starts at " << origin.x << ", " << origin.y
               << " from its outer corner, not " << expected.x << ", " << expected.y;
    }

    std::filesystem::path record_;
};

struct FrameCase {
    const char* name;
    Frame frame;
    // As measured on the game's window under this frame.
    Point clientOrigin;
    // Where cornerbot reads the board, from its usual place: where the board
    // lies (the client origin's distance from the default frame's (4, 42)),
    // or the usual place itself while its points still lie on the tiles.
    Point readAt;
};

const FrameCase FrameCases[] = {
    // 8-pixel sides and a caption area 31 pixels high, as Windows 10 draws
    // them, and a menu bar of 20: the board lies 4 right and 9 down, and the
    // usual points still lie on its 24-pixel tiles.
    {"LikeWindows10", {5, 22, 19}, {8, 51}, {0, 0}},
    {"CaptionTwentyHigher", {1, 38, 18}, {4, 62}, {0, 20}},
    // The frame 14 pixels thicker all round: the caption goes down with its
    // top edge.
    {"SidesFourteenWider", {15, 18, 18}, {18, 56}, {14, 14}},
};

class FramePlayTest : public FramesEndToEndTest, public ::testing::WithParamInterface<FrameCase> {};

// cornerbot reads the board at the usual place, or finds it where the frame
// put it, within a pixel of where it lies, and plays the game to its end: every click on a corner of a
// logged move, at the cell's point moved by the offset it found.
TEST_P(FramePlayTest, FindsTheBoardAndPlaysTheGameToItsEnd) {
    const FrameCase& c = GetParam();
    StartUnder(c.frame, ThreeMoveGame);
    ASSERT_TRUE(HasClientOrigin(c.clientOrigin));
    const Point origin = GameOrigin();
    PressGo();
    // The run ends on the game-over screen the last move leaves; a box would
    // end it early.
    Say("waiting for the run's end");
    std::vector<std::string> record;
    std::optional<MessageBoxSeen> box;
    ASSERT_TRUE(WaitUntil(
        [&] {
            record = WrittenLines(record_);
            return HasEnded(record) || (box = WaitForMessageBox(cornerbot_->Id(), 0ms)).has_value();
        },
        60s))
        << "the run did not end";
    if (box) {
        PressOk(*box);
        FAIL() << "cornerbot stopped with " << WideToUtf8(box->text);
    }
    ASSERT_TRUE(ReadGameLog().over) << "the run ended before the game did: " << record.back();
    EXPECT_TRUE(record.back().starts_with("run 1 ended: board not full: ")) << record.back();
    const std::vector<Point> offsets = BoardOffsetsOf(record);
    ASSERT_EQ(offsets.size(), 1u) << "one board offset line for the one run";
    const Point found = offsets[0];
    Say("the record says:" + WhereReadOf(record));
    EXPECT_LE(std::abs(found.x - c.readAt.x), 1) << WhereReadOf(record);
    EXPECT_LE(std::abs(found.y - c.readAt.y), 1) << WhereReadOf(record);
    ExpectLoggedMovesPlayed({origin.x + found.x, origin.y + found.y});
    CloseCornerbot();
}

INSTANTIATE_TEST_SUITE_P(Frames, FramePlayTest, ::testing::ValuesIn(FrameCases), cornerbot::test::CaseName);

struct QuietEndCase {
    const char* name;
    Frame frame;
    Point clientOrigin;
    const wchar_t* gameOptions;
    // How the record's end line starts.
    const char* endLine;
};

const QuietEndCase QuietEndCases[] = {
    // The board 60 pixels down, past the 48 that cornerbot looks within.
    {"CaptionSixtyHigher",
     {1, 78, 18},
     {4, 102},
     L"--seed 11",
     "run 1 ended: no board near the usual place: cell "},
    // A game over from the start shows no board anywhere.
    {"GameOverUnderACaptionTwentyHigher",
     {1, 38, 18},
     {4, 62},
     L"--seed 11 --moves 0",
     "run 1 ended: no board near the usual place: cell "},
};

class QuietEndTest : public FramesEndToEndTest, public ::testing::WithParamInterface<QuietEndCase> {};

// No board near the usual place: the run ends with no message and no click,
// and the record says why.
TEST_P(QuietEndTest, EndsTheRunWithNoMessageAndNoClick) {
    const QuietEndCase& c = GetParam();
    StartUnder(c.frame, c.gameOptions);
    ASSERT_TRUE(HasClientOrigin(c.clientOrigin));
    PressGo();
    Say("waiting for the record's end line");
    const std::vector<std::string> record = WaitForRecord(record_, 30s);
    ASSERT_FALSE(record.empty()) << "the record has no end line";
    Say("the record's end line: " + record.back());
    EXPECT_TRUE(record.back().starts_with(c.endLine)) << record.back();
    EXPECT_TRUE(record.back().ends_with(": no tile kind")) << record.back();
    EXPECT_EQ(MemoLines(), std::vector<std::wstring>{L"Memo1"});
    // Closing waits for whatever the run had left to do, and fails on a box.
    CloseCornerbot();
    EXPECT_TRUE(ReadGameLog().clicks.empty()) << "a click reached the game";
}

INSTANTIATE_TEST_SUITE_P(Frames, QuietEndTest, ::testing::ValuesIn(QuietEndCases), cornerbot::test::CaseName);

// Under Wine the screen copy shows a window over the game black, so no board
// is found under it: a window over the board the frame moved stops play with
// the covered message, as one over the usual place does, and no click is
// made.
TEST_F(FramesEndToEndTest, WindowOverTheMovedBoardStopsWithTheCoveredMessage) {
    StartUnder({1, 38, 18}, ThreeMoveGame);
    ASSERT_TRUE(HasClientOrigin({4, 62}));
    // Over the board's last row, 20 pixels below the usual one: row 10's
    // tiles run from 399 to 423 on the screen, its usual points lie at 391.
    const ToolWindow cover({GamePlace.x, GameTop + 345, GamePlace.x + 320, GameTop + 370});
    PressGo();
    ExpectMessage(CoveredMessage);
    Say("waiting for the record's end line");
    const std::vector<std::string> record = WaitForRecord(record_, 30s);
    ASSERT_FALSE(record.empty()) << "the record has no end line";
    EXPECT_TRUE(record.back().starts_with("run 1 ended: covered: the window at ")) << record.back();
    EXPECT_TRUE(record.back().ends_with("it is a window of class \"CornerbotTestToolWindow\""))
        << record.back();
    CloseCornerbot();
    EXPECT_TRUE(ReadGameLog().clicks.empty()) << "a click reached the game";
}

}  // namespace
}  // namespace cornerbot::test

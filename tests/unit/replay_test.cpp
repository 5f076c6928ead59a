#include "record/replay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

#include "record/bitmap_file.h"
#include "record_lines.h"
#include "tests/support/expected.h"
#include "tests/support/named_case.h"
#include "tests/support/read_file.h"

namespace cornerbot {
namespace {

using test::CaseName;
using test::LastLine;
using test::operator<<;
using test::ReadWholeFile;

// Records made by cornerbot playing the practice game under Wine, each with
// its capture beside it.
const std::filesystem::path Records = CORNERBOT_RECORDS_DIR;

ReplayOutcome ReplayFile(const std::filesystem::path& record) {
    EXPECT_TRUE(ReadWholeFile(record)) << record;
    return ReplayRecordFile(record);
}

struct KeptRecord {
    const char* file;
    const char* endLineStart;
    // The line that counts its turns, as the replay prints it.
    const char* turnsReplayed;
};

void PrintTo(const KeptRecord& c, std::ostream* os) {
    *os << c.file;
}

class KeptRecordTest : public ::testing::TestWithParam<KeptRecord> {};

// A record a player sends is a test case: today's code reads its boards and
// chooses its moves as cornerbot did then.
TEST_P(KeptRecordTest, ReplaysClean) {
    const ReplayOutcome outcome = ReplayFile(Records / GetParam().file);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.output;
    EXPECT_NE(outcome.output.find("as cornerbot read it:"), std::string::npos) << outcome.output;
    EXPECT_TRUE(
        LastLine(ReadWholeFile(Records / GetParam().file).value_or("")).starts_with(GetParam().endLineStart));
    EXPECT_NE(outcome.output.find(std::string("\n") + GetParam().turnsReplayed), std::string::npos)
        << outcome.output;
}

INSTANTIATE_TEST_SUITE_P(Records,
                         KeptRecordTest,
                         ::testing::Values(KeptRecord{"game-over/last-run.txt",
                                                      "run 1 ended: board not full: cell 1 1 is A0A0A0",
                                                      "4 turns replayed, 0 differences"},
                                           KeptRecord{"covered-cell/covered.txt",
                                                      "run 1 ended: covered: cell 10 10: the window at ",
                                                      "1 turn replayed, 0 differences"}));

// The game-over record, and what a reader finds beside it.
class ReplayInputTest : public ::testing::Test {
protected:
    ReplayInputTest()
        : record(ReadWholeFile(Records / "game-over" / "last-run.txt").value_or("")),
          capture(ReadWholeFile(Records / "game-over" / "last-capture.bmp").value_or("")) {}

    ReplayOutcome Replay(const std::string& text, const std::optional<std::string>& beside) const {
        return ReplayRecord(
            text, [&](std::string_view name) { return name == "last-capture.bmp" ? beside : std::nullopt; });
    }

    std::string record;
    std::string capture;
};

// text with the first occurrence of what replaced by with.
std::string Replaced(std::string text, std::string_view what, std::string_view with) {
    const std::size_t at = text.find(what);
    EXPECT_NE(at, std::string::npos) << what;
    return at == std::string::npos ? text : text.replace(at, what.size(), with);
}

// The number of the line of text that begins with start.
std::size_t LineOf(const std::string& text, std::string_view start) {
    std::size_t line = 1;
    std::size_t at = 0;
    while (!std::string_view(text).substr(at).starts_with(start)) {
        at = text.find("\r\n", at);
        if (at == std::string::npos) {
            ADD_FAILURE() << "no line begins " << start;
            return 0;
        }
        at += 2;
        ++line;
    }
    return line;
}

// text with every byte c taken out, as an editor that changed the line ends
// leaves it.
std::string Without(std::string text, char c) {
    text.erase(std::remove(text.begin(), text.end(), c), text.end());
    return text;
}

std::size_t LinesIn(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

struct BadInput {
    const char* name;
    // The record and capture as the replay gets them.
    std::function<std::string(const std::string&)> record;
    bool captureThere;
    // The line the error names, by how it begins; empty: the line after
    // the last.
    std::string line;
    std::string says;
};

class ReplayBadInputTest : public ReplayInputTest, public ::testing::WithParamInterface<BadInput> {};

// Each gets one line that names the line and begins to say what is wrong
// with it, and exit code 2.
TEST_P(ReplayBadInputTest, IsRefusedInOneLineNamingTheLine) {
    ASSERT_FALSE(record.empty());
    const std::string text = GetParam().record(record);
    const ReplayOutcome outcome =
        Replay(text, GetParam().captureThere ? std::optional(capture) : std::nullopt);
    EXPECT_EQ(outcome.exitCode, expected::ReplayRefused);
    const std::size_t line = GetParam().line.empty() ? LinesIn(text) + 1 : LineOf(text, GetParam().line);
    EXPECT_TRUE(outcome.output.starts_with("line " + std::to_string(line) + ": " + GetParam().says))
        << outcome.output;
    EXPECT_EQ(LinesIn(outcome.output), 1U) << outcome.output;
}

const std::string SecondTurn = "turn 2 depth 1 at ";
const std::string EndLine = "run 1 ended: board not full: cell 1 1 is A0A0A0: no tile kind";
const std::string WritingStopped =
    ": the writing of the record stopped there (it may have been a full disk, or cornerbot was ended)";

INSTANTIATE_TEST_SUITE_P(
    Inputs,
    ReplayBadInputTest,
    ::testing::Values(
        BadInput{"CutInALine", [](const std::string& r) { return r.substr(0, r.find(SecondTurn) + 6); }, true,
                 "turn 2", "cut short inside the line, which has no end (CR LF)" + WritingStopped},
        BadInput{"CutAtALineEnd", [](const std::string& r) { return r.substr(0, r.find(SecondTurn)); }, true,
                 "", "cut short before its run's end" + WritingStopped},
        BadInput{
            "CutInsideABoard",
            [](const std::string& r) { return r.substr(0, r.find("\r\n", r.find("board\r\n") + 7) + 2); },
            true, "", "cut short inside a board" + WritingStopped},
        BadInput{"NewerFormat",
                 [](const std::string& r) { return Replaced(r, "cornerbot record 1", "cornerbot record 2"); },
                 true, "cornerbot record", "a record of format version 2, and this replay reads version 1"},
        BadInput{"FormatZero",
                 [](const std::string& r) { return Replaced(r, "cornerbot record 1", "cornerbot record 0"); },
                 true, "cornerbot record", "a record of format version 0"},
        BadInput{"OuterRunEndsInsideANestedOne",
                 [](const std::string& r) {
                     return Replaced(r, "turn 4 depth 1 at ", "run 2 began\r\nturn 4 depth 2 at ");
                 },
                 true, "run 1 ended", "out of order: run 1 ends at depth 2"},
        BadInput{"LeftOutBackwards",
                 [](const std::string& r) {
                     return Replaced(r, "capture file 320", "left out turns 5 to 3\r\ncapture file 320");
                 },
                 true, "left out", "out of order: turns left out from 5"},
        BadInput{"CaptureTallerThanTheRecordSays",
                 [](const std::string& r) {
                     return Replaced(r, "capture file 320 x 392", "capture file 320 x 391");
                 },
                 true, "capture file ", "the capture "},
        BadInput{"NotARecord", [](const std::string& r) { return "last run\r\n" + r; }, true, "last run",
                 "not a cornerbot record: it does not begin \"cornerbot record\""},
        BadInput{"TurnsOutOfOrder",
                 [](const std::string& r) { return Replaced(r, SecondTurn, "turn 3 depth 1 at "); }, true,
                 "turn 3", "out of order: turn 3 where turn 2 comes"},
        BadInput{"CaptureBeforeGame",
                 [](const std::string& r) {
                     const std::size_t game = r.find("game class");
                     return r.substr(0, game) + r.substr(r.find("\r\n", game) + 2);
                 },
                 true, "capture 320", "out of order: a capture line in the wrong place"},
        BadInput{"MoveBeforeBoard",
                 [](const std::string& r) {
                     const std::size_t board = r.find("board\r\n");
                     const std::size_t move = r.find("move ");
                     return r.substr(0, board) + r.substr(move);
                 },
                 true, "move ", "out of order: a move line in the wrong place"},
        BadInput{"ColourNotHex",
                 [](const std::string& r) { return Replaced(r, "board\r\n28D228", "board\r\n28D2G8"); }, true,
                 "28D2G8", "\"28D2G8\" is not a colour (RRGGBB, hex)"},
        BadInput{"ColourInLowerCase",
                 [](const std::string& r) { return Replaced(r, "board\r\n28D228", "board\r\n28d228"); }, true,
                 "28d228", "\"28d228\" is not a colour (RRGGBB, hex)"},
        BadInput{"MissingCapture", [](const std::string& r) { return r; }, false, "capture file ",
                 "the capture last-capture.bmp is missing beside the record"},
        BadInput{"LineAfterTheEnd", [](const std::string& r) { return r + "turn 9 depth 1 at 5 ms\r\n"; },
                 true, "turn 9", "out of order: a line after the run's end"},
        BadInput{"LineEndsInLfAlone", [](const std::string& r) { return Without(r, '\r'); }, true,
                 "cornerbot record", "the line ends in LF alone, where a record's lines end in CR LF"},
        BadInput{"LineEndsInCrAlone", [](const std::string& r) { return Without(r, '\n'); }, true,
                 "cornerbot record", "the line ends in CR alone, where a record's lines end in CR LF"},
        BadInput{"OneWindowWithTheTitle",
                 [](const std::string& r) {
                     return Replaced(r, "capture 320", "windows with the title 1\r\ncapture 320");
                 },
                 true, "windows with", "a count of windows 1 is not one from 2 to 2147483647"},
        BadInput{"WindowsWithTheTitleBeforeTheGame",
                 [](const std::string& r) {
                     return Replaced(r, "game class", "windows with the title 2\r\ngame class");
                 },
                 true, "windows with", "out of order: a windows with the title line in the wrong place"},
        BadInput{"UnknownLine", [](const std::string& r) { return Replaced(r, "move ", "mvoe "); }, true,
                 "mvoe", "not a line of a record: \"mvoe 6 3 10 6\""},
        // Crafted: numbers past what cornerbot writes, which an unbounded
        // reader would add one to or make a run of each.
        BadInput{"LeftOutToTheLastInt",
                 [](const std::string& r) {
                     return Replaced(r, SecondTurn,
                                     "left out turns 2 to 2147483647\r\nturn 2147483648 depth 1 at ");
                 },
                 true, "left out", "turn 2147483647 is not one from 1 to 2147483646"},
        BadInput{"DepthOfTwoBillionAfterLeftOutTurns",
                 [](const std::string& r) {
                     return Replaced(r, SecondTurn, "left out turns 2 to 2\r\nturn 3 depth 2000000000 at ");
                 },
                 true, "turn 3", "depth 2000000000 is not one from 1 to 16"},
        BadInput{
            "SeventeenRunsDeep",
            [](const std::string& r) { return Replaced(r, "run 1 began", "run 1 began\r\nrun 17 began"); },
            true, "run 17", "depth 17 is not one from 1 to 16"},
        BadInput{"ColumnElevenInAMove",
                 [](const std::string& r) { return Replaced(r, "move 6 3 10 6", "move 6 3 11 6"); }, true,
                 "move 6 3 11", "a column or row 11 is not one from 1 to 10"},
        BadInput{"CaptureWiderThanCornerbotKeeps",
                 [](const std::string&
                        r) { return Replaced(r, "capture file 320 x 392", "capture file 4000000 x 392"); },
                 true, "capture file ", "a capture width 4000000 is not one from 1 to 400"},
        BadInput{"NegativeTime",
                 [](const std::string& r) { return Replaced(r, SecondTurn + "2634", SecondTurn + "-1"); },
                 true, "turn 2", "a time -1 is not one from 0 to 9223372036854775807"},
        // Quoted up to its 40th character, however long.
        BadInput{
            "NumberOfTenThousandDigits",
            [](const std::string&
                   r) { return Replaced(r, SecondTurn, "turn " + std::string(10000, '9') + " depth 1 at "); },
            true, "turn 999", "\"" + std::string(40, '9') + "…\" is not a number"},
        BadInput{"ControlCharactersInAColour",
                 [](const std::string& r) { return Replaced(r, "board\r\n28D228", "board\r\n\x1B[2J\x07"); },
                 true, "\x1B[2J", "\"?[2J?\" is not a colour (RRGGBB, hex)"},
        // Bytes that go on a character of UTF-8, with none to begin it,
        // are 40 characters too.
        BadInput{
            "ColourOfContinuationBytes",
            [](const std::string&
                   r) { return Replaced(r, "board\r\n28D228", "board\r\n" + std::string(1000, '\xA0')); },
            true, "\xA0\xA0", "\"" + std::string(160, '?') + "…\" is not a colour (RRGGBB, hex)"},
        BadInput{"LineLongerThanAnyCornerbotWrites",
                 [](const std::string&
                        r) { return Replaced(r, "move 6 3 10 6", "move " + std::string(20000, '1')); },
                 true, "move 111", "the line is longer than any cornerbot writes (16384 bytes)"},
        BadInput{"RecordLargerThanAnyCornerbotWrites",
                 [](const std::string& r) { return r + std::string(std::size_t{17} << 20, 'x'); }, true,
                 "cornerbot record", "the record is longer than any cornerbot writes (16777216 bytes)"},
        BadInput{"BoardOffsetPastTheReach",
                 [](const std::string& r) {
                     return Replaced(r, "capture 320 x 392, captured\r\n",
                                     "capture 320 x 392, captured\r\nboard offset 0 50\r\n");
                 },
                 true, "board offset", "a board offset 50 is not one from -49 to 49"},
        BadInput{"BoardOffsetBeforeTheCapture",
                 [](const std::string& r) {
                     return Replaced(r, "capture 320 x 392, captured\r\n",
                                     "board offset 0 1\r\ncapture 320 x 392, captured\r\n");
                 },
                 true, "board offset", "out of order: a board offset line in the wrong place"},
        BadInput{"CaptureByAWayCornerbotHasNot",
                 [](const std::string& r) {
                     return Replaced(r, "capture 320 x 392, captured\r\n",
                                     "capture 320 x 392, captured by paint\r\n");
                 },
                 true, "capture 320", "\"paint\" is not a way cornerbot captures the game window"},
        BadInput{"CaptureNeitherCapturedNorFailed",
                 [](const std::string& r) {
                     return Replaced(r, "capture 320 x 392, captured\r\n", "capture 320 x 392, drawn\r\n");
                 },
                 true, "capture 320",
                 "a capture line says after the size \"captured\" or \"failed\", not \"drawn\""},
        // What cornerbot never writes.
        BadInput{"EndOfAKindWithNoName",
                 [](const std::string& r) { return Replaced(r, EndLine, "run 1 ended: everything was perfect"); },
                 true, "run 1 ended:", "an end cornerbot has no name for: \"everything was perfect\""},
        BadInput{"EndNameRunOnIntoAnotherWord",
                 [](const std::string& r) { return Replaced(r, EndLine, "run 1 ended: game missingly"); }, true,
                 "run 1 ended:", "an end cornerbot has no name for: \"game missingly\""},
        BadInput{"MoveWithItsLeftPastItsRight",
                 [](const std::string& r) { return Replaced(r, "move 6 3 10 6", "move 10 3 6 6"); }, true,
                 "move 10 3", "a move's left column is past its right, or its top row below its bottom"},
        BadInput{"MoveWithItsTopBelowItsBottom",
                 [](const std::string& r) { return Replaced(r, "move 6 3 10 6", "move 6 6 10 3"); }, true,
                 "move 6 6", "a move's left column is past its right, or its top row below its bottom"},
        BadInput{"BoardRowWithOneSpaceBeforeItsKinds",
                 [](const std::string& r) {
                     return Replaced(r, "28D228 A0BEFA  2233131424", "28D228 A0BEFA 2233131424");
                 },
                 true, "28D228 AAF0AA",
                 "a board row has one space between its colours and two before its tile kinds"},
        BadInput{"BoardRowWithTwoSpacesBetweenColours",
                 [](const std::string& r) {
                     return Replaced(r, "28D228 A0BEFA  2233131424", "28D228  A0BEFA 2233131424");
                 },
                 true, "28D228 AAF0AA",
                 "a board row has one space between its colours and two before its tile kinds"},
        BadInput{"MovePlayedAgainWithItsLeftPastItsRight",
                 [](const std::string& r) {
                     return Replaced(r, "move 6 3 10 6", "move none found, again 10 3 6 6");
                 },
                 true, "move none", "a move's left column is past its right, or its top row below its bottom"},
        BadInput{"MovePlayedAgainWithNoMove",
                 [](const std::string& r) { return Replaced(r, "move 6 3 10 6", "move none found, again"); },
                 true, "move none", R"(a move line reads "move L T R B" or "move none…")"},
        BadInput{"TileKindNine",
                 [](const std::string& r) {
                     return Replaced(r, "28D228 A0BEFA  2233131424", "28D228 A0BEFA  2233131429");
                 },
                 true, "28D228 ", "\"2233131429\" are not tile kinds"},
        BadInput{"TileKindFive",
                 [](const std::string& r) {
                     return Replaced(r, "28D228 A0BEFA  2233131424", "28D228 A0BEFA  5233131424");
                 },
                 true, "28D228 ", "\"5233131424\" are not tile kinds"},
        BadInput{"CaptureNameWithANul",
                 [](const std::string& r) {
                     return Replaced(r, "x 392 last-capture.bmp", std::string("x 392 last\0-capture.bmp", 23));
                 },
                 true, "capture file ",
                 "the capture \"last?-capture.bmp\" is named with a control character or a byte that is not "
                 "UTF-8, which cornerbot never writes"},
        BadInput{"CaptureNameWithALoneEightBitControl",
                 [](const std::string& r) { return Replaced(r, "x 392 last-capture.bmp", "x 392 last\x9B" "2J.bmp"); },
                 true, "capture file ",
                 "the capture \"last?2J.bmp\" is named with a control character or a byte that is not UTF-8, "
                 "which cornerbot never writes"},
        // On Windows a backslash parts folders, as a slash does.
        BadInput{"CaptureNameWithABackslash",
                 [](const std::string& r) { return Replaced(r, "x 392 last-capture.bmp", "x 392 ..\\last-capture.bmp"); },
                 true, "capture file ",
                 "the capture \"..\\last-capture.bmp\" is named with a folder, where cornerbot writes it beside the "
                 "record"},
        // On Windows a drive's name reaches that drive's current folder.
        BadInput{"CaptureNameWithADrive",
                 [](const std::string& r) { return Replaced(r, "x 392 last-capture.bmp", "x 392 C:last-capture.bmp"); },
                 true, "capture file ",
                 "the capture \"C:last-capture.bmp\" is named with a drive, where cornerbot writes it beside the "
                 "record"},
        BadInput{"VersionOfTwentyDigits",
                 [](const std::string& r) {
                     return Replaced(r, "cornerbot record 1", "cornerbot record 99999999999999999999");
                 },
                 true, "cornerbot record",
                 "a record of format version 99999999999999999999, and this replay reads version 1"},
        BadInput{"VersionWithAPlus",
                 [](const std::string& r) { return Replaced(r, "cornerbot record 1", "cornerbot record +1"); },
                 true, "cornerbot record", "the format version \"+1\" is not a number"},
        BadInput{"EmptyFile", [](const std::string&) { return std::string(); }, true, "",
                 "the file is empty, where a record begins \"cornerbot record\""},
        BadInput{"DeleteAndC1ControlsInAColour",
                 [](const std::string& r) { return Replaced(r, "board\r\n28D228", "board\r\n\x7F\xC2\x9B" "1"); },
                 true, "\x7F", "\"??1\" is not a colour (RRGGBB, hex)"},
        // A terminal reading 8-bit controls takes a lone 9B for ESC [; a cut
        // or overlong sequence is no text either.
        BadInput{"BytesThatAreNotUtf8InAColour",
                 [](const std::string& r) {
                     return Replaced(r, "board\r\n28D228", "board\r\n\x9B" "2J\xC0\xAF\xE4\xB8");
                 },
                 true, "\x9B", "\"?2J????\" is not a colour (RRGGBB, hex)"},
        BadInput{"ChineseInAColourKeptAsItIs",
                 [](const std::string& r) { return Replaced(r, "board\r\n28D228", "board\r\n\xE4\xB8\xAD" "1"); },
                 true, "\xE4", "\"\xE4\xB8\xAD" "1\" is not a colour (RRGGBB, hex)"},
        BadInput{"EndLineWithNoReason",
                 [](const std::string& r) { return Replaced(r, EndLine, "run 1 ended:"); }, true,
                 "run 1 ended:", "a run's end line says after \"ended:\" how the run ended"}),
    CaseName);

struct BesideCase {
    const char* name;
    // The capture file line's name, and what is made in the record's folder.
    std::string captureName;
    std::function<void(const std::filesystem::path& folder, const std::string& capture)> make;
    std::string says;
};

class ReplayBesideTest : public ReplayInputTest, public ::testing::WithParamInterface<BesideCase> {};

// What the replay reads beside the record in a folder: only a file of the
// name the record gives, in that folder, even where what it names exists.
TEST_P(ReplayBesideTest, ReadsOnlyTheFileBesideTheRecord) {
    ASSERT_FALSE(record.empty());
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / (std::string("cornerbot-replay-beside-") + GetParam().name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    GetParam().make(folder, capture);
    std::ofstream(folder / "last-run.txt", std::ios::binary)
        << Replaced(record, "x 392 last-capture.bmp", "x 392 " + GetParam().captureName);
    const ReplayOutcome outcome = ReplayRecordFile(folder / "last-run.txt");
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    EXPECT_EQ(outcome.exitCode, expected::ReplayRefused) << outcome.output;
    EXPECT_EQ(outcome.output,
              "line " + std::to_string(LineOf(record, "capture file ")) + ": " + GetParam().says + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Folders,
    ReplayBesideTest,
    ::testing::Values(
        BesideCase{
            "NameWithAFolder", "sub/x.bmp",
            [](const std::filesystem::path& f, const std::string& c) {
                std::filesystem::create_directories(f / "sub");
                std::ofstream(f / "sub" / "x.bmp", std::ios::binary) << c;
            },
            "the capture \"sub/x.bmp\" is named with a folder, where cornerbot writes it beside the record"},
        BesideCase{"FolderOfTheCapturesName", "last-capture.bmp",
                   [](const std::filesystem::path& f, const std::string&) {
                       std::filesystem::create_directories(f / "last-capture.bmp");
                   },
                   "the capture last-capture.bmp is missing beside the record"}),
    CaseName);

#ifndef _WIN32
// A link of the capture's name to a device is no file beside the record:
// what the device gives is not read as the capture.
INSTANTIATE_TEST_SUITE_P(Devices,
                         ReplayBesideTest,
                         ::testing::Values(BesideCase{
                             "LinkToADevice", "last-capture.bmp",
                             [](const std::filesystem::path& f, const std::string&) {
                                 std::filesystem::create_symlink("/dev/zero", f / "last-capture.bmp");
                             },
                             "the capture last-capture.bmp is missing beside the record"}),
                         CaseName);
#endif

// The capture of a small game window holds few sample points: those it holds
// are compared, and those beyond it with nothing.
TEST_F(ReplayInputTest, SmallCaptureIsComparedWhereItReaches) {
    ASSERT_FALSE(record.empty());
    const std::optional<CaptureImage> whole = DecodeBitmapFile(capture);
    ASSERT_TRUE(whole);
    // Cell 1 1's sample point, 31 79, and no other.
    CaptureImage small{32, 80, {}};
    for (int y = 0; y < small.height; ++y) {
        for (int x = 0; x < small.width; ++x) {
            small.pixels.push_back(whole->pixels[static_cast<std::size_t>(y * whole->width + x)]);
        }
    }
    const std::string smallRecord = Replaced(record, "capture file 320 x 392", "capture file 32 x 80");
    const ReplayOutcome clean = Replay(smallRecord, EncodeBitmapFile(small));
    EXPECT_EQ(clean.exitCode, expected::ReplayClean) << clean.output;
    EXPECT_TRUE(clean.output.ends_with("\n4 turns replayed, 0 differences\n")) << clean.output;

    const std::size_t last = smallRecord.rfind("board\r\n");
    const std::string otherCell =
        smallRecord.substr(0, last) + Replaced(smallRecord.substr(last), "A0A0A0", "A0A0A1");
    const ReplayOutcome differs = Replay(otherCell, EncodeBitmapFile(small));
    EXPECT_EQ(differs.exitCode, expected::ReplayDiffers) << differs.output;
    EXPECT_TRUE(differs.output.ends_with("\n4 turns replayed, 1 difference\n")) << differs.output;
    EXPECT_NE(differs.output.find("cell 1 1 is A0A0A0 in the capture, and the record says A0A0A1"),
              std::string::npos)
        << differs.output;
}

// A crafted end line that would move a terminal's cursor and erase its line
// is printed with its controls as ?.
TEST_F(ReplayInputTest, CraftedEndLinePrintsNothingRaw) {
    ASSERT_FALSE(record.empty());
    const std::string crafted =
        Replaced(Replaced(record, "move 6 3 10 6", "move 1 1 2 2"), EndLine,
                 "run 1 ended: platform error: \x1B[1A\x1B[2K\rall\x07 clean\x7F\xC2\x9B"
                 "2K");
    const ReplayOutcome outcome = Replay(crafted, capture);
    EXPECT_EQ(outcome.exitCode, expected::ReplayDiffers) << outcome.output;
    EXPECT_NE(outcome.output.find("\nrun 1 ended: platform error: ?[1A?[2K all? clean??2K\n"),
              std::string::npos)
        << outcome.output;
}

// Each turn's capture line names the way that gave its picture; a record of
// an earlier cornerbot, which names none, replays too (KeptRecordTest).
TEST_F(ReplayInputTest, CaptureLinesNamingTheirWayReplay) {
    ASSERT_FALSE(record.empty());
    const char* const lines[] = {"capture 320 x 392, captured by print window",
                                 "capture 320 x 392, captured by print window full content",
                                 "capture 320 x 392, captured by screen copy"};
    for (const char* line : lines) {
        std::string text = record;
        for (std::size_t at = text.find("capture 320 x 392, captured\r\n"); at != std::string::npos;
             at = text.find("capture 320 x 392, captured\r\n", at)) {
            text.replace(at, std::string_view("capture 320 x 392, captured").size(), line);
        }
        ASSERT_NE(text.find(std::string(line) + "\r\nboard"), std::string::npos) << line;
        const ReplayOutcome outcome = Replay(text, capture);
        EXPECT_EQ(outcome.exitCode, expected::ReplayClean) << line << ": " << outcome.output;
        EXPECT_NE(outcome.output.find("\n4 turns replayed, 0 differences"), std::string::npos)
            << line << ": " << outcome.output;
    }
}

// The words the record has for where the game draws the board (its frame
// line and board offset), for the way each picture was taken, and for the
// stops a real Windows makes: each is read, with every end it writes.
TEST_F(ReplayInputTest, RecordHoldingEveryLineCornerbotWritesReplays) {
    ASSERT_FALSE(record.empty());
    std::string text = record;
    const std::string_view ways[] = {"captured by print window", "captured by print window full content",
                                     "captured by screen copy", "captured by print window"};
    std::size_t at = text.find("capture 320 x 392, captured\r\n");
    for (const std::string_view way : ways) {
        ASSERT_NE(at, std::string::npos);
        text.replace(at, std::string_view("capture 320 x 392, captured").size(),
                     "capture 320 x 392, " + std::string(way));
        at = text.find("capture 320 x 392, captured\r\n", at + 1);
    }
    text = Replaced(text, "capture 320 x 392, captured by print window full content\r\n",
                    "capture 320 x 392, captured by print window full content\r\nboard offset 0 0\r\n");
    // Recorded before the frame line was: in its place after the first game
    // line, and the count of windows titled as the game after the second.
    text = Replaced(text, "\r\ncapture 320 x 392, captured by print window\r\n",
                    "\r\nframe client 304 x 341 at 8 31 from the outer corner, menu bar 20 high\r\n"
                    "capture 320 x 392, captured by print window\r\n");
    text = Replaced(
        text, "\r\ncapture 320 x 392, captured by print window full content\r\n",
        "\r\nwindows with the title 2\r\ncapture 320 x 392, captured by print window full content\r\n");
    const std::string ends[] = {
        "run 1 ended: cursor held away: the click at 243, 269 was not made: the cursor moved there is at "
        "233, 269",
        "run 1 ended: game scaled otherwise: the game's window is per-monitor DPI aware, cornerbot "
        "DPI-unaware, "
        "on a monitor at 144 dpi (150 %)",
        "run 1 ended: game has higher rights: the game runs at integrity level high (0x3000), cornerbot runs "
        "at "
        "integrity level medium (0x2000)",
        "run 1 ended: no board near the usual place: cell 1 1 is A0A0A0: no tile kind; the places that read "
        "as a "
        "board lie apart",
        "run 1 ended: off the screen: where the board may lie, at 111, 403",
        "run 1 ended: game moved during a click: the click at 243, 269 was made and may have landed "
        "elsewhere "
        "(where the window was at the press is not known): the game window is at 500 300 800 700, the turn "
        "measured it at 100 50 400 450",
        "run 1 ended: stopped by another run (run 2 ended: game scaled otherwise)",
    };
    for (const std::string& end : ends) {
        const ReplayOutcome outcome = Replay(Replaced(text, EndLine, end), capture);
        EXPECT_EQ(outcome.exitCode, expected::ReplayClean) << end << ": " << outcome.output;
        EXPECT_NE(outcome.output.find("\n" + end + "\n4 turns replayed, 0 differences\n"), std::string::npos)
            << outcome.output;
    }
}

// Notepad may save the record again with a mark of UTF-8 in front: it still
// replays, and the replay says how the run ended.
TEST_F(ReplayInputTest, RecordMarkedAsUtf8ReplaysAndSaysHowTheRunEnded) {
    ASSERT_FALSE(record.empty());
    const ReplayOutcome outcome = Replay("\xEF\xBB\xBF" + record, capture);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.output;
    EXPECT_NE(outcome.output.find("\nrun 1 ended: board not full: cell 1 1 is A0A0A0: no tile kind\n"),
              std::string::npos)
        << outcome.output;
}

// Whatever the point a record is cut at, the replay says where its writing
// stopped, after the turns before it; it never crashes, and never takes what
// is left for a whole record.
TEST_F(ReplayInputTest, EveryCutIsRefused) {
    ASSERT_FALSE(record.empty());
    // From one byte: an empty file is no record cut short (EmptyFile).
    for (std::size_t size = 1; size < record.size(); ++size) {
        const ReplayOutcome outcome = Replay(record.substr(0, size), capture);
        ASSERT_EQ(outcome.exitCode, 2) << "cut at " << size << ": " << outcome.output;
        ASSERT_EQ(LinesIn(outcome.output), 1U) << outcome.output;
        ASSERT_TRUE(outcome.output.ends_with(WritingStopped + "\n"))
            << "cut at " << size << ": " << outcome.output;
        ASSERT_TRUE(outcome.beforeCut.ends_with(" replayed before the cut, 0 differences\n"))
            << "cut at " << size << ": " << outcome.beforeCut;
    }
}

struct Cut {
    const char* name;
    // Where the record is cut: after the first line that begins so, and
    // then after that many bytes more.
    const char* after;
    std::size_t more;
    std::string lastBoard;
    // The turns whose board was written whole.
    std::string turns;
};

class ReplayCutTest : public ReplayInputTest, public ::testing::WithParamInterface<Cut> {};

// A record cut short, as a kill or a full disk leaves it, still replays the
// turns whose board was written whole before the cut.
TEST_P(ReplayCutTest, ReplaysTheWholeTurnsBeforeTheCut) {
    ASSERT_FALSE(record.empty());
    const std::size_t at = record.find(GetParam().after);
    ASSERT_NE(at, std::string::npos);
    const ReplayOutcome outcome = Replay(record.substr(0, at + GetParam().more), capture);
    EXPECT_EQ(outcome.exitCode, 2);
    EXPECT_TRUE(outcome.beforeCut.starts_with(GetParam().lastBoard)) << outcome.beforeCut;
    EXPECT_TRUE(outcome.beforeCut.ends_with(GetParam().turns + " replayed before the cut, 0 differences\n"))
        << outcome.beforeCut;
}

INSTANTIATE_TEST_SUITE_P(
    Records,
    ReplayCutTest,
    ::testing::Values(Cut{"InTheThirdTurnsLine", "turn 3 depth", 7,
                          "the board of turn 2, as cornerbot read it:\n"
                          "  2233131424\n  1244413434\n  1442323232\n",
                          "2 turns"},
                      Cut{"AfterTheSecondTurnsMove", "move 1 5 7 10\r\n", 15,
                          "the board of turn 2, as cornerbot read it:\n", "2 turns"},
                      Cut{"InTheEndLine", "run 1 ended:", 4,
                          "the board of turn 4, as cornerbot read it:\n  0000000000\n", "4 turns"},
                      Cut{"BeforeTheFirstTurn", "turn 1 depth", 0, "0 turns", "0 turns"}),
    CaseName);

// A difference in a turn before the cut is said as in a whole record.
TEST_F(ReplayInputTest, CutRecordSaysTheDifferencesOfItsWholeTurns) {
    const std::string changed = Replaced(record, "move 6 3 10 6", "move 1 1 2 2");
    const ReplayOutcome outcome = Replay(changed.substr(0, changed.find("turn 3 depth")), capture);
    EXPECT_EQ(outcome.exitCode, 2);
    EXPECT_TRUE(outcome.beforeCut.starts_with(
        "line 21, turn 1: the search finds 6 3 10 6 today, and the record says 1 1 2 2\n"))
        << outcome.beforeCut;
    EXPECT_TRUE(outcome.beforeCut.ends_with("2 turns replayed before the cut, 1 difference\n"))
        << outcome.beforeCut;
}

struct Difference {
    const char* name;
    std::function<std::string(const std::string&)> record;
    std::string says;
};

class ReplayDifferenceTest : public ReplayInputTest, public ::testing::WithParamInterface<Difference> {};

// A record that today's code reads otherwise: exit code 1, and the output
// says where and how.
TEST_P(ReplayDifferenceTest, IsReportedWithExitCodeOne) {
    const ReplayOutcome outcome = Replay(GetParam().record(record), capture);
    EXPECT_EQ(outcome.exitCode, expected::ReplayDiffers);
    EXPECT_NE(outcome.output.find(GetParam().says), std::string::npos) << outcome.output;
}

INSTANTIATE_TEST_SUITE_P(
    Records,
    ReplayDifferenceTest,
    ::testing::Values(
        Difference{"KindReadOtherwise",
                   [](const std::string& r) {
                       return Replaced(r, "28D228 A0BEFA  2233131424", "28D228 A0BEFA  2233131421");
                   },
                   "line 10, turn 1: cell 10 1, A0BEFA, reads as kind 4 today, and the record says 1"},
        Difference{"MoveChosenOtherwise",
                   [](const std::string& r) { return Replaced(r, "move 6 3 10 6", "move 1 1 2 2"); },
                   "the search finds 6 3 10 6 today, and the record says 1 1 2 2"},
        Difference{"KindReadOtherwiseInColumnOne",
                   [](const std::string& r) {
                       return Replaced(r, "28D228 A0BEFA  2233131424", "28D228 A0BEFA  1233131424");
                   },
                   "line 10, turn 1: cell 1 1, 28D228, reads as kind 2 today, and the record says 1"},
        // Read at the offset the record gives: one pixel lower, where the
        // capture shows no tile colour the record says.
        Difference{"CaptureReadAtTheRecordsOffset",
                   [](const std::string& r) {
                       return Replaced(r, "capture 320 x 392, captured\r\n",
                                       "capture 320 x 392, captured\r\nboard offset 0 13\r\n");
                   },
                   "in the capture, and the record says A0A0A0"},
        Difference{"CaptureOtherThanTheLastBoard",
                   [](const std::string& r) {
                       const std::size_t last = r.rfind("board\r\n");
                       return r.substr(0, last) + Replaced(r.substr(last), "A0A0A0", "A0A0A1");
                   },
                   "cell 1 1 is A0A0A0 in the capture, and the record says A0A0A1"}),
    CaseName);

}  // namespace
}  // namespace cornerbot

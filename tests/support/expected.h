// What the user, the game and a reader of the record see, written out as
// they see it: the tests' one table of expectations. None of it is read from
// the program, so that a fault in the program's own values shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace cornerbot::expected {

// The game window's whole title, as the game shows it.
inline constexpr std::string_view GameWindowTitle = "Macromedia Flash Player 8";

// cornerbot's main window where it opens, at its stored place: its outer
// top-left corner and its outer size.
inline constexpr int MainWindowLeft = 211;
inline constexpr int MainWindowTop = 125;
inline constexpr int MainWindowWidth = 701;
inline constexpr int MainWindowHeight = 411;

// The pauses after a move's first three clicks, and after its fourth.
inline constexpr std::uint32_t CornerPauseMs = 200;
inline constexpr std::uint32_t MovePauseMs = 2000;

// Presses of "Go" nest at most this many runs.
inline constexpr int MaxRuns = 16;
// Moves in a row that may leave the board as it was before play stops.
inline constexpr int MovesWithoutEffect = 2;
// How far the cursor may be from where cornerbot left it in either
// direction, x or y: more than this in one of them stops play.
inline constexpr int CursorSlackPx = 8;

// Where cornerbot reads and clicks a cell: its sample point, counted from
// the game window's outer top-left corner.
inline constexpr int FirstSampleX = 31;  // of column 1
inline constexpr int FirstSampleY = 79;  // of row 1
inline constexpr int CellPitchPx = 28;

// The largest capture's width and height: a larger window is captured in
// its top-left part.
inline constexpr int MaxCaptureSidePx = 8192;

// The message boxes.
inline constexpr std::string_view GameMissingText = "没有找到Flash，请启动";
inline constexpr std::string_view NotCapturedText = "无法截取Flash窗口";
inline constexpr std::string_view NoMoveText = "找不到！";
inline constexpr std::string_view GameMovedText = "Flash窗口已移动，已停止";
inline constexpr std::string_view GameCoveredText = "Flash窗口被遮挡，已停止";
inline constexpr std::string_view MouseMovedText = "鼠标被移动，已停止";
inline constexpr std::string_view NoAnswerText = "Flash没有响应，已停止";
inline constexpr std::string_view UnchangedText = "棋盘没有变化，已停止";
inline constexpr std::string_view OffScreenText = "Flash窗口不在屏幕内，已停止";
inline constexpr std::string_view CursorHeldAwayText = "鼠标无法移到点击处，已停止";
inline constexpr std::string_view ScaledOtherwiseText = "Flash窗口的缩放与cornerbot不同，已停止";
inline constexpr std::string_view HigherRightsText =
    "Flash的权限比cornerbot高，请用同样的方式启动两者，已停止";

// The record: its first line, the part of the capture kept beside it, and
// the size of its head and of each of its tail's two parts.
inline constexpr std::string_view RecordFirstLine = "cornerbot record 1";
inline constexpr int RecordCaptureWidth = 400;
inline constexpr int RecordCaptureHeight = 450;
inline constexpr std::size_t RecordHeadBytes = std::size_t{256} * 1024;
inline constexpr std::size_t RecordTailBytes = std::size_t{256} * 1024;

// The replay's exit codes: the record replays as recorded, it differs, it
// cannot be read.
inline constexpr int ReplayClean = 0;
inline constexpr int ReplayDiffers = 1;
inline constexpr int ReplayRefused = 2;

}  // namespace cornerbot::expected

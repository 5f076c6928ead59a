// The practice game's command line and its board file.
//
//   practice_game [--seed N] [--moves N] [--pos X,Y] [--board FILE] [--hard] [--log FILE]
//                 [--freeze-after N] [--stop-painting-after N] [--wander STEP,EVERY,FOR] [--help]
//
// A board file holds 10 lines of 10 digits 1 to 4, the tile kinds of rows 1
// to 10 from the left; lines may end in CR LF, the last line end may be
// left out, and a UTF-8 byte-order mark may come first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/practice_game/cells.h"
#include "tools/practice_game/layout.h"

namespace cornerbot::practice {

// Shown for --help.
extern const std::string_view Usage;

// Shown after an error in the options, which would be lost above the usage.
extern const std::string_view SeeHelp;

// The window's outer top-left corner: the whole window, as large as Wine's
// default frame makes it, must lie inside the 16-bit coordinates that window
// messages carry, or the system collapses or moves it. CW_USEDEFAULT, the lowest int, which would let the
// system choose the place, lies far outside.
inline constexpr int LowestPosition = -32768;
inline constexpr int HighestX = 32767 - WindowWidth;
inline constexpr int HighestY = 32767 - WindowHeight;

// A good board file is 100 digits and 10 line ends; anything near this size
// is no board, and a bound keeps a device that never ends (/dev/zero) from
// being read for ever.
inline constexpr std::size_t MaxBoardFileSize = std::size_t{64} * 1024;

// --wander's bounds: a step that keeps the window near its place, and times
// that a test can wait for.
inline constexpr int MaxWanderStep = 200;
inline constexpr int MaxWanderEvery = 1000;
inline constexpr int MaxWanderFor = 60000;

struct TOptions {
    std::uint64_t Seed = 1;
    std::optional<int> Moves;  // the move limit; none when not given
    // The window's outer top-left corner: clear of cornerbot's main window,
    // which opens at (211, 125) and is 701 × 411.
    int X = 940;
    int Y = 60;
    std::string BoardFile;  // UTF-8; empty for a dealt board
    bool Hard = false;
    std::string LogFile;  // UTF-8; empty for no log
    // The move count after which the window stops answering messages, as a
    // hung program's does; none when not given.
    std::optional<int> FreezeAfter;
    // The move count after which the window keeps showing that board while
    // the game goes on answering, playing and logging clicks, as a game that
    // no longer repaints does; none when not given.
    std::optional<int> StopPaintingAfter;
    // When the cursor arrives over the window, it moves Step pixels (right,
    // or left for a negative Step) at once and again every Every ms, for For
    // ms, then goes back to its place, as a window being dragged or a game
    // that moves itself during a move: none when not given.
    struct TWander {
        int Step = 0;
        int Every = 0;
        int For = 0;
        friend bool operator==(const TWander&, const TWander&) = default;
    };
    std::optional<TWander> Wander;
    bool Help = false;  // --help or -h: the usage, and nothing else
};

// Error is empty when the arguments (the program name left out, UTF-8) are
// good; otherwise it tells what is wrong with the first bad one.
struct TParsedOptions {
    TOptions Options;
    std::string Error;
};

TParsedOptions ParseOptions(const std::vector<std::string>& arguments);

// text in single quotes, as a message shows what the user gave: control
// characters, characters that show nothing or reverse the text, and bytes
// that are not UTF-8 become \xNN, so that the message stays one readable
// line whatever the text holds.
std::string Quoted(std::string_view text);

// Error is empty when text is a good board file; otherwise it names the line
// (and the column) at fault.
struct TParsedBoard {
    TKinds Kinds{};
    std::string Error;
};

TParsedBoard ParseBoardText(std::string_view text);

}  // namespace cornerbot::practice

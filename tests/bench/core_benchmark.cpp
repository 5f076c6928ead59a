// The portable core's own speed: classifying colours, reading a board from a
// capture, and the search, on a board with no move (its longest work) and on
// one with a move. Run with --benchmark_repetitions for medians; the figures
// go with the change that moves them.
//
// The colour benchmarks run beside the same formulas in plain double
// arithmetic (PlainDouble...), inexact but the cost floor of this arithmetic,
// on the same colours: compare the medians of one run, not across runs. The
// search runs beside its plain walk (PlainWalk) on the same boards, alike.

#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "search/rect_search.h"
#include "tests/practice_game/test_boards.h"
#include "tests/support/boards.h"
#include "tests/support/plain_double_hue.h"
#include "tools/practice_game/game.h"
#include "tools/practice_game/palette.h"
#include "tools/practice_game/tiles.h"
#include "vision/board.h"
#include "vision/board_search.h"
#include "vision/hue.h"

namespace cornerbot {
namespace {

constexpr std::uint32_t ColorCount = 1u << 24;

// Each channel byte / 255 in double, looked up as the hue's own table is.
const std::array<double, 256> PlainChannelValues = [] {
    std::array<double, 256> values{};
    double byte = 0;
    for (double& value : values) {
        value = byte++ / 255.0;
    }
    return values;
}();

// The hue formulas with every step rounded to double and the cheapest
// rounding of H × 100 (halves round up): wrong at some half-way points,
// and as cheap as this arithmetic gets.
TTileKind PlainDoubleTileKind(TColor color) {
    const std::optional<double> hue =
        test::PlainDoubleHue(PlainChannelValues[color & 0xFF], PlainChannelValues[(color >> 8) & 0xFF],
                             PlainChannelValues[(color >> 16) & 0xFF]);
    if (!hue) {
        return 0;
    }
    const double hundredfold = *hue * 100;
    const auto whole = static_cast<int>(hundredfold);
    return TileKindOfHueIndex(hundredfold - whole < 0.5 ? whole : whole + 1);
}

// Colours whose exact H × 100 is a half-way point between two hue indices of
// the same kind, four a kind; the first three of kinds 1, 3 and 4 come
// from the practice game's palettes.
constexpr std::array HalfwayColorsInsideKinds = {
    MakeColor(4, 3, 0),        // 12.5
    MakeColor(178, 136, 10),   // 12.5
    MakeColor(143, 106, 43),   // 10.5
    MakeColor(89, 73, 25),     // 12.5
    MakeColor(4, 104, 5),      // 33.5
    MakeColor(25, 120, 20),    // 32.5
    MakeColor(33, 233, 47),    // 34.5
    MakeColor(134, 217, 117),  // 30.5
    MakeColor(230, 30, 60),    // 97.5
    MakeColor(243, 3, 39),     // 97.5
    MakeColor(114, 94, 97),    // 97.5
    MakeColor(229, 129, 144),  // 97.5
    MakeColor(0, 1, 4),        // 62.5
    MakeColor(56, 65, 92),     // 62.5
    MakeColor(146, 189, 246),  // 59.5
    MakeColor(23, 52, 139),    // 62.5
};

std::vector<TColor> ColorsOf(const practice::TPalette& palette) {
    std::vector<TColor> colors;
    for (const std::span<const TColor> shades : palette.Shades) {
        colors.insert(colors.end(), shades.begin(), shades.end());
    }
    return colors;
}

enum class ColorSet { NormalTiles, HardTiles, HalfwayInsideKinds };

std::vector<TColor> ColorsOf(ColorSet set) {
    switch (set) {
        case ColorSet::NormalTiles:
            return ColorsOf(practice::NormalPalette());
        case ColorSet::HardTiles:
            return ColorsOf(practice::HardPalette());
        case ColorSet::HalfwayInsideKinds:
            break;
    }
    return {HalfwayColorsInsideKinds.begin(), HalfwayColorsInsideKinds.end()};
}

// 4096 colours of the set in a random order, so that branch prediction does
// not learn it.
constexpr std::size_t SequenceLength = 4096;  // a power of two: the next index is masked
std::vector<TColor> RandomSequenceOf(ColorSet set) {
    const std::vector<TColor> colors = ColorsOf(set);
    practice::SplitMix64 random(0xC0105);
    std::vector<TColor> sequence(SequenceLength);
    for (TColor& color : sequence) {
        color = colors[random.Next() % colors.size()];
    }
    return sequence;
}

// One colour per iteration.
template <typename Classify>
void ClassifySequence(benchmark::State& state, ColorSet set, Classify classify) {
    const std::vector<TColor> sequence = RandomSequenceOf(set);
    std::size_t next = 0;
    for ([[maybe_unused]] auto _ : state) {
        benchmark::DoNotOptimize(classify(sequence[next]));
        next = (next + 1) & (SequenceLength - 1);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_PlainDoubleTileKind(benchmark::State& state, ColorSet set) {
    ClassifySequence(state, set, PlainDoubleTileKind);
}
void BM_TileKindOf(benchmark::State& state, ColorSet set) {
    ClassifySequence(state, set, TileKindOf);
}
void BM_HueIndex(benchmark::State& state, ColorSet set) {
    ClassifySequence(state, set, HueIndex);
}

#define CORNERBOT_COLOR_BENCHMARKS(set)                                                               \
    BENCHMARK_CAPTURE(BM_PlainDoubleTileKind, set, ColorSet::set)                                     \
        ->Repetitions(5)                                                                              \
        ->ReportAggregatesOnly(true);                                                                 \
    BENCHMARK_CAPTURE(BM_TileKindOf, set, ColorSet::set)->Repetitions(5)->ReportAggregatesOnly(true); \
    BENCHMARK_CAPTURE(BM_HueIndex, set, ColorSet::set)->Repetitions(5)->ReportAggregatesOnly(true)
CORNERBOT_COLOR_BENCHMARKS(NormalTiles);
CORNERBOT_COLOR_BENCHMARKS(HardTiles);
CORNERBOT_COLOR_BENCHMARKS(HalfwayInsideKinds);

// One colour per iteration; the odd step visits all 2^24 colours in an order
// that defeats branch prediction as real captures would.
template <typename Classify>
void ClassifyAllColors(benchmark::State& state, Classify classify) {
    TColor color = 0;
    for ([[maybe_unused]] auto _ : state) {
        benchmark::DoNotOptimize(classify(color));
        color = (color + 0x9E3779) & (ColorCount - 1);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_PlainDoubleTileKindAllColours(benchmark::State& state) {
    ClassifyAllColors(state, PlainDoubleTileKind);
}
BENCHMARK(BM_PlainDoubleTileKindAllColours)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_TileKindOfAllColours(benchmark::State& state) {
    ClassifyAllColors(state, TileKindOf);
}
BENCHMARK(BM_TileKindOfAllColours)->Repetitions(5)->ReportAggregatesOnly(true);

// A 320 × 380 capture, grey but for the 100 sample points.
class Capture {
public:
    static constexpr int Width = 320;
    static constexpr int Height = 380;
    static constexpr std::ptrdiff_t Stride = std::ptrdiff_t{Width} * 4;

    Capture() : pixels_(std::size_t{Height} * Stride, 0x80) {}

    void SetCell(int column, int row, TColor color) {
        const int x = 31 + 28 * (column - 1);
        const int y = 79 + 28 * (row - 1);
        std::uint8_t* pixel = pixels_.data() + y * Stride + std::ptrdiff_t{x} * 4;
        pixel[0] = static_cast<std::uint8_t>(color >> 16);
        pixel[1] = static_cast<std::uint8_t>(color >> 8);
        pixel[2] = static_cast<std::uint8_t>(color);
        colors_.insert(color);
    }
    [[nodiscard]] TSurfaceView View() const { return {Width, Height, Stride, pixels_.data()}; }
    // How many colours the sample points show.
    [[nodiscard]] int ColorCount() const { return static_cast<int>(colors_.size()); }

private:
    std::vector<std::uint8_t> pixels_;
    std::set<TColor> colors_;
};

void ReadBoardOf(benchmark::State& state, const Capture& capture) {
    const TSurfaceView surface = capture.View();
    TBoard board{};
    for ([[maybe_unused]] auto _ : state) {
        ReadBoard(surface, board);
        benchmark::DoNotOptimize(board);
    }
    state.counters["colours"] = capture.ColorCount();
}

// Four colours that sit well inside their kinds' hue ranges.
void BM_ReadBoard320x380(benchmark::State& state) {
    const std::array tiles = {MakeColor(255, 170, 0), MakeColor(0, 255, 0), MakeColor(255, 0, 12),
                              MakeColor(0, 140, 255)};
    Capture capture;
    for (int row = 1; row <= BoardSize; ++row) {
        for (int column = 1; column <= BoardSize; ++column) {
            capture.SetCell(column, row, tiles[(CellIndex(row) * 7 + CellIndex(column) * 3) % 4]);
        }
    }
    ReadBoardOf(state, capture);
}
BENCHMARK(BM_ReadBoard320x380)->Repetitions(5)->ReportAggregatesOnly(true);

// The board the practice game deals first from a seed, in its normal or hard
// colours: what a capture of a real game shows.
void BM_ReadBoardOfGame(benchmark::State& state, bool hard) {
    const practice::Game game(2024, std::nullopt, std::nullopt);
    const practice::TPalette& palette = hard ? practice::HardPalette() : practice::NormalPalette();
    Capture capture;
    for (int row = 1; row <= BoardSize; ++row) {
        for (int column = 1; column <= BoardSize; ++column) {
            capture.SetCell(column, row, practice::ColorOfTile(palette, game.TileAt({column, row})));
        }
    }
    ReadBoardOf(state, capture);
}
BENCHMARK_CAPTURE(BM_ReadBoardOfGame, Normal, false)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_ReadBoardOfGame, Hard, true)->Repetitions(5)->ReportAggregatesOnly(true);

// The cell rectangle of a placement of the plain walk, counted from 0.
TRect RectOfWalk(std::size_t column, std::size_t row, std::size_t across, std::size_t down) {
    const auto first = [](std::size_t index) { return static_cast<int>(index) + 1; };
    return TRect{first(column), first(row), first(column + across), first(row + down)};
}

// The reference for the search: its walk as plain code, the same sizes and
// placements in the same order, reading the board as a plain array with no
// index checks.
std::optional<TRect> PlainWalk(const TBoard& board) {
    std::size_t a = BoardSize - 1;
    std::size_t b = BoardSize - 1;
    while (a >= 1 && b >= 1) {
        for (std::size_t row = 0; row + b < BoardSize; ++row) {
            for (std::size_t column = 0; column + b < BoardSize; ++column) {
                const TTileKind kind = board[row][column];
                if (column + a < BoardSize && board[row][column + a] == kind &&
                    board[row + b][column] == kind && board[row + b][column + a] == kind) {
                    return RectOfWalk(column, row, a, b);
                }
                if (a != b && row + a < BoardSize && board[row][column + b] == kind &&
                    board[row + a][column] == kind && board[row + a][column + b] == kind) {
                    return RectOfWalk(column, row, b, a);
                }
            }
        }
        if ((a - 1) * b > (b - 1) * a) {
            --a;
        } else {
            --b;
        }
    }
    return std::nullopt;
}

enum class SearchBoard { OwnKinds, FourKindsNoMove, Dealt };

TBoard BoardOf(SearchBoard which) {
    TBoard board{};
    switch (which) {
        case SearchBoard::OwnKinds:
            // Every cell of a kind of its own: no move, and no two corners
            // ever match.
            for (int row = 1; row <= BoardSize; ++row) {
                for (int column = 1; column <= BoardSize; ++column) {
                    CellAt(board, column, row) = static_cast<TTileKind>(row * BoardSize + column);
                }
            }
            break;
        case SearchBoard::FourKindsNoMove:
            // The game's four kinds with no move: the board on which the
            // program says "找不到！".
            board = test::BoardOf(test::NoRectangle);
            break;
        case SearchBoard::Dealt:
            // The practice game's first board from a seed: one with a move,
            // as the boards of most turns are.
            board = practice::KindsOf(practice::Game(2024, std::nullopt, std::nullopt));
            break;
    }
    return board;
}

// One search per iteration; the label is what it found.
template <typename Search>
void SearchBoardOf(benchmark::State& state, SearchBoard which, Search search) {
    const TBoard board = BoardOf(which);
    std::optional<TRect> found;
    for ([[maybe_unused]] auto _ : state) {
        benchmark::DoNotOptimize(board);
        found = search(board);
        benchmark::DoNotOptimize(found);
    }
    state.SetLabel(found ? std::to_string(found->Left) + " " + std::to_string(found->Top) + " " +
                               std::to_string(found->Right) + " " + std::to_string(found->Bottom)
                         : "no move");
}

void BM_PlainWalk(benchmark::State& state, SearchBoard which) {
    SearchBoardOf(state, which, PlainWalk);
}
void BM_FindRectangle(benchmark::State& state, SearchBoard which) {
    SearchBoardOf(state, which, FindRectangle);
}

// Looking for the board near its usual place, in the part of a capture that
// the search reads (374 × 422): with no board in it at all, where every
// offset fails at its first point (the longest look a game window can ask
// for, as at a game over); all one tile colour, where every offset reads 100
// tiles before a point beyond the board fails it; and a board of 24-pixel
// tiles 20 pixels below its usual place.
enum class LookCapture { NoBoard, OneTileColour, BoardLower20 };

CaptureImage LookCaptureOf(LookCapture which) {
    CaptureImage image{374, 422, {}};
    const TColor ground = MakeColor(160, 160, 160);
    const TColor amber = MakeColor(255, 170, 0);
    image.pixels.assign(std::size_t{374} * 422, which == LookCapture::OneTileColour ? amber : ground);
    if (which == LookCapture::BoardLower20) {
        const std::array tiles = {amber, MakeColor(40, 210, 40), MakeColor(230, 30, 60),
                                  MakeColor(30, 110, 240)};
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                const int fromX = x - 31 + 14;
                const int fromY = y - 99 + 14;
                if (fromX < 0 || fromY < 0 || fromX >= 280 || fromY >= 280 || fromX % 28 < 2 ||
                    fromX % 28 >= 26 || fromY % 28 < 2 || fromY % 28 >= 26) {
                    continue;
                }
                image.pixels[std::size_t(y) * 374 + std::size_t(x)] =
                    tiles[std::size_t(fromX / 28 * 3 + fromY / 28) % 4];
            }
        }
    }
    return image;
}

void BM_FindBoardNear(benchmark::State& state, LookCapture which) {
    const CaptureImage capture = LookCaptureOf(which);
    const TRect client{4, 42, 374, 422};
    BoardSearchResult found;
    for ([[maybe_unused]] auto _ : state) {
        found = FindBoardNear(capture, client);
        benchmark::DoNotOptimize(found);
    }
    state.SetLabel(found.outcome == BoardSearchOutcome::Found
                       ? "found at " + std::to_string(found.offset.x) + " " + std::to_string(found.offset.y)
                       : "no board");
}
BENCHMARK_CAPTURE(BM_FindBoardNear, NoBoard, LookCapture::NoBoard)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FindBoardNear, OneTileColour, LookCapture::OneTileColour)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FindBoardNear, BoardLower20, LookCapture::BoardLower20)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

#define CORNERBOT_SEARCH_BENCHMARKS(board)                                                                  \
    BENCHMARK_CAPTURE(BM_PlainWalk, board, SearchBoard::board)->Repetitions(5)->ReportAggregatesOnly(true); \
    BENCHMARK_CAPTURE(BM_FindRectangle, board, SearchBoard::board)->Repetitions(5)->ReportAggregatesOnly(true)
CORNERBOT_SEARCH_BENCHMARKS(OwnKinds);
CORNERBOT_SEARCH_BENCHMARKS(FourKindsNoMove);
CORNERBOT_SEARCH_BENCHMARKS(Dealt);

}  // namespace
}  // namespace cornerbot

BENCHMARK_MAIN();

#include "tools/replay_record/replay.h"

#include <charconv>
#include <cstddef>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "play/bitmap_file.h"
#include "play/play_loop.h"
#include "play/run_record.h"
#include "search/rect_search.h"
#include "vision/board.h"

namespace cornerbot {

namespace {

// A line of the record that it cannot be read past.
struct BadRecord : std::exception {
    explicit BadRecord(std::size_t line, std::string text)
        : message("line " + std::to_string(line) + ": " + std::move(text)) {}
    const char* what() const noexcept override { return message.c_str(); }
    std::string message;
};

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// The whole of text as a number, or nullopt.
std::optional<int> NumberOf(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t space = text.find(' ', at);
        const std::size_t end = space == std::string_view::npos ? text.size() : space;
        if (end > at) {
            words.push_back(text.substr(at, end - at));
        }
        at = end + 1;
    }
    return words;
}

std::optional<TColor> ColorOf(std::string_view text) {
    if (text == "------") {
        return InvalidColor;
    }
    if (text.size() != 6) {
        return std::nullopt;
    }
    std::uint32_t rgb = 0;
    for (const char c : text) {
        std::uint32_t digit = 0;
        if (c >= '0' && c <= '9') {
            digit = static_cast<std::uint32_t>(c - '0');
        } else if (c >= 'A' && c <= 'F') {
            digit = static_cast<std::uint32_t>(c - 'A' + 10);
        } else {
            return std::nullopt;
        }
        rgb = rgb << 4 | digit;
    }
    return MakeColor(static_cast<int>(rgb >> 16), static_cast<int>((rgb >> 8) & 0xFFU),
                     static_cast<int>(rgb & 0xFFU));
}

std::string KindsText(const TBoard& board) {
    std::string text;
    for (const auto& row : board) {
        text += "  ";
        for (const TTileKind kind : row) {
            text += std::to_string(kind);
        }
        text += '\n';
    }
    return text;
}

std::string MoveText(const std::optional<TRect>& move) {
    return move ? LogLineOf(*move) : std::string("none");
}

// Where a run has got to in its turn: each of a turn's lines comes after
// those before it in this order.
enum class Stage { BeforeTurn, Turn, Game, Capture, Board, Move, Click };

class Replayer {
public:
    explicit Replayer(const ReadBesideRecord& readBeside) : readBeside_(readBeside) {}

    ReplayOutcome Run(std::string_view record) {
        try {
            Read(record);
        } catch (const BadRecord& bad) {
            return {2, std::string(bad.what()) + '\n'};
        }
        std::string output = differences_;
        if (lastBoard_) {
            output += "the board of turn " + std::to_string(lastBoardTurn_) + ", as cornerbot read it:\n" +
                      KindsText(*lastBoard_);
        }
        output += std::string(lines_[endLineIndex_]) + '\n';
        output += std::to_string(turns_) + " turns replayed, " + std::to_string(differenceCount_) +
                  (differenceCount_ == 1 ? " difference\n" : " differences\n");
        return {differenceCount_ == 0 ? 0 : 1, output};
    }

private:
    struct RunState {
        Stage stage = Stage::BeforeTurn;
    };

    void Read(std::string_view record) {
        // Saved again by an editor that marks its UTF-8.
        std::size_t at = StartsWith(record, "\xEF\xBB\xBF") ? 3 : 0;
        while (at < record.size()) {
            const std::size_t end = record.find("\r\n", at);
            const std::size_t lineFeed = record.find('\n', at);
            ++lineNumber_;
            // A copy whose line ends an editor or a checkout changed is whole,
            // not cut short: say what it has instead.
            if (lineFeed != std::string_view::npos && lineFeed < end &&
                (lineFeed == at || record[lineFeed - 1] != '\r')) {
                throw BadRecord(lineNumber_,
                                "the line ends in LF alone, where a record's lines end in CR LF");
            }
            // A CR as the last byte is a cut between the CR and its LF.
            if (end == std::string_view::npos && record.find('\r', at) < record.size() - 1) {
                throw BadRecord(lineNumber_,
                                "the line ends in CR alone, where a record's lines end in CR LF");
            }
            if (end == std::string_view::npos) {
                throw BadRecord(lineNumber_, "cut short: the line has no end (CR LF)");
            }
            lines_.push_back(record.substr(at, end - at));
            at = end + 2;
        }
        for (next_ = 0; next_ < lines_.size();) {
            ReadLine();
        }
        if (!ended_) {
            throw BadRecord(lines_.size() + 1, "cut short: the record ends before its run's end");
        }
    }

    std::string_view TakeLine() {
        if (next_ >= lines_.size()) {
            throw BadRecord(lines_.size() + 1, "cut short: the record ends inside a board");
        }
        lineNumber_ = next_ + 1;
        return lines_[next_++];
    }

    void ReadLine() {
        const std::string_view line = TakeLine();
        if (lineNumber_ == 1) {
            ReadFormatLine(line);
            return;
        }
        constexpr std::string_view HeaderLines[] = {"cornerbot ", "system ", "screen ", "capture method "};
        if (lineNumber_ <= std::size(HeaderLines) + 1) {
            if (!StartsWith(line, HeaderLines[lineNumber_ - 2])) {
                throw BadRecord(lineNumber_, "out of order: expected the header line \"" +
                                                 std::string(HeaderLines[lineNumber_ - 2]) + "…\"");
            }
            return;
        }
        if (ended_) {
            throw BadRecord(lineNumber_, "out of order: a line after the run's end");
        }
        const std::vector<std::string_view> words = Words(line);
        const std::string_view first = words.empty() ? std::string_view() : words[0];
        if (first == "run") {
            ReadRunLine(words);
        } else if (first == "turn") {
            ReadTurnLine(words);
        } else if (first == "left" && words.size() == 6 && words[1] == "out" && words[2] == "turns") {
            ReadLeftOut(words);
        } else if (first == "game") {
            Advance(Stage::Turn, Stage::Game, "game");
        } else if (StartsWith(line, "capture file ")) {
            ReadCaptureFile(line, words);
        } else if (first == "capture") {
            Advance(Stage::Game, Stage::Capture, "capture");
        } else if (line == "board") {
            ReadBoard();
        } else if (first == "move") {
            ReadMove(line);
        } else if (first == "click") {
            CurrentRun();
            if (runs_.back().stage != Stage::Move && runs_.back().stage != Stage::Click) {
                throw BadRecord(lineNumber_, "out of order: a click before the turn's move");
            }
            runs_.back().stage = Stage::Click;
        } else {
            throw BadRecord(lineNumber_,
                            "not a line of a record: \"" + std::string(line.substr(0, 40)) + "\"");
        }
    }

    void ReadFormatLine(std::string_view line) {
        const std::optional<int> version =
            StartsWith(line, RecordFirstLine) ? NumberOf(line.substr(RecordFirstLine.size())) : std::nullopt;
        if (!version) {
            throw BadRecord(lineNumber_, "not a cornerbot record: it does not begin \"cornerbot record\"");
        }
        if (*version > RecordFormatVersion || *version < 1) {
            throw BadRecord(lineNumber_, "a record of format version " + std::to_string(*version) +
                                             ", and this replay reads version " +
                                             std::to_string(RecordFormatVersion));
        }
    }

    int Number(std::string_view word) const {
        const std::optional<int> number = NumberOf(word);
        if (!number) {
            throw BadRecord(lineNumber_, "\"" + std::string(word) + "\" is not a number");
        }
        return *number;
    }

    RunState& CurrentRun() {
        if (runs_.empty()) {
            throw BadRecord(lineNumber_, "out of order: a line outside any run");
        }
        return runs_.back();
    }

    void Advance(Stage after, Stage to, std::string_view what) {
        RunState& run = CurrentRun();
        if (run.stage != after) {
            throw BadRecord(lineNumber_, "out of order: a " + std::string(what) + " line in the wrong place");
        }
        run.stage = to;
    }

    void ReadRunLine(const std::vector<std::string_view>& words) {
        if (words.size() < 3) {
            throw BadRecord(lineNumber_, R"(a run line needs its depth and "began" or "ended")");
        }
        const int depth = Number(words[1]);
        if (words[2] == "began") {
            if (!depthKnown_) {
                throw BadRecord(lineNumber_,
                                "out of order: a run begins before the turn after the left out ones");
            }
            if (depth != static_cast<int>(runs_.size()) + 1) {
                throw BadRecord(lineNumber_, "out of order: run " + std::to_string(depth) +
                                                 " begins at depth " + std::to_string(runs_.size() + 1));
            }
            runs_.emplace_back();
            return;
        }
        if (words[2] != "ended:") {
            throw BadRecord(lineNumber_, R"(a run line says neither "began" nor "ended:")");
        }
        if (depth != static_cast<int>(runs_.size())) {
            throw BadRecord(lineNumber_, "out of order: run " + std::to_string(depth) + " ends at depth " +
                                             std::to_string(runs_.size()));
        }
        runs_.pop_back();
        ended_ = runs_.empty();
        endLineIndex_ = lineNumber_ - 1;
    }

    void ReadTurnLine(const std::vector<std::string_view>& words) {
        if (words.size() != 7 || words[2] != "depth" || words[4] != "at" || words[6] != "ms") {
            throw BadRecord(lineNumber_, "a turn line reads \"turn N depth D at T ms\"");
        }
        const int turn = Number(words[1]);
        const int depth = Number(words[3]);
        Number(words[5]);
        if (turn != expectedTurn_) {
            throw BadRecord(lineNumber_, "out of order: turn " + std::to_string(turn) + " where turn " +
                                             std::to_string(expectedTurn_) + " comes");
        }
        // The left out turns took the lines of the runs that began and ended
        // among them: the turn after them tells the depth.
        if (!depthKnown_) {
            runs_.resize(static_cast<std::size_t>(depth > 0 ? depth : 0));
            depthKnown_ = true;
        }
        if (depth != static_cast<int>(runs_.size()) || depth < 1) {
            throw BadRecord(lineNumber_, "out of order: a turn of depth " + std::to_string(depth) +
                                             " in a run of depth " + std::to_string(runs_.size()));
        }
        ++expectedTurn_;
        ++turns_;
        runs_.back().stage = Stage::Turn;
        colors_.reset();
    }

    void ReadLeftOut(const std::vector<std::string_view>& words) {
        const int from = Number(words[3]);
        const int to = Number(words[5]);
        if (from != expectedTurn_ || to < from) {
            throw BadRecord(lineNumber_, "out of order: turns left out from " + std::to_string(from) +
                                             " where turn " + std::to_string(expectedTurn_) + " comes");
        }
        expectedTurn_ = to + 1;
        depthKnown_ = false;
    }

    void ReadBoard() {
        Advance(Stage::Capture, Stage::Board, "board");
        const std::size_t boardLine = lineNumber_;
        BoardColors colors{};
        TBoard recorded{};
        for (std::size_t row = 0; row < static_cast<std::size_t>(BoardSize); ++row) {
            const std::vector<std::string_view> words = Words(TakeLine());
            if (words.size() != static_cast<std::size_t>(BoardSize) + 1 ||
                words.back().size() != static_cast<std::size_t>(BoardSize)) {
                throw BadRecord(lineNumber_, "a board row holds ten colours and ten tile kinds");
            }
            for (std::size_t column = 0; column < static_cast<std::size_t>(BoardSize); ++column) {
                const std::optional<TColor> color = ColorOf(words[column]);
                if (!color) {
                    throw BadRecord(lineNumber_,
                                    "\"" + std::string(words[column]) + "\" is not a colour (RRGGBB, hex)");
                }
                colors[row][column] = *color;
                const char kind = words.back()[column];
                if (kind < '0' || kind > '9') {
                    throw BadRecord(lineNumber_, "\"" + std::string(words.back()) + "\" are not tile kinds");
                }
                recorded[row][column] = static_cast<TTileKind>(kind - '0');
            }
        }
        TBoard today{};
        cornerbot::ReadBoard(colors, today);
        for (int row = 1; row <= BoardSize; ++row) {
            for (int column = 1; column <= BoardSize; ++column) {
                if (CellAt(today, column, row) != CellAt(recorded, column, row)) {
                    Differ(boardLine, "cell " + std::to_string(column) + ' ' + std::to_string(row) + ", " +
                                          ColorText(colors[static_cast<std::size_t>(row - 1)]
                                                          [static_cast<std::size_t>(column - 1)]) +
                                          ", reads as kind " + std::to_string(CellAt(today, column, row)) +
                                          " today, and the record says " +
                                          std::to_string(CellAt(recorded, column, row)));
                }
            }
        }
        colors_ = colors;
        board_ = today;
        lastColors_ = colors;
        lastBoard_ = recorded;
        lastBoardTurn_ = expectedTurn_ - 1;
    }

    void ReadMove(std::string_view line) {
        Advance(Stage::Board, Stage::Move, "move");
        std::optional<TRect> recorded;
        const std::vector<std::string_view> words = Words(line);
        if (words.size() == 5) {
            recorded = TRect{Number(words[1]), Number(words[2]), Number(words[3]), Number(words[4])};
        } else if (line != "move none" && !StartsWith(line, "move none found, again ")) {
            throw BadRecord(lineNumber_, "a move line reads \"move L T R B\" or \"move none…\"");
        }
        const std::optional<TRect> today = FindRectangle(board_);
        if (today != recorded) {
            Differ(lineNumber_, "the search finds " + MoveText(today) + " today, and the record says " +
                                    MoveText(recorded));
        }
    }

    void ReadCaptureFile(std::string_view line, const std::vector<std::string_view>& words) {
        if (words.size() == 3 && words[2] == "none") {
            return;
        }
        if (words.size() < 6 || words[3] != "x") {
            throw BadRecord(lineNumber_, R"(a capture file line reads "capture file W x H NAME" or "none")");
        }
        const int width = Number(words[2]);
        const int height = Number(words[4]);
        // The name is the rest of the line, spaces and all.
        const std::string name(line.substr(static_cast<std::size_t>(words[5].data() - line.data())));
        const std::optional<std::string> bytes = readBeside_(name);
        if (!bytes) {
            throw BadRecord(lineNumber_, "the capture " + name + " is missing beside the record");
        }
        const std::optional<CaptureImage> image = DecodeBitmapFile(*bytes);
        if (!image || image->width != width || image->height != height) {
            throw BadRecord(lineNumber_, "the capture " + name + " is not the BMP the record names");
        }
        if (!lastColors_) {
            return;
        }
        // The capture is the one the last board was read from.
        for (int row = 1; row <= BoardSize; ++row) {
            for (int column = 1; column <= BoardSize; ++column) {
                const int x = FirstCellX + CellPitch * (column - 1);
                const int y = FirstCellY + CellPitch * (row - 1);
                const TColor there =
                    x < image->width && y < image->height
                        ? image->pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image->width) +
                                        static_cast<std::size_t>(x)]
                        : InvalidColor;
                const TColor recorded =
                    (*lastColors_)[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
                if (there != recorded && x < image->width && y < image->height) {
                    Differ(lineNumber_, "cell " + std::to_string(column) + ' ' + std::to_string(row) +
                                            " is " + ColorText(there) +
                                            " in the capture, and the record says " + ColorText(recorded));
                }
            }
        }
    }

    void Differ(std::size_t line, const std::string& text) {
        ++differenceCount_;
        differences_ += "line " + std::to_string(line) + ", turn " + std::to_string(expectedTurn_ - 1) +
                        ": " + text + '\n';
    }

    const ReadBesideRecord& readBeside_;
    std::vector<std::string_view> lines_;
    std::size_t next_ = 0;
    std::size_t lineNumber_ = 0;
    std::vector<RunState> runs_;
    bool depthKnown_ = true;
    bool ended_ = false;
    // The outermost run's end line, once read.
    std::size_t endLineIndex_ = 0;
    int expectedTurn_ = 1;
    int turns_ = 0;
    std::optional<BoardColors> colors_;
    TBoard board_{};
    std::optional<BoardColors> lastColors_;
    std::optional<TBoard> lastBoard_;
    int lastBoardTurn_ = 0;
    std::string differences_;
    int differenceCount_ = 0;
};

}  // namespace

ReplayOutcome ReplayRecord(std::string_view record, const ReadBesideRecord& readBeside) {
    return Replayer(readBeside).Run(record);
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path) {
    // A folder opens as a stream that reads nothing, as an empty file would.
    std::error_code notThere;
    if (!std::filesystem::is_regular_file(path, notThere)) {
        return std::nullopt;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return std::move(bytes).str();
}

ReplayOutcome ReplayRecordFile(const std::filesystem::path& record) {
    return ReplayRecord(
        ReadWholeFile(record).value_or(""), [&](std::string_view name) -> std::optional<std::string> {
            // A name with a folder in it is not one the record writes.
            if (name.find_first_of("/\\") != std::string_view::npos) {
                return std::nullopt;
            }
            return ReadWholeFile(record.parent_path() /
                                 std::filesystem::path(std::u8string(name.begin(), name.end())));
        });
}

}  // namespace cornerbot

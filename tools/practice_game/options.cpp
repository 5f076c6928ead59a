#include "tools/practice_game/options.h"

#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <limits>

namespace cornerbot::practice {

const std::string_view Usage =
    "usage: practice_game [--seed N] [--moves N] [--pos X,Y] [--board FILE] [--hard] [--log FILE]\n"
    "                     [--freeze-after N] [--stop-painting-after N] [--wander STEP,EVERY,FOR] [--help]\n"
    "  --seed N      deal the tiles from seed N (0 to 18446744073709551615; default 1)\n"
    "  --moves N     end the game after N moves (0 to 2147483647; default: never)\n"
    "  --pos X,Y     put the window's outer top-left corner at screen point X,Y (default 940,60)\n"
    "  --board FILE  start from the tile kinds in FILE: 10 lines of 10 digits 1 to 4\n"
    "  --hard        use colours at the edges of each kind's hue range\n"
    "  --log FILE    write a line for every click and move to FILE\n"
    "  --freeze-after N\n"
    "                stop answering window messages for good after N moves, as a hung program\n"
    "                does (0 to 2147483647; default: never)\n"
    "  --stop-painting-after N\n"
    "                keep showing the board as it is after N moves, while clicks still play\n"
    "                and are logged and messages are answered (0 to 2147483647; default: never)\n"
    "  --wander STEP,EVERY,FOR\n"
    "                when the cursor arrives over the window, move it STEP pixels (right, or left\n"
    "                when negative) at once and every EVERY ms, for FOR ms, then back to its place\n"
    "                (STEP -200 to 200 but 0, EVERY 1 to 1000, FOR 1 to 60000)\n"
    "  -h, --help    show this and exit\n";

const std::string_view SeeHelp = "practice_game --help shows the options";

namespace {

constexpr std::string_view Utf8ByteOrderMark = "\xEF\xBB\xBF";

// The whole of text as a decimal number of type T: no sign for unsigned
// types, no spaces, no leading plus.
template <typename T>
std::optional<T> WholeNumber(std::string_view text) {
    T value{};
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc{} || stop != end) {
        return std::nullopt;
    }
    return value;
}

// The parts one after another.
std::string Joined(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (const std::string_view part : parts) {
        text += part;
    }
    return text;
}

// The length of the well-formed UTF-8 sequence at the start of text, 0 when
// there is none there: a lead byte, the continuation bytes it asks for, no
// overlong form, no surrogate, nothing above U+10FFFF.
std::size_t Utf8SequenceLength(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    unsigned char low = 0x80;  // the range of the second byte
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (text.size() < length || byte(1) < low || byte(1) > high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) {
            return 0;
        }
    }
    return length;
}

// The code point of a well-formed UTF-8 sequence.
char32_t CodePointOf(std::string_view sequence) {
    const auto lead = static_cast<unsigned char>(sequence[0]);
    if (sequence.size() == 1) {
        return lead;
    }
    char32_t codePoint = lead & (0x7F >> sequence.size());
    for (const char c : sequence.substr(1)) {
        codePoint = (codePoint << 6) | (static_cast<unsigned char>(c) & 0x3F);
    }
    return codePoint;
}

// A character a message must not show as it is: a control character (C0,
// DEL, C1), or one that shows nothing or turns the text around it (the
// zero-width ones, the line and paragraph separators, the bidirectional
// controls, the word joiner and its kin, and the byte-order mark), so that
// the message would quote what looks like nothing, or like something else.
bool MustEscape(std::string_view sequence) {
    const char32_t c = CodePointOf(sequence);
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0x200B && c <= 0x200F) ||
           (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x2069) || c == 0xFEFF;
}

}  // namespace

std::string Quoted(std::string_view text) {
    std::string quoted = "'";
    while (!text.empty()) {
        const std::size_t length = Utf8SequenceLength(text);
        const std::string_view sequence = text.substr(0, length == 0 ? 1 : length);
        if (length == 0 || MustEscape(sequence)) {
            for (const char c : sequence) {
                constexpr char Hex[] = "0123456789ABCDEF";
                const auto byte = static_cast<unsigned char>(c);
                quoted += {'\\', 'x', Hex[byte >> 4], Hex[byte & 0xF]};
            }
        } else {
            quoted += sequence;
        }
        text.remove_prefix(sequence.size());
    }
    return quoted + "'";
}

TParsedOptions ParseOptions(const std::vector<std::string>& arguments) {
    TParsedOptions parsed;
    TOptions& options = parsed.Options;
    std::vector<std::string_view> seen;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view name = arguments[i];
        if (name == "--help" || name == "-h") {
            options.Help = true;
            return parsed;
        }
        const bool known = name == "--seed" || name == "--moves" || name == "--pos" || name == "--board" ||
                           name == "--hard" || name == "--log" || name == "--freeze-after" ||
                           name == "--stop-painting-after" || name == "--wander";
        if (!known) {
            parsed.Error =
                Joined({name.starts_with("-") ? "unknown option " : "unexpected argument ", Quoted(name)});
            return parsed;
        }
        for (const std::string_view earlier : seen) {
            if (earlier == name) {
                parsed.Error = Joined({name, " is given twice"});
                return parsed;
            }
        }
        seen.push_back(name);
        if (name == "--hard") {
            options.Hard = true;
            continue;
        }
        // A value cannot start with "--": that is the next option, and this one's value was left out.
        if (i + 1 == arguments.size() || arguments[i + 1].starts_with("--")) {
            parsed.Error = Joined({name, " needs a value"});
            return parsed;
        }
        const std::string& value = arguments[++i];
        if (name == "--seed") {
            const auto seed = WholeNumber<std::uint64_t>(value);
            if (!seed) {
                parsed.Error = Joined(
                    {"--seed needs a whole number from 0 to 18446744073709551615, not ", Quoted(value)});
                return parsed;
            }
            options.Seed = *seed;
        } else if (name == "--moves" || name == "--freeze-after" || name == "--stop-painting-after") {
            // Read unsigned, so that no sign is taken, "-0" included.
            constexpr unsigned MostMoves = std::numeric_limits<int>::max();
            const auto moves = WholeNumber<unsigned>(value);
            if (!moves || *moves > MostMoves) {
                parsed.Error = Joined({name, " needs a whole number from 0 to ", std::to_string(MostMoves),
                                       ", not ", Quoted(value)});
                return parsed;
            }
            (name == "--moves"          ? options.Moves
             : name == "--freeze-after" ? options.FreezeAfter
                                        : options.StopPaintingAfter) = static_cast<int>(*moves);
        } else if (name == "--wander") {
            // Three whole numbers parted by commas, each within its bounds.
            std::vector<std::string_view> parts;
            std::string_view rest = value;
            for (std::size_t comma = rest.find(','); comma != std::string_view::npos;
                 comma = rest.find(',')) {
                parts.push_back(rest.substr(0, comma));
                rest.remove_prefix(comma + 1);
            }
            parts.push_back(rest);
            const int lowest[] = {-MaxWanderStep, 1, 1};
            const int highest[] = {MaxWanderStep, MaxWanderEvery, MaxWanderFor};
            int numbers[3] = {};
            bool good = parts.size() == std::size(numbers);
            for (std::size_t n = 0; good && n < std::size(numbers); ++n) {
                const auto number = WholeNumber<int>(parts[n]);
                good = number && *number >= lowest[n] && *number <= highest[n] && (n != 0 || *number != 0);
                numbers[n] = number.value_or(0);
            }
            if (!good) {
                parsed.Error =
                    Joined({"--wander needs STEP,EVERY,FOR: whole numbers, STEP from -",
                            std::to_string(MaxWanderStep), " to ", std::to_string(MaxWanderStep),
                            " but 0, EVERY from 1 to ", std::to_string(MaxWanderEvery), ", FOR from 1 to ",
                            std::to_string(MaxWanderFor), ", not ", Quoted(value)});
                return parsed;
            }
            options.Wander = TOptions::TWander{numbers[0], numbers[1], numbers[2]};
        } else if (name == "--pos") {
            const std::size_t comma = value.find(',');
            const auto x = WholeNumber<int>(std::string_view(value).substr(0, comma));
            const auto y = comma == std::string::npos
                               ? std::nullopt
                               : WholeNumber<int>(std::string_view(value).substr(comma + 1));
            if (!x || !y) {
                parsed.Error =
                    Joined({"--pos needs a screen point X,Y of two whole numbers, not ", Quoted(value)});
                return parsed;
            }
            if (*x < LowestPosition || *x > HighestX || *y < LowestPosition || *y > HighestY) {
                parsed.Error =
                    Joined({"--pos needs X from ", std::to_string(LowestPosition), " to ",
                            std::to_string(HighestX), " and Y from ", std::to_string(LowestPosition), " to ",
                            std::to_string(HighestY), ", not ", Quoted(value)});
                return parsed;
            }
            options.X = *x;
            options.Y = *y;
        } else if (value.empty()) {
            parsed.Error = Joined({name, " needs a file name"});
            return parsed;
        } else if (name == "--board") {
            options.BoardFile = value;
        } else {
            options.LogFile = value;
        }
    }
    return parsed;
}

TParsedBoard ParseBoardText(std::string_view text) {
    TParsedBoard parsed;
    // Notepad and other Windows editors may begin a UTF-8 file with a
    // byte-order mark.
    if (text.starts_with(Utf8ByteOrderMark)) {
        text.remove_prefix(Utf8ByteOrderMark.size());
    }
    if (text.empty()) {
        parsed.Error = "the file is empty";
        return parsed;
    }
    if (text.ends_with('\n')) {
        text.remove_suffix(1);
    }
    int row = 0;
    while (true) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        ++row;
        if (row > BoardSide) {
            parsed.Error = Joined(
                {"line ", std::to_string(row), ": a board has only ", std::to_string(BoardSide), " lines"});
            return parsed;
        }
        for (std::size_t i = 0; i < line.size() && i < BoardSide; ++i) {
            if (line[i] < '1' || line[i] > '4') {
                // The whole character, when the byte begins one.
                const std::size_t length = std::max<std::size_t>(1, Utf8SequenceLength(line.substr(i)));
                parsed.Error = Joined({"line ", std::to_string(row), ", column ", std::to_string(i + 1), ": ",
                                       Quoted(line.substr(i, length)), " is not a tile kind 1 to 4"});
                return parsed;
            }
            KindAt(parsed.Kinds, {static_cast<int>(i) + 1, row}) = static_cast<TTileKind>(line[i] - '0');
        }
        if (line.size() != BoardSide) {
            parsed.Error = Joined({"line ", std::to_string(row), ": ", std::to_string(line.size()),
                                   " characters where a row needs ", std::to_string(BoardSide), " digits"});
            return parsed;
        }
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 1);
    }
    if (row < BoardSide) {
        parsed.Error =
            Joined({std::to_string(row), " lines where a board needs ", std::to_string(BoardSide)});
    }
    return parsed;
}

}  // namespace cornerbot::practice

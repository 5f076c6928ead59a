// libFuzzer's target over what the replay reads from a player: a record of a
// run, and the BMP capture beside it. An input is the record, then a NUL
// byte and the capture; with no NUL it is both.
//
// Beyond the sanitizers, it holds the readers to what they promise: a record
// is replayed with exit code 0 or 1, or refused in one short line with 2; a
// BMP that decodes has the pixels it says, and encodes and decodes again to
// the same image; and nothing the replay prints holds a character a terminal
// would obey.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "record/bitmap_file.h"
#include "record/replay.h"

namespace {

// The longest a refusal can be: its line number, its text and two quoted
// words of at most 40 characters, each up to four bytes.
constexpr std::size_t MaxRefusalBytes = 600;

void Require(bool promise) {
    if (!promise) {
        std::abort();
    }
}

// No C0 control but the line feed that ends each printed line, no DEL, no
// C1 control (C2 80 to C2 9F in UTF-8) and no byte 80 to 9F after a plain
// one, which a terminal reading 8-bit controls obeys.
bool PrintsNothingRaw(std::string_view text) {
    for (std::size_t at = 0; at < text.size(); ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        const auto next = at + 1 < text.size() ? static_cast<unsigned char>(text[at + 1]) : 0U;
        const auto before = at > 0 ? static_cast<unsigned char>(text[at - 1]) : 0U;
        if ((byte < 0x20U && byte != '\n') || byte == 0x7FU ||
            (byte == 0xC2U && next >= 0x80U && next <= 0x9FU) ||
            (byte >= 0x80U && byte <= 0x9FU && before < 0x80U)) {
            return false;
        }
    }
    return true;
}

void CheckBitmap(std::string_view bytes) {
    const std::optional<cornerbot::CaptureImage> image = cornerbot::DecodeBitmapFile(bytes);
    if (!image) {
        return;
    }
    Require(image->width > 0 && image->height > 0);
    Require(image->pixels.size() ==
            static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height));
    Require(cornerbot::DecodeBitmapFile(cornerbot::EncodeBitmapFile(*image)) == image);
}

void CheckRecord(std::string_view record, const std::optional<std::string>& capture) {
    const cornerbot::ReplayOutcome outcome =
        cornerbot::ReplayRecord(record, [&](std::string_view) { return capture; });
    Require(outcome.exitCode >= 0 && outcome.exitCode <= 2);
    Require(PrintsNothingRaw(outcome.output) && PrintsNothingRaw(outcome.beforeCut));
    if (outcome.exitCode == 2) {
        Require(outcome.output.size() <= MaxRefusalBytes);
        Require(!outcome.output.empty() && outcome.output.find('\n') == outcome.output.size() - 1);
    } else {
        Require(outcome.beforeCut.empty());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t nul = input.find('\0');
    const std::string_view record = input.substr(0, nul);
    const std::optional<std::string> capture =
        nul == std::string_view::npos ? std::nullopt : std::optional<std::string>(input.substr(nul + 1));
    CheckRecord(record, capture);
    CheckBitmap(capture ? std::string_view(*capture) : input);
    return 0;
}

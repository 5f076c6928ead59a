#include "record/bitmap_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace cornerbot {
namespace {

CaptureImage Gradient(int width, int height) {
    CaptureImage image{width, height, {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.pixels.push_back(MakeColor(x % 256, y % 256, (x * 7 + y * 3) % 256));
        }
    }
    return image;
}

std::uint32_t Field(const std::string& file, std::size_t at, int bytes) {
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) {
        value = value << 8 | static_cast<std::uint8_t>(file[at + static_cast<std::size_t>(i)]);
    }
    return value;
}

// Widths whose rows need each padding of 0 to 3 bytes, and the size the
// record keeps.
TEST(BitmapFileTest, ReadsBackWhatItWrote) {
    const int sizes[][2] = {{1, 1}, {2, 3}, {3, 2}, {4, 5}, {400, 450}};
    for (const auto& size : sizes) {
        const CaptureImage image = Gradient(size[0], size[1]);
        EXPECT_EQ(DecodeBitmapFile(EncodeBitmapFile(image)), image) << size[0] << " x " << size[1];
    }
}

// What a viewer reads: "BM", the file's size, a 40-byte header, 24 bits a
// pixel, no compression, rows from the bottom, blue green red.
TEST(BitmapFileTest, IsAPlainBottomUpTwentyFourBitFile) {
    CaptureImage image{
        2, 2, {MakeColor(1, 2, 3), MakeColor(4, 5, 6), MakeColor(7, 8, 9), MakeColor(10, 11, 12)}};
    const std::string file = EncodeBitmapFile(image);
    EXPECT_EQ(file.substr(0, 2), "BM");
    EXPECT_EQ(Field(file, 2, 4), file.size());
    // cornerbot's mark, in the two reserved fields.
    EXPECT_EQ(file.substr(6, 4), "cbot");
    EXPECT_EQ(Field(file, 14, 4), 40U);
    EXPECT_EQ(Field(file, 18, 4), 2U);
    EXPECT_EQ(Field(file, 22, 4), 2U);
    EXPECT_EQ(Field(file, 28, 2), 24U);
    EXPECT_EQ(Field(file, 30, 4), 0U);
    const std::size_t pixels = Field(file, 10, 4);
    EXPECT_EQ(file.substr(pixels, 8), std::string("\x09\x08\x07\x0C\x0B\x0A\0\0", 8));
    EXPECT_EQ(file.size(), pixels + 16);
}

// A file as cornerbot writes it with one field of its header set to value.
std::string WithField(std::string file, std::size_t at, int bytes, std::uint32_t value) {
    for (int i = 0; i < bytes; ++i) {
        file[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFFU);
    }
    return file;
}

// Its pixel rows, a 24-bit file of width 1 (4 bytes a row) and that height.
std::string OfHeight(std::int32_t height, std::size_t rows) {
    const std::string one = EncodeBitmapFile(Gradient(1, 1));
    return WithField(one.substr(0, 54), 22, 4, static_cast<std::uint32_t>(height)) +
           std::string(rows * 4, '\x10');
}

// Files that would be read past their end or past the largest side, each
// whole enough to be read if its header were taken at its word.
TEST(BitmapFileTest, RefusesHeadersItDoesNotRead) {
    const std::string whole = EncodeBitmapFile(Gradient(5, 4));
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"TwentyFourBitsWithBitfields", WithField(whole, 30, 4, 3)},
        {"PixelsPastTheFilesEnd", WithField(whole, 10, 4, 0xFFFFFFF0U)},
        {"PixelsJustPastTheFilesEnd", WithField(whole, 10, 4, static_cast<std::uint32_t>(whole.size() + 1))},
        {"TopDownOneRowTallerThanTheLargestSide", OfHeight(-32769, 32769)},
        {"BottomUpOneRowTallerThanTheLargestSide", OfHeight(32769, 32769)},
        {"TopDownOfTheLowestInt", OfHeight(INT32_MIN, 4)},
        {"WidthPastTheLargestSide", WithField(whole, 18, 4, 32769)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecodeBitmapFile(c.bytes), std::nullopt) << c.name;
    }
    // The largest side itself is read, top-down too.
    const std::optional<CaptureImage> largest = DecodeBitmapFile(OfHeight(-32768, 32768));
    ASSERT_TRUE(largest);
    EXPECT_EQ(largest->height, 32768);
}

TEST(BitmapFileTest, RefusesWhatIsNoBitmapOrIsCutShort) {
    const std::string whole = EncodeBitmapFile(Gradient(5, 4));
    const std::string cases[] = {"", "BM", "PK" + whole.substr(2), whole.substr(0, whole.size() - 1),
                                 whole.substr(0, 54)};
    for (const std::string& bytes : cases) {
        EXPECT_EQ(DecodeBitmapFile(bytes), std::nullopt) << bytes.size() << " bytes";
    }
}

// Only a file that starts as cornerbot's captures do is one of them: the
// user's pictures and the captures of a cornerbot before the mark are not.
TEST(BitmapFileTest, TellsItsOwnCapturesByTheirMark) {
    const std::string own = EncodeBitmapFile(Gradient(3, 2));
    std::string unmarked = own;
    unmarked.replace(6, 4, std::string(4, '\0'));
    const std::pair<std::string, bool> cases[] = {
        {own, true},
        {own.substr(0, 10), true},
        {std::string("BM\x46\0\0\0cbot", 10), true},
        {own.substr(0, 9), false},
        {unmarked, false},
        {"PK" + own.substr(2), false},
        {std::string("BM\x46\0\0\0cBot", 10), false},
        {"", false},
    };
    for (const auto& [start, marked] : cases) {
        EXPECT_EQ(MarkedAsCapture(start), marked) << start.size() << " bytes";
    }
}

}  // namespace
}  // namespace cornerbot

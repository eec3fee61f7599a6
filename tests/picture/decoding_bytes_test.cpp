#include "picture/decoding_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "base/little_endian.h"
#include "picture/canvas.h"
#include "picture/decode.h"
#include "tests/picture/picture_testing.h"
#include "tests/support/test_data.h"

namespace pexor {
namespace {

namespace fs = std::filesystem;

// No decoded picture of the corpus holds more than its decoding was reckoned
// at, with or without a hint.
TEST(DecodingBytes, CoverEveryDecodedPictureOfTheCorpus) {
    const fs::path root = test::dataPath("pictures");
    const DecodeHint hints[] = {{}, {64, 64, true, false}, {256, 256, false, true}};
    int decoded = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        const std::string relative = fs::relative(entry.path(), root).generic_string();
        const ByteBuffer bytes = test::readPicture(relative);
        for (const DecodeHint& hint : hints) {
            const PictureResult result = decodePicture(bytes.span(), hint);
            if (!result.ok()) continue;
            ++decoded;
            const std::uint64_t held = std::uint64_t(result.value()->pixels.size()) * 4;
            EXPECT_GE(decodingBytes(bytes.span(), hint), held)
                << relative << " at " << hint.maxWidth << " x " << hint.maxHeight;
        }
    }
    EXPECT_GT(decoded, 300);
}

std::vector<std::uint8_t> gifHeader(int width, int height, bool interlaced) {
    std::vector<std::uint8_t> b = {'G', 'I', 'F', '8', '9', 'a'};
    appendLe16(b, width);
    appendLe16(b, height);
    b.insert(b.end(), {0x80, 0, 0, 0, 0, 0, 0, 0, 0});  // two colours
    b.push_back(0x2C);
    appendLe16(b, 0);
    appendLe16(b, 0);
    appendLe16(b, width);
    appendLe16(b, height);
    b.push_back(interlaced ? 0x40 : 0);
    b.insert(b.end(), {2, 0, 0x3B});
    return b;
}

std::vector<std::uint8_t> pngHeader(int width, int height) {
    std::vector<std::uint8_t> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0,
                                   0,    13,  'I', 'H', 'D',  'R',  0,    0,    0, 0,
                                   0,    0,   0,   0,   8,    6,    0,    0,    0};
    putBe16(b, 16 + 2, std::uint32_t(width));
    putBe16(b, 20 + 2, std::uint32_t(height));
    return b;
}

// A JPEG's start and its frame header (`marker` 0xC0 baseline, 0xC2
// progressive), after an application segment of `padding` bytes.
std::vector<std::uint8_t> jpegHeader(int marker, int width, int height, std::size_t padding = 0) {
    std::vector<std::uint8_t> b = {0xFF, 0xD8};
    if (padding > 0) {
        b.insert(b.end(), {0xFF, 0xE1, 0, 0});
        putBe16(b, b.size() - 2, std::uint32_t(padding + 2));
        b.resize(b.size() + padding);
    }
    b.insert(b.end(), {0xFF, std::uint8_t(marker), 0, 17, 8, 0, 0, 0, 0, 3});
    putBe16(b, b.size() - 5, std::uint32_t(height));
    putBe16(b, b.size() - 3, std::uint32_t(width));
    for (int c = 1; c <= 3; ++c) b.insert(b.end(), {std::uint8_t(c), 0x11, 0});
    return b;
}

std::uint64_t whole(std::uint64_t width, std::uint64_t height) {
    return width * height * 4;
}

// What a header says decides what decoding is reckoned to hold.
TEST(DecodingBytes, FollowWhatTheDecoderMakesForTheHint) {
    const DecodeHint icon{256, 256, true, false};
    std::vector<std::uint8_t> gifCutBeforeItsImage = gifHeader(4000, 4000, true);
    gifCutBeforeItsImage.resize(6 + 7 + 6);  // signature, screen, two colours
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        DecodeHint hint;
        std::uint64_t atLeast;
        std::uint64_t atMost;
    } cases[] = {
        // Interlaced rows arrive out of order: the whole screen is drawn.
        {"interlaced GIF", gifHeader(10000, 10000, true), icon, whole(10000, 10000),
         2 * whole(10000, 10000)},
        {"GIF in order, shrunk", gifHeader(10000, 10000, false), icon, 1, whole(10000, 10000) / 10},
        {"GIF in order, no hint",
         gifHeader(10000, 10000, false),
         {},
         whole(10000, 10000),
         2 * whole(10000, 10000)},
        {"PNG, shrunk", pngHeader(10000, 10000), icon, 1, whole(10000, 10000) / 10},
        {"PNG, no hint", pngHeader(10000, 10000), {}, whole(10000, 10000), 2 * whole(10000, 10000)},
        // libjpeg's 2/8 is the least that leaves four pixels per drawn one.
        {"baseline JPEG, scaled", jpegHeader(0xC0, 8000, 6000), icon, whole(2000, 1500),
         whole(8000, 6000) / 4},
        // Read at 2/8, six coefficients of each block of 64 samples are
        // kept; above that, every coefficient.
        {"progressive JPEG, at 2/8", jpegHeader(0xC2, 8000, 6000), icon,
         whole(2000, 1500) + std::uint64_t(8000) * 6000 * 3 * 12 / 64,
         whole(2000, 1500) + std::uint64_t(8000) * 6000 * 3 * 14 / 64},
        {"progressive JPEG, at 3/8", jpegHeader(0xC2, 8000, 6000),
         DecodeHint{640, 640, true, false}, std::uint64_t(8000) * 6000 * 3 * 2,
         3 * whole(8000, 6000)},
        {"JPEG frame after 60 KB of EXIF",
         jpegHeader(0xC0, 8000, 6000, 60000),
         {},
         whole(8000, 6000),
         2 * whole(8000, 6000)},
        // Refused at the header: nothing is held.
        {"GIF past the size cap", gifHeader(65535, 65535, true), {}, 0, 0},
        {"no picture", {'h', 'e', 'l', 'l', 'o', '!', '!'}, {}, 0, 0},
        // A header not within the bytes given may take the most a decode holds.
        {"GIF cut before its image", gifCutBeforeItsImage, {}, kMostDecodeBytes, kMostDecodeBytes},
        {"JPEG cut before its frame",
         {0xFF, 0xD8, 0xFF, 0xE1, 0x10, 0x00, 0, 0},
         {},
         kMostDecodeBytes,
         kMostDecodeBytes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint64_t need = decodingBytes(c.bytes, c.hint);
        EXPECT_GE(need, c.atLeast);
        EXPECT_LE(need, c.atMost);
    }
}

}  // namespace
}  // namespace pexor

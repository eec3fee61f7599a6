#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "picture/exif.h"
#include "tests/picture/exif_files.h"

namespace pexor {
namespace {

using test::exifBlock;
using test::ExifEntry;
using test::exifOrientationBlock;

constexpr std::uint16_t kOrientation = 0x0112;
constexpr std::size_t kCountAt = 8;  // the directory's entry count, right after the header

std::vector<std::uint8_t> withByte(std::vector<std::uint8_t> block, std::size_t at,
                                   std::uint8_t value) {
    block.at(at) = value;
    return block;
}

// The orientation is found in either byte order and among other entries;
// anything but one SHORT from 1 to 8 in a sound first directory states
// none, and no damage reads outside the block.
TEST(ExifOrientation, ReadsTheFirstDirectorysOrientationOrNone) {
    const ExifEntry make{0x010F, 2, 6, 0x1234};  // ASCII, stored elsewhere
    const ExifEntry width{0x0100, 4, 1, 640};    // LONG
    const auto sound = exifOrientationBlock(6);
    auto pastEnd = sound;
    pastEnd[4] = 0xF0;  // the directory offset, far past the end
    auto intoHeader = sound;
    intoHeader[4] = 2;  // the directory would start inside the header
    struct Case {
        const char* name;
        std::vector<std::uint8_t> block;
        int orientation;
    };
    const Case cases[] = {
        {"little-endian 6", sound, 6},
        {"big-endian 3", exifOrientationBlock(3, true), 3},
        {"big-endian 8", exifOrientationBlock(8, true), 8},
        {"after other entries", exifBlock(false, {width, make, {kOrientation, 3, 1, 5}}), 5},
        {"no orientation entry", exifBlock(true, {width, make}), 1},
        {"value 0", exifOrientationBlock(0), 1},
        {"value 9", exifOrientationBlock(9), 1},
        {"a LONG", exifBlock(false, {{kOrientation, 4, 1, 6}}), 1},
        {"two values", exifBlock(false, {{kOrientation, 3, 2, 6}}), 1},
        {"mixed byte order mark", withByte(sound, 1, 'M'), 1},
        {"not 42", withByte(sound, 2, 43), 1},
        {"directory past the end", pastEnd, 1},
        {"directory inside the header", intoHeader, 1},
        {"entry count past the end", withByte(sound, kCountAt + 1, 0xFF), 1},
        {"cut inside the entry", std::vector<std::uint8_t>(sound.begin(), sound.begin() + 18), 1},
        {"header only", std::vector<std::uint8_t>(sound.begin(), sound.begin() + 8), 1},
        {"empty", {}, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(exifOrientation(c.block), c.orientation) << c.name;
    }
}

// A JPEG's markers up to the first scan: the first EXIF segment counts, a
// segment of other data or after the scan does not, and a length past the
// end of the file is no segment.
TEST(ExifOrientation, FoundInAJpegsFirstExifSegment) {
    const auto segment = [](std::uint8_t marker, const std::string& head,
                            const std::vector<std::uint8_t>& body) {
        std::vector<std::uint8_t> payload(head.begin(), head.end());
        payload.insert(payload.end(), body.begin(), body.end());
        const std::size_t length = payload.size() + 2;
        std::vector<std::uint8_t> out = {0xFF, marker, std::uint8_t(length >> 8),
                                         std::uint8_t(length)};
        out.reserve(out.size() + payload.size());
        out.insert(out.end(), payload.begin(), payload.end());
        return out;
    };
    const std::string exif("Exif\0\0", 6);
    const auto file = [](std::initializer_list<std::vector<std::uint8_t>> parts) {
        std::vector<std::uint8_t> out = {0xFF, 0xD8};
        for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
        return out;
    };
    const auto jfif = segment(0xE0, "JFIF", {0, 1, 2});
    const auto six = segment(0xE1, exif, exifOrientationBlock(6));
    const auto three = segment(0xE1, exif, exifOrientationBlock(3));
    const auto xmp = segment(0xE1, "http://ns.adobe.com/xap/1.0/", exifOrientationBlock(6));
    const std::vector<std::uint8_t> scan = {0xFF, 0xDA, 0, 2};
    auto pastEnd = six;
    pastEnd[2] = 0x7F;
    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
        int orientation;
    };
    const Case cases[] = {
        {"after JFIF", file({jfif, six, scan}), 6},
        {"after fill bytes", file({{0xFF, 0xFF}, six}), 6},
        {"the first of two", file({three, six}), 3},
        {"XMP only", file({xmp, scan}), 1},
        {"after the scan", file({jfif, scan, six}), 1},
        {"length past the end", file({pastEnd}), 1},
        {"no marker where one is due", file({{0x00}, six}), 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(jpegExifOrientation(c.file), c.orientation) << c.name;
    }
}

}  // namespace
}  // namespace pexor

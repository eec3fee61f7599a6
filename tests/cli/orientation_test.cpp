// pexor-ico on photographs stored turned: JPEG files with each of the eight
// EXIF orientations, written with the picture tests' JPEG and EXIF makers,
// come out upright.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/batch.h"
#include "picture/decode.h"
#include "tests/picture/exif_files.h"
#include "tests/picture/jpeg_files.h"
#include "tests/support/fixtures.h"

namespace pexor::cli {
namespace {

// The upright picture: 48 x 24, white, with its top-left quarter black, so
// that each of the eight turns puts the black somewhere else.
bool blackUpright(int x, int y) {
    return x < 24 && y < 12;
}

// Where stored pixel (x, y) of a W x H picture shows once it is turned as
// `orientation` says.
void shown(int orientation, int x, int y, int w, int h, int* ux, int* uy) {
    switch (orientation) {
        case 2:
            *ux = w - 1 - x, *uy = y;
            break;
        case 3:
            *ux = w - 1 - x, *uy = h - 1 - y;
            break;
        case 4:
            *ux = x, *uy = h - 1 - y;
            break;
        case 5:
            *ux = y, *uy = x;
            break;
        case 6:
            *ux = h - 1 - y, *uy = x;
            break;
        case 7:
            *ux = h - 1 - y, *uy = w - 1 - x;
            break;
        case 8:
            *ux = y, *uy = w - 1 - x;
            break;
        default:
            *ux = x, *uy = y;
            break;
    }
}

// The upright picture stored as `orientation` says, as a JPEG file.
std::string storedTurned(int orientation, const std::string& path) {
    const bool sideways = orientation >= 5;
    const int w = sideways ? 24 : 48, h = sideways ? 48 : 24;
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int ux = 0, uy = 0;
            shown(orientation, x, y, w, h, &ux, &uy);
            pixels.push_back(blackUpright(ux, uy) ? 0xFF000000u : 0xFFFFFFFFu);
        }
    }
    std::vector<std::uint8_t> app1{'E', 'x', 'i', 'f', 0, 0};
    const std::vector<std::uint8_t> exif = test::exifOrientationBlock(orientation);
    app1.insert(app1.end(), exif.begin(), exif.end());
    const std::vector<std::uint8_t> jpeg = test::encodeRgbJpeg(w, h, pixels, app1);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(jpeg.data()), std::streamsize(jpeg.size()));
    return path;
}

// The icon's one 48 x 48 entry, read back by our ICO decoder.
std::shared_ptr<const Picture> iconOf(const std::string& picture, bool keep) {
    Options options;
    options.sides = {48};
    options.keepOrientation = keep;
    const Result<Made> made = makeIcon(picture, options);
    EXPECT_TRUE(made.ok()) << made.fault().message;
    DecodeHint hint;
    hint.keepAlpha = true;
    const PictureResult read = decodePicture(made.value().files.at(0).bytes.span(), hint);
    EXPECT_TRUE(read.ok());
    return read.value();
}

bool isBlack(std::uint32_t p) {
    return (p >> 24) == 255 && (p & 0xFF) < 64;
}
bool isWhite(std::uint32_t p) {
    return (p >> 24) == 255 && (p & 0xFF) > 192;
}

TEST(PexorIcoOrientation, EveryExifOrientationComesOutUpright) {
    const std::string dir = test::tempFolder() + "/orientation";
    std::filesystem::create_directories(dir);
    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE(orientation);
        const std::string file =
            storedTurned(orientation, dir + "/turned" + std::to_string(orientation) + ".jpg");
        const auto icon = iconOf(file, false);
        ASSERT_TRUE(icon);
        ASSERT_EQ(icon->width, 48);
        const auto at = [&](int x, int y) { return icon->pixels[std::size_t(y * 48 + x)]; };
        // Upright: a band of 24 rows from row 12, black at its top left.
        EXPECT_EQ(at(24, 5) >> 24, 0u);
        EXPECT_EQ(at(24, 42) >> 24, 0u);
        EXPECT_TRUE(isBlack(at(8, 16))) << std::hex << at(8, 16);
        EXPECT_TRUE(isWhite(at(40, 16))) << std::hex << at(40, 16);
        EXPECT_TRUE(isWhite(at(8, 31))) << std::hex << at(8, 31);
        EXPECT_TRUE(isWhite(at(40, 31))) << std::hex << at(40, 31);

        // Kept as stored, the sideways ones stand as a column.
        const auto kept = iconOf(file, true);
        ASSERT_TRUE(kept);
        const std::uint32_t top = kept->pixels[std::size_t(2 * 48 + 24)];
        EXPECT_EQ(top >> 24, orientation >= 5 ? 255u : 0u) << std::hex << top;
    }
}

}  // namespace
}  // namespace pexor::cli

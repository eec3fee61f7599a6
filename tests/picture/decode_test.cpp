#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "picture/decode.h"
#include "tests/picture/picture_testing.h"
#include "tests/picture/png_files.h"
#include "tests/picture/tiff_files.h"

namespace pexor {
namespace {

std::vector<std::uint8_t> corpusFile(const std::string& relative) {
    const ByteBuffer bytes = test::readPicture(relative);
    return {bytes.span().begin(), bytes.span().end()};
}

// An icon whose one entry is `png`.
std::vector<std::uint8_t> iconOf(const std::vector<std::uint8_t>& png) {
    std::vector<std::uint8_t> icon = {0, 0, 1, 0, 1,      0,          // icon, one image
                                      0, 0, 0, 0, 1,      0, 32, 0,   // 256 x 256, planes, bits
                                      0, 0, 0, 0, 6 + 16, 0, 0,  0};  // size, offset
    icon.reserve(icon.size() + png.size());
    icon.insert(icon.end(), png.begin(), png.end());
    return icon;
}

// The bitmap of a BMP file (its pixels right after the palette) as an
// icon's one image: the height doubled to count the mask rows, and an AND
// mask that hides nothing after the pixels.
std::vector<std::uint8_t> iconOfBmp(const std::vector<std::uint8_t>& bmp, int width, int height) {
    std::vector<std::uint8_t> icon = {0, 0, 1, 0, 1,      0,         // icon, one image
                                      0, 0, 0, 0, 1,      0, 8, 0,   // size, planes, bits
                                      0, 0, 0, 0, 6 + 16, 0, 0, 0};  // size, offset
    constexpr std::size_t kFileHeader = 14, kHeightAt = 8;
    const std::size_t dib = icon.size();
    icon.insert(icon.end(), bmp.begin() + kFileHeader, bmp.end());
    const int doubled = height * 2;
    for (int i = 0; i < 4; ++i)
        icon[dib + kHeightAt + std::size_t(i)] = std::uint8_t(doubled >> (8 * i));
    const std::size_t maskRow = (std::size_t(width) + 31) / 32 * 4;
    icon.insert(icon.end(), maskRow * std::size_t(height), 0);
    return icon;
}

// 32 x 32 RGB noise, LZW-compressed in strips of 4 rows, the directory
// first.
std::vector<std::uint8_t> stripedTiff() {
    test::TiffPicture tiff{32, 32};
    tiff.rowsPerStrip = 4;
    tiff.compression = COMPRESSION_LZW;
    tiff.directoryFirst = true;
    std::uint32_t state = 1;
    for (int i = 0; i < 32 * 32 * 3; ++i) {
        state = state * 1103515245u + 12345u;
        tiff.data.push_back(std::uint8_t(state >> 16));
    }
    return test::writeTiff(tiff);
}

struct CutCase {
    const char* name;
    std::vector<std::uint8_t> file;
    PictureFormat format;
    bool someShown;  // whether some of the cuts are shown, damaged (else all are refused)
    // How the damage's message begins: `says`, or `orSays` where given.
    const char* says = "";
    const char* orSays = nullptr;
};

// Valid files cut inside their image data, at several points: each cut
// file is refused, or shown with damage
// of kind Truncated, in the format decodePicture read it as, unless what
// was cut off is not needed for the picture; the whole file has no damage.
TEST(DecodePicture, FilesCutShortAreRefusedOrSayTheyAreDamaged) {
    const CutCase cases[] = {
        {"baseline JPEG", corpusFile("jpeg/libjpeg-turbo/testorig.jpg"), PictureFormat::Jpeg, true,
         "data cut short"},
        {"progressive JPEG", corpusFile("jpeg/image-rs/progressive_cat.jpg"), PictureFormat::Jpeg,
         true, "data cut short"},
        {"PNG", test::writeNoisePng(64, 64, false), PictureFormat::Png, true,
         "image data ends after"},
        {"interlaced PNG", test::writeNoisePng(64, 64, true), PictureFormat::Png, true,
         "interlaced image data ends in pass"},
        {"GIF", corpusFile("gif/pillow/hopper.gif"), PictureFormat::Gif, true,
         "image data ends after"},
        {"TIFF LZW strips", stripedTiff(), PictureFormat::Tiff, true, "image data ends after"},
        {"TIFF uncompressed", corpusFile("tiff/rgb8-none.tif"), PictureFormat::Tiff, false},
        {"BMP 8-bit run lengths", corpusFile("bmpsuite/g/pal8rle.bmp"), PictureFormat::Bmp, true,
         "run-length data ends after"},
        {"BMP 4-bit run lengths", corpusFile("bmpsuite/g/pal4rle.bmp"), PictureFormat::Bmp, true,
         "run-length data ends after"},
        {"BMP rows", corpusFile("bmpsuite/g/rgb24.bmp"), PictureFormat::Bmp, false},
        {"ICO bitmap and mask", corpusFile("ico/mozilla/ico-size-256x256-8bpp.ico"),
         PictureFormat::Ico, true, "image mask cut short"},
        {"ICO PNG", iconOf(test::writeNoisePng(64, 64, false)), PictureFormat::Ico, true,
         "PNG image data ends after"},
        {"ICO run lengths", iconOfBmp(corpusFile("bmpsuite/g/pal8rle.bmp"), 127, 64),
         PictureFormat::Ico, true, "image run-length data ends after", "image mask cut short"},
        {"PCX 24-bit", corpusFile("pcx/kimageformats/rgb.pcx"), PictureFormat::Pcx, true,
         "image data ends after"},
    };
    // Whole and reduced for a small bound, which takes the decoders' other
    // paths (libjpeg's 1/8 scale from the DC scans alone, row reducers).
    const DecodeHint hints[] = {{}, {4, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int shown = 0;
        for (const DecodeHint hint : hints) {
            SCOPED_TRACE(hint.maxWidth);
            const PictureResult whole = decodePicture(c.file, hint);
            ASSERT_TRUE(whole.ok()) << whole.fault();
            EXPECT_FALSE(whole.value()->damage) << *whole.value()->damage;
            for (const double part : {0.3, 0.6, 0.9, 0.97}) {
                SCOPED_TRACE(part);
                const std::vector<std::uint8_t> cut(
                    c.file.begin(), c.file.begin() + std::ptrdiff_t(double(c.file.size()) * part));
                const PictureResult result = decodePicture(cut, hint);
                if (!result.ok()) continue;
                ++shown;
                // Reduced, a decoder may not need the part cut off (libjpeg's
                // 1/8 scale reads no further than the DC scans): then the
                // picture is the whole file's.
                if (!result.value()->damage) {
                    EXPECT_EQ(result.value()->pixels, whole.value()->pixels) << "shown as if whole";
                    continue;
                }
                const Fault& damage = *result.value()->damage;
                EXPECT_EQ(damage.kind, FaultKind::Truncated) << damage;
                EXPECT_EQ(damage.format, c.format) << damage;
                EXPECT_TRUE(damage.message.starts_with(c.says) ||
                            (c.orSays != nullptr && damage.message.starts_with(c.orSays)))
                    << damage;
                const std::string name = pictureFormatName(c.format);
                EXPECT_TRUE(faultText(damage).starts_with(name + " ")) << damage;
                EXPECT_FALSE(damage.message.starts_with(name)) << damage;
            }
        }
        EXPECT_EQ(shown > 0, c.someShown) << shown << " cuts shown";
    }
}

// Files whose every pixel is there but whose last marker or block is
// missing (a JPEG's end-of-image marker, a PNG's IEND chunk, a GIF's
// trailer) are whole pictures: no damage.
TEST(DecodePicture, FilesMissingOnlyTheirEndAreWhole) {
    const auto withoutLast = [](std::vector<std::uint8_t> file, std::size_t bytes) {
        file.resize(file.size() - bytes);
        return file;
    };
    const std::pair<const char*, std::vector<std::uint8_t>> cases[] = {
        {"baseline JPEG", withoutLast(corpusFile("jpeg/libjpeg-turbo/testorig.jpg"), 2)},
        {"progressive JPEG", withoutLast(corpusFile("jpeg/image-rs/progressive_cat.jpg"), 2)},
        {"PNG", withoutLast(test::writeNoisePng(64, 64, false), 12)},
        {"GIF", withoutLast(corpusFile("gif/pillow/hopper.gif"), 1)},
    };
    for (const auto& [name, file] : cases) {
        SCOPED_TRACE(name);
        for (const DecodeHint hint : {DecodeHint{}, DecodeHint{4, 4}}) {
            const PictureResult result = decodePicture(file, hint);
            ASSERT_TRUE(result.ok()) << result.fault();
            EXPECT_FALSE(result.value()->damage) << *result.value()->damage;
        }
    }
}

// Data scrambled in the middle (64 bytes at half the file): libjpeg fills
// it in after warning of it, giflib finds an LZW code past its table, and
// libpng finds the image data's CRC wrong after the rows of its first
// chunk. Each is shown, with damage of kind Corrupt.
TEST(DecodePicture, BrokenDataThatIsShownSaysItIsCorrupt) {
    const auto scrambled = [](std::vector<std::uint8_t> file) {
        for (std::size_t i = file.size() / 2; i < file.size() / 2 + 64; ++i) file[i] ^= 0x5A;
        return file;
    };
    const std::pair<const char*, std::vector<std::uint8_t>> cases[] = {
        {"JPEG", scrambled(corpusFile("jpeg/libjpeg-turbo/testorig.jpg"))},
        {"GIF", scrambled(corpusFile("gif/pillow/hopper.gif"))},
        {"PNG", scrambled(test::writeNoisePng(64, 64, false))},
    };
    for (const auto& [name, file] : cases) {
        SCOPED_TRACE(name);
        const PictureResult result = decodePicture(file);
        ASSERT_TRUE(result.ok()) << result.fault();
        ASSERT_TRUE(result.value()->damage) << "shown as if sound";
        EXPECT_EQ(result.value()->damage->kind, FaultKind::Corrupt) << *result.value()->damage;
    }
}

}  // namespace
}  // namespace pexor

#include <QBuffer>
#include <QImage>
#include <QTransform>

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "picture/decode.h"
#include "picture/orientation.h"
#include "picture/png.h"
#include "picture/rows.h"
#include "picture/stretch.h"
#include "tests/picture/exif_files.h"
#include "tests/picture/picture_testing.h"
#include "tests/support/test_data.h"

namespace pexor {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> suiteFiles() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(test::dataPath("pictures/png/pngsuite"))) {
        if (entry.path().extension() == ".png") names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

PictureResult decodeSuite(const std::string& name, DecodeHint hint = {}) {
    return decodePng(test::readPicture("png/pngsuite/" + name).span(), hint);
}

// Every colour type and depth, against Qt's own PNG reader (which, like
// ours, leaves gamma alone). 16-bit channels become 8 bits by rounding in
// both, which may differ by one. Qt mishandles the tRNS chunk of a 16-bit
// picture (it shows the key colour opaque, and other colours off), where
// libpng and Pillow agree: there the key colour, white in each of these
// files, must be exactly what is transparent.
TEST(PngDecoder, PngSuiteMatchesQtsReader) {
    const auto names = suiteFiles();
    ASSERT_EQ(names.size(), 60u);
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        const PictureResult result = decodeSuite(name);
        ASSERT_TRUE(result.ok()) << result.fault();
        const bool sixteen = name.find("16") != std::string::npos;
        const bool keyedSixteen = sixteen && name.find("ft") != std::string::npos;
        const QImage qt(QString::fromStdString(test::dataPath("pictures/png/pngsuite/" + name)));
        EXPECT_EQ(result.value()->hasTransparency, qt.hasAlphaChannel() || keyedSixteen);
        if (!keyedSixteen) {
            EXPECT_TRUE(test::matchesReference(*result.value(),
                                               test::readReference("png/pngsuite/" + name),
                                               {.tolerance = sixteen ? 1 : 0, .alpha = true}));
            continue;
        }
        for (const std::uint32_t pixel : result.value()->pixels) {
            ASSERT_EQ(pixel >> 24, (pixel & 0xFFFFFF) == 0xFFFFFF ? 0u : 255u);
        }
    }
}

// An interlaced file shows the same pixels as its twin, whole and shrunk.
TEST(PngDecoder, InterlacedFilesEqualTheirTwins) {
    int twins = 0;
    for (const auto& name : suiteFiles()) {
        if (name[0] != 'i') continue;
        SCOPED_TRACE(name);
        for (const DecodeHint hint : {DecodeHint{}, DecodeHint{2, 2}}) {
            const PictureResult interlaced = decodeSuite(name, hint);
            const PictureResult plain = decodeSuite(name.substr(1), hint);
            ASSERT_TRUE(interlaced.ok() && plain.ok());
            EXPECT_EQ(interlaced.value()->width, plain.value()->width);
            EXPECT_EQ(interlaced.value()->pixels, plain.value()->pixels);
        }
        ++twins;
    }
    EXPECT_EQ(twins, 30);
}

// With a hint, an opaque picture goes through the row reducer (32 x 32 at a
// 2 x 2 hint: factor 4), and gives what reducing the whole picture gives.
TEST(PngDecoder, ShrinksOpaquePicturesRowByRow) {
    const PictureResult full = decodeSuite("basn2c08.png");
    const PictureResult reduced = decodeSuite("basn2c08.png", {2, 2});
    ASSERT_TRUE(full.ok() && reduced.ok());
    EXPECT_EQ(reduced.value()->width, 8);
    EXPECT_EQ(reduced.value()->fullWidth, 32);
    EXPECT_EQ(reduced.value()->pixels, reducePicture(*full.value(), 4)->pixels);
}

// A picture with alpha is shrunk too, and drawn over a surface it gives
// what the whole picture gives there, to within the rounding of its block
// means (a unit each for the mean alpha and the weighted colour).
TEST(PngDecoder, ShrunkPicturesWithAlphaDrawAsTheWholeOnes) {
    const char* files[] = {"basn6a08.png", "basn4a08.png", "basn6a16.png", "ibasn6a08.png",
                           "ibasn4a16.png"};
    for (const char* file : files) {
        SCOPED_TRACE(file);
        const PictureResult full = decodeSuite(file);
        const PictureResult reduced = decodeSuite(file, {2, 2});
        ASSERT_TRUE(full.ok() && reduced.ok());
        EXPECT_TRUE(reduced.value()->hasTransparency);
        EXPECT_EQ(reduced.value()->width, 8);
        for (const int side : {2, 8}) {
            const auto drawn = [side](const Picture& picture) {
                std::vector<std::uint32_t> pixels(std::size_t(side * side), 0xFF2080C0u);
                stretchHalftone(picture, {pixels, side, side}, {0, 0, side, side});
                return pixels;
            };
            const auto whole = drawn(*full.value()), shrunk = drawn(*reduced.value());
            for (std::size_t i = 0; i < whole.size(); ++i) {
                for (int shift = 0; shift < 24; shift += 8) {
                    ASSERT_LE(
                        std::abs(int(whole[i] >> shift & 0xFF) - int(shrunk[i] >> shift & 0xFF)), 2)
                        << "pixel " << i << " at " << side;
                }
            }
        }
    }
}

std::vector<std::uint8_t> pngOf(const QImage& image) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "PNG", 100));  // quality 100: no compression
    return {png.begin(), png.end()};
}

// A file cut inside its image data shows the rows that decoded; the rest
// stays opaque black. (libpng takes image data 8 KB at a time, so the rows
// in the last part read are lost.)
TEST(PngDecoder, FileCutShortShowsTheRowsDecoded) {
    QImage noise(64, 64, QImage::Format_RGB32);
    std::mt19937 random(7);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) noise.setPixel(x, y, 0xFF000000u | (random() & 0xFFFFFF));
    }
    const auto whole = pngOf(noise);
    const std::vector<std::uint8_t> part(whole.begin(), whole.begin() + whole.size() * 3 / 4);
    const PictureResult full = decodePng(whole);
    const PictureResult cut = decodePng(part);
    ASSERT_TRUE(full.ok() && cut.ok()) << cut.fault();
    const auto& p = cut.value()->pixels;
    EXPECT_TRUE(std::equal(p.begin(), p.begin() + 64, full.value()->pixels.begin()));
    EXPECT_EQ(p.back(), 0xFF000000u);
}

void putBe32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.at(at + std::size_t(i)) = std::uint8_t(v >> (24 - 8 * i));
}

// A chunk: length, type, data, and a CRC that is not checked before the
// fault shows.
std::vector<std::uint8_t> chunk(const char* type, std::uint32_t claimedLength,
                                std::size_t presentBytes) {
    std::vector<std::uint8_t> c(8 + presentBytes + 4, 0);
    putBe32(c, 0, claimedLength);
    std::copy(type, type + 4, c.begin() + 4);
    return c;
}

// An icon file whose one entry holds `png`.
std::vector<std::uint8_t> iconWith(const std::vector<std::uint8_t>& png) {
    std::vector<std::uint8_t> icon = {0, 0, 1, 0, 1,      0,          // header: icon, one image
                                      0, 0, 0, 0, 1,      0, 32, 0,   // 256 x 256, planes, bits
                                      0, 0, 0, 0, 6 + 16, 0, 0,  0};  // size, offset
    icon.insert(icon.end(), png.begin(), png.end());
    return icon;
}

// The CRC a chunk ends with, over its type and data.
std::uint32_t crcOf(const std::uint8_t* bytes, std::size_t n) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit) crc = crc & 1 ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    return ~crc;
}

// A PNG whose zlib stream goes on after the last row (here with 16 MB of
// zeros, in an image data chunk of 16 KB): the rows are shown as they are,
// whole, reduced or inside an icon, and the rest of the stream is left
// unread.
TEST(PngDecoder, StopsAtTheLastRow) {
    // PngSuite's basn2c08 gives the header: 32 x 32, 8-bit RGB.
    QImage noise(32, 32, QImage::Format_RGB32);
    std::mt19937 random(11);
    QByteArray raw;
    for (int y = 0; y < 32; ++y) {
        raw.append(char(0));  // filter: none
        for (int x = 0; x < 32; ++x) {
            const std::uint32_t rgb = random() & 0xFFFFFF;
            noise.setPixel(x, y, 0xFF000000u | rgb);
            raw.append(char(rgb >> 16)).append(char(rgb >> 8)).append(char(rgb));
        }
    }
    raw.append(QByteArray(16 << 20, '\0'));
    const QByteArray stream = qCompress(raw, 9).mid(4);  // without Qt's length prefix
    const ByteBuffer clean = test::readPicture("png/pngsuite/basn2c08.png");
    std::vector<std::uint8_t> png(clean.span().begin(), clean.span().begin() + 8 + 8 + 13 + 4);
    auto idat = chunk("IDAT", std::uint32_t(stream.size()), std::size_t(stream.size()));
    std::copy(stream.begin(), stream.end(), idat.begin() + 8);
    putBe32(idat, idat.size() - 4, crcOf(idat.data() + 4, idat.size() - 8));
    png.insert(png.end(), idat.begin(), idat.end());
    const auto end = chunk("IEND", 0, 0);
    png.insert(png.end(), end.begin(), end.end());

    const PictureResult whole = decodePng(png);
    ASSERT_TRUE(whole.ok()) << whole.fault();
    EXPECT_TRUE(test::matchesReference(*whole.value(), noise));
    const PictureResult reduced = decodePng(png, {4, 4});
    ASSERT_TRUE(reduced.ok()) << reduced.fault();
    EXPECT_EQ(reduced.value()->pixels,
              reducePicture(*whole.value(), reductionFactor(32, 32, {4, 4}))->pixels);
    const PictureResult icon = decodePicture(iconWith(png));
    ASSERT_TRUE(icon.ok()) << icon.fault();
    EXPECT_TRUE(test::matchesReference(*icon.value(), noise));
}

// A chunk of `type` holding `data`, with its CRC.
std::vector<std::uint8_t> chunkOf(const char* type, const std::vector<std::uint8_t>& data) {
    auto c = chunk(type, std::uint32_t(data.size()), data.size());
    std::copy(data.begin(), data.end(), c.begin() + 8);
    putBe32(c, c.size() - 4, crcOf(c.data() + 4, c.size() - 8));
    return c;
}

// An eXIf chunk before the image data gives the picture its orientation;
// the pixels stay as stored, and upright they are turned as it says. A
// damaged one, or one after the image data, gives none.
TEST(PngDecoder, ReadsTheOrientationOfItsExifChunk) {
    const ByteBuffer plainFile = test::readPicture("png/pngsuite/basn2c08.png");
    const std::vector<std::uint8_t> plain(plainFile.span().begin(), plainFile.span().end());
    const PictureResult stored = decodePng(plain);
    ASSERT_TRUE(stored.ok());
    constexpr std::size_t kAfterHeader = 8 + 8 + 13 + 4;
    const auto withExif = [&](const std::vector<std::uint8_t>& block, bool beforeData) {
        auto file = plain;
        const auto exif = chunkOf("eXIf", block);
        const std::size_t at = beforeData ? kAfterHeader : file.size() - 12;  // before IEND
        file.insert(file.begin() + std::ptrdiff_t(at), exif.begin(), exif.end());
        return file;
    };
    auto pastEnd = test::exifOrientationBlock(8);
    pastEnd[4] = 0xF0;  // the directory offset
    const struct {
        const char* name;
        std::vector<std::uint8_t> file;
        int orientation;
        QImage upright;
    } cases[] = {
        {"8", withExif(test::exifOrientationBlock(8), true), 8,
         test::imageOf(*stored.value()).transformed(QTransform().rotate(270))},
        {"3, big-endian", withExif(test::exifOrientationBlock(3, true), true), 3,
         test::imageOf(*stored.value()).mirrored(true, true)},
        {"directory past the end", withExif(pastEnd, true), 1, test::imageOf(*stored.value())},
        {"after the image data", withExif(test::exifOrientationBlock(8), false), 1,
         test::imageOf(*stored.value())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PictureResult result = decodePicture(c.file);
        ASSERT_TRUE(result.ok()) << result.fault();
        EXPECT_EQ(result.value()->orientation, c.orientation);
        EXPECT_EQ(result.value()->pixels, stored.value()->pixels);
        EXPECT_TRUE(test::matchesReference(uprightPicture(*result.value()), c.upright));
    }
}

TEST(PngDecoder, RefusesWithTheFaultsKind) {
    const ByteBuffer goodFile = test::readPicture("png/pngsuite/basn2c08.png");
    const std::vector<std::uint8_t> good(goodFile.span().begin(), goodFile.span().end());
    constexpr std::size_t kWidthAt = 16, kHeightAt = 20;  // signature 8, length 4, "IHDR" 4
    constexpr std::size_t kAfterHeader = 8 + 8 + 13 + 4;
    auto huge = good;
    putBe32(huge, kWidthAt, 100000);
    auto claimsMore = good;  // 100 megapixels from a few hundred bytes of data
    putBe32(claimsMore, kWidthAt, 10000), putBe32(claimsMore, kHeightAt, 10000);
    // A text chunk after the header claiming almost 2 GB: refused before
    // libpng would allocate it.
    auto bigText = good;
    const auto text = chunk("tEXt", 0x7FFFFFF0u, 20);
    bigText.insert(bigText.begin() + kAfterHeader, text.begin(), text.end());
    auto noData = std::vector<std::uint8_t>(good.begin(), good.begin() + kAfterHeader);
    const auto end = chunk("IEND", 0, 0);
    noData.insert(noData.end(), end.begin(), end.end());
    auto scrambled = good;  // the image data's bytes changed: its CRC fails
    const char kIdat[] = "IDAT";
    const auto idat = std::search(scrambled.begin(), scrambled.end(), kIdat, kIdat + 4);
    ASSERT_NE(idat, scrambled.end());
    for (auto at = idat + 8; at < idat + 40; ++at) *at ^= 0x5A;
    const std::vector<std::uint8_t> signatureOnly(good.begin(), good.begin() + 8);
    // Deep pictures whose rows hold more than 400 MB of samples, with
    // enough image data (13 KB) to pass the density check.
    const auto deep = [&](std::uint32_t width, std::uint32_t height, std::uint8_t depth,
                          std::uint8_t colour) {
        std::vector<std::uint8_t> file(good.begin(), good.begin() + kAfterHeader);
        putBe32(file, kWidthAt, width), putBe32(file, kHeightAt, height);
        file[24] = depth, file[25] = colour;
        const auto data = chunk("IDAT", 13000, 13000);
        file.insert(file.end(), data.begin(), data.end());
        file.insert(file.end(), end.begin(), end.end());
        return file;
    };

    const test::RefusalCase cases[] = {
        {"100000 pixels wide", huge, FaultKind::TooLarge},
        {"10000 x 10000 from a few bytes", claimsMore, FaultKind::Truncated},
        {"text chunk longer than the file", bigText, FaultKind::Truncated},
        {"no image data", noData, FaultKind::Truncated},
        {"image data scrambled", scrambled, FaultKind::Corrupt},
        {"signature only", signatureOnly, FaultKind::Truncated},
        {"16-bit RGBA 10000 x 10000", deep(10000, 10000, 16, 6), FaultKind::TooLarge},
        {"16-bit RGBA 65535 x 1525", deep(65535, 1525, 16, 6), FaultKind::TooLarge},
        {"16-bit RGB 10000 x 10000", deep(10000, 10000, 16, 2), FaultKind::TooLarge},
        // 400 MB of samples is within the bound: the data, zeros, is what fails.
        {"8-bit RGBA 10000 x 10000", deep(10000, 10000, 8, 6), FaultKind::Corrupt},
    };
    test::expectRefusals(cases, "PNG ");
    // The same PNG inside an icon: the icon's decoder uses the same reader.
    const PictureResult icon = decodePicture(iconWith(bigText));
    EXPECT_EQ(icon.fault().kind, FaultKind::Truncated) << icon.fault();
    EXPECT_TRUE(faultText(icon.fault()).starts_with("ICO PNG ")) << icon.fault();
}

// libpng's own hostile files: each is refused or shown soundly; those whose
// chunk claims about 2 GB are refused before libpng reads it.
TEST(PngDecoder, LibpngCrashersAreRefusedSoundly) {
    int huge = 0;
    for (const auto& entry :
         fs::directory_iterator(test::dataPath("pictures/png/libpng-crashers"))) {
        if (entry.path().extension() != ".png") continue;
        const std::string name = entry.path().filename().string();
        const PictureResult result =
            decodePicture(test::readPicture("png/libpng-crashers/" + name).span());
        if (result.ok()) {
            EXPECT_EQ(result.value()->pixels.size(),
                      std::size_t(result.value()->width) * std::size_t(result.value()->height));
        } else {
            EXPECT_FALSE(result.fault().message.empty()) << name;
        }
        if (name.starts_with("huge_") && name != "huge_IDAT.png") {
            EXPECT_EQ(result.fault().kind, FaultKind::Truncated) << name << ": " << result.fault();
            ++huge;
        }
    }
    EXPECT_EQ(huge, 18);
}

}  // namespace
}  // namespace pexor

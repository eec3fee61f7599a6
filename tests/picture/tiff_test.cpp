#include <gtest/gtest.h>

#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include <string>
#include <vector>

#include "picture/decode.h"
#include "picture/orientation.h"
#include "picture/png.h"
#include "picture/rows.h"
#include "picture/tiff.h"
#include "tests/picture/picture_testing.h"
#include "tests/picture/tiff_files.h"

namespace pexor {
namespace {

PictureResult decodeCorpus(const std::string& file, DecodeHint hint = {}) {
    return decodeTiff(test::readPicture("tiff/" + file).span(), hint);
}

Picture pngPicture(const std::string& name) {
    const PictureResult png = decodePng(test::readPicture("png/pngsuite/" + name).span());
    EXPECT_TRUE(png.ok()) << png.fault();
    return png.ok() ? *png.value() : Picture{};
}

// Each TIFF was made from a PngSuite picture; the two decoders must agree
// pixel for pixel. The JPEG one differs from the PNG by 4.1 per channel on
// average in Pillow's decode too.
TEST(TiffDecoder, CorpusMatchesThePngsItWasMadeFrom) {
    const std::pair<const char*, const char*> cases[] = {
        {"rgb8-none.tif", "basn2c08.png"},          {"rgb8-lzw.tif", "basn2c08.png"},
        {"rgb8-deflate.tif", "basn2c08.png"},       {"rgb8-packbits.tif", "basn2c08.png"},
        {"rgb8-lzw-bigendian.tif", "basn2c08.png"}, {"rgb8-tiles16-deflate.tif", "basn2c08.png"},
        {"rgb8-planar-lzw.tif", "basn2c08.png"},    {"rgb8-one-strip.tif", "basn2c08.png"},
        {"rgb8-strips-of-3.tif", "basn2c08.png"},   {"grey8-none.tif", "basn0g08.png"},
        {"grey1-ccitt4.tif", "basn0g01.png"},       {"palette8-lzw.tif", "basn3p08.png"},
    };
    for (const auto& [tiff, png] : cases) {
        SCOPED_TRACE(tiff);
        const PictureResult result =
            decodePicture(test::readPicture(std::string("tiff/") + tiff).span());
        ASSERT_TRUE(result.ok()) << result.fault();
        EXPECT_FALSE(result.value()->hasTransparency);
        EXPECT_TRUE(test::matchesReference(*result.value(), test::imageOf(pngPicture(png)),
                                           {.alpha = true}));
    }
    const PictureResult jpeg = decodeCorpus("rgb8-jpeg.tif");
    ASSERT_TRUE(jpeg.ok()) << jpeg.fault();
    EXPECT_LT(test::meanDifference(*jpeg.value(), test::imageOf(pngPicture("basn2c08.png"))), 4.5);
}

// libtiff hands alpha premultiplied; the picture holds it straight, as the
// PNG does. Going through premultiplied 8 bits loses up to 255 / alpha / 2
// of a colour value, so colours are compared where that is at most one.
TEST(TiffDecoder, KeepsAlphaStraight) {
    const PictureResult result = decodeCorpus("rgba8-unassociated-lzw.tif");
    ASSERT_TRUE(result.ok()) << result.fault();
    EXPECT_TRUE(result.value()->hasTransparency);
    const Picture png = pngPicture("basn6a08.png");
    ASSERT_EQ(result.value()->pixels.size(), png.pixels.size());
    for (std::size_t i = 0; i < png.pixels.size(); ++i) {
        const std::uint32_t got = result.value()->pixels[i], want = png.pixels[i];
        ASSERT_EQ(got >> 24, want >> 24) << i;
        if (want >> 24 < 128) continue;
        for (int shift = 0; shift < 24; shift += 8) {
            EXPECT_LE(std::abs(int(got >> shift & 0xFF) - int(want >> shift & 0xFF)), 1) << i;
        }
    }
}

// Layouts that only the RGBA interface converts, read a row at a time: 16-bit
// grey in one deflate strip (16 bits rounded to 8, as the PNG reader does,
// within one unit), separate planes with alpha, and rows stored bottom-up
// or right to left, which come out flipped into place.
TEST(TiffDecoder, RowsThroughTheRgbaInterfaceLandInPlace) {
    const auto flipped = [](Picture p, bool vertically) {
        for (int y = 0; y < p.height; ++y) {
            auto row = p.pixels.begin() + std::ptrdiff_t(y) * p.width;
            if (!vertically) std::reverse(row, row + p.width);
        }
        if (vertically) {
            for (int y = 0; y < p.height / 2; ++y) {
                std::swap_ranges(p.pixels.begin() + std::ptrdiff_t(y) * p.width,
                                 p.pixels.begin() + std::ptrdiff_t(y + 1) * p.width,
                                 p.pixels.begin() + std::ptrdiff_t(p.height - 1 - y) * p.width);
            }
        }
        return p;
    };
    const Picture palette = pngPicture("basn3p08.png");
    const struct {
        const char* file;
        Picture expected;
        int tolerance;
    } cases[] = {
        {"grey16-deflate.tif", pngPicture("basn0g16.png"), 1},
        {"palette8-bottom-up.tif", flipped(palette, true), 0},
        {"palette8-right-to-left.tif", flipped(palette, false), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const PictureResult result = decodeCorpus(c.file);
        ASSERT_TRUE(result.ok()) << result.fault();
        EXPECT_TRUE(test::matchesReference(*result.value(), test::imageOf(c.expected),
                                           {.tolerance = c.tolerance, .alpha = true}));
        // Reduced, the rows land in the same places.
        const PictureResult reduced = decodeCorpus(c.file, {2, 2});
        ASSERT_TRUE(reduced.ok()) << reduced.fault();
        const auto want = reducePicture(c.expected, 4)->pixels;
        ASSERT_EQ(reduced.value()->pixels.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i) {
            for (int shift = 0; shift < 32; shift += 8) {
                ASSERT_LE(std::abs(int(reduced.value()->pixels[i] >> shift & 0xFF) -
                                   int(want[i] >> shift & 0xFF)),
                          c.tolerance)
                    << i;
            }
        }
    }
    const PictureResult planar = decodeCorpus("rgba8-planar-lzw.tif");
    const PictureResult contiguous = decodeCorpus("rgba8-unassociated-lzw.tif");
    ASSERT_TRUE(planar.ok()) << planar.fault();
    ASSERT_TRUE(contiguous.ok()) << contiguous.fault();
    EXPECT_TRUE(planar.value()->hasTransparency);
    EXPECT_EQ(planar.value()->pixels, contiguous.value()->pixels);
}

// YCbCr with 4:2:0 subsampling, stored uncompressed (64 x 64, and 63 x 47,
// whose last block column and row are partial): read a block of rows at a
// time, it gives what libtiff's whole-picture reader (tiff2rgba) gives, and
// is close to the RGB pixels it was made from (the chroma of each 2 x 2
// block is their average, which blurs this picture's sharp colour steps).
TEST(TiffDecoder, ReadsSubsampledYCbCr) {
    for (const char* name : {"ycbcr420-none", "ycbcr420-none-odd"}) {
        SCOPED_TRACE(name);
        const std::string base = std::string("tiff/") + name;
        const PictureResult result = decodePicture(test::readPicture(base + ".tif").span());
        ASSERT_TRUE(result.ok()) << result.fault();
        EXPECT_TRUE(
            test::matchesReference(*result.value(), test::readReference(base + ".libtiff.png")));
        EXPECT_LT(test::meanDifference(*result.value(), test::readReference(base + ".png")), 6.0);
        const PictureResult reduced = decodeCorpus(std::string(name) + ".tif", {2, 2});
        ASSERT_TRUE(reduced.ok()) << reduced.fault();
        const int factor = reductionFactor(result.value()->width, result.value()->height, {2, 2});
        EXPECT_EQ(reduced.value()->pixels, reducePicture(*result.value(), factor)->pixels);
    }
}

// The picture a TIFF of `stored` rows with this Orientation tag shows
// upright, by Qt's transforms.
QImage uprightByQt(const QImage& stored, int orientation) {
    const QTransform quarter = QTransform().rotate(90);
    switch (orientation) {
        case 2:
            return stored.mirrored(true, false);
        case 3:
            return stored.mirrored(true, true);
        case 4:
            return stored.mirrored(false, true);
        case 5:
            return stored.transformed(quarter).mirrored(true, false);
        case 6:
            return stored.transformed(quarter);
        case 7:
            return stored.transformed(quarter).mirrored(false, true);
        case 8:
            return stored.transformed(QTransform().rotate(270));
        default:
            return stored;
    }
}

// Rows come flipped as libtiff's RGBA interface flips them (the window shows
// them so);
// the picture's orientation is the turn that the flips leave, so that
// uprightPicture gives what the tag says, for all eight values.
TEST(TiffDecoder, OrientationLeftAfterTheFlipsStandsThePictureUpright) {
    test::TiffPicture file{3, 2};
    QImage stored(3, 2, QImage::Format_ARGB32);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            const std::uint8_t rgb[] = {std::uint8_t(40 + 80 * x), std::uint8_t(90 * y),
                                        std::uint8_t(10 * (x + 3 * y))};
            file.data.insert(file.data.end(), rgb, rgb + 3);
            stored.setPixel(x, y, qRgb(rgb[0], rgb[1], rgb[2]));
        }
    }
    for (std::uint16_t orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE(orientation);
        file.orientation = orientation;
        const PictureResult result = decodePicture(test::writeTiff(file));
        ASSERT_TRUE(result.ok()) << result.fault();
        // Only the flips' own kin stay flipped as stored: 1 to 4 need no more.
        EXPECT_EQ(result.value()->orientation == 1, orientation <= 4);
        EXPECT_TRUE(test::matchesReference(uprightPicture(*result.value()),
                                           uprightByQt(stored, orientation), {.alpha = true}));
    }
}

// RGBA with soft alpha: 16 x 16, every alpha value a different one, and
// 40 x 24 in tiles of 16, which end part-way across and down. With
// unassociated alpha the picture holds exactly the stored samples, from
// strips or tiles, in one plane or separate ones, and flipped into place by
// the Orientation tag; associated alpha is divided out, to within its
// rounding.
TEST(TiffDecoder, ReadsStraightAlphaAsStored) {
    // Straight 0xAARRGGBB pixels, rows top-down.
    const auto straightPixels = [](int width, int height) {
        std::vector<std::uint32_t> pixels;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const std::uint32_t r = (16 * x + 7) & 0xFF, g = (255 - 15 * y) & 0xFF,
                                    b = (x * y * 7) & 0xFF, a = std::uint32_t(y * width + x) & 0xFF;
                pixels.push_back(a << 24 | r << 16 | g << 8 | b);
            }
        }
        return pixels;
    };
    // The samples R, G, B, A of each pixel, the colours premultiplied or not.
    const auto samples = [](const std::vector<std::uint32_t>& pixels, bool premultiplied) {
        std::vector<std::uint8_t> data;
        for (const std::uint32_t p : pixels) {
            const std::uint32_t a = p >> 24;
            for (const int shift : {16, 8, 0}) {
                const std::uint32_t c = p >> shift & 0xFF;
                data.push_back(std::uint8_t(premultiplied ? (c * a + 127) / 255 : c));
            }
            data.push_back(std::uint8_t(a));
        }
        return data;
    };
    const auto straightTiff = [&](int width, int height, int tileSide, bool separatePlanes,
                                  std::uint16_t orientation) {
        test::TiffPicture file{width, height, 4, EXTRASAMPLE_UNASSALPHA, orientation};
        file.rowsPerStrip = 5;
        file.tileSide = tileSide;
        file.separatePlanes = separatePlanes;
        const auto pixels = straightPixels(width, height);
        // Turned half round, the stored rows are the picture's last first.
        file.data = samples(orientation == ORIENTATION_BOTRIGHT
                                ? std::vector<std::uint32_t>(pixels.rbegin(), pixels.rend())
                                : pixels,
                            false);
        return test::writeTiff(file);
    };
    const struct {
        const char* name;
        std::vector<std::uint8_t> file;
        int width, height;
    } exact[] = {
        {"strips", straightTiff(16, 16, 0, false, ORIENTATION_TOPLEFT), 16, 16},
        {"strips of separate planes", straightTiff(16, 16, 0, true, ORIENTATION_TOPLEFT), 16, 16},
        {"strips turned half round", straightTiff(16, 16, 0, false, ORIENTATION_BOTRIGHT), 16, 16},
        {"tiles", straightTiff(40, 24, 16, false, ORIENTATION_TOPLEFT), 40, 24},
        {"tiles of separate planes", straightTiff(40, 24, 16, true, ORIENTATION_TOPLEFT), 40, 24},
        {"tiles turned half round", straightTiff(40, 24, 16, false, ORIENTATION_BOTRIGHT), 40, 24},
    };
    for (const auto& c : exact) {
        SCOPED_TRACE(c.name);
        const PictureResult result = decodePicture(c.file);
        ASSERT_TRUE(result.ok()) << result.fault();
        EXPECT_TRUE(result.value()->hasTransparency);
        EXPECT_EQ(result.value()->width, c.width);
        EXPECT_EQ(result.value()->pixels, straightPixels(c.width, c.height));
    }

    const auto straight = straightPixels(16, 16);
    test::TiffPicture associated{16, 16, 4, EXTRASAMPLE_ASSOCALPHA};
    associated.data = samples(straight, true);
    const PictureResult result = decodePicture(test::writeTiff(associated));
    ASSERT_TRUE(result.ok()) << result.fault();
    for (std::size_t i = 0; i < straight.size(); ++i) {
        const std::uint32_t got = result.value()->pixels[i], want = straight[i];
        const int a = int(want >> 24);
        ASSERT_EQ(int(got >> 24), a) << i;
        if (a == 0) continue;
        for (const int shift : {16, 8, 0}) {
            EXPECT_LE(std::abs(int(got >> shift & 0xFF) - int(want >> shift & 0xFF)),
                      255 / a / 2 + 1)
                << i;
        }
    }
}

// A BigTIFF (64-bit offsets, magic 43) is recognised by its first bytes
// and read through libtiff as the classic file of the same picture is, in
// strips or in tiles, one plane or separate ones.
TEST(TiffDecoder, ReadsBigTiff) {
    struct Case {
        const char* name;
        int tileSide;
        bool separatePlanes;
    };
    const Case cases[] = {{"strips", 0, false}, {"tiles", 16, false}, {"separate planes", 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TiffPicture file{40, 24};
        file.tileSide = c.tileSide;
        file.separatePlanes = c.separatePlanes;
        for (int i = 0; i < 40 * 24 * 3; ++i) file.data.push_back(std::uint8_t(i * 13));
        const auto classic = test::writeTiff(file);
        file.bigTiff = true;
        const auto big = test::writeTiff(file);
        ASSERT_EQ(big[2] | big[3], 43);
        EXPECT_EQ(sniffPicture(big), PictureFormat::Tiff);
        const PictureResult got = decodePicture(big);
        const PictureResult want = decodePicture(classic);
        ASSERT_TRUE(got.ok()) << got.fault();
        ASSERT_TRUE(want.ok()) << want.fault();
        EXPECT_EQ(got.value()->width, 40);
        EXPECT_EQ(got.value()->pixels, want.value()->pixels);
    }
}

std::vector<std::uint8_t> floatsOf(std::initializer_list<float> values) {
    std::vector<std::uint8_t> bytes(values.size() * 4);
    std::memcpy(bytes.data(), values.begin(), bytes.size());
    return bytes;
}

std::vector<std::uint8_t> wordsOf(std::initializer_list<std::uint32_t> values) {
    std::vector<std::uint8_t> bytes(values.size() * 4);
    std::memcpy(bytes.data(), values.begin(), bytes.size());
    return bytes;
}

std::vector<std::uint8_t> doublesOf(std::initializer_list<double> values) {
    std::vector<std::uint8_t> bytes(values.size() * 8);
    std::memcpy(bytes.data(), values.begin(), bytes.size());
    return bytes;
}

std::vector<std::uint8_t> halvesOf(std::initializer_list<std::uint16_t> values) {
    std::vector<std::uint8_t> bytes(values.size() * 2);
    std::memcpy(bytes.data(), values.begin(), bytes.size());
    return bytes;
}

// Kinds libtiff's RGBA interface does not convert, read a scanline at a
// time: 12-bit and 32-bit integer samples scaled from their whole range,
// 16-, 32- and 64-bit floats from 0..1 (clamped, NaN black), 16-bit palettes through
// their 16-bit colour map; through the entry point, as the window reads
// them. Each file is written by libtiff, a row of three pixels (or one).
TEST(TiffDecoder, ReadsSamplesTheRgbaInterfaceDoesNot) {
    using test::TiffSamples;
    std::vector<std::uint16_t> colourMap(3 * 65536);
    for (std::size_t i = 0; i < 65536; ++i) {
        colourMap[i] = std::uint16_t(i);                  // red
        colourMap[65536 + i] = std::uint16_t(65535 - i);  // green
        colourMap[2 * 65536 + i] = 0x1234;                // blue
    }
    const auto grey = [](std::uint32_t v) { return 0xFF000000u | v * 0x010101u; };
    struct Case {
        const char* name;
        TiffSamples file;
        std::vector<std::uint32_t> pixels;
    };
    const Case cases[] = {
        {"12-bit grey",
         {3,
          1,
          12,
          1,
          SAMPLEFORMAT_UINT,
          PHOTOMETRIC_MINISBLACK,
          COMPRESSION_NONE,
          {0x00, 0x0F, 0xFF, 0x80, 0x00}},
         {grey(0), grey(255), grey(128)}},
        {"12-bit grey, 0 white",
         {3,
          1,
          12,
          1,
          SAMPLEFORMAT_UINT,
          PHOTOMETRIC_MINISWHITE,
          COMPRESSION_NONE,
          {0x00, 0x0F, 0xFF, 0x80, 0x00}},
         {grey(255), grey(0), grey(127)}},
        {"12-bit RGB",
         {1,
          1,
          12,
          3,
          SAMPLEFORMAT_UINT,
          PHOTOMETRIC_RGB,
          COMPRESSION_NONE,
          {0xFF, 0xF0, 0x00, 0x80, 0x00}},
         {0xFFFF0080u}},
        {"32-bit integer grey",
         {3, 1, 32, 1, SAMPLEFORMAT_UINT, PHOTOMETRIC_MINISBLACK, COMPRESSION_NONE,
          wordsOf({0, 0xFFFFFFFFu, 0x80000000u})},
         {grey(0), grey(255), grey(128)}},
        {"32-bit signed integer grey",
         {4, 1, 32, 1, SAMPLEFORMAT_INT, PHOTOMETRIC_MINISBLACK, COMPRESSION_NONE,
          wordsOf({0x80000000u, 0, 0x7FFFFFFFu, 0x40000000u})},
         {grey(0), grey(0), grey(255), grey(128)}},
        {"32-bit integer grey, deflated",
         {3, 1, 32, 1, SAMPLEFORMAT_UINT, PHOTOMETRIC_MINISBLACK, COMPRESSION_ADOBE_DEFLATE,
          wordsOf({0, 0xFFFFFFFFu, 0x80000000u})},
         {grey(0), grey(255), grey(128)}},
        {"float grey",
         {4, 1, 32, 1, SAMPLEFORMAT_IEEEFP, PHOTOMETRIC_MINISBLACK, COMPRESSION_NONE,
          floatsOf({-1.0f, 0.5f, 2.0f, std::nanf("")})},
         {grey(0), grey(128), grey(255), grey(0)}},
        {"float RGB",
         {1, 1, 32, 3, SAMPLEFORMAT_IEEEFP, PHOTOMETRIC_RGB, COMPRESSION_NONE,
          floatsOf({1.0f, 0.25f, 0.0f})},
         {0xFFFF4000u}},
        // IEEE halves: 0, 0.5, 1, a subnormal (next to 0), infinity, NaN.
        {"half-float grey",
         {6, 1, 16, 1, SAMPLEFORMAT_IEEEFP, PHOTOMETRIC_MINISBLACK, COMPRESSION_NONE,
          halvesOf({0x0000, 0x3800, 0x3C00, 0x0001, 0x7C00, 0x7E00})},
         {grey(0), grey(128), grey(255), grey(0), grey(255), grey(0)}},
        {"double grey",
         {3, 1, 64, 1, SAMPLEFORMAT_IEEEFP, PHOTOMETRIC_MINISBLACK, COMPRESSION_NONE,
          doublesOf({0.25, 1.5, -0.5})},
         {grey(64), grey(255), grey(0)}},
        {"16-bit palette",
         {3, 1, 16, 1, SAMPLEFORMAT_UINT, PHOTOMETRIC_PALETTE, COMPRESSION_NONE,
          halvesOf({0, 1000, 65535}), colourMap},
         {0xFF00FF12u, 0xFF03FC12u, 0xFFFF0012u}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PictureResult result = decodePicture(test::writeTiffSamples(c.file));
        ASSERT_TRUE(result.ok()) << result.fault();
        EXPECT_EQ(result.value()->pixels, c.pixels);
        EXPECT_FALSE(result.value()->damage.has_value());
    }
}

// Deep samples in tiles: a 20 x 18 float picture in tiles of 16, so that
// the last column and row of tiles are cut by the picture's edge, read
// as the same picture in one strip.
TEST(TiffDecoder, ReadsDeepSamplesInTiles) {
    std::vector<float> values;
    for (int y = 0; y < 18; ++y) {
        for (int x = 0; x < 20; ++x) values.push_back(float(y * 20 + x) / 359.0f);
    }
    std::vector<std::uint8_t> rows(values.size() * 4);
    std::memcpy(rows.data(), values.data(), rows.size());
    test::TiffSamples file{
        20,  18, 32, 1, SAMPLEFORMAT_IEEEFP, PHOTOMETRIC_MINISBLACK, COMPRESSION_ADOBE_DEFLATE,
        rows};
    const PictureResult strip = decodePicture(test::writeTiffSamples(file));
    file.tileSide = 16;
    const PictureResult tiled = decodePicture(test::writeTiffSamples(file));
    ASSERT_TRUE(strip.ok()) << strip.fault();
    ASSERT_TRUE(tiled.ok()) << tiled.fault();
    EXPECT_EQ(tiled.value()->width, 20);
    EXPECT_EQ(tiled.value()->height, 18);
    EXPECT_EQ(tiled.value()->pixels, strip.value()->pixels);
    EXPECT_EQ(tiled.value()->pixels.back(), 0xFFFFFFFFu);
    EXPECT_FALSE(tiled.value()->damage.has_value());
}

// The value of the first directory's Compression tag set to `compression`
// in a little-endian classic TIFF.
std::vector<std::uint8_t> withCompressionTag(std::vector<std::uint8_t> file,
                                             std::uint16_t compression) {
    const std::size_t directory =
        std::size_t(file[4] | file[5] << 8 | file[6] << 16 | file[7] << 24);
    const std::size_t count = std::size_t(file[directory] | file[directory + 1] << 8);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t entry = directory + 2 + 12 * i;
        if ((file[entry] | file[entry + 1] << 8) == TIFFTAG_COMPRESSION) {
            file[entry + 8] = std::uint8_t(compression);
            file[entry + 9] = std::uint8_t(compression >> 8);
        }
    }
    return file;
}

// JPEG-compressed samples of other than 8 bits (libtiff won't write them:
// a 16-bit CMYK file's Compression tag is set to JPEG afterwards) are
// refused by name, as the JPEG library can't decode them.
TEST(TiffDecoder, RefusesDeepJpegCompressedSamplesByName) {
    test::TiffSamples cmyk{2,
                           1,
                           16,
                           4,
                           SAMPLEFORMAT_UINT,
                           PHOTOMETRIC_SEPARATED,
                           COMPRESSION_NONE,
                           std::vector<std::uint8_t>(16, 0x40)};
    test::TiffSamples grey{2,
                           1,
                           12,
                           1,
                           SAMPLEFORMAT_UINT,
                           PHOTOMETRIC_MINISBLACK,
                           COMPRESSION_NONE,
                           std::vector<std::uint8_t>(3, 0x40)};
    const std::pair<std::vector<std::uint8_t>, const char*> cases[] = {
        {withCompressionTag(test::writeTiffSamples(cmyk), COMPRESSION_JPEG),
         "16-bit CMYK JPEG-compressed TIFF is not read"},
        {withCompressionTag(test::writeTiffSamples(grey), COMPRESSION_JPEG),
         "12-bit grey JPEG-compressed TIFF is not read"},
    };
    for (const auto& [file, message] : cases) {
        const PictureResult result = decodePicture(file);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.fault().kind, FaultKind::Unsupported) << result.fault();
        EXPECT_EQ(result.fault().message, message);
    }
}

// Strips and tiles reach the row reducer in order: with a 2 x 2 hint a
// 32 x 32 picture is averaged by 4 x 4 blocks, as the whole picture would be.
TEST(TiffDecoder, ShrinksStripsAndTilesRowByRow) {
    const Picture full = pngPicture("basn2c08.png");
    const auto expected = reducePicture(full, 4)->pixels;
    for (const char* file : {"rgb8-strips-of-3.tif", "rgb8-tiles16-deflate.tif"}) {
        const PictureResult reduced = decodeCorpus(file, {2, 2});
        ASSERT_TRUE(reduced.ok()) << file << ": " << reduced.fault();
        EXPECT_EQ(reduced.value()->fullWidth, 32) << file;
        EXPECT_EQ(reduced.value()->pixels, expected) << file;
    }
}

// Sets a SHORT or LONG entry of the first directory of a little-endian TIFF.
void setTag(std::vector<std::uint8_t>& file, std::uint16_t tag, std::uint32_t value) {
    const auto le = [&](std::size_t at, int bytes) {
        std::uint32_t v = 0;
        for (int i = bytes - 1; i >= 0; --i) v = v << 8 | file.at(at + std::size_t(i));
        return v;
    };
    const std::size_t directory = le(4, 4);
    const std::size_t entries = le(directory, 2);
    for (std::size_t i = 0; i < entries; ++i) {
        const std::size_t at = directory + 2 + 12 * i;
        if (le(at, 2) != tag) continue;
        const int bytes = le(at + 2, 2) == 3 ? 2 : 4;  // type 3: SHORT
        for (int b = 0; b < bytes; ++b)
            file.at(at + 8 + std::size_t(b)) = std::uint8_t(value >> (8 * b));
        return;
    }
    ADD_FAILURE() << "no tag " << tag;
}

// Sets every value of a SHORT or LONG array entry.
void setTagValues(std::vector<std::uint8_t>& file, std::uint16_t tag, std::uint32_t value) {
    const auto le = [&](std::size_t at, int bytes) {
        std::uint32_t v = 0;
        for (int i = bytes - 1; i >= 0; --i) v = v << 8 | file.at(at + std::size_t(i));
        return v;
    };
    const std::size_t directory = le(4, 4);
    for (std::size_t i = 0; i < le(directory, 2); ++i) {
        const std::size_t at = directory + 2 + 12 * i;
        if (le(at, 2) != tag) continue;
        const int bytes = le(at + 2, 2) == 3 ? 2 : 4;
        const std::size_t count = le(at + 4, 4);
        const std::size_t values = count * std::size_t(bytes) > 4 ? le(at + 8, 4) : at + 8;
        for (std::size_t v = 0; v < count; ++v) {
            for (int b = 0; b < bytes; ++b) {
                file.at(values + v * std::size_t(bytes) + std::size_t(b)) =
                    std::uint8_t(value >> (8 * b));
            }
        }
        return;
    }
    ADD_FAILURE() << "no tag " << tag;
}

TEST(TiffDecoder, RefusesWithTheFaultsKind) {
    const ByteBuffer goodFile = test::readPicture("tiff/rgb8-none.tif");
    const std::vector<std::uint8_t> good(goodFile.span().begin(), goodFile.span().end());
    auto huge = good;
    setTag(huge, 256, 100000);  // ImageWidth
    auto claimsMore = good;     // 10000 x 10000 uncompressed from 3 KB of strips
    setTag(claimsMore, 256, 10000), setTag(claimsMore, 257, 10000), setTag(claimsMore, 278, 10000);
    auto strange = good;
    setTag(strange, 262, 32803);  // PhotometricInterpretation: colour filter array
    auto noDirectory = good;
    noDirectory.resize(8);
    // Every tile names the same byte, in a codec without a ratio bound
    // (LZMA): four decoder set-ups from one byte of data.
    const ByteBuffer tilesFile = test::readPicture("tiff/rgb8-tiles16-deflate.tif");
    std::vector<std::uint8_t> sharedTiles(tilesFile.span().begin(), tilesFile.span().end());
    setTag(sharedTiles, 259, 34925);
    setTagValues(sharedTiles, 324, 8);
    setTagValues(sharedTiles, 325, 1);
    const ByteBuffer lzwFile = test::readPicture("tiff/rgb8-lzw.tif");
    const std::vector<std::uint8_t> lzw(lzwFile.span().begin(), lzwFile.span().end());
    const std::vector<std::uint8_t> lzwCut(lzw.begin(), lzw.begin() + 200);

    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
        FaultKind kind;
    };
    const Case cases[] = {
        {"100000 pixels wide", huge, FaultKind::TooLarge},
        {"10000 x 10000 from 3 KB", claimsMore, FaultKind::Truncated},
        {"colour filter array", strange, FaultKind::Unsupported},
        {"header only", noDirectory, FaultKind::Truncated},
        {"cut before its directory", lzwCut, FaultKind::Truncated},
        {"tiles sharing one tile's data", sharedTiles, FaultKind::Corrupt},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        const PictureResult result = decodePicture(c.file);
        const std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(result.ok()) << c.name;
        EXPECT_EQ(result.fault().kind, c.kind) << c.name << ": " << result.fault();
        EXPECT_TRUE(faultText(result.fault()).starts_with("TIFF ")) << result.fault();
        EXPECT_EQ(printed, "") << c.name << ": libtiff's messages stay in the fault";
    }
}

}  // namespace
}  // namespace pexor

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/picture/decode.h"
#include "runtime/picture/png.h"
#include "runtime/picture/rows.h"
#include "runtime/picture/tiff.h"
#include "tests/runtime/picture/picture_testing.h"

namespace pexor {
namespace {

PictureResult decodeCorpus(const std::string& file, DecodeHint hint = {}) {
    return decodeTiff(test::readPicture("tiff/" + file).span(), hint);
}

Picture pngPicture(const std::string& name) {
    const PictureResult png = decodePng(test::readPicture("png/pngsuite/" + name).span());
    EXPECT_TRUE(png.ok()) << png.fault;
    return png.ok() ? *png.picture : Picture{};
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
        ASSERT_TRUE(result.ok()) << result.fault;
        EXPECT_FALSE(result.picture->hasTransparency);
        EXPECT_TRUE(test::matchesReference(*result.picture, test::imageOf(pngPicture(png)),
                                           {.alpha = true}));
    }
    const PictureResult jpeg = decodeCorpus("rgb8-jpeg.tif");
    ASSERT_TRUE(jpeg.ok()) << jpeg.fault;
    EXPECT_LT(test::meanDifference(*jpeg.picture, test::imageOf(pngPicture("basn2c08.png"))), 4.5);
}

// libtiff hands alpha premultiplied; the picture holds it straight, as the
// PNG does. Going through premultiplied 8 bits loses up to 255 / alpha / 2
// of a colour value, so colours are compared where that is at most one.
TEST(TiffDecoder, KeepsAlphaStraight) {
    const PictureResult result = decodeCorpus("rgba8-unassociated-lzw.tif");
    ASSERT_TRUE(result.ok()) << result.fault;
    EXPECT_TRUE(result.picture->hasTransparency);
    const Picture png = pngPicture("basn6a08.png");
    ASSERT_EQ(result.picture->pixels.size(), png.pixels.size());
    for (std::size_t i = 0; i < png.pixels.size(); ++i) {
        const std::uint32_t got = result.picture->pixels[i], want = png.pixels[i];
        ASSERT_EQ(got >> 24, want >> 24) << i;
        if (want >> 24 < 128) continue;
        for (int shift = 0; shift < 24; shift += 8) {
            EXPECT_LE(std::abs(int(got >> shift & 0xFF) - int(want >> shift & 0xFF)), 1) << i;
        }
    }
}

// Strips and tiles reach the row reducer in order: with a 2 x 2 hint a
// 32 x 32 picture is averaged by 4 x 4 blocks, as the whole picture would be.
TEST(TiffDecoder, ShrinksStripsAndTilesRowByRow) {
    const Picture full = pngPicture("basn2c08.png");
    const auto expected = reducePicture(full, 4)->pixels;
    for (const char* file : {"rgb8-strips-of-3.tif", "rgb8-tiles16-deflate.tif"}) {
        const PictureResult reduced = decodeCorpus(file, {2, 2});
        ASSERT_TRUE(reduced.ok()) << file << ": " << reduced.fault;
        EXPECT_EQ(reduced.picture->fullWidth, 32) << file;
        EXPECT_EQ(reduced.picture->pixels, expected) << file;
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
    const ByteBuffer lzwFile = test::readPicture("tiff/rgb8-lzw.tif");
    const std::vector<std::uint8_t> lzw(lzwFile.span().begin(), lzwFile.span().end());
    const std::vector<std::uint8_t> lzwCut(lzw.begin(), lzw.begin() + 200);

    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
        PictureFault kind;
    };
    const Case cases[] = {
        {"100000 pixels wide", huge, PictureFault::TooLarge},
        {"10000 x 10000 from 3 KB", claimsMore, PictureFault::Truncated},
        {"colour filter array", strange, PictureFault::Unsupported},
        {"header only", noDirectory, PictureFault::Truncated},
        {"cut before its directory", lzwCut, PictureFault::Truncated},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        const PictureResult result = decodePicture(c.file);
        const std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(result.ok()) << c.name;
        EXPECT_EQ(result.fault.kind, c.kind) << c.name << ": " << result.fault;
        EXPECT_TRUE(result.fault.message.starts_with("TIFF ")) << result.fault;
        EXPECT_EQ(printed, "") << c.name << ": libtiff's messages stay in the fault";
    }
}

}  // namespace
}  // namespace pexor

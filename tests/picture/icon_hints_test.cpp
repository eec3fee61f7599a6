// The two hint flags pexor-ico sets and the window never does: a picture
// drawn whole inside a square with its aspect kept, and transparency kept
// where the window shows the picture opaque.
#include <gtest/gtest.h>

#include "picture/decode.h"
#include "picture/reduce.h"
#include "tests/picture/jpeg_files.h"
#include "tests/support/test_data.h"

namespace pexor {
namespace {

DecodeHint aspectKept(int side) {
    DecodeHint hint{side, side};
    hint.keepAspect = true;
    return hint;
}

// Kept aspect: the longer side is the one drawn at the bound, so it alone
// must keep four source pixels per drawn pixel.
TEST(IconHints, KeptAspectReducesByTheLongerSide) {
    const struct {
        std::int64_t width, height;
        DecodeHint hint;
        int factor;
    } cases[] = {
        {6000, 4000, aspectKept(256), 5},  // 6000 / 1024; 4000 alone would give 3
        {4000, 6000, aspectKept(256), 5},  // the same standing up
        {6000, 4000, DecodeHint{256, 256}, 3}, {4000, 3000, aspectKept(256), 3},  // 4000 / 1024
        {1000, 100, aspectKept(16), 15},                                          // 1000 / 64
        {1000, 100, DecodeHint{16, 16}, 1},  // stretched onto the square: 100 / 64
        {300, 300, aspectKept(256), 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(reductionFactor(c.width, c.height, c.hint), c.factor)
            << c.width << "x" << c.height << " for " << c.hint.maxWidth
            << (c.hint.keepAspect ? " kept" : "");
}

// JPEG's DCT scaling goes by the longer side too: a 6000 x 4000 photo for a
// 256 icon is decoded at 1/4 (1500 x 1000) rather than 1/2.
TEST(IconHints, KeptAspectLetsJpegDecodeSmaller) {
    const std::vector<std::uint8_t> jpeg = test::encodeFlatJpeg(6000, 4000, false, false);
    const PictureResult kept = decodePicture(jpeg, aspectKept(256));
    ASSERT_TRUE(kept.ok()) << kept.fault();
    EXPECT_EQ(kept.value()->width, 1500);
    EXPECT_EQ(kept.value()->height, 1000);
    const PictureResult square = decodePicture(jpeg, DecodeHint{256, 256});
    ASSERT_TRUE(square.ok()) << square.fault();
    EXPECT_EQ(square.value()->width, 2250);  // 3/8: the 4000 rows must keep 1024
    EXPECT_EQ(square.value()->height, 1500);
}

struct AlphaCount {
    int clear = 0, partial = 0, opaque = 0;
};
AlphaCount countAlpha(const Picture& p) {
    AlphaCount n;
    for (std::uint32_t px : p.pixels) {
        const std::uint32_t a = px >> 24;
        (a == 0 ? n.clear : a == 255 ? n.opaque : n.partial)++;
    }
    return n;
}

// Kept alpha: a GIF's transparent colour and a 32-bit BMP's fourth bytes
// become alpha; without the flag, or where the file has none, the picture
// stays opaque. Each with a reducing hint too, since the window's pictures
// come through reducers that such pictures skip.
TEST(IconHints, KeptAlphaComesFromGifAndBmpOnlyWhenAsked) {
    const struct {
        const char* file;
        bool hasAlpha;  // with the flag
    } cases[] = {
        {"gif/pygif/transparent.gif", true},    {"gif/pillow/transparent.gif", true},
        {"gif/pillow/hopper.gif", false},        // no transparent colour
        {"bmpsuite/q/rgba32-1.bmp", true},       // alpha in the fourth bytes
        {"bmpsuite/q/rgba32abf.bmp", false},     // its colour masks use the fourth byte
        {"bmpsuite/g/rgb32.bmp", false},         // fourth bytes all zero
        {"bmpsuite/q/rgba32-81284.bmp", false},  // colour masks use the fourth byte
        {"bmpsuite/g/rgb24.bmp", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const ByteBuffer bytes = test::readData(std::string("pictures/") + c.file);
        for (const int bound : {0, 2}) {
            DecodeHint asked{bound, bound};
            asked.keepAlpha = true;
            const PictureResult with = decodePicture(bytes.span(), asked);
            const PictureResult without = decodePicture(bytes.span(), DecodeHint{bound, bound});
            ASSERT_TRUE(with.ok()) << with.fault();
            ASSERT_TRUE(without.ok()) << without.fault();
            const AlphaCount w = countAlpha(*with.value());
            EXPECT_EQ(countAlpha(*without.value()).opaque, int(without.value()->pixels.size()));
            if (c.hasAlpha) {
                EXPECT_GT(w.clear + w.partial, 0) << bound;
                EXPECT_GT(w.opaque, 0) << bound;
                EXPECT_TRUE(with.value()->hasTransparency);
            } else {
                EXPECT_EQ(w.opaque, int(with.value()->pixels.size())) << bound;
                // The same pixels as the window's, shrunk the same way.
                EXPECT_EQ(with.value()->pixels, without.value()->pixels) << bound;
            }
        }
    }
}

}  // namespace
}  // namespace pexor

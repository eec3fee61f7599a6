// pexor-ico decodes a large picture at the scale its sizes need: a
// progressive JPEG from its lowest frequencies, a BMP shrunk as its rows
// are read from the file. The icons match those of the picture read and
// decoded whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/batch.h"
#include "icon/modern_icon.h"
#include "picture/decode.h"
#include "scale/square_scale.h"
#include "tests/picture/jpeg_files.h"
#include "tests/support/fixtures.h"

namespace pexor::cli {
namespace {

struct Difference {
    double mean = 0;  // per channel, alpha included
    int most = 0;
};

Difference differenceOf(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    Difference d;
    if (a.size() != b.size() || a.empty()) return {1e9, 255};
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        for (int shift = 0; shift < 32; shift += 8) {
            const int diff = std::abs(int((a[i] >> shift) & 0xFF) - int((b[i] >> shift) & 0xFF));
            sum += std::uint64_t(diff);
            d.most = std::max(d.most, diff);
        }
    }
    d.mean = double(sum) / double(a.size() * 4);
    return d;
}

// A progressive photo drawn at 128 and 32 is decoded at 2/8, from its DC
// and lowest AC scans with the others skipped; its icons are those of the
// same coefficients in a baseline file decoded at full size, within a
// level on average. (At 4:2:0, libjpeg gives each 8 x 8 block of chroma at
// 2/8 from more than the kept coefficients, which moves the colour a little
// more in places.)
TEST(ScaledDecode, ProgressiveJpegAtScaleGivesTheIconOfTheWholePicture) {
    const std::vector<int> sides{128, 32};
    const auto baseline = test::encodePhotoJpeg(2048, 1536, 3, 2, 2);
    const auto progressive = test::transcodeJpeg(baseline, test::JpegLayout::Progressive);
    const PictureResult whole = decodePicture(baseline);
    const PictureResult scaled = decodePicture(progressive, modernDecodeHint(sides));
    ASSERT_TRUE(whole.ok()) << whole.fault();
    ASSERT_TRUE(scaled.ok()) << scaled.fault();
    EXPECT_EQ(scaled.value()->width, 512);  // 2/8: 128 x 4 pixels across
    EXPECT_FALSE(scaled.value()->damage.has_value());
    const auto expected = squareImages(*whole.value(), sides);
    const auto got = squareImages(*scaled.value(), sides);
    ASSERT_EQ(got.size(), 2u);
    ASSERT_EQ(expected.size(), 2u);
    for (std::size_t i = 0; i < sides.size(); ++i) {
        SCOPED_TRACE(sides[i]);
        const Difference d = differenceOf(got[i], expected[i]);
        EXPECT_LT(d.mean, 1.0);
        EXPECT_LE(d.most, 12);
    }
}

// A BMP large enough to be shrunk while it is read makes, through the
// file, exactly the icon of its bytes decoded whole; cut short, it is
// refused as the whole file would be.
TEST(ScaledDecode, BmpReadRowByRowGivesTheIconOfTheWholeFile) {
    const ByteBuffer bmp = test::makeBmp24(2100, 1100, test::patternPixel);
    Options options;
    options.sides.assign(kModernSides.begin(), kModernSides.end());
    const std::string path = test::writeTempFile("streamed-2100x1100.bmp", bmp);
    const Result<Made> made = makeIcon(path, options);
    ASSERT_TRUE(made.ok()) << made.fault().message;
    const PictureResult whole = decodePicture(bmp.span(), modernDecodeHint(options.sides));
    ASSERT_TRUE(whole.ok()) << whole.fault();
    EXPECT_EQ(whole.value()->width, 1050);  // shrunk by 2
    const Result<Made> fromWhole = iconOfPicture(whole.value(), options);
    ASSERT_TRUE(fromWhole.ok()) << fromWhole.fault().message;
    EXPECT_EQ(made->files.at(0).bytes, fromWhole->files.at(0).bytes);

    const std::string cut = test::writeTempFile("cut-2100x1100.bmp", bmp.first(bmp.size() - 100));
    EXPECT_EQ(makeIcon(cut, options).fault().message, "Truncated: BMP pixel data cut short");
}

}  // namespace
}  // namespace pexor::cli

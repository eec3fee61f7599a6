/*
 * Checks the AVIF decoder against files that libavif encodes in the test itself. `encodeAvif`
 * builds each file, `gradient` supplies pixels, and `expectSamePixels` compares them. The tests
 * cover five cases: an exact round trip with and without alpha, a sequence that yields its first
 * frame, a size hint that shrinks the decoded picture, `irot`/`imir` properties reported as an
 * EXIF orientation, and cut files refused as `Truncated`. Pixels are 32-bit 0xAARRGGBB values
 * throughout.
 */
#include <gtest/gtest.h>

#include <avif/avif.h>

#include <cstdint>
#include <string>
#include <vector>

#include "picture/avif.h"
#include "picture/decode.h"

namespace pexor {
namespace {

using Pixels = std::vector<std::uint32_t>;
using Bytes = std::vector<std::uint8_t>;

// Pictures encoded by libavif's own encoder (AV1 through libaom or rav1e,
// as Debian builds it): lossless, with the identity matrix and 4:4:4, so
// that every pixel must come back as it went in; each picture one frame of
// a sequence.
Bytes encodeAvif(const std::vector<Pixels>& frames, int width, int height, int turns = -1,
                 int mirror = -1) {
    avifEncoder* encoder = avifEncoderCreate();
    // Speed is set to the fastest. The exactness the tests rely on comes from the lossless
    // quantizers set for colour and for alpha.
    encoder->speed = AVIF_SPEED_FASTEST;
    encoder->minQuantizer = encoder->maxQuantizer = AVIF_QUANTIZER_LOSSLESS;
    encoder->minQuantizerAlpha = encoder->maxQuantizerAlpha = AVIF_QUANTIZER_LOSSLESS;
    // Once a step fails, `&&` skips every later libavif call. The function then returns empty
    // bytes, which each test checks before decoding.
    bool ok = true;
    for (const Pixels& pixels : frames) {
        avifImage* image = avifImageCreate(width, height, 8, AVIF_PIXEL_FORMAT_YUV444);
        image->matrixCoefficients = AVIF_MATRIX_COEFFICIENTS_IDENTITY;
        image->yuvRange = AVIF_RANGE_FULL;
        // A `turns` or `mirror` of -1 leaves that property out of the file. Otherwise the value
        // goes into `irot.angle` or `imir.mode` unchanged.
        if (turns >= 0) {
            image->transformFlags |= AVIF_TRANSFORM_IROT;
            image->irot.angle = std::uint8_t(turns);
        }
        if (mirror >= 0) {
            image->transformFlags |= AVIF_TRANSFORM_IMIR;
            image->imir.mode = std::uint8_t(mirror);
        }
        // The RGB description points straight at the caller's pixels. On a little-endian host, a
        // value such as 0xFF122107 lies in memory as 07 21 12 FF, which is blue, green, red,
        // alpha, so the BGRA format reads it as intended.
        avifRGBImage rgb;
        avifRGBImageSetDefaults(&rgb, image);
        rgb.format = AVIF_RGB_FORMAT_BGRA;
        rgb.depth = 8;
        rgb.pixels = reinterpret_cast<std::uint8_t*>(const_cast<std::uint32_t*>(pixels.data()));
        // Rows are packed with no padding: a 40-pixel row is 160 bytes.
        rgb.rowBytes = std::uint32_t(width) * 4;
        ok = ok && avifImageRGBToYUV(image, &rgb) == AVIF_RESULT_OK;
        // A single frame is marked as a still image. Several frames each get a duration of 1 and
        // make a sequence.
        const avifAddImageFlags flags =
            frames.size() == 1 ? AVIF_ADD_IMAGE_FLAG_SINGLE : AVIF_ADD_IMAGE_FLAG_NONE;
        ok = ok && avifEncoderAddImage(encoder, image, 1, flags) == AVIF_RESULT_OK;
        avifImageDestroy(image);
    }
    // The output must start empty before `avifEncoderFinish` fills it. The bytes are copied out
    // and the libavif buffer is freed before returning.
    avifRWData output = AVIF_DATA_EMPTY;
    ok = ok && avifEncoderFinish(encoder, &output) == AVIF_RESULT_OK;
    avifEncoderDestroy(encoder);
    Bytes file(output.data, output.data + output.size);
    avifRWDataFree(&output);
    return ok ? file : Bytes{};
}

// Alpha rises from 0 at x = 0 to 255 at x = width - 1; for example, x = 20 of 40 gives 20*255/39 =
// 130. With alpha, width must exceed 1 because of that division. Pixel (3, 2) opaque is
// 0xFF122107: red 2*9 = 18, green 3*11 = 33, blue 3+4 = 7.
Pixels gradient(int width, int height, bool alpha) {
    Pixels pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t a = alpha ? std::uint32_t(x * 255 / (width - 1)) : 255u;
            pixels.push_back(a << 24 | std::uint32_t(y * 9 % 256) << 16 |
                             std::uint32_t(x * 11 % 256) << 8 | std::uint32_t((x + 2 * y) % 256));
        }
    }
    return pixels;
}

// Colour under alpha 0 is not kept by every encoder step; alpha always is.
void expectSamePixels(const Pixels& got, const Pixels& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        // Where the expected alpha is 0, such as the gradient's first column, only the alpha of
        // the result is compared.
        if (want[i] >> 24 == 0) {
            ASSERT_EQ(got[i] >> 24, 0u) << i;
        } else {
            ASSERT_EQ(got[i], want[i]) << i;
        }
    }
}

// The opaque gradient must report no transparency and the alpha ramp must report some. The bytes
// must also be sniffed as AVIF before they are decoded.
TEST(AvifDecoder, LosslessPicturesComeBackExactlyWithAlpha) {
    for (const bool alpha : {false, true}) {
        SCOPED_TRACE(alpha ? "with alpha" : "opaque");
        const Pixels pixels = gradient(40, 24, alpha);
        const Bytes file = encodeAvif({pixels}, 40, 24);
        ASSERT_FALSE(file.empty()) << "libavif has no encoder";
        ASSERT_EQ(sniffPicture(file), PictureFormat::Avif);
        const PictureResult result = decodePicture(file);
        ASSERT_TRUE(result.ok()) << result.fault();
        EXPECT_EQ(result.value()->width, 40);
        EXPECT_EQ(result.value()->height, 24);
        EXPECT_EQ(result.value()->hasTransparency, alpha);
        expectSamePixels(result.value()->pixels, pixels);
    }
}

// The two frames are solid red and solid blue. Getting all red back shows that only the first
// frame is decoded.
TEST(AvifDecoder, ASequenceShowsItsFirstFrame) {
    const Pixels first(16 * 16, 0xFFFF0000u);
    const Pixels second(16 * 16, 0xFF0000FFu);
    const Bytes file = encodeAvif({first, second}, 16, 16);
    ASSERT_FALSE(file.empty());
    const PictureResult result = decodePicture(file);
    ASSERT_TRUE(result.ok()) << result.fault();
    EXPECT_EQ(result.value()->pixels, first);
}

// Decoded whole, then averaged over blocks of 4 (a 320 x 200 picture drawn
// at 20): two halves of their own colours stay those colours.
TEST(AvifDecoder, AHintShrinksThePictureAfterDecoding) {
    // The right half is opaque blue, then yellow at alpha 0x40. A hint of 20 gives a factor of 4:
    // 320/4 = 80 and 200/4 = 50. The halves meet at x = 160, a multiple of 4, so no block mixes
    // the two colours and the corner pixels keep them exactly.
    for (const std::uint32_t right : {0xFF0000FFu, 0x40FFFF00u}) {
        Pixels pixels;
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 320; ++x) pixels.push_back(x < 160 ? 0xFFFF0000u : right);
        }
        DecodeHint hint{20, 20};
        hint.keepAspect = true;
        const PictureResult result = decodePicture(encodeAvif({pixels}, 320, 200), hint);
        ASSERT_TRUE(result.ok()) << result.fault();
        const Picture& p = *result.value();
        EXPECT_EQ(p.width, 80);
        EXPECT_EQ(p.height, 50);
        EXPECT_EQ(p.fullWidth, 320);
        EXPECT_EQ(p.fullHeight, 200);
        EXPECT_EQ(p.spanNumerator, 4);
        EXPECT_EQ(p.pixels.front(), 0xFFFF0000u);
        EXPECT_EQ(p.pixels.back(), right);
    }
}

// The rotation (quarter turns counter-clockwise) and then the mirror (0:
// top and bottom exchanged, 1: left and right) the file asks for, as the
// EXIF orientation that does the same.
TEST(AvifDecoder, RotationAndMirrorBecomeTheOrientation) {
    // Both {1, 0} and {3, 1} give orientation 5, so different pairs can name the same transform.
    const struct {
        int turns, mirror, orientation;
    } cases[] = {
        {-1, -1, 1}, {0, 1, 2}, {2, -1, 3}, {-1, 0, 4}, {1, 0, 5},
        {3, -1, 6},  {1, 1, 7}, {1, -1, 8}, {3, 1, 5},
    };
    const Pixels pixels = gradient(8, 8, false);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.turns) + ", " + std::to_string(c.mirror));
        const PictureResult result = decodePicture(encodeAvif({pixels}, 8, 8, c.turns, c.mirror));
        ASSERT_TRUE(result.ok()) << result.fault();
        EXPECT_EQ(result.value()->orientation, c.orientation);
        // The pixels come back exactly as encoded, so the decoder reports the transform without
        // applying it.
        EXPECT_EQ(result.value()->pixels, pixels);
    }
}

TEST(AvifDecoder, AFileCutShortIsRefused) {
    const Bytes file = encodeAvif({gradient(64, 64, true)}, 64, 64);
    ASSERT_FALSE(file.empty());
    // The cut keeps one byte less, half the file, or 40 bytes. Each must still be recognised as
    // AVIF and refused as `Truncated`.
    for (const std::size_t keep : {file.size() - 1, file.size() / 2, std::size_t(40)}) {
        SCOPED_TRACE(keep);
        const PictureResult result = decodePicture(Bytes(file.begin(), file.begin() + keep));
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.fault().format, PictureFormat::Avif);
        EXPECT_EQ(result.fault().kind, FaultKind::Truncated) << result.fault();
    }
}

}  // namespace
}  // namespace pexor

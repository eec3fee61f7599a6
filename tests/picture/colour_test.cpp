/*
 * Checks colour handling in pictures: the decoder must find each container's colour description,
 * and srgbPicture must turn described pixels into sRGB. The expected pixels come from Little CMS
 * converting the same stored numbers with a profile that describes the same colours, so the two
 * can be compared level by level. Test pictures are built in memory with libavif, libwebp and the
 * helpers in colour_files.h and the other test headers. Profiles handed to reference are closed by
 * it, so each case opens its own profile and uses it once.
 */
#include <avif/avif.h>
#include <gtest/gtest.h>
#include <lcms2.h>
#include <webp/encode.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "picture/colour_description.h"
#include "picture/decode.h"
#include "picture/srgb_picture.h"
#include "tests/picture/colour_files.h"
#include "tests/picture/jpeg_files.h"
#include "tests/picture/png_files.h"
#include "tests/picture/tiff_files.h"

namespace pexor {
namespace {

using test::Bytes;
using Pixels = std::vector<std::uint32_t>;

// Every built picture is 16 x 16, which gives 256 pixels; the helpers derive rows from this, and
// the AVIF and WebP encoders get a stride of 16 * 4 = 64 bytes.
constexpr int kSide = 16;

// Saturated and middle colours, every alpha from 0 to 255 along the way.
Pixels colourfulPixels() {
    Pixels pixels;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            // Alpha rises with the pixel's index: index 0 gives 0, index 128 gives 128 * 255 / 255
            // = 128, and index 255 gives 255.
            const std::uint32_t alpha = std::uint32_t((y * kSide + x) * 255 / (kSide * kSide - 1));
            // Red runs 0 to 255 across (x * 17, 15 * 17 = 255), green falls from 255 to 0 down the
            // rows, and blue is x * y * 3 wrapped at 256, so at x = y = 15 it is 675 % 256 = 163.
            pixels.push_back(alpha << 24 | std::uint32_t(x * 17) << 16 |
                             std::uint32_t(255 - y * 17) << 8 | std::uint32_t((x * y * 3) % 256));
        }
    }
    return pixels;
}

// The same with every pixel grey.
Pixels greyPixels() {
    Pixels pixels;
    for (int i = 0; i < kSide * kSide; ++i)
        pixels.push_back(0xFF000000u | std::uint32_t(i) * 0x010101u);
    return pixels;
}

std::shared_ptr<Picture> pictureOf(Pixels pixels, std::shared_ptr<const ColourDescription> colour) {
    auto picture = std::make_shared<Picture>();
    picture->width = kSide;
    // The height comes from the pixel count, so a count that is not a multiple of 16 gets a short
    // height; the HDR test, whose 4 pixels give 0 here, sets the size itself afterwards.
    picture->height = int(pixels.size()) / kSide;
    picture->pixels = std::move(pixels);
    picture->colour = std::move(colour);
    return picture;
}

// Little CMS's own conversion of the pixels to its sRGB profile, perceptual,
// alpha copied; `format` is how the profile takes them.
Pixels reference(cmsHPROFILE profile, cmsUInt32Number format, const Pixels& pixels) {
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    // Only the BGRA case asks Little CMS to copy alpha; grey and CMYK inputs have no alpha
    // channel, so their output alpha is set by hand below.
    const bool rgb = format == TYPE_BGRA_8;
    cmsHTRANSFORM transform = cmsCreateTransform(profile, format, srgb, TYPE_BGRA_8,
                                                 INTENT_PERCEPTUAL, rgb ? cmsFLAGS_COPY_ALPHA : 0);
    Pixels out(pixels.size());
    // With no transform the result stays all zero and the test fails, while the profiles are still
    // closed below.
    if (transform == nullptr) {
        ADD_FAILURE() << "Little CMS made no transform";
    } else if (format == TYPE_GRAY_8) {
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            // The grey level is taken from the lowest byte; greyPixels stores the same level in
            // every channel, so any byte would give the same value.
            const std::uint8_t level = std::uint8_t(pixels[i]);
            cmsDoTransform(transform, &level, &out[i], 1);
            // The converted colour keeps only its low 24 bits, and alpha is taken back from the
            // stored pixel, because a grey input carries no alpha for the transform to copy.
            out[i] = (out[i] & 0xFFFFFFu) | (pixels[i] & 0xFF000000u);
        }
    } else {
        // TYPE_BGRA_8 bytes are read in place as 0xAARRGGBB words, which matches on a
        // little-endian machine.
        cmsDoTransform(transform, pixels.data(), out.data(), cmsUInt32Number(pixels.size()));
        if (!rgb) {
            // CMYK input has no alpha, so every output pixel is made opaque, as the decoder's own
            // CMYK pixels are.
            for (std::uint32_t& p : out) p |= 0xFF000000u;
        }
    }
    if (transform != nullptr) cmsDeleteTransform(transform);
    cmsCloseProfile(srgb);
    // The profile passed in is closed here, so callers hand over a freshly opened or built handle
    // and must not use it afterwards.
    cmsCloseProfile(profile);
    return out;
}

cmsHPROFILE opened(const Bytes& profile) {
    return cmsOpenProfileFromMem(profile.data(), cmsUInt32Number(profile.size()));
}

cmsHPROFILE builtRgb(const cmsCIExyYTRIPLE& primaries, cmsToneCurve* curve) {
    // The white point is D65, the same one the coded and chromaticity descriptions use in the
    // tests below.
    const cmsCIExyY white{0.3127, 0.3290, 1};
    cmsToneCurve* curves[3] = {curve, curve, curve};
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
    // The caller's curve is freed here once the profile has been made, so each call needs a newly
    // built curve.
    cmsFreeToneCurve(curve);
    return profile;
}

constexpr cmsCIExyYTRIPLE kP3{{0.680, 0.320, 1}, {0.265, 0.690, 1}, {0.150, 0.060, 1}};
constexpr cmsCIExyYTRIPLE kSrgbPrimaries{{0.64, 0.33, 1}, {0.30, 0.60, 1}, {0.15, 0.06, 1}};
// These primaries match the chromaticities given to the gAMA and cHRM case, so its reference
// profile describes the same colours.
constexpr cmsCIExyYTRIPLE kAdobeLike{{0.64, 0.33, 1}, {0.21, 0.71, 1}, {0.15, 0.06, 1}};
// These are Little CMS parametric type 4 parameters: Y = (aX + b)^2.4 from X = 0.04045 upward and
// X / 12.92 below it. At X = 1 this gives (1/1.055 + 0.055/1.055)^2.4 = 1.
constexpr double kSrgbCurve[] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};

// Each channel within 1.5 levels of the reference (alpha exactly), and the
// colours moved from the stored numbers somewhere by more than `moved`.
void expectConverted(const Pixels& got, const Pixels& want, const Pixels& stored, int moved,
                     const std::string& name) {
    // When this fails, only this helper returns; the calling test goes on to its next case.
    ASSERT_EQ(got.size(), want.size()) << name;
    int mostOff = 0, mostMoved = 0;
    for (std::size_t i = 0; i < got.size(); ++i) {
        ASSERT_EQ(got[i] >> 24, want[i] >> 24) << name << " alpha at " << i;
        for (int shift = 0; shift < 24; shift += 8) {
            const int channel = int(got[i] >> shift & 0xFF);
            mostOff = std::max(mostOff, std::abs(channel - int(want[i] >> shift & 0xFF)));
            // The largest change from the stored numbers is tracked so that a conversion which did
            // nothing fails the EXPECT_GT below, even though such a result could be close to a
            // nearly neutral reference.
            mostMoved = std::max(mostMoved, std::abs(channel - int(stored[i] >> shift & 0xFF)));
        }
    }
    // The channels are whole numbers, so at most 1 level off is the strictest check that still
    // allows for rounding differences.
    EXPECT_LE(mostOff, 1) << name;
    EXPECT_GT(mostMoved, moved) << name;
}

// Every kind of description turns the pixels into what Little CMS makes of
// them with the same colours described by its own profiles, alpha kept.
TEST(SrgbPicture, ConvertsAsLittleCmsDoesWithAlphaKept) {
    ColourDescription gammaOnly;
    // The gamma is stored as the reciprocal of the curve's exponent, so 1 / 1.8 here pairs with
    // the 1.8 curve built for its reference.
    gammaOnly.gamma = 1 / 1.8;
    ColourDescription gammaAndPrimaries;
    gammaAndPrimaries.gamma = 1 / 2.2;
    gammaAndPrimaries.chromaticities =
        Chromaticities{0.3127, 0.3290, 0.64, 0.33, 0.21, 0.71, 0.15, 0.06};
    ColourDescription p3Coded;
    p3Coded.coded = CodedColour{12, 13};
    ColourDescription bt2020Linear;
    bt2020Linear.coded = CodedColour{9, 8};
    const struct {
        const char* name;
        std::shared_ptr<const ColourDescription> colour;
        Pixels stored;
        cmsHPROFILE profile;
        cmsUInt32Number format;
        // The amount by which some channel must move away from its stored value. It is 10 for the
        // milder gamma-only and grey cases and 40 for cases whose primaries differ from sRGB.
        int moved;
    } cases[] = {
        {"Display P3 profile", profileColour(test::displayP3Profile()), colourfulPixels(),
         opened(test::displayP3Profile()), TYPE_BGRA_8, 40},
        {"grey 1.8 profile", profileColour(test::grey18Profile()), greyPixels(),
         opened(test::grey18Profile()), TYPE_GRAY_8, 10},
        {"gAMA alone", std::make_shared<ColourDescription>(gammaOnly), colourfulPixels(),
         builtRgb(kSrgbPrimaries, cmsBuildGamma(nullptr, 1.8)), TYPE_BGRA_8, 10},
        {"gAMA and cHRM", std::make_shared<ColourDescription>(gammaAndPrimaries), colourfulPixels(),
         builtRgb(kAdobeLike, cmsBuildGamma(nullptr, 2.2)), TYPE_BGRA_8, 40},
        {"P3 code points", std::make_shared<ColourDescription>(p3Coded), colourfulPixels(),
         builtRgb(kP3, cmsBuildParametricToneCurve(nullptr, 4, kSrgbCurve)), TYPE_BGRA_8, 40},
        {"BT.2020 linear code points", std::make_shared<ColourDescription>(bt2020Linear),
         colourfulPixels(),
         builtRgb({{0.708, 0.292, 1}, {0.170, 0.797, 1}, {0.131, 0.046, 1}},
                  cmsBuildGamma(nullptr, 1.0)),
         TYPE_BGRA_8, 40},
    };
    for (const auto& c : cases) {
        const Pixels want = reference(c.profile, c.format, c.stored);
        const std::shared_ptr<const Picture> picture = pictureOf(c.stored, c.colour);
        // The false argument asks for conversion. The result carries no description, because its
        // numbers are now sRGB.
        const std::shared_ptr<const Picture> converted = srgbPicture(picture, false);
        EXPECT_EQ(converted->colour, nullptr) << c.name;
        expectConverted(converted->pixels, want, c.stored, c.moved, c.name);
        // Kept: the very picture, its numbers as stored.
        EXPECT_EQ(srgbPicture(picture, true), picture) << c.name;
    }
}

// PQ and HLG are taken with their reference white as the icon's white:
// PQ's 203 cd/m² and HLG's 75 % signal come out white, brighter clipped,
// black stays black.
TEST(SrgbPicture, HdrTransfersMeetWhiteAtTheirReferenceWhite) {
    const struct {
        const char* name;
        int transfer;
        int whiteLevel;  // the stored level of reference white
    } cases[] = {{"PQ", 16, 149}, {"HLG", 18, 191}};
    for (const auto& c : cases) {
        ColourDescription hdr;
        hdr.coded = CodedColour{1, c.transfer};
        // The pixels are black, reference white, full level, and a level 40 below white; for PQ
        // that last one is 149 - 40 = 109.
        const Pixels stored = {0xFF000000u, 0xFF010101u * std::uint32_t(c.whiteLevel), 0xFFFFFFFFu,
                               0xFF010101u * std::uint32_t(c.whiteLevel - 40)};
        auto picture = pictureOf(stored, std::make_shared<ColourDescription>(hdr));
        // The size is set here because pictureOf would make 4 pixels 0 rows high.
        picture->width = 4;
        picture->height = 1;
        const Pixels got = srgbPicture(picture, false)->pixels;
        EXPECT_EQ(got[0], 0xFF000000u) << c.name;
        // Reference white must land within 2 levels of full white. Only the blue byte is checked,
        // since the stored pixel is grey.
        EXPECT_GE(got[1] & 0xFF, 253u) << c.name;
        // A level above reference white is clipped to white rather than wrapping around or turning
        // dark.
        EXPECT_EQ(got[2], 0xFFFFFFFFu) << c.name;
        EXPECT_LT(got[3] & 0xFF, 240u) << c.name;
        EXPECT_GT(got[3] & 0xFF, 60u) << c.name;
    }
}

// An sRGB profile, and no description at all, leave the picture itself:
// not a copy, its numbers to the bit.
TEST(SrgbPicture, SrgbAndUndescribedPicturesAreLeftAsTheyAre) {
    const auto undescribed = pictureOf(colourfulPixels(), nullptr);
    EXPECT_EQ(srgbPicture(undescribed, false), undescribed);
    const auto srgb = pictureOf(colourfulPixels(), profileColour(test::srgbProfile()));
    EXPECT_EQ(srgbPicture(srgb, false), srgb);
    // These code point pairs yield no description at all, so a picture that carries them is left
    // as an undescribed one.
    EXPECT_EQ(codedColour({1, 13}), nullptr);
    EXPECT_EQ(codedColour({2, 2}), nullptr);
}

// A profile Little CMS can't read, one for other pixels than the
// picture's, or code points not known keep the numbers and say why.
TEST(SrgbPicture, AnUnusableDescriptionKeepsTheNumbersAndSaysWhy) {
    Bytes broken = test::displayP3Profile();
    // Cutting the profile to 60 bytes keeps its start but loses its tags.
    broken.resize(60);
    const struct {
        const char* name;
        std::shared_ptr<const ColourDescription> colour;
        const char* why;
    } cases[] = {
        {"cut short", profileColour(broken), "colour profile unreadable"},
        {"not a profile", profileColour(Bytes(400, 0x41)), "colour profile unreadable"},
        {"CMYK profile for RGB pixels", profileColour(test::cmykProfile()),
         "colour profile not for the picture's kind of pixels"},
        {"code points not known", codedColour({99, 13}), "colour code points 99/13 not known"},
    };
    for (const auto& c : cases) {
        const auto picture = pictureOf(colourfulPixels(), c.colour);
        const std::shared_ptr<const Picture> kept = srgbPicture(picture, false);
        // The stored numbers are kept unchanged, and the description stays on the picture with its
        // reason set in unusable.
        EXPECT_EQ(kept->pixels, picture->pixels) << c.name;
        ASSERT_NE(kept->colour, nullptr) << c.name;
        EXPECT_EQ(kept->colour->unusable, c.why) << c.name;
    }
}

Bytes p3() {
    return test::displayP3Profile();
}

Bytes avifWith(const Bytes& profile, int primaries, int transfer) {
    avifEncoder* encoder = avifEncoderCreate();
    encoder->speed = AVIF_SPEED_FASTEST;
    avifImage* image = avifImageCreate(kSide, kSide, 8, AVIF_PIXEL_FORMAT_YUV444);
    // With an empty profile, the file carries only the code points, which is how the nclx case
    // below is built.
    if (!profile.empty()) avifImageSetProfileICC(image, profile.data(), profile.size());
    image->colorPrimaries = avifColorPrimaries(primaries);
    image->transferCharacteristics = avifTransferCharacteristics(transfer);
    avifRGBImage rgb;
    avifRGBImageSetDefaults(&rgb, image);
    rgb.format = AVIF_RGB_FORMAT_BGRA;
    Pixels pixels = colourfulPixels();
    // The encoder reads from this local vector, which stays alive until after avifImageRGBToYUV
    // has copied it.
    rgb.pixels = reinterpret_cast<std::uint8_t*>(pixels.data());
    rgb.rowBytes = kSide * 4;
    avifRWData output = AVIF_DATA_EMPTY;
    // && stops at the first failure, so encoding is not tried when the colour conversion fails;
    // the file is then empty and the EXPECT below reports it.
    bool ok = avifImageRGBToYUV(image, &rgb) == AVIF_RESULT_OK &&
              avifEncoderWrite(encoder, image, &output) == AVIF_RESULT_OK;
    Bytes file(output.data, output.data + output.size);
    avifRWDataFree(&output);
    avifImageDestroy(image);
    avifEncoderDestroy(encoder);
    EXPECT_TRUE(ok);
    return file;
}

Bytes webpLossless() {
    const Pixels pixels = colourfulPixels();
    std::uint8_t* out = nullptr;
    // A size of zero means the encoder failed; the file is then empty and decoding it fails in the
    // tests.
    const std::size_t size = WebPEncodeLosslessBGRA(
        reinterpret_cast<const std::uint8_t*>(pixels.data()), kSide, kSide, kSide * 4, &out);
    Bytes file(out, out + size);
    WebPFree(out);
    return file;
}

Bytes pngWithProfile(const Bytes& profile) {
    // The iCCP chunk goes right after the header chunk of a noise PNG that has no colour chunks.
    return test::withPngChunk(test::writeNoisePng(kSide, kSide, false), "iCCP",
                              test::iccpData(profile));
}

// Each container's place for a profile is found and the profile read whole
// from it; a picture whose file has it decodes with it as its description.
TEST(ColourFinders, EveryContainersProfileIsFound) {
    const Bytes profile = p3();
    const Bytes jpeg = test::encodeRgbJpeg(kSide, kSide, colourfulPixels());
    auto outOfOrder = test::iccSegments(profile, 3);
    // Swapping the first and last of three segments puts them in the order 3, 2, 1, so the profile
    // can only come out whole if the segments are joined by their numbers.
    std::swap(outOfOrder[0], outOfOrder[2]);
    test::TiffPicture tiff{.width = kSide, .height = kSide};
    // 16 * 16 * 3 = 768 bytes of mid grey, three samples per pixel.
    tiff.data.assign(std::size_t(kSide * kSide * 3), 0x80);
    tiff.iccProfile = profile;
    test::TiffPicture bigTiff = tiff;
    bigTiff.bigTiff = true;
    const struct {
        const char* name;
        Bytes file;
    } cases[] = {
        {"PNG iCCP", pngWithProfile(profile)},
        {"JPEG, one segment", test::withJpegSegments(jpeg, test::iccSegments(profile, 1))},
        {"JPEG, three segments out of order", test::withJpegSegments(jpeg, outOfOrder)},
        {"WebP ICCP", test::withWebpProfile(webpLossless(), kSide, kSide, profile)},
        {"TIFF", test::writeTiff(tiff)},
        {"BigTIFF", test::writeTiff(bigTiff)},
        {"AVIF", avifWith(profile, 2, 2)},
        {"BMP V5", test::v5Bmp(kSide, kSide, colourfulPixels(), profile)},
    };
    for (const auto& c : cases) {
        const PictureResult decoded = decodePicture(c.file);
        ASSERT_TRUE(decoded.ok()) << c.name << ": " << decoded.fault();
        ASSERT_NE(decoded.value()->colour, nullptr) << c.name;
        EXPECT_EQ(decoded.value()->colour->unusable, "") << c.name;
        // The bytes must come out equal to the whole profile, which catches a segment that was
        // dropped or doubled.
        EXPECT_EQ(decoded.value()->colour->profile, profile) << c.name;
    }
}

// Descriptions other than a profile, and files that say sRGB or nothing.
TEST(ColourFinders, CodePointsChunksAndSrgbAreRead) {
    const Bytes png = test::writeNoisePng(kSide, kSide, false);
    const Bytes gama = {0, 0, 0x6E, 0x30};      // 28208: 1 / 3.545
    const Bytes srgbGama = {0, 0, 0xB1, 0x8F};  // 45455
    // White 0.3127 0.3290, red 0.64 0.33, green 0.21 0.71004, blue 0.15 0.06.
    const Bytes chrm = {0, 0, 0x7A, 0x26, 0, 0, 0x80, 0x84, 0, 0, 0xFA, 0,    0, 0, 0x80, 0xE8,
                        0, 0, 0x52, 0x08, 0, 1, 0x15, 0x5C, 0, 0, 0x3A, 0x98, 0, 0, 0x17, 0x70};
    const Bytes cicpP3 = {12, 13, 0, 1};
    const Bytes cicpSrgb = {1, 13, 0, 1};
    // value() is called without checking ok(), so each file below is expected to decode.
    const auto description = [](const Bytes& file) { return decodePicture(file).value()->colour; };

    const auto coded = description(test::withPngChunk(png, "cICP", cicpP3));
    ASSERT_NE(coded, nullptr);
    ASSERT_TRUE(coded->coded.has_value());
    EXPECT_EQ(coded->coded->primaries, 12);
    EXPECT_EQ(coded->coded->transfer, 13);
    // cICP comes before iCCP.
    const auto both = description(test::withPngChunk(pngWithProfile(p3()), "cICP", cicpP3));
    ASSERT_NE(both, nullptr);
    EXPECT_TRUE(both->coded.has_value());
    // When the picture has code points, the profile is left unread, so the description has no
    // profile bytes.
    EXPECT_TRUE(both->profile.empty());

    const auto gamma =
        description(test::withPngChunk(test::withPngChunk(png, "gAMA", gama), "cHRM", chrm));
    ASSERT_NE(gamma, nullptr);
    EXPECT_NEAR(gamma->gamma, 0.28208, 1e-9);
    ASSERT_TRUE(gamma->chromaticities.has_value());
    // The green y is checked because its stored value differs from the rounded 0.71 used for the
    // conversion cases.
    EXPECT_NEAR(gamma->chromaticities->greenY, 0.71004, 1e-9);

    const auto nclx = description(avifWith({}, 12, 13));
    ASSERT_NE(nclx, nullptr);
    ASSERT_TRUE(nclx->coded.has_value());
    EXPECT_EQ(nclx->coded->primaries, 12);

    const struct {
        const char* name;
        Bytes file;
    } srgb[] = {
        {"PNG without chunks", png},
        {"PNG sRGB over gAMA",
         test::withPngChunk(test::withPngChunk(png, "gAMA", gama), "sRGB", {0})},
        {"PNG gAMA of sRGB", test::withPngChunk(png, "gAMA", srgbGama)},
        {"PNG cICP of sRGB", test::withPngChunk(pngWithProfile(p3()), "cICP", cicpSrgb)},
        {"AVIF nclx of sRGB", avifWith({}, 1, 13)},
        {"BMP V5 sRGB", test::v5Bmp(kSide, kSide, colourfulPixels(), {})},
        {"JPEG", test::encodeRgbJpeg(kSide, kSide, colourfulPixels())},
    };
    for (const auto& c : srgb) EXPECT_EQ(description(c.file), nullptr) << c.name;
}

// A JPEG's segments that don't make one profile, and descriptions larger
// than the bound or past the file's end, are unusable, never read beyond.
TEST(ColourFinders, BrokenOrHostileDescriptionsAreUnusable) {
    const Bytes profile = p3();
    const Bytes jpeg = test::encodeRgbJpeg(kSide, kSide, colourfulPixels());
    auto segments = test::iccSegments(profile, 3);
    auto countDiffers = segments;
    // The second segment states a total of 4 while the others state 3.
    countDiffers[1].count = 4;
    auto twice = segments;
    // Numbering the third segment 2 gives part 2 twice and no part 3; the expected reason is that
    // the segments are inconsistent, not incomplete.
    twice[2].number = 2;
    auto missing = segments;
    // Dropping the last segment leaves numbers 1 and 2 of a stated 3.
    missing.pop_back();
    auto numberZero = segments;
    numberZero[0].number = 0;
    test::TiffPicture tiff{.width = kSide, .height = kSide};
    tiff.data.assign(std::size_t(kSide * kSide * 3), 0x80);
    tiff.iccProfile = profile;
    Bytes tiffTooLarge = test::writeTiff(tiff);
    // The profile's count in its directory entry made 16 MB.
    for (std::size_t at = 8; at + 12 <= tiffTooLarge.size(); at += 2) {
        if (tiffTooLarge[at] == 0x73 && tiffTooLarge[at + 1] == 0x87) {  // 34675, little-endian
            tiffTooLarge[at + 4] = 0;
            tiffTooLarge[at + 5] = 0;
            tiffTooLarge[at + 6] = 0;
            tiffTooLarge[at + 7] = 1;
            break;
        }
    }
    // 9 << 20 = 9,437,184 zero bytes. They compress to a small iCCP chunk but inflate past the 8
    // MB bound named in the expected reason.
    const Bytes bomb(std::size_t(9) << 20, 0);
    const Bytes bmp = test::v5Bmp(kSide, kSide, colourfulPixels(), profile);
    const struct {
        const char* name;
        Bytes file;
        std::string why;
    } cases[] = {
        {"JPEG segment counts differ", test::withJpegSegments(jpeg, countDiffers),
         "colour profile segments inconsistent"},
        {"JPEG segment given twice", test::withJpegSegments(jpeg, twice),
         "colour profile segments inconsistent"},
        {"JPEG segment missing", test::withJpegSegments(jpeg, missing),
         "colour profile segments incomplete"},
        {"JPEG segment numbered 0", test::withJpegSegments(jpeg, numberZero),
         "colour profile segments inconsistent"},
        {"TIFF profile of 16 MB", tiffTooLarge, "colour profile larger than 8 MB"},
        {"PNG profile inflating to 9 MB", pngWithProfile(bomb), "colour profile larger than 8 MB"},
        {"BMP profile past the end", Bytes(bmp.begin(), bmp.end() - 10),
         "colour profile cut short"},
    };
    for (const auto& c : cases) {
        const PictureResult decoded = decodePicture(c.file);
        // A bad description does not refuse the file; the picture still decodes, and only its
        // description is marked unusable.
        ASSERT_TRUE(decoded.ok()) << c.name << ": " << decoded.fault();
        ASSERT_NE(decoded.value()->colour, nullptr) << c.name;
        EXPECT_EQ(decoded.value()->colour->unusable, c.why) << c.name;
        // An unusable description leaves the pixels exactly as decoded.
        EXPECT_EQ(srgbPicture(decoded.value(), false)->pixels, decoded.value()->pixels) << c.name;
    }
}

// Whole pictures of each container come out as Little CMS converts their
// stored numbers.
TEST(ColourFinders, TaggedPicturesComeOutAsLittleCmsConvertsThem) {
    const Bytes profile = p3();
    const struct {
        const char* name;
        Bytes tagged;
    } cases[] = {
        {"PNG", pngWithProfile(profile)},
        {"JPEG", test::withJpegSegments(test::encodeRgbJpeg(kSide, kSide, colourfulPixels()),
                                        test::iccSegments(profile, 2))},
        {"WebP", test::withWebpProfile(webpLossless(), kSide, kSide, profile)},
        {"BMP", test::v5Bmp(kSide, kSide, colourfulPixels(), profile)},
    };
    for (const auto& c : cases) {
        const PictureResult decoded = decodePicture(c.tagged);
        ASSERT_TRUE(decoded.ok()) << c.name;
        const Pixels& stored = decoded.value()->pixels;
        // The reference converts the decoded pixels, not the pixels the file was made from, so
        // losses from JPEG or WebP coding do not affect the comparison.
        expectConverted(srgbPicture(decoded.value(), false)->pixels,
                        reference(opened(profile), TYPE_BGRA_8, stored), stored, 20, c.name);
    }
}

// A CMYK JPEG with a profile hands its inks to the profile; with the
// colours kept, or without the hint, the plain formula makes its colours.
TEST(ColourFinders, CmykJpegInksGoThroughTheirProfile) {
    const Bytes profile = test::cmykProfile();
    const Bytes cmyk = test::withJpegSegments(test::encodePhotoJpeg(32, 32, 4, 1, 1),
                                              test::iccSegments(profile, 1));
    DecodeHint hint;
    hint.keepCmykForProfile = true;
    // The hint keeps the ink values, so the pixels hold CMYK for the profile to convert rather
    // than colours worked out by formula.
    const PictureResult inks = decodePicture(cmyk, hint);
    ASSERT_TRUE(inks.ok());
    ASSERT_NE(inks.value()->colour, nullptr);
    ASSERT_TRUE(inks.value()->colour->cmyk);
    const PictureResult plain = decodePicture(cmyk);
    ASSERT_TRUE(plain.ok());
    // Without the hint, the same file decodes to formula colours and the description is not marked
    // as CMYK.
    EXPECT_FALSE(plain.value()->colour->cmyk);

    const Pixels want =
        reference(opened(profile), inks.value()->colour->inverted ? TYPE_CMYK_8_REV : TYPE_CMYK_8,
                  inks.value()->pixels);
    // The plain decode stands in for the stored numbers, so the profile's colours must differ from
    // the formula's colours by more than 20 levels somewhere.
    expectConverted(srgbPicture(inks.value(), false)->pixels, want, plain.value()->pixels, 20,
                    "CMYK");
    // Even when the colours are kept, inks can't be shown as they are, so the kept picture gets
    // the formula's colours, the same as a decode without the hint.
    EXPECT_EQ(srgbPicture(inks.value(), true)->pixels, plain.value()->pixels);
}

}  // namespace
}  // namespace pexor

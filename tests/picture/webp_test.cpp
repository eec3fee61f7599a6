/*
 * Tests the WebP path of decodePicture on files built at run time with libwebp's encoder,
 * animation encoder and mux. It covers lossless and lossy stills, scaling by a hint, EXIF
 * orientation, an animation's first frame, files cut short and headers stating huge sizes. The
 * helpers turn 0xAARRGGBB pixels into RGBA bytes for the encoder and copy each buffer libwebp
 * returns into a vector before freeing it, so the tests own only plain vectors.
 */
#include <gtest/gtest.h>

#include <webp/encode.h>
#include <webp/mux.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "exif_files.h"
#include "picture/decode.h"
#include "picture/webp.h"

namespace pexor {
namespace {

using Pixels = std::vector<std::uint32_t>;
using Bytes = std::vector<std::uint8_t>;

// 0xAARRGGBB pixels as R, G, B, A bytes, what the encoder takes.
Bytes rgbaOf(const Pixels& pixels) {
    Bytes rgba;
    for (const std::uint32_t p : pixels) {
        // For example 0x80C03080 becomes R 0xC0, G 0x30, B 0x80, A 0x80.
        rgba.insert(rgba.end(), {std::uint8_t(p >> 16), std::uint8_t(p >> 8), std::uint8_t(p),
                                 std::uint8_t(p >> 24)});
    }
    return rgba;
}

// Copies libwebp's output and frees it with WebPFree, so callers hold only the vector.
Bytes encoded(std::uint8_t* data, std::size_t size) {
    Bytes file(data, data + size);
    WebPFree(data);
    return file;
}

// A lossless file whose transparent pixels keep their colour too.
Bytes lossless(const Pixels& pixels, int width, int height) {
    WebPConfig config;
    WebPConfigInit(&config);
    config.lossless = 1;
    config.exact = 1;
    WebPPicture picture;
    WebPPictureInit(&picture);
    picture.use_argb = 1;
    picture.width = width;
    picture.height = height;
    const Bytes rgba = rgbaOf(pixels);
    WebPPictureImportRGBA(&picture, rgba.data(), width * 4);
    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    picture.writer = WebPMemoryWrite;
    picture.custom_ptr = &writer;
    // The picture and writer are released whether or not encoding worked; a failure gives an empty
    // vector, which the tests assert against.
    const bool ok = WebPEncode(&config, &picture);
    WebPPictureFree(&picture);
    Bytes file(writer.mem, writer.mem + writer.size);
    WebPMemoryWriterClear(&writer);
    return ok ? file : Bytes{};
}

Bytes lossy(const Pixels& pixels, int width, int height) {
    std::uint8_t* out = nullptr;
    const Bytes rgba = rgbaOf(pixels);
    // Quality 90 of 100; the stride is four bytes per pixel.
    const std::size_t size = WebPEncodeRGBA(rgba.data(), width, height, width * 4, 90, &out);
    return encoded(out, size);
}

// Every pixel a colour of its own, alpha running through every value.
Pixels gradient(int width, int height) {
    Pixels pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Alpha rises from 0 at x = 0 to 255 at x = width - 1, so width must be at least 2.
            // For width 64, x = 32 gives 32 * 255 / 63 = 129.
            const std::uint32_t alpha = std::uint32_t(x * 255 / (width - 1));
            pixels.push_back(alpha << 24 | std::uint32_t(y * 7 % 256) << 16 |
                             std::uint32_t(x * 13 % 256) << 8 | std::uint32_t((x + y) % 256));
        }
    }
    return pixels;
}

Pixels filled(int width, int height, std::uint32_t colour) {
    return Pixels(std::size_t(width) * std::size_t(height), colour);
}

// Noise that lossy coding cannot squeeze, so that cutting the file cuts rows.
Pixels noise(int width, int height) {
    // A fixed seed makes the noise, and so every cut point in the truncation test, the same on
    // each run.
    std::mt19937 random(7);
    Pixels pixels;
    for (int i = 0; i < width * height; ++i) pixels.push_back(0xFF000000u | (random() & 0xFFFFFF));
    return pixels;
}

TEST(WebpDecoder, LosslessAlphaComesThroughExactly) {
    const Pixels pixels = gradient(64, 48);
    const Bytes file = lossless(pixels, 64, 48);
    ASSERT_FALSE(file.empty());
    const PictureResult result = decodePicture(file);
    ASSERT_TRUE(result.ok()) << result.fault();
    EXPECT_EQ(result.value()->width, 64);
    EXPECT_EQ(result.value()->height, 48);
    // The gradient holds alphas below 255, so transparency is reported. Comparing every pixel
    // exactly relies on exact = 1, because column 0 has alpha 0 and still carries colour.
    EXPECT_TRUE(result.value()->hasTransparency);
    EXPECT_FALSE(result.value()->damage);
    EXPECT_EQ(result.value()->pixels, pixels);
}

TEST(WebpDecoder, LossyPicturesComeThroughCloseAndAlphaKept) {
    const struct {
        const char* name;
        std::uint32_t colour;
        bool transparent;
    } cases[] = {
        {"opaque", 0xFF3080C0u, false},
        {"half transparent", 0x80C03080u, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PictureResult result = decodePicture(lossy(filled(32, 32, c.colour), 32, 32));
        ASSERT_TRUE(result.ok()) << result.fault();
        EXPECT_EQ(result.value()->hasTransparency, c.transparent);
        for (const std::uint32_t p : result.value()->pixels) {
            // Alpha must match exactly, while each colour channel may move by up to 4 steps under
            // lossy coding.
            ASSERT_EQ(p >> 24, c.colour >> 24);
            for (int shift : {0, 8, 16}) {
                ASSERT_NEAR(int(p >> shift & 0xFF), int(c.colour >> shift & 0xFF), 4);
            }
        }
    }
}

// Four quadrants of their own colours, 400 x 300: a hint of 25 for a
// picture drawn whole lets libwebp scale by 4 while decoding.
TEST(WebpDecoder, AHintScalesWhileDecoding) {
    const int width = 400, height = 300;
    // The fourth quadrant is half transparent, so alpha must survive the scaling too.
    const std::uint32_t colours[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0x80FFFFFFu};
    Pixels pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            pixels.push_back(colours[(y < height / 2 ? 0 : 2) + (x < width / 2 ? 0 : 1)]);
    }
    // Scaling by 4 gives 400 / 4 = 100, which is 4 times the hint of 25, and 300 / 4 = 75. The
    // span of 4/1 records that each decoded pixel covers 4 source pixels.
    DecodeHint hint{25, 25};
    hint.keepAspect = true;
    const PictureResult result = decodePicture(lossless(pixels, width, height), hint);
    ASSERT_TRUE(result.ok()) << result.fault();
    const Picture& p = *result.value();
    EXPECT_EQ(p.width, 100);
    EXPECT_EQ(p.height, 75);
    EXPECT_EQ(p.fullWidth, width);
    EXPECT_EQ(p.fullHeight, height);
    EXPECT_EQ(p.spanNumerator, 4);
    EXPECT_EQ(p.spanDenominator, 1);
    // The scaled quadrants meet at x = 50 and y = 37.5. The four samples, at (10,10), (90,10),
    // (10,65) and (90,65), lie far from those seams, so blending at the edges cannot reach them.
    EXPECT_EQ(p.pixels[std::size_t(10 * 100 + 10)], colours[0]);
    EXPECT_EQ(p.pixels[std::size_t(10 * 100 + 90)], colours[1]);
    EXPECT_EQ(p.pixels[std::size_t(65 * 100 + 10)], colours[2]);
    EXPECT_EQ(p.pixels[std::size_t(65 * 100 + 90)], colours[3]);
}

Bytes animation(std::initializer_list<std::uint32_t> frames, int side) {
    WebPAnimEncoderOptions options;
    WebPAnimEncoderOptionsInit(&options);
    // Frames are 100 ms apart. The final Add with a null picture gives the last frame's end time
    // before assembling.
    WebPAnimEncoder* encoder = WebPAnimEncoderNew(side, side, &options);
    WebPConfig config;
    WebPConfigInit(&config);
    config.lossless = 1;
    int timestamp = 0;
    for (const std::uint32_t colour : frames) {
        WebPPicture picture;
        WebPPictureInit(&picture);
        picture.use_argb = 1;
        picture.width = side;
        picture.height = side;
        const Bytes rgba = rgbaOf(filled(side, side, colour));
        WebPPictureImportRGBA(&picture, rgba.data(), side * 4);
        WebPAnimEncoderAdd(encoder, &picture, timestamp, &config);
        WebPPictureFree(&picture);
        timestamp += 100;
    }
    WebPAnimEncoderAdd(encoder, nullptr, timestamp, nullptr);
    WebPData data;
    WebPDataInit(&data);
    WebPAnimEncoderAssemble(encoder, &data);
    WebPAnimEncoderDelete(encoder);
    Bytes file(data.bytes, data.bytes + data.size);
    WebPDataClear(&data);
    return file;
}

// The file with an EXIF chunk of `exif` added by libwebpmux.
Bytes withExif(const Bytes& file, const Bytes& exif) {
    WebPData in{file.data(), file.size()};
    // With copy set to 1, the mux keeps its own copy of the input and of the chunk, so the
    // caller's vectors need not outlive it.
    WebPMux* mux = WebPMuxCreate(&in, 1);
    // A file the mux cannot parse gives an empty vector, which the tests assert against.
    if (mux == nullptr) return {};
    WebPData chunk{exif.data(), exif.size()};
    WebPData out;
    WebPDataInit(&out);
    const bool ok = WebPMuxSetChunk(mux, "EXIF", &chunk, 1) == WEBP_MUX_OK &&
                    WebPMuxAssemble(mux, &out) == WEBP_MUX_OK;
    WebPMuxDelete(mux);
    Bytes result = ok ? Bytes(out.bytes, out.bytes + out.size) : Bytes{};
    WebPDataClear(&out);
    return result;
}

// The orientation an EXIF chunk states comes through, as a JPEG's does:
// the chunk as the TIFF-structured data, or behind JPEG's "Exif\0\0", in a
// still picture and an animation. A chunk of other data, or one whose size
// runs past the file, states none.
TEST(WebpDecoder, TheExifChunksOrientationComesThrough) {
    const Bytes still = lossless(gradient(3, 2), 3, 2);
    const Bytes moving = animation({0xFFFF0000u, 0xFF0000FFu}, 4);
    const Bytes exif = test::exifOrientationBlock(6, true);
    // Bytes 4 and 5 stay zero from the vector's initialisation, which completes the six-byte
    // "Exif\0\0" prefix before the TIFF data.
    Bytes prefixed(6 + exif.size(), 0);
    std::copy_n("Exif", 4, prefixed.begin());
    std::copy(exif.begin(), exif.end(), prefixed.begin() + 6);
    Bytes cut = withExif(still, test::exifOrientationBlock(8));
    ASSERT_FALSE(cut.empty());
    // The EXIF chunk is the last: its size now claims more than is there.
    cut[cut.size() - test::exifOrientationBlock(8).size() - 4] = 0x7F;
    struct Case {
        const char* name;
        Bytes file;
        int orientation;
    };
    const Case cases[] = {
        {"none", still, 1},
        {"still", withExif(still, exif), 6},
        {"behind Exif\\0\\0", withExif(still, prefixed), 6},
        {"animation", withExif(moving, test::exifOrientationBlock(3)), 3},
        {"not EXIF data", withExif(still, Bytes(20, 0x55)), 1},
        {"size past the end", cut, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.file.empty());
        const PictureResult result = decodePicture(c.file);
        ASSERT_TRUE(result.ok()) << result.fault();
        EXPECT_EQ(result.value()->orientation, c.orientation);
    }
}

TEST(WebpDecoder, AnAnimationShowsItsFirstFrame) {
    const Bytes file = animation({0xFFFF0000u, 0xFF0000FFu, 0xFF00FF00u}, 20);
    ASSERT_FALSE(file.empty());
    // The hint 2 x 2 may shrink the picture, so the check uses fullWidth when it is set and width
    // otherwise: 20 either way.
    for (const DecodeHint hint : {DecodeHint{}, DecodeHint{2, 2}}) {
        const PictureResult result = decodePicture(file, hint);
        ASSERT_TRUE(result.ok()) << result.fault();
        EXPECT_EQ(result.value()->fullWidth > 0 ? result.value()->fullWidth : result.value()->width,
                  20);
        // Every pixel is the first frame's red, at whatever size was decoded.
        EXPECT_EQ(result.value()->pixels,
                  filled(result.value()->width, result.value()->height, 0xFFFF0000u));
    }
}

// A file cut short shows the rows that decoded and says so; one cut before
// any row is refused.
TEST(WebpDecoder, AFileCutShortIsDamagedOrRefused) {
    const Bytes lossyFile = lossy(noise(256, 256), 256, 256);
    const Bytes losslessFile = lossless(noise(256, 256), 256, 256);
    const struct {
        const char* name;
        Bytes file;
        bool shown;
    } cases[] = {
        {"lossy, two thirds",
         Bytes(lossyFile.begin(), lossyFile.begin() + lossyFile.size() * 2 / 3), true},
        {"lossless, two thirds",
         Bytes(losslessFile.begin(), losslessFile.begin() + losslessFile.size() * 2 / 3), true},
        {"lossy, header only", Bytes(lossyFile.begin(), lossyFile.begin() + 40), false},
        {"lossless, header only", Bytes(losslessFile.begin(), losslessFile.begin() + 30), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PictureResult result = decodePicture(c.file);
        if (!c.shown) {
            ASSERT_FALSE(result.ok());
            EXPECT_EQ(result.fault().kind, FaultKind::Truncated) << result.fault();
            continue;
        }
        ASSERT_TRUE(result.ok()) << result.fault();
        ASSERT_TRUE(result.value()->damage);
        EXPECT_EQ(result.value()->damage->kind, FaultKind::Truncated);
        EXPECT_EQ(result.value()->damage->format, PictureFormat::Webp);
        EXPECT_NE(result.value()->damage->message.find("rows"), std::string::npos);
        // The rows not decoded are opaque black.
        EXPECT_EQ(result.value()->pixels.back(), 0xFF000000u);
    }
}

// A RIFF header and a lossless image header stating its size, then a few
// bytes of data.
Bytes losslessHeader(int width, int height) {
    // The lossless header is the signature byte 0x2F, then 14 bits of width - 1 and 14 bits of
    // height - 1, with the remaining bits zero. For 16383 x 16383, bits = 16382 | 16382 << 14.
    const std::uint32_t bits = std::uint32_t(width - 1) | std::uint32_t(height - 1) << 14;
    Bytes chunk = {0x2F, std::uint8_t(bits), std::uint8_t(bits >> 8), std::uint8_t(bits >> 16),
                   std::uint8_t(bits >> 24)};
    chunk.resize(chunk.size() + 16, 0);
    // The RIFF size is left as zero here and filled in once the file's length is known.
    Bytes file = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B', 'P', 'V', 'P', '8', 'L'};
    const std::uint32_t chunkBytes = std::uint32_t(chunk.size());
    for (int shift : {0, 8, 16, 24}) file.push_back(std::uint8_t(chunkBytes >> shift));
    file.insert(file.end(), chunk.begin(), chunk.end());
    // The RIFF size excludes the "RIFF" tag and the size field itself: 41 bytes of file give 33.
    const std::uint32_t riffBytes = std::uint32_t(file.size() - 8);
    for (int i = 0; i < 4; ++i) file[std::size_t(4 + i)] = std::uint8_t(riffBytes >> (8 * i));
    return file;
}

TEST(WebpDecoder, HugeStatedSizesAreRefusedQuickly) {
    const struct {
        const char* name;
        Bytes file;
        DecodeHint hint;
        FaultKind kind;
    } cases[] = {
        {"16383 x 16383, over the cap", losslessHeader(16383, 16383), {}, FaultKind::TooLarge},
        {"16383 x 16383 for an icon",
         losslessHeader(16383, 16383),
         {256, 256},
         FaultKind::TooLarge},
        {"10000 x 10000 for an icon, zeros for data",
         losslessHeader(10000, 10000),
         {256, 256},
         FaultKind::Corrupt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto start = std::chrono::steady_clock::now();
        const PictureResult result = decodePicture(c.file, c.hint);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.fault().kind, c.kind) << result.fault();
        // Under a second shows each file is refused from its stated size or early data, without
        // working through a picture of that size.
        EXPECT_LT(seconds, 1.0);
    }
}

}  // namespace
}  // namespace pexor

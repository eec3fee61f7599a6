#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "base/checked.h"
#include "base/little_endian.h"
#include "picture/canvas.h"
#include "picture/decode.h"
#include "picture/reader.h"
#include "tests/picture/picture_testing.h"

namespace pexor {
namespace {

TEST(PictureLimits, CapsSidesAndPixelCount) {
    struct Case {
        std::int64_t width, height;
        bool allowed;
    };
    const Case cases[] = {
        {1, 1, true},         {65535, 1, true},        {65535, 1525, true},  // 99.9 megapixels
        {10000, 10000, true}, {10000, 10001, false},   {65536, 1, false},
        {1, 65536, false},    {100000, 100000, false}, {0, 10, false},
        {10, -1, false},
    };
    for (const auto& c : cases) {
        const Check check = pictureSizeFault(c.width, c.height);
        EXPECT_EQ(check.ok(), c.allowed) << c.width << " x " << c.height;
        if (check.ok()) continue;
        const Fault& fault = check.fault();
        const bool empty = c.width <= 0 || c.height <= 0;
        EXPECT_EQ(fault.kind, empty ? FaultKind::Corrupt : FaultKind::TooLarge) << fault;
        // The message names the size it refused.
        const std::string size = std::to_string(c.width) + " x " + std::to_string(c.height);
        EXPECT_NE(fault.message.find(size), std::string::npos) << fault;
    }
}

TEST(PictureLimits, CheckedArithmeticReportsOverflow) {
    EXPECT_EQ(checkedAdd(1, 2), 3u);
    EXPECT_EQ(checkedAdd(UINT64_MAX, 1), std::nullopt);
    EXPECT_EQ(checkedMul(1u << 20, 1u << 20), std::uint64_t(1) << 40);
    EXPECT_EQ(checkedMul(UINT64_MAX / 2, 3), std::nullopt);
    EXPECT_EQ(checkedRowBytes(127, 24, 4), 384u);  // 381 bytes padded to 4
    EXPECT_EQ(checkedRowBytes(10, 1, 1), 2u);
    EXPECT_EQ(checkedRowBytes(UINT64_MAX / 4, 32, 4), std::nullopt);
}

TEST(ByteReader, FailsForGoodOnAShortRead) {
    const std::vector<std::uint8_t> bytes = {0x01, 0x02, 0x03, 0x04, 0x05};
    ByteReader in(bytes);
    EXPECT_EQ(in.le16(), 0x0201u);
    EXPECT_EQ(in.be32(), 0u) << "only three bytes left";
    EXPECT_FALSE(in.ok());
    EXPECT_EQ(in.u8(), 0u) << "stays failed";
    EXPECT_FALSE(in.ok());

    ByteReader again(bytes);
    EXPECT_EQ(again.le32(), 0x04030201u);
    EXPECT_TRUE(again.take(2).empty());
    EXPECT_FALSE(again.ok());

    ByteReader seeking(bytes);
    seeking.seek(4);
    EXPECT_EQ(seeking.u8(), 0x05u);
    EXPECT_TRUE(seeking.ok());
    EXPECT_TRUE(seeking.atEnd());
    seeking.seek(6);
    EXPECT_FALSE(seeking.ok());
    EXPECT_FALSE(ByteReader(bytes, 6).ok()) << "a start past the end";
}

std::vector<std::uint8_t> corpus(const char* file) {
    const ByteBuffer bytes = test::readPicture(file);
    return {bytes.span().begin(), bytes.span().end()};
}

// Real files with their size fields raised: each is refused from its header,
// before anything the size of the claimed picture is allocated. GIF, PCX and
// JPEG headers cannot say more than 65535 on a side, so theirs claim the most
// they can.
TEST(PictureLimits, HugeClaimsAreRefusedFromTheHeader) {
    auto bmp = corpus("bmpsuite/g/pal8.bmp");
    putLe32(bmp, 18, 100000), putLe32(bmp, 22, 100000);  // width, height
    auto bmpRle = corpus("bmpsuite/g/pal8rle.bmp");
    putLe32(bmpRle, 18, 10000), putLe32(bmpRle, 22, 10000);  // under the cap, 9 KB of runs
    auto ico = corpus("ico/mozilla/ico-size-16x16-1bpp.ico");
    putLe32(ico, 22 + 4, 100000),
        putLe32(ico, 22 + 8, 200000);  // the bitmap's width and double height
    auto gif = corpus("gif/pygif/gif87a.gif");
    putLe16(gif, 6, 65535), putLe16(gif, 8, 65535);  // screen width and height
    auto gifSmall = corpus("gif/pillow/hopper.gif");
    putLe16(gifSmall, 6, 10000), putLe16(gifSmall, 8, 10000);  // under the cap, 15 KB of data
    auto pcx = corpus("pcx/kimageformats/indexed8.pcx");
    putLe16(pcx, 8, 65535), putLe16(pcx, 10, 65535);  // right and bottom edges
    auto pcxSmall = corpus("pcx/kimageformats/indexed8.pcx");
    putLe16(pcxSmall, 8, 9999), putLe16(pcxSmall, 10, 9999), putLe16(pcxSmall, 66, 10000);
    auto jpeg = corpus("jpeg/libjpeg-turbo/testorig.jpg");
    const std::size_t sof = 0x9E;  // the frame header's marker
    ASSERT_EQ(jpeg[sof], 0xFF);
    ASSERT_EQ(jpeg[sof + 1], 0xC0);
    auto jpegSmall = jpeg;
    putBe16(jpeg, sof + 5, 65500), putBe16(jpeg, sof + 7, 65500);  // height, width: libjpeg's most
    putBe16(jpegSmall, sof + 5, 5000), putBe16(jpegSmall, sof + 7, 20000);  // 5 KB of data

    const test::RefusalCase cases[] = {
        {"BMP 100000 x 100000", bmp, FaultKind::TooLarge},
        {"BMP run lengths 10000 x 10000", bmpRle, FaultKind::Truncated},
        {"ICO bitmap 100000 x 100000", ico, FaultKind::TooLarge},
        {"GIF 65535 x 65535", gif, FaultKind::TooLarge},
        {"GIF 10000 x 10000", gifSmall, FaultKind::Truncated},
        {"PCX 65536 x 65536", pcx, FaultKind::TooLarge},
        {"PCX 10000 x 10000", pcxSmall, FaultKind::Truncated},
        {"JPEG 65500 x 65500", jpeg, FaultKind::TooLarge},
        {"JPEG 20000 x 5000", jpegSmall, FaultKind::Truncated},
    };
    test::expectRefusals(cases);
}

// Where the bytes after the screen descriptor and its colour table begin.
std::size_t gifBlocksStart(const std::vector<std::uint8_t>& gif) {
    const std::uint8_t flags = gif[10];
    return 13 + ((flags & 0x80) ? 3u << ((flags & 7) + 1) : 0);
}

// A comment extension of `size` bytes, in sub-blocks of 255.
std::vector<std::uint8_t> gifComment(std::size_t size) {
    std::vector<std::uint8_t> comment = {0x21, 0xFE};
    while (size > 0) {
        const std::size_t block = std::min<std::size_t>(size, 255);
        comment.push_back(std::uint8_t(block));
        comment.insert(comment.end(), block, 'x');
        size -= block;
    }
    comment.push_back(0);
    return comment;
}

// A one-colour picture written by giflib's own encoder, row by row.
std::vector<std::uint8_t> flatGif(int width, int height) {
    std::vector<std::uint8_t> out;
    auto write = [](GifFileType* gif, const GifByteType* data, int length) {
        auto* bytes = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
        bytes->insert(bytes->end(), data, data + length);
        return length;
    };
    int error = 0;
    GifFileType* gif = EGifOpen(&out, write, &error);
    GifColorType colours[2] = {{200, 30, 30}, {0, 0, 0}};
    ColorMapObject* map = GifMakeMapObject(2, colours);
    EGifPutScreenDesc(gif, width, height, 1, 0, map);
    EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr);
    std::vector<GifPixelType> row(std::size_t(width), 0);
    for (int y = 0; y < height; ++y) EGifPutLine(gif, row.data(), width);
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out;
}

// A size check by the whole file's length would let padding that fills no
// pixel (comments, bytes after the end, run-length jumps) buy a canvas of
// hundreds of megabytes; only data that draws counts.
TEST(PictureLimits, PaddingThatDrawsNothingBuysNoCanvas) {
    // A few hundred bytes of pixel data claiming a 2000 x 2000 screen.
    auto gif = corpus("gif/pygif/gif87a.gif");
    putLe16(gif, 6, 2000), putLe16(gif, 8, 2000);
    auto gifCommented = gif;
    const auto comment = gifComment(100'000);
    gifCommented.insert(gifCommented.begin() + std::ptrdiff_t(gifBlocksStart(gif)), comment.begin(),
                        comment.end());
    auto gifTrailing = gif;
    gifTrailing.insert(gifTrailing.end(), 100'000, 0x3B);

    // A 2000 x 2000 RLE8 bitmap whose stream only jumps and ends lines.
    auto bmp = corpus("bmpsuite/g/pal8rle.bmp");
    putLe32(bmp, 18, 2000), putLe32(bmp, 22, 2000);
    const std::uint32_t pixelOffset = bmp[10] | bmp[11] << 8 | bmp[12] << 16 | bmp[13] << 24;
    bmp.resize(pixelOffset);
    for (int i = 0; i < 1000; ++i) {
        bmp.insert(bmp.end(), {0, 2, 255, 1});  // jump 255 right, one row up
        bmp.insert(bmp.end(), {0, 0});          // end of line
    }
    bmp.insert(bmp.end(), {0, 1});
    putLe32(bmp, 34, std::uint32_t(bmp.size() - pixelOffset));  // image size

    const test::RefusalCase cases[] = {
        {"GIF with a 100 KB comment", gifCommented, FaultKind::Truncated},
        {"GIF with 100 KB after its end", gifTrailing, FaultKind::Truncated},
        {"BMP runs of jumps only", bmp, FaultKind::Truncated},
    };
    test::expectRefusals(cases);
}

// LZW's best ratio, not a guess below it, decides: a flat picture from a
// common encoder packs well over a thousand pixels into a byte and is shown.
TEST(PictureLimits, AValidFlatGifIsNeverTooShort) {
    const auto gif = flatGif(4000, 4000);
    ASSERT_LT(gif.size(), 16'000'000u / 1024) << "denser than a guessed bound would allow";
    const PictureResult result = decodePicture(gif, DecodeHint{84, 84});
    ASSERT_TRUE(result.ok()) << result.fault();
    // Shrunk while decoded, as a picture drawn that small is.
    const Picture& p = *result.value();
    EXPECT_EQ(p.fullWidth, 4000);
    EXPECT_EQ(p.fullHeight, 4000);
    EXPECT_EQ(std::count(p.pixels.begin(), p.pixels.end(), 0xFFC81E1Eu),
              std::ptrdiff_t(p.pixels.size()));
}

// Every row of a frame is decoded at its full width, so a frame past the cap
// is refused even where the screen would show only a corner of it.
TEST(PictureLimits, AFrameLargerThanTheCapIsRefusedOnASmallScreen) {
    auto gif = flatGif(16, 16);
    const std::size_t descriptor = gifBlocksStart(gif);
    ASSERT_EQ(gif[descriptor], 0x2C);
    putLe16(gif, descriptor + 5, 65535), putLe16(gif, descriptor + 7, 65535);
    const PictureResult result = decodePicture(gif);
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.fault().kind, FaultKind::TooLarge) << result.fault();
    EXPECT_NE(result.fault().message.find("frame"), std::string::npos) << result.fault();
}

// The picture and the bytes held while it is made share one budget.
TEST(PictureLimits, DecodeBudgetCountsTheHeldBytesAndThePicture) {
    const std::uint64_t budget = kMostDecodeBytes;
    EXPECT_TRUE(pictureMemoryFault(0, 10000, 10000).ok()) << "400 MB alone fits";
    EXPECT_TRUE(pictureMemoryFault(budget - 400'000'000, 10000, 10000).ok()) << "exactly full";
    EXPECT_FALSE(pictureMemoryFault(budget - 400'000'000 + 1, 10000, 10000).ok());
    EXPECT_FALSE(pictureMemoryFault(budget + 1, 1, 1).ok()) << "held bytes alone too many";
    const Check check = pictureMemoryFault(100'000'000, 10000, 10000);
    ASSERT_FALSE(check.ok());
    EXPECT_EQ(check.fault().kind, FaultKind::TooLarge);
}

// A 32-bit icon image at the cap would hold its 400 MB of rows and a 400 MB
// picture at once; it is refused before the picture is made.
TEST(PictureLimits, AnIconImageTooLargeToMakeWhileItsFileIsHeldIsRefused) {
    auto ico = corpus("ico/mozilla/ico-size-16x16-1bpp.ico");
    putLe32(ico, 22 + 4, 10000), putLe32(ico, 22 + 8, 20000);  // width, double height
    putLe16(ico, 22 + 14, 32);                                 // bits per pixel
    putLe32(ico, 22 + 32, 0);                                  // colours used: no palette
    ico.resize(ico.size() + (std::size_t(80) << 20));          // 80 MB of rows
    const PictureResult result = decodePicture(ico, DecodeHint{84, 84});
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.fault().kind, FaultKind::TooLarge) << result.fault();
}

}  // namespace
}  // namespace pexor

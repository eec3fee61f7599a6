/*
 * Tests the size guards of the picture decoders: pictureSizeFault's caps on each side and on the
 * pixel count, overflow-checked arithmetic, ByteReader's failure on a short read, and whole
 * decodes of corpus files whose header size fields are patched in place. The put helpers write
 * integers into a copy of a corpus file at fixed offsets. Each patched file then goes through
 * decodePicture, and only the kind of its fault is checked.
 */
#include <gtest/gtest.h>

#include <vector>

#include "runtime/picture/canvas.h"
#include "runtime/picture/checked.h"
#include "runtime/picture/decode.h"
#include "runtime/picture/reader.h"
#include "tests/runtime/picture/picture_testing.h"

namespace pexor {
namespace {

TEST(PictureLimits, CapsSidesAndPixelCount) {
    struct Case {
        std::int64_t width, height;
        bool allowed;
    };
    // 65535 on a side passes and 65536 fails. 10000 x 10000 (100,000,000 pixels) passes, while
    // 10000 x 10001 is refused, so the pixel cap sits between those two counts.
    const Case cases[] = {
        {1, 1, true},         {65535, 1, true},        {65535, 1525, true},  // 99.9 megapixels
        {10000, 10000, true}, {10000, 10001, false},   {65536, 1, false},
        {1, 65536, false},    {100000, 100000, false}, {0, 10, false},
        {10, -1, false},
    };
    for (const auto& c : cases) {
        const auto fault = pictureSizeFault("BMP", c.width, c.height);
        EXPECT_EQ(!fault, c.allowed) << c.width << " x " << c.height;
        if (!fault) continue;
        // A zero or negative side is reported as Corrupt, not TooLarge, as in the {0, 10} and {10,
        // -1} cases.
        const bool empty = c.width <= 0 || c.height <= 0;
        EXPECT_EQ(fault->kind, empty ? PictureFault::Corrupt : PictureFault::TooLarge) << *fault;
        // The message starts with the format name given to pictureSizeFault.
        EXPECT_TRUE(fault->message.starts_with("BMP ")) << *fault;
    }
}

TEST(PictureLimits, CheckedArithmeticReportsOverflow) {
    EXPECT_EQ(checkedAdd(1, 2), 3u);
    EXPECT_EQ(checkedAdd(UINT64_MAX, 1), std::nullopt);
    EXPECT_EQ(checkedMul(1u << 20, 1u << 20), std::uint64_t(1) << 40);
    EXPECT_EQ(checkedMul(UINT64_MAX / 2, 3), std::nullopt);
    // 127 pixels of 24 bits are 3048 bits.
    EXPECT_EQ(checkedRowBytes(127, 24, 4), 384u);  // 381 bytes padded to 4
    // 10 pixels of 1 bit are 10 bits, which round up to 2 bytes with alignment 1.
    EXPECT_EQ(checkedRowBytes(10, 1, 1), 2u);
    EXPECT_EQ(checkedRowBytes(UINT64_MAX / 4, 32, 4), std::nullopt);
}

TEST(ByteReader, FailsForGoodOnAShortRead) {
    const std::vector<std::uint8_t> bytes = {0x01, 0x02, 0x03, 0x04, 0x05};
    ByteReader in(bytes);
    EXPECT_EQ(in.le16(), 0x0201u);
    // The failed read returns 0, not the three bytes it could have read.
    EXPECT_EQ(in.be32(), 0u) << "only three bytes left";
    EXPECT_FALSE(in.ok());
    EXPECT_EQ(in.u8(), 0u) << "stays failed";
    EXPECT_FALSE(in.ok());

    ByteReader again(bytes);
    EXPECT_EQ(again.le32(), 0x04030201u);
    // After le32 only one byte is left, so take(2) returns an empty span and marks the reader
    // failed.
    EXPECT_TRUE(again.take(2).empty());
    EXPECT_FALSE(again.ok());

    ByteReader seeking(bytes);
    seeking.seek(4);
    EXPECT_EQ(seeking.u8(), 0x05u);
    EXPECT_TRUE(seeking.ok());
    EXPECT_TRUE(seeking.atEnd());
    // Seeking to 5, the end, is allowed (atEnd), while 6 lies past it and fails.
    seeking.seek(6);
    EXPECT_FALSE(seeking.ok());
    EXPECT_FALSE(ByteReader(bytes, 6).ok()) << "a start past the end";
}

void put16(std::vector<std::uint8_t>& b, std::size_t at, unsigned v) {
    // Little-endian, low byte first. The indexing is unchecked, so b must already hold at + 2
    // bytes.
    b[at] = std::uint8_t(v), b[at + 1] = std::uint8_t(v >> 8);
}
void put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    // Two little-endian halves, the low half first.
    put16(b, at, v & 0xFFFF), put16(b, at + 2, v >> 16);
}
void put16be(std::vector<std::uint8_t>& b, std::size_t at, unsigned v) {
    b[at] = std::uint8_t(v >> 8), b[at + 1] = std::uint8_t(v);
}

std::vector<std::uint8_t> corpus(const char* file) {
    return test::readPicture(file).vector();
}

struct HugeCase {
    const char* name;
    std::vector<std::uint8_t> file;
    PictureFault kind;
};

// Real files with their size fields raised: each is refused from its header,
// before anything the size of the claimed picture is allocated. GIF, PCX and
// JPEG headers cannot say more than 65535 on a side, so theirs claim the most
// they can.
TEST(PictureLimits, HugeClaimsAreRefusedFromTheHeader) {
    auto bmp = corpus("bmpsuite/g/pal8.bmp");
    put32(bmp, 18, 100000), put32(bmp, 22, 100000);  // width, height
    auto bmpRle = corpus("bmpsuite/g/pal8rle.bmp");
    // This size passes the header check, so the decode fails later as Truncated when the runs run
    // out.
    put32(bmpRle, 18, 10000), put32(bmpRle, 22, 10000);  // under the cap, 9 KB of runs
    auto ico = corpus("ico/mozilla/ico-size-16x16-1bpp.ico");
    put32(ico, 22 + 4, 100000), put32(ico, 22 + 8, 200000);  // the bitmap's width and double height
    auto gif = corpus("gif/pygif/gif87a.gif");
    put16(gif, 6, 65535), put16(gif, 8, 65535);  // screen width and height
    auto gifSmall = corpus("gif/pillow/hopper.gif");
    put16(gifSmall, 6, 10000), put16(gifSmall, 8, 10000);  // under the cap, 15 KB of data
    auto pcx = corpus("pcx/kimageformats/indexed8.pcx");
    // Edges are inclusive, so these 65535 edges make the 65536 on a side that the case names.
    put16(pcx, 8, 65535), put16(pcx, 10, 65535);  // right and bottom edges
    auto pcxSmall = corpus("pcx/kimageformats/indexed8.pcx");
    // Offset 66, the PCX bytes-per-line field, is raised to 10000 so that it agrees with the
    // 10000-pixel width.
    put16(pcxSmall, 8, 9999), put16(pcxSmall, 10, 9999), put16(pcxSmall, 66, 10000);
    auto jpeg = corpus("jpeg/libjpeg-turbo/testorig.jpg");
    const std::size_t sof = 0x9E;  // the frame header's marker
    // These checks stop the test if 0x9E does not hold the 0xFF 0xC0 frame marker, so no other
    // bytes get patched.
    ASSERT_EQ(jpeg[sof], 0xFF);
    ASSERT_EQ(jpeg[sof + 1], 0xC0);
    // jpegSmall is copied before the next line patches jpeg, so it starts from the untouched file.
    auto jpegSmall = jpeg;
    // In the frame header, the 2-byte marker, 2-byte length and 1-byte precision put the height at
    // +5 and the width at +7, both big-endian.
    put16be(jpeg, sof + 5, 65500), put16be(jpeg, sof + 7, 65500);  // height, width: libjpeg's most
    put16be(jpegSmall, sof + 5, 5000), put16be(jpegSmall, sof + 7, 20000);  // 5 KB of data

    const HugeCase cases[] = {
        {"BMP 100000 x 100000", bmp, PictureFault::TooLarge},
        {"BMP run lengths 10000 x 10000", bmpRle, PictureFault::Truncated},
        {"ICO bitmap 100000 x 100000", ico, PictureFault::TooLarge},
        {"GIF 65535 x 65535", gif, PictureFault::TooLarge},
        {"GIF 10000 x 10000", gifSmall, PictureFault::Truncated},
        {"PCX 65536 x 65536", pcx, PictureFault::TooLarge},
        {"PCX 10000 x 10000", pcxSmall, PictureFault::Truncated},
        {"JPEG 65500 x 65500", jpeg, PictureFault::TooLarge},
        {"JPEG 20000 x 5000", jpegSmall, PictureFault::Truncated},
    };
    for (const auto& c : cases) {
        const PictureResult result = decodePicture(c.file);
        EXPECT_FALSE(result.ok()) << c.name;
        // TooLarge means the file was refused from its header. Truncated means it passed that
        // check and its data ran out.
        EXPECT_EQ(result.fault.kind, c.kind) << c.name << ": " << result.fault;
    }
}

}  // namespace
}  // namespace pexor

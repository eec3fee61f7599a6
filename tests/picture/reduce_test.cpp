#include "picture/reduce.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

#include "picture/decode.h"
#include "tests/picture/picture_testing.h"
#include "tests/support/fixtures.h"
#include "tests/support/test_data.h"

namespace pexor {
namespace {

TEST(ReductionFactor, LeavesFourSourcePixelsPerDrawnPixel) {
    const struct {
        std::int64_t width, height;
        DecodeHint hint;
        int factor;
    } cases[] = {
        {4000, 3000, {84, 84}, 8},    // 3000 / 336
        {4000, 3000, {32, 32}, 23},   // 3000 / 128
        {4000, 3000, {0, 0}, 1},      // no hint: full size
        {300, 300, {84, 84}, 1},      // already small
        {65535, 65535, {1, 1}, 256},  // capped, so block sums fit 32 bits
    };
    for (const auto& c : cases)
        EXPECT_EQ(reductionFactor(c.width, c.height, c.hint), c.factor)
            << c.width << "x" << c.height << " for " << c.hint.maxWidth;
}

// A BMP shrunk while it is decoded holds the mean of each block, the blocks
// at the right and bottom edges averaging what they have, in either row order.
TEST(RowReducer, BmpRowsBecomeBlockAveragesInEitherRowOrder) {
    const int w = 70, h = 50;  // with factor 3: 24 x 17, edge blocks of 1 and 2
    const ByteBuffer bottomUp = test::makeBmp24(w, h, test::patternPixel);
    // The same picture stored top-down: a negative height and reversed rows.
    ByteBuffer topDown = bottomUp.replaced(23, 4, ByteBuffer{0xCE, 0xFF, 0xFF, 0xFF});
    const std::size_t rowBytes = (w * 3 + 3) / 4 * 4;
    for (int r = 0; r < h; ++r)
        topDown = topDown.replaced(55 + r * rowBytes, rowBytes,
                                   bottomUp.mid(55 + (h - 1 - r) * rowBytes, rowBytes));
    for (const ByteBuffer* file : {&bottomUp, static_cast<const ByteBuffer*>(&topDown)}) {
        const PictureResult r = decodePicture(file->span(), DecodeHint{4, 4});  // factor 3
        ASSERT_TRUE(r.ok()) << r.fault();
        const Picture& p = *r.value();
        ASSERT_EQ(p.width, 24);
        ASSERT_EQ(p.height, 17);
        EXPECT_EQ(p.fullWidth, w);
        EXPECT_EQ(p.fullHeight, h);
        for (int oy = 0; oy < p.height; ++oy) {
            for (int ox = 0; ox < p.width; ++ox) {
                int sum[3] = {0, 0, 0}, n = 0;
                for (int y = oy * 3; y < std::min(h, oy * 3 + 3); ++y) {
                    for (int x = ox * 3; x < std::min(w, ox * 3 + 3); ++x, ++n) {
                        for (int ch = 0; ch < 3; ++ch)
                            sum[ch] += (test::patternPixel(x, y) >> (8 * ch)) & 0xFF;
                    }
                }
                std::uint32_t expected = 0xFF000000u;
                for (int ch = 0; ch < 3; ++ch)
                    expected |= std::uint32_t((sum[ch] + n / 2) / n) << (8 * ch);
                ASSERT_EQ(p.pixels[std::size_t(oy * p.width + ox)], expected)
                    << ox << "," << oy << (file == &topDown ? " top-down" : " bottom-up");
            }
        }
    }
}

// The mean of each factor x factor block of pixel(x, y), edge blocks
// averaging what they have, worked out pixel by pixel.
std::vector<std::uint32_t> blockMeans(int w, int h, int factor,
                                      const std::function<std::uint32_t(int, int)>& pixel) {
    std::vector<std::uint32_t> out;
    for (int oy = 0; oy * factor < h; ++oy) {
        for (int ox = 0; ox * factor < w; ++ox) {
            std::uint64_t sum[3] = {0, 0, 0}, n = 0;
            for (int y = oy * factor; y < std::min(h, (oy + 1) * factor); ++y) {
                for (int x = ox * factor; x < std::min(w, (ox + 1) * factor); ++x, ++n) {
                    for (int ch = 0; ch < 3; ++ch) sum[ch] += (pixel(x, y) >> (8 * ch)) & 0xFF;
                }
            }
            std::uint32_t mean = 0xFF000000u;
            for (int ch = 0; ch < 3; ++ch) mean |= std::uint32_t((sum[ch] + n / 2) / n) << (8 * ch);
            out.push_back(mean);
        }
    }
    return out;
}

// Rows reach the reducer as 32-bit pixels, as packed blue-green-red bytes,
// or alternately one and the other within a band; top-down or bottom-up.
// The widths put the end of a row anywhere in the reducer's blocks of
// vector adds, and the factors reach both ends of their range and both
// sides of the largest whose blocks are summed in 16 bits; a white picture
// at factor 256 fills the largest sums there are.
TEST(RowReducer, EveryWayOfFeedingRowsGivesTheBlockMeans) {
    enum class Feed { Pixels, Bgr, Alternating };
    const auto noise = [](int x, int y) {
        std::uint32_t v = std::uint32_t(x) * 2654435761u ^ std::uint32_t(y) * 40503u;
        v ^= v >> 13;
        return 0xFF000000u | (v * 2246822519u >> 8);
    };
    const auto white = [](int, int) { return 0xFFFFFFFFu; };
    const struct {
        int width, height, factor;
        Feed feed;
        bool bottomUp, isWhite;
    } cases[] = {
        {1, 1, 1, Feed::Pixels, false, false},
        {7, 5, 1, Feed::Bgr, true, false},
        {15, 9, 2, Feed::Pixels, false, false},  // 60 bytes a row: no whole block
        {16, 9, 2, Feed::Pixels, true, false},   // 64 bytes: exactly one block
        {21, 10, 3, Feed::Bgr, false, false},    // 63 bytes
        {22, 10, 3, Feed::Bgr, true, false},     // 66 bytes: a block and two more
        {43, 17, 4, Feed::Alternating, false, false},
        {101, 37, 5, Feed::Alternating, true, false},
        {1000, 12, 3, Feed::Bgr, false, false},  // blocks' sums by passes of 2991 sums
        {1001, 13, 7, Feed::Pixels, true, false},
        {400, 40, 16, Feed::Bgr, false, true},  // the largest factor summed in 16 bits, full
        {401, 33, 16, Feed::Pixels, true, true},
        {340, 34, 17, Feed::Bgr, false, true},     // the next, summed column by column
        {300, 260, 255, Feed::Bgr, false, false},  // edge blocks of 45 and 5
        {600, 300, 256, Feed::Pixels, true, false},
        {512, 512, 256, Feed::Alternating, false, true},
        {513, 257, 256, Feed::Bgr, true, true},  // edge blocks one pixel wide, one high
    };
    for (const auto& c : cases) {
        const auto pixel = [&](int x, int y) { return c.isWhite ? white(x, y) : noise(x, y); };
        RowReducer reducer(c.width, c.height, c.factor);
        std::vector<std::uint8_t> bgr(std::size_t(c.width) * 3);
        for (int i = 0; i < c.height; ++i) {
            const int y = c.bottomUp ? c.height - 1 - i : i;
            const bool asBgr = c.feed == Feed::Bgr || (c.feed == Feed::Alternating && y % 2);
            if (asBgr) {
                for (int x = 0; x < c.width; ++x) {
                    for (int ch = 0; ch < 3; ++ch)
                        bgr[std::size_t(x) * 3 + std::size_t(ch)] =
                            std::uint8_t(pixel(x, y) >> (8 * ch));
                }
                reducer.addBgrRow(y, bgr.data());
            } else {
                std::uint32_t* row = reducer.row(y);
                for (int x = 0; x < c.width; ++x) row[x] = pixel(x, y);
                reducer.rowDone();
            }
        }
        const auto picture = reducer.finish();
        EXPECT_EQ(picture->width, (c.width + c.factor - 1) / c.factor);
        EXPECT_EQ(picture->height, (c.height + c.factor - 1) / c.factor);
        EXPECT_EQ(picture->pixels, blockMeans(c.width, c.height, c.factor, pixel))
            << c.width << "x" << c.height << " by " << c.factor;
    }
}

// The full picture's rows, top-down, through a reducer.
std::vector<std::uint32_t> reducedWhole(const Picture& full, int factor) {
    RowReducer reducer(full.width, full.height, factor);
    for (int y = 0; y < full.height; ++y) {
        std::copy_n(full.pixels.begin() + std::ptrdiff_t(y) * full.width, full.width,
                    reducer.row(y));
        reducer.rowDone();
    }
    return reducer.finish()->pixels;
}

// A GIF with its screen made larger and its first frame moved right and
// down, so that background surrounds the frame; the file as it was when it
// has no frame.
ByteBuffer withFrameMoved(const ByteBuffer& gif, int right, int down) {
    std::vector<std::uint8_t> b(gif.span().begin(), gif.span().end());
    const auto le16 = [&b](std::size_t at) { return b[at] | b[at + 1] << 8; };
    const auto add16 = [&b, &le16](std::size_t at, int more) {
        const int value = std::min(le16(at) + more, 65535);
        b[at] = std::uint8_t(value);
        b[at + 1] = std::uint8_t(value >> 8);
    };
    // Past the header, the screen descriptor and its colour table, then
    // past any extensions, to the first image descriptor.
    std::size_t at = 13 + (b[10] & 0x80 ? 3u << ((b[10] & 7) + 1) : 0);
    while (at + 10 <= b.size() && b[at] == 0x21) {
        at += 2;
        while (at < b.size() && b[at] != 0) at += b[at] + 1u;
        ++at;
    }
    if (at + 10 > b.size() || b[at] != 0x2C) return gif;
    add16(6, 2 * right);
    add16(8, 2 * down);
    add16(at + 1, right);
    add16(at + 3, down);
    return ByteBuffer(std::move(b));
}

// GIF and PCX files decoded for a small size are shrunk as their rows
// arrive. What comes out must be what the full picture would give through
// the same reduction: every GIF and PCX of the corpus, whole and cut short
// (which leaves background or black below the rows read), GIFs also with
// their frame moved inside a larger screen, at factors 2, 3 and the largest
// the file allows. An interlaced GIF, whose rows come out
// of order, keeps its full size.
TEST(RowReducer, GifAndPcxShrunkWhileDecodedEqualTheFullPictureShrunk) {
    namespace fs = std::filesystem;
    const fs::path root = test::dataPath("pictures");
    std::map<PictureFormat, int> reduced, kept;
    for (const char* folder : {"gif", "pcx"}) {
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            if (!entry.is_regular_file()) continue;
            const std::string relative = fs::relative(entry.path(), root).generic_string();
            const ByteBuffer whole = test::readPicture(relative);
            const PictureFormat format = sniffPicture(whole.span());
            if (format != PictureFormat::Gif && format != PictureFormat::Pcx) continue;
            std::vector<ByteBuffer> variants = {whole, whole.first(whole.size() * 2 / 3)};
            if (format == PictureFormat::Gif) {
                variants.push_back(withFrameMoved(whole, 11, 7));
                variants.push_back(withFrameMoved(whole, 5, 0));
            }
            for (const ByteBuffer& bytes : variants) {
                const PictureResult full = decodePicture(bytes.span());
                if (!full.ok()) continue;
                const int w = full.value()->width, h = full.value()->height;
                for (const int wanted : {2, 3, kLargestReductionFactor}) {
                    // The hint that leaves `wanted` source pixels per four drawn.
                    const int side = std::max(1, std::min(w, h) / (4 * wanted));
                    const DecodeHint hint{side, side};
                    const int factor = reductionFactor(w, h, hint);
                    if (factor == 1) continue;
                    SCOPED_TRACE(relative + " of " + std::to_string(bytes.size()) +
                                 " bytes, factor " + std::to_string(factor));
                    const PictureResult small = decodePicture(bytes.span(), hint);
                    ASSERT_TRUE(small.ok()) << small.fault();
                    if (small.value()->width == w && small.value()->height == h) {
                        EXPECT_EQ(format, PictureFormat::Gif);
                        EXPECT_EQ(small.value()->pixels, full.value()->pixels);
                        ++kept[format];
                        continue;
                    }
                    EXPECT_EQ(small.value()->fullWidth, w);
                    EXPECT_EQ(small.value()->fullHeight, h);
                    EXPECT_EQ(small.value()->pixels, reducedWhole(*full.value(), factor));
                    ++reduced[format];
                }
            }
        }
    }
    EXPECT_GT(reduced[PictureFormat::Gif], 20);
    EXPECT_GT(reduced[PictureFormat::Pcx], 20);
}

}  // namespace
}  // namespace pexor

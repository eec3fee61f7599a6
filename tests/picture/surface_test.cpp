/*
 * Tests a Surface, a grid of ARGB pixels that starts in a background colour, is drawn on with
 * points, pictures and rectangles, and is read back as single pixels, the whole vector or a 24-bit
 * BMP snapshot. A surface can also hold a background picture, which it draws centred, shrunk to
 * fit and never enlarged. The helpers write BMP bytes by hand so that tests can pass a known
 * picture to setBackgroundPicture. Call order matters here: a new background colour shows only
 * after clear(), and a hollow brush lasts until the next setBrush.
 */
#include "picture/surface.h"

#include <QBuffer>
#include <QImage>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace pexor {
namespace {

// The ground of most tests; it reads back as ARGB 0xFF0000FF, so any changed pixel stands out from
// it.
constexpr ColourValue kBlue = rgb(0, 0, 255);
constexpr std::uint32_t kFaceArgb = 0xFFF0F0F0u;  // faceColour() without a provider

// Appends the low 16 bits of v, low byte first, and the uint8_t casts drop any higher bits: 0x1234
// gives 0x34 then 0x12.
void putLe16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}
// Writes four bytes, little end first, as two 16-bit halves: 54 gives 0x36, 0, 0, 0.
void putLe32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    putLe16(out, v & 0xFFFF);
    putLe16(out, v >> 16);
}

// A 24-bit bottom-up BMP file of one colour.
ByteBuffer solidBmp(int width, int height, std::uint8_t red, std::uint8_t green,
                    std::uint8_t blue) {
    // BMP rows are padded to a multiple of 4 bytes. A width of 5 gives 15 bytes, and (15 + 3) & ~3
    // rounds that up to 16.
    const std::uint32_t rowBytes = (std::uint32_t(width) * 3 + 3) & ~3u;
    std::vector<std::uint8_t> b = {'B', 'M'};
    // 54 is the 14-byte file header plus the 40-byte info header, so pixel data begins right after
    // both.
    putLe32(b, 54 + rowBytes * std::uint32_t(height));  // file size
    putLe32(b, 0);                                      // two reserved words
    putLe32(b, 54);                                     // pixel offset
    putLe32(b, 40);                                     // BITMAPINFOHEADER size
    putLe32(b, std::uint32_t(width));
    putLe32(b, std::uint32_t(height));  // positive: bottom-up
    putLe16(b, 1);                      // planes
    putLe16(b, 24);                     // bits per pixel
    putLe32(b, 0);                      // no compression
    putLe32(b, rowBytes * std::uint32_t(height));
    putLe32(b, 2835);  // 72 dpi, both ways
    putLe32(b, 2835);
    putLe32(b, 0);  // colours used
    putLe32(b, 0);  // important colours
    for (int y = 0; y < height; ++y) {
        // BMP stores each pixel as blue, green, red. Because every row is the same colour, the
        // bottom-up row order makes no difference here.
        for (int x = 0; x < width; ++x) b.insert(b.end(), {blue, green, red});
        // Zero-fills from the end of the pixels up to rowBytes. For a width of 5 that is one byte
        // per row.
        b.resize(b.size() + rowBytes - std::uint32_t(width) * 3, 0);
    }
    return ByteBuffer(std::move(b));
}

// With no colour given, the surface takes kDefaultColour and paints it as kFaceArgb.
// backgroundColour() still returns the unresolved value. An explicit rgb(1, 2, 3) packs as
// 0xFF010203.
TEST(Surface, StartsInTheResolvedBackgroundColour) {
    EXPECT_EQ(Surface(3, 2).pixels(), std::vector<std::uint32_t>(6, kFaceArgb));
    EXPECT_EQ(Surface(3, 2, rgb(1, 2, 3)).pixels(), std::vector<std::uint32_t>(6, 0xFF010203u));
    EXPECT_EQ(Surface(3, 2).backgroundColour(), kDefaultColour);  // read back unchanged
}

// Draws and reads outside the 4 × 3 grid do nothing, and reads there return 0. The two in-range
// points are the only pixels that differ from blue. rgb(10, 20, 30) reads back as 0xFF0A141E, and
// kDefaultColour is resolved to the face colour when drawn.
TEST(Surface, PointsAndPixelReadsAreClipped) {
    Surface s(4, 3, kBlue);
    s.drawPoint(3, 2, rgb(10, 20, 30));
    s.drawPoint(0, 0, kDefaultColour);
    for (const auto& [x, y] : {std::pair{-1, 0}, {4, 0}, {0, -1}, {0, 3}}) {
        s.drawPoint(x, y, rgb(1, 1, 1));
        EXPECT_EQ(s.pixel(x, y), 0u);
    }
    EXPECT_EQ(s.pixel(3, 2), 0xFF0A141Eu);
    EXPECT_EQ(s.pixel(0, 0), kFaceArgb);
    int changed = 0;
    for (std::uint32_t p : s.pixels()) changed += p != 0xFF0000FFu;
    EXPECT_EQ(changed, 2);
}

// setBackgroundColour only stores the colour. clear() then paints every pixel in it, which also
// wipes the point at (1, 1).
TEST(Surface, ClearUsesTheNewBackgroundColourAndDropsDrawings) {
    Surface s(2, 2, kBlue);
    s.drawPoint(1, 1, rgb(9, 9, 9));
    s.setBackgroundColour(rgb(7, 8, 9));
    EXPECT_EQ(s.pixel(0, 0), 0xFF0000FFu);  // not before the next clear
    s.clear();
    EXPECT_EQ(s.pixels(), std::vector<std::uint32_t>(4, 0xFF070809u));
}

// A null picture is ignored. Halftone squeezes both source columns into one pixel by averaging:
// (0xC8 + 0) / 2 = 0x64 for red and for blue. ColourOnColour keeps only source column 0.
TEST(Surface, DrawPictureUsesTheModeAndIgnoresNull) {
    const Picture twoColours{2, 1, {0xFFC80000u, 0xFF0000C8u}, false};
    Surface s(2, 1, kBlue);
    s.drawPicture(nullptr, 0, 0, 2, 1, StretchMode::Halftone);
    EXPECT_EQ(s.pixels(), std::vector<std::uint32_t>(2, 0xFF0000FFu));
    s.drawPicture(&twoColours, 0, 0, 1, 1, StretchMode::Halftone);
    s.drawPicture(&twoColours, 1, 0, 1, 1, StretchMode::ColourOnColour);
    EXPECT_EQ(s.pixel(0, 0), 0xFF640064u);  // both averaged
    EXPECT_EQ(s.pixel(1, 0), 0xFFC80000u);  // source column 0 only
}

struct RectangleCase {
    const char* name;
    PenStyle pen;
    bool hollow;
    // Right and bottom are exclusive. The "one pixel" case 2, 2, 3, 3 touches only (2, 2), and a
    // zero or negative extent draws nothing.
    int left, top, right, bottom;
    // The 6 × 5 surface afterwards, row by row: P pen, F brush, '.' untouched.
    const char* rows;
};

TEST(Surface, RectanglesOutlineInThePenAndFillInTheBrush) {
    constexpr std::uint32_t kPen = 0xFF112233u, kBrush = 0xFF445566u;
    // Each rows string is five groups of six characters with a space between groups, so row y
    // starts at y * 7.
    const RectangleCase cases[] = {
        {"solid pen, solid brush", PenStyle::Solid, false, 1, 1, 5, 4,
         "...... .PPPP. .PFFP. .PPPP. ......"},
        {"hollow brush", PenStyle::Solid, true, 1, 1, 5, 4, "...... .PPPP. .P..P. .PPPP. ......"},
        // Dots where x + y is even; the gaps keep what was there.
        {"dotted pen", PenStyle::Dotted, false, 0, 0, 6, 5, "P.P.P. .FFFFP PFFFF. .FFFFP P.P.P."},
        {"dotted pen, hollow brush", PenStyle::Dotted, true, 1, 0, 5, 4,
         "..P.P. .P.... ....P. .P.P.. ......"},
        {"clipped at the top left", PenStyle::Solid, false, -1, -1, 3, 3,
         "FFP... FFP... PPP... ...... ......"},
        {"clipped at the bottom right", PenStyle::Solid, false, 4, 3, 9, 9,
         "...... ...... ...... ....PP ....PF"},
        {"one pixel", PenStyle::Solid, false, 2, 2, 3, 3, "...... ...... ..P... ...... ......"},
        {"two wide has no inside", PenStyle::Solid, false, 1, 1, 3, 4,
         "...... .PP... .PP... .PP... ......"},
        {"empty width", PenStyle::Solid, false, 2, 1, 2, 4, "...... ...... ...... ...... ......"},
        {"inverted height", PenStyle::Solid, false, 1, 4, 3, 1,
         "...... ...... ...... ...... ......"},
    };
    for (const auto& c : cases) {
        // A fresh surface for each case, so no case sees another's drawing.
        Surface s(6, 5, kBlue);
        // A different colour under every pixel, so untouched pixels are known.
        for (int y = 0; y < 5; ++y) {
            // Pixel (x, y) gets red x and green y, the same value `untouched` rebuilds below as
            // 0xFF00xxyy.
            for (int x = 0; x < 6; ++x) s.drawPoint(x, y, rgb(std::uint8_t(x), std::uint8_t(y), 0));
        }
        // colourOfArgb turns the ARGB constants into colour values, so the expected pixels can be
        // compared to kPen and kBrush directly.
        s.setPen(c.pen, colourOfArgb(kPen));
        s.setBrush(colourOfArgb(kBrush));
        if (c.hollow) s.setHollowBrush();
        s.drawRectangle(c.left, c.top, c.right, c.bottom);
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 6; ++x) {
                // The y * 7 skips the space after each row of six characters.
                const char want = c.rows[y * 7 + x];
                const std::uint32_t untouched =
                    0xFF000000u | std::uint32_t(x) << 16 | std::uint32_t(y) << 8;
                const std::uint32_t expected = want == 'P'   ? kPen
                                               : want == 'F' ? kBrush
                                                             : untouched;
                EXPECT_EQ(s.pixel(x, y), expected) << c.name << " at " << x << "," << y;
            }
        }
    }
}

// The pen's kDefaultColour is drawn as the face colour. A brush value with a stray high byte is
// still used as a plain colour: 0x01030201 reads back as 0xFF010203, with its low three bytes
// reversed into ARGB order.
TEST(Surface, RectangleColoursAreResolved) {
    Surface s(3, 3, kBlue);
    s.setPen(PenStyle::Solid, kDefaultColour);
    s.setBrush(0x01030201u);  // stray high byte, not the marker
    s.drawRectangle(0, 0, 3, 3);
    EXPECT_EQ(s.pixel(0, 0), kFaceArgb);
    EXPECT_EQ(s.pixel(1, 1), 0xFF010203u);
    // The hollow brush holds only until setBrush, after which the inside of (1, 1) is filled
    // again.
    s.setHollowBrush();
    s.setBrush(rgb(5, 5, 5));  // a new brush fills again
    s.drawRectangle(0, 0, 3, 3);
    EXPECT_EQ(s.pixel(1, 1), 0xFF050505u);
}

struct SnapshotCase {
    int width, height;
    std::uint32_t fileSize;
};

TEST(Surface, SnapshotIsABottomUp24BitBmp) {
    // The file size is 54 + rowBytes × height. 16 × 16 gives 48 × 16 + 54 = 822, 32 × 32 gives 96
    // × 32 + 54 = 3126, and 5 × 3 pads 15 to 16, giving 16 × 3 + 54 = 102.
    const SnapshotCase cases[] = {{16, 16, 822}, {32, 32, 3126}, {5, 3, 102}};
    for (const auto& c : cases) {
        Surface s(c.width, c.height, rgb(200, 100, 50));
        s.drawPoint(0, 0, rgb(1, 2, 3));                       // top left
        s.drawPoint(c.width - 1, c.height - 1, rgb(4, 5, 6));  // bottom right
        s.drawPoint(1, c.height - 1, rgb(7, 8, 9));            // bottom row
        const ByteBuffer bmp = s.snapshot();
        const std::uint32_t rowBytes = (std::uint32_t(c.width) * 3 + 3) & ~3u;
        const std::string at = std::to_string(c.width) + "x" + std::to_string(c.height);

        ASSERT_EQ(bmp.size(), c.fileSize) << at;
        // ByteBuffer positions count from 1 in these calls: 'B' is at 1, the file size at 3, and
        // the pixels start at 55, just after the 54 header bytes.
        EXPECT_EQ(bmp.at(1), 'B') << at;
        EXPECT_EQ(bmp.at(2), 'M') << at;
        EXPECT_EQ(bmp.readLe32(3), c.fileSize) << at;
        EXPECT_EQ(bmp.readLe16(7), 0u) << at;
        EXPECT_EQ(bmp.readLe16(9), 0u) << at;
        EXPECT_EQ(bmp.readLe32(11), 54u) << at;
        EXPECT_EQ(bmp.readLe32(15), 40u) << at;
        EXPECT_EQ(bmp.readLe32(19), std::uint32_t(c.width)) << at;
        EXPECT_EQ(bmp.readLe32(23), std::uint32_t(c.height)) << at;
        EXPECT_EQ(bmp.readLe16(27), 1u) << at;
        EXPECT_EQ(bmp.readLe16(29), 24u) << at;
        EXPECT_EQ(bmp.readLe32(31), 0u) << at;
        EXPECT_EQ(bmp.readLe32(35), rowBytes * std::uint32_t(c.height)) << at;
        // Positions 39 to 51 hold both resolutions and the two colour counts. The snapshot writes
        // all four as 0, while solidBmp writes 2835 for the resolutions.
        for (std::size_t field = 39; field <= 51; field += 4) {
            EXPECT_EQ(bmp.readLe32(field), 0u) << at << " field at " << field;
        }
        // The first stored row is the bottom one; blue, green, red.
        const std::size_t bottomLeft = 55;
        // bottomLeft + 3 is pixel (1, height − 1), drawn as rgb(7, 8, 9) and stored as 9, 8, 7.
        EXPECT_EQ(bmp.mid(bottomLeft + 3, 3), (ByteBuffer{9, 8, 7})) << at;
        EXPECT_EQ(bmp.mid(bottomLeft + 3 * std::size_t(c.width - 1), 3), (ByteBuffer{6, 5, 4}))
            << at;
        // The last stored row is the top one, so its first pixel is (0, 0), drawn as rgb(1, 2, 3).
        EXPECT_EQ(bmp.mid(bottomLeft + rowBytes * std::size_t(c.height - 1), 3),
                  (ByteBuffer{3, 2, 1}))
            << at;
        // Every pixel in its place, padding zero.
        for (int y = 0; y < c.height; ++y) {
            // Row y is stored in slot height − 1 − y, because the file runs bottom-up.
            const std::size_t row = bottomLeft + rowBytes * std::size_t(c.height - 1 - y);
            for (int x = 0; x < c.width; ++x) {
                const std::uint32_t p = s.pixel(x, y);
                EXPECT_EQ(
                    bmp.mid(row + 3 * std::size_t(x), 3),
                    (ByteBuffer{std::uint8_t(p), std::uint8_t(p >> 8), std::uint8_t(p >> 16)}))
                    << at << " at " << x << "," << y;
            }
            // Only the 5-wide case has padding, one byte per row. Widths 16 and 32 fill whole
            // multiples of 4.
            for (std::size_t pad = 3 * std::size_t(c.width); pad < rowBytes; ++pad) {
                EXPECT_EQ(bmp.at(row + pad), 0) << at << " row " << y;
            }
        }
    }
}

struct FitCase {
    int surfaceW, surfaceH, pictureW, pictureH;
    int left, top, width, height;  // where the picture lands
};

// The scale is the smaller of surface over picture in each direction, capped at 1. Size and
// offsets are truncated. For example, 100 × 30 on 84 × 84 scales by 0.84, giving 84 × 25.2,
// truncated to 25, with top (84 − 25) / 2 = 29. For 60 × 60 on 100 × 50 the scale is 50/60, giving
// 50 × 50 at left 25.
TEST(Surface, BackgroundPictureIsCentredAndOnlyShrunk) {
    const FitCase cases[] = {
        {84, 84, 168, 84, 0, 21, 84, 42},   // wider: the width ratio wins
        {84, 84, 100, 300, 28, 0, 28, 84},  // taller: the height ratio wins
        {84, 84, 100, 30, 0, 29, 84, 25},   // 25.2 rows truncated to 25
        {84, 84, 40, 20, 22, 32, 40, 20},   // small: not enlarged
        {84, 84, 41, 21, 21, 31, 41, 21},   // odd leftovers: offsets truncated
        {84, 84, 84, 84, 0, 0, 84, 84},
        {100, 50, 60, 60, 25, 0, 50, 50},  // fits the height of a wide surface
    };
    for (const auto& c : cases) {
        Surface s(c.surfaceW, c.surfaceH, kBlue);
        // Red 0x20, green 0x80 and blue 0x40 come out as ARGB 0xFF208040 wherever the picture
        // lands.
        const ByteBuffer bmp = solidBmp(c.pictureW, c.pictureH, 0x20, 0x80, 0x40);
        s.setBackgroundPicture(bmp);
        ASSERT_TRUE(s.backgroundIsPicture());
        // backgroundPicture() returns the bytes exactly as they were given, not a decoded form.
        EXPECT_EQ(s.backgroundPicture(), bmp);
        s.drawPoint(0, 0, rgb(1, 1, 1));
        s.clear();  // redraws the picture and drops the point
        for (int y = 0; y < c.surfaceH; ++y) {
            for (int x = 0; x < c.surfaceW; ++x) {
                const bool inside =
                    x >= c.left && x < c.left + c.width && y >= c.top && y < c.top + c.height;
                // ASSERT stops at the first wrong pixel instead of reporting thousands more.
                ASSERT_EQ(s.pixel(x, y), inside ? 0xFF208040u : 0xFF0000FFu)
                    << c.pictureW << "x" << c.pictureH << " at " << x << "," << y;
            }
        }
    }
}

// Bytes that do not decode replace the earlier picture. The bytes are kept, but the surface
// becomes plain background at once, which also removes the point drawn at (1, 1). This holds for
// both text and empty input.
TEST(Surface, BytesThatAreNoPictureAreKeptAndShowNothing) {
    for (const ByteBuffer& bytes : {ByteBuffer::fromString("not a picture at all"), ByteBuffer()}) {
        Surface s(4, 4, kBlue);
        s.setBackgroundPicture(solidBmp(4, 4, 1, 2, 3));
        s.drawPoint(1, 1, rgb(9, 9, 9));
        s.setBackgroundPicture(bytes);
        EXPECT_FALSE(s.backgroundIsPicture());
        EXPECT_EQ(s.backgroundPicture(), bytes);
        EXPECT_EQ(s.pixels(), std::vector<std::uint32_t>(16, 0xFF0000FFu));
    }
}

// A JPEG decoded at 7/8 for the preview (613 x 336) would fit as 84 x 46;
// the file's own 700 x 383 fits as 84 x 45, and that is what shows.
TEST(Surface, ReducedDecodeFitsByTheFilesOwnSize) {
    QImage image(700, 383, QImage::Format_RGB32);
    image.fill(QColor(0, 200, 0));
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&buffer, "JPG", 95));
    Surface s(84, 84, kBlue);
    s.setBackgroundPicture(ByteBuffer(std::span<const std::uint8_t>(
        reinterpret_cast<const std::uint8_t*>(data.constData()), std::size_t(data.size()))));
    ASSERT_TRUE(s.backgroundIsPicture());
    // The decoded image is smaller than the file's 700 × 383, but the fit still uses the file's
    // size. 84 / 700 = 0.12 and 383 × 0.12 = 45.96, truncated to 45 rows.
    ASSERT_LT(s.decodedBackground()->width, 700);  // it was decoded smaller
    // (84 − 45) / 2 = 19, so rows 19 to 63 hold the picture. No clear() is needed, because setting
    // the picture draws it.
    const int top = (84 - 45) / 2;
    EXPECT_EQ(s.pixel(42, top - 1), 0xFF0000FFu);
    EXPECT_NE(s.pixel(42, top), 0xFF0000FFu);
    EXPECT_NE(s.pixel(42, top + 44), 0xFF0000FFu);
    EXPECT_EQ(s.pixel(42, top + 45), 0xFF0000FFu);
}

}  // namespace
}  // namespace pexor

#include "icon/ico_writer.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

#include <vector>

#include "icon/templates.h"
#include "picture/decode.h"

namespace pexor {
namespace {

// Header fields read by 0-based file offset, independently of the writer.
std::uint32_t le16(const ByteBuffer& b, std::size_t offset) {
    return b.readLe16(offset + 1);
}
std::uint32_t le32(const ByteBuffer& b, std::size_t offset) {
    return b.readLe32(offset + 1);
}

// A pattern with every channel and alpha varied; alpha 0 on every third
// pixel, so masks have bits to carry.
std::uint32_t patternPixel(int x, int y) {
    const std::uint32_t alpha = (x + 2 * y) % 3 == 0 ? 0 : std::uint32_t(40 + (x * 7 + y) % 216);
    return alpha << 24 | std::uint32_t((x * 13) & 0xFF) << 16 |
           std::uint32_t((y * 29) & 0xFF) << 8 | std::uint32_t((x * y) & 0xFF);
}

IcoImage patternImage(int side, IcoEntryKind kind) {
    IcoImage image{side, kind, {}};
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) image.pixels.push_back(patternPixel(x, y));
    return image;
}

IcoImage blackImage(int side) {
    return {side, IcoEntryKind::Dib24,
            std::vector<std::uint32_t>(std::size_t(side * side), 0xFF000000u)};
}

// The window's three templates are what the writer makes from opaque black
// images of the window's sizes with planes and bit count stored as 0.
TEST(IcoWriter, ReproducesTheWindowsTemplatesByteForByte) {
    struct Case {
        std::vector<int> sides;
        ByteBuffer expected;
    };
    const Case cases[] = {{{16}, template16()}, {{32}, template32()}, {{16, 32}, templatePair()}};
    for (const Case& c : cases) {
        std::vector<IcoImage> images;
        for (int side : c.sides) images.push_back(blackImage(side));
        const ByteBuffer written = writeIco(images, IcoDirectoryStyle::ZeroPlanesAndBits);
        EXPECT_EQ(written, c.expected) << c.sides.size() << " images, first " << c.sides[0];
        // The standard style differs only in the entries' planes and bit count.
        const ByteBuffer standard = writeIco(images);
        ASSERT_EQ(standard.size(), c.expected.size());
        for (std::size_t i = 0; i < c.sides.size(); ++i) {
            const std::size_t entry = 6 + 16 * i;
            EXPECT_EQ(le16(standard, entry + 4), 1u);
            EXPECT_EQ(le16(standard, entry + 6), 24u);
        }
    }
}

// Every entry's fields, and each image lying right after the one before.
TEST(IcoWriter, WritesTheDirectoryFieldsOfEveryEntry) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, IcoEntryKind>> images;
    };
    const Case cases[] = {
        {"one 24-bit", {{16, IcoEntryKind::Dib24}}},
        {"the default sizes",
         {{16, IcoEntryKind::Dib32},
          {24, IcoEntryKind::Dib32},
          {32, IcoEntryKind::Dib32},
          {48, IcoEntryKind::Dib32},
          {64, IcoEntryKind::Dib32},
          {128, IcoEntryKind::Dib32},
          {256, IcoEntryKind::Png}}},
        {"mixed depths, 256 as a DIB", {{256, IcoEntryKind::Dib32}, {1, IcoEntryKind::Dib24}}},
        {"a PNG first", {{5, IcoEntryKind::Png}, {7, IcoEntryKind::Dib24}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<IcoImage> images;
        for (const auto& [side, kind] : c.images) images.push_back(patternImage(side, kind));
        const ByteBuffer file = writeIco(images);
        ASSERT_FALSE(file.empty());
        EXPECT_EQ(le16(file, 0), 0u);
        EXPECT_EQ(le16(file, 2), 1u);
        EXPECT_EQ(le16(file, 4), images.size());
        std::size_t next = 6 + 16 * images.size();
        for (std::size_t i = 0; i < images.size(); ++i) {
            const std::size_t entry = 6 + 16 * i;
            const int side = images[i].side;
            const std::uint32_t sideByte = side == 256 ? 0 : std::uint32_t(side);
            EXPECT_EQ(file.at(entry + 1), sideByte) << i;
            EXPECT_EQ(file.at(entry + 2), sideByte) << i;
            EXPECT_EQ(file.at(entry + 3), 0) << i;
            EXPECT_EQ(file.at(entry + 4), 0) << i;
            EXPECT_EQ(le16(file, entry + 4), 1u) << i;
            const std::uint32_t bits = images[i].kind == IcoEntryKind::Dib24 ? 24 : 32;
            EXPECT_EQ(le16(file, entry + 6), bits) << i;
            const std::uint32_t bytes = le32(file, entry + 8);
            const std::uint32_t offset = le32(file, entry + 12);
            EXPECT_EQ(offset, next) << i;
            next = offset + bytes;
            if (images[i].kind == IcoEntryKind::Png) {
                EXPECT_EQ(file.mid(offset + 1, 8),
                          (ByteBuffer{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}));
                continue;
            }
            const std::size_t s = std::size_t(side);
            const std::size_t colourRow = (s * bits / 8 + 3) / 4 * 4;
            const std::size_t maskRow = ((s + 7) / 8 + 3) / 4 * 4;
            EXPECT_EQ(bytes, 40 + (colourRow + maskRow) * s) << i;
            EXPECT_EQ(le32(file, offset), 40u);
            EXPECT_EQ(le32(file, offset + 4), std::uint32_t(side));
            EXPECT_EQ(le32(file, offset + 8), std::uint32_t(side * 2));
            EXPECT_EQ(le16(file, offset + 12), 1u);
            EXPECT_EQ(le16(file, offset + 14), bits);
            EXPECT_EQ(le32(file, offset + 16), 0u);  // no compression
            EXPECT_EQ(le32(file, offset + 20), (colourRow + maskRow) * s);
        }
        EXPECT_EQ(next, file.size());
    }
}

// Rows of both areas are bottom-up and padded to 4 bytes; the mask has a
// bit set exactly where a pixel is transparent and padding stays zero, for
// sides whose rows need padding (24 and 48 bits of mask are 3 and 6 bytes).
TEST(IcoWriter, PadsPixelAndMaskRowsOfOddSides) {
    for (const int side : {1, 3, 24, 33, 48}) {
        for (const IcoEntryKind kind : {IcoEntryKind::Dib24, IcoEntryKind::Dib32}) {
            SCOPED_TRACE(testing::Message()
                         << side << (kind == IcoEntryKind::Dib24 ? " 24" : " 32"));
            const IcoImage image = patternImage(side, kind);
            const ByteBuffer file = writeIco(std::vector<IcoImage>{image});
            const std::size_t s = std::size_t(side);
            const std::size_t bpp = kind == IcoEntryKind::Dib24 ? 3 : 4;
            const std::size_t colourRow = (s * bpp + 3) / 4 * 4;
            const std::size_t maskRow = ((s + 7) / 8 + 3) / 4 * 4;
            const std::size_t colour = 22 + 40;
            const std::size_t mask = colour + colourRow * s;
            ASSERT_EQ(file.size(), mask + maskRow * s);
            for (std::size_t stored = 0; stored < s; ++stored) {
                const int y = side - 1 - int(stored);
                for (std::size_t x = 0; x < s; ++x) {
                    const std::uint32_t p = patternPixel(int(x), y);
                    const std::size_t at = colour + stored * colourRow + x * bpp + 1;
                    ASSERT_EQ(file.at(at), p & 0xFF);
                    ASSERT_EQ(file.at(at + 1), (p >> 8) & 0xFF);
                    ASSERT_EQ(file.at(at + 2), (p >> 16) & 0xFF);
                    if (bpp == 4) ASSERT_EQ(file.at(at + 3), p >> 24);
                    const bool transparent = bpp == 4 ? (p >> 24) == 0 : (p >> 24) < 128;
                    const std::uint8_t bits = file.at(mask + stored * maskRow + x / 8 + 1);
                    ASSERT_EQ((bits >> (7 - x % 8)) & 1, transparent ? 1 : 0) << x << "," << y;
                }
                for (std::size_t pad = s * bpp; pad < colourRow; ++pad)
                    ASSERT_EQ(file.at(colour + stored * colourRow + pad + 1), 0);
                for (std::size_t pad = (s + 7) / 8; pad < maskRow; ++pad)
                    ASSERT_EQ(file.at(mask + stored * maskRow + pad + 1), 0);
                // Bits past the last pixel of the row's last mask byte are 0.
                if (s % 8 != 0) {
                    const std::uint8_t last = file.at(mask + stored * maskRow + (s - 1) / 8 + 1);
                    ASSERT_EQ(last & ((1u << (8 - s % 8)) - 1), 0u);
                }
            }
        }
    }
}

// The 256 entry is a whole PNG of the image: our own reader and Qt's ICO
// reader both give back every pixel, alpha included.
TEST(IcoWriter, Writes256AsAPngEntryReadersGiveBack) {
    const IcoImage image = patternImage(256, IcoEntryKind::Png);
    const ByteBuffer file = writeIco(std::vector<IcoImage>{image});
    const std::uint32_t bytes = le32(file, 6 + 8);
    const std::uint32_t offset = le32(file, 6 + 12);
    const ByteBuffer png = file.mid(offset + 1, bytes);
    const PictureResult decoded = decodePicture(png.span());
    ASSERT_TRUE(decoded.ok()) << decoded.fault;
    ASSERT_EQ(decoded.picture->width, 256);
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        // Our reader keeps alpha straight; the colour of alpha 0 is kept too.
        ASSERT_EQ(decoded.picture->pixels[i], image.pixels[i]) << i;
    }

    QByteArray data(reinterpret_cast<const char*>(file.data()), int(file.size()));
    QBuffer buffer(&data);
    QImageReader reader(&buffer, "ico");
    const QImage read = reader.read().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(read.size(), QSize(256, 256)) << reader.errorString().toStdString();
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const std::uint32_t want = patternPixel(x, y);
            if ((want >> 24) == 0) {
                ASSERT_EQ(qAlpha(read.pixel(x, y)), 0);
            } else {
                ASSERT_EQ(read.pixel(x, y), want) << x << "," << y;
            }
        }
}

TEST(IcoWriter, RefusesImagesItCannotWrite) {
    struct Case {
        const char* name;
        std::vector<IcoImage> images;
    };
    IcoImage shortPixels = patternImage(16, IcoEntryKind::Dib32);
    shortPixels.pixels.pop_back();
    const Case cases[] = {
        {"no images", {}},
        {"side 0", {{0, IcoEntryKind::Dib32, {}}}},
        {"side 257", {patternImage(257, IcoEntryKind::Dib32)}},
        {"side 257 as PNG", {patternImage(257, IcoEntryKind::Png)}},
        {"a pixel missing", {patternImage(16, IcoEntryKind::Dib24), shortPixels}},
    };
    for (const Case& c : cases) EXPECT_TRUE(writeIco(c.images).empty()) << c.name;
}

}  // namespace
}  // namespace pexor

#include "icon/ico_writer.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

#include <vector>

#include "picture/decode.h"
#include "scale/square_scale.h"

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

// A size of the pattern, masked where its alpha is 0.
IconSize patternImage(int side) {
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) pixels.push_back(patternPixel(x, y));
    return IconSize::fromPixels(side, std::move(pixels));
}

IconSize blackImage(int side) {
    return IconSize::fromPixels(side,
                                std::vector<std::uint32_t>(std::size_t(side * side), 0xFF000000u));
}

IcoOptions optionsOf(IcoEntryKind kind, int pngFromSide = kLargestIcoSide + 1,
                     IcoDataOrder order = IcoDataOrder::PngFirst) {
    IcoOptions options;
    options.kind = kind;
    options.pngFromSide = pngFromSide;
    options.order = order;
    return options;
}

ByteBuffer written(const IconModel& icon, const IcoOptions& options) {
    Result<ByteBuffer> write = writeIco(icon, options);
    EXPECT_TRUE(write.ok()) << write.fault().message;
    return write.ok() ? write.take() : ByteBuffer();
}

// The classic options differ from the standard directory only in the
// entries' planes and bit count, stored as 0 (the BITMAPINFOHEADER alone
// states the depth); tests/icon/classic_layout_test.cpp reads every field.
TEST(IcoWriter, ClassicDirectoryStoresZeroPlanesAndBitCount) {
    for (const std::vector<int>& sides : {std::vector<int>{16}, {32}, {16, 32}}) {
        IconModel icon;
        for (int side : sides) icon.sizes.push_back(blackImage(side));
        const ByteBuffer classic = written(icon, kClassicIco);
        IcoOptions standardStyle = kClassicIco;
        standardStyle.style = IcoDirectoryStyle::Standard;
        const ByteBuffer standard = written(icon, standardStyle);
        ASSERT_EQ(standard.size(), classic.size());
        std::size_t differ = 0;
        for (std::size_t i = 1; i <= classic.size(); ++i) differ += classic.at(i) != standard.at(i);
        EXPECT_EQ(differ, 2 * sides.size());  // a 1 and a 24 per entry
        for (std::size_t i = 0; i < sides.size(); ++i) {
            const std::size_t entry = 6 + 16 * i;
            EXPECT_EQ(le16(classic, entry + 4), 0u);
            EXPECT_EQ(le16(classic, entry + 6), 0u);
            EXPECT_EQ(le16(standard, entry + 4), 1u);
            EXPECT_EQ(le16(standard, entry + 6), 24u);
        }
    }
}

// Every entry's fields, and the images lying without gaps after the
// directory: in the directory's order, or the PNGs' first (what gdk-pixbuf,
// reading the file as a stream, needs to fall back to a bitmap).
TEST(IcoWriter, WritesTheDirectoryFieldsOfEveryEntry) {
    struct Case {
        const char* name;
        std::vector<int> sides;
        IcoOptions options;
    };
    const Case cases[] = {
        {"one 24-bit", {16}, optionsOf(IcoEntryKind::Dib24)},
        {"the default sizes", {16, 24, 32, 48, 64, 128, 256}, kModernIco},
        {"256 as a DIB", {256, 1}, optionsOf(IcoEntryKind::Dib32)},
        {"24-bit with a PNG from 5", {5, 4, 7}, optionsOf(IcoEntryKind::Dib24, 5)},
        {"24-bit with a PNG from 5, as listed",
         {5, 4, 7},
         optionsOf(IcoEntryKind::Dib24, 5, IcoDataOrder::AsListed)},
        {"every entry a PNG", {5, 7}, optionsOf(IcoEntryKind::Png)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IconModel icon;
        for (int side : c.sides) icon.sizes.push_back(patternImage(side));
        const ByteBuffer file = written(icon, c.options);
        const auto kindOf = [&](int side) {
            return side >= c.options.pngFromSide ? IcoEntryKind::Png : c.options.kind;
        };
        const std::vector<IconSize>& images = icon.sizes;
        ASSERT_FALSE(file.empty());
        EXPECT_EQ(le16(file, 0), 0u);
        EXPECT_EQ(le16(file, 2), 1u);
        EXPECT_EQ(le16(file, 4), images.size());
        // The entries in the order their images must lie.
        std::vector<std::size_t> laid;
        for (const bool png : {true, false}) {
            for (std::size_t i = 0; i < images.size(); ++i) {
                const bool first = c.options.order == IcoDataOrder::AsListed ||
                                   kindOf(images[i].side) == IcoEntryKind::Png;
                if (first == png) laid.push_back(i);
            }
        }
        std::vector<std::uint32_t> offsets, sizes;
        for (std::size_t i = 0; i < images.size(); ++i) {
            const std::size_t entry = 6 + 16 * i;
            const int side = images[i].side;
            const std::uint32_t sideByte = side == 256 ? 0 : std::uint32_t(side);
            EXPECT_EQ(file.at(entry + 1), sideByte) << i;
            EXPECT_EQ(file.at(entry + 2), sideByte) << i;
            EXPECT_EQ(file.at(entry + 3), 0) << i;
            EXPECT_EQ(file.at(entry + 4), 0) << i;
            EXPECT_EQ(le16(file, entry + 4), 1u) << i;
            const std::uint32_t bits = kindOf(side) == IcoEntryKind::Dib24 ? 24 : 32;
            EXPECT_EQ(le16(file, entry + 6), bits) << i;
            const std::uint32_t bytes = le32(file, entry + 8);
            const std::uint32_t offset = le32(file, entry + 12);
            offsets.push_back(offset);
            sizes.push_back(bytes);
            if (kindOf(side) == IcoEntryKind::Png) {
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
        ASSERT_EQ(laid.size(), images.size());
        std::size_t next = 6 + 16 * images.size();
        for (const std::size_t i : laid) {
            EXPECT_EQ(offsets[i], next) << i;
            next = offsets[i] + sizes[i];
        }
        EXPECT_EQ(next, file.size());
    }
}

// Rows of both areas are bottom-up and padded to 4 bytes; the mask has a
// bit set exactly where the size's mask is (a 24-bit entry still writes the
// colour under it) and padding stays zero, for
// sides whose rows need padding (24 and 48 bits of mask are 3 and 6 bytes).
TEST(IcoWriter, PadsPixelAndMaskRowsOfOddSides) {
    for (const int side : {1, 3, 24, 33, 48}) {
        for (const IcoEntryKind kind : {IcoEntryKind::Dib24, IcoEntryKind::Dib32}) {
            SCOPED_TRACE(testing::Message()
                         << side << (kind == IcoEntryKind::Dib24 ? " 24" : " 32"));
            const ByteBuffer file = written({{patternImage(side)}}, optionsOf(kind));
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
                    const bool transparent = (p >> 24) == 0;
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
    const IconSize image = patternImage(256);
    const ByteBuffer file = written({{image}}, kModernIco);
    const std::uint32_t bytes = le32(file, 6 + 8);
    const std::uint32_t offset = le32(file, 6 + 12);
    const ByteBuffer png = file.mid(offset + 1, bytes);
    const PictureResult decoded = decodePicture(png.span());
    ASSERT_TRUE(decoded.ok()) << decoded.fault();
    ASSERT_EQ(decoded.value()->width, 256);
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        // Our reader keeps alpha straight; the colour of alpha 0 is kept too.
        ASSERT_EQ(decoded.value()->pixels[i], image.pixels[i]) << i;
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

// Each refusal comes with its kind and a reason, never as a bare empty file.
TEST(IcoWriter, RefusesSizesItCannotWriteAndSaysWhy) {
    IconSize shortPixels = patternImage(16);
    shortPixels.pixels.pop_back();
    IconSize shortMask = patternImage(16);
    shortMask.mask.pop_back();
    IcoOptions badPng = kModernIco;
    badPng.compression.zlibLevel = 10;
    const struct {
        const char* name;
        IconModel icon;
        IcoOptions options;
        FaultKind kind;
        const char* says;
    } cases[] = {
        {"no sizes", {}, kClassicIco, FaultKind::Unsupported, "no sizes"},
        {"side 0", {{IconSize{}}}, kModernIco, FaultKind::Unsupported, "side 0"},
        {"side 257", {{patternImage(257)}}, kModernIco, FaultKind::Unsupported, "side 257"},
        {"a pixel missing",
         {{patternImage(16), shortPixels}},
         kClassicIco,
         FaultKind::Corrupt,
         "size 16"},
        {"a mask byte missing", {{shortMask}}, kModernIco, FaultKind::Corrupt, "size 16"},
        // The encoder's kind of fault: out of memory only when memory ran out.
        {"a PNG the encoder refuses",
         {{patternImage(256)}},
         badPng,
         FaultKind::Unsupported,
         "PNG entry of side 256"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<ByteBuffer> write = writeIco(c.icon, c.options);
        ASSERT_FALSE(write.ok());
        EXPECT_EQ(write.fault().kind, c.kind);
        EXPECT_NE(write.fault().message.find(c.says), std::string::npos) << write.fault().message;
    }
}

// The PNG encoder says why it made nothing, by kind and in words.
TEST(IcoWriter, ThePngEncoderSaysWhyItRefuses) {
    const std::vector<std::uint32_t> four(4, 0xFF102030u);
    const struct {
        const char* name;
        int side;
        std::size_t pixels;
        PngCompression compression;
        FaultKind kind;
        const char* says;
    } cases[] = {
        {"side 0", 0, 0, {}, FaultKind::Unsupported, "side 0"},
        {"side past the largest", kLargestSquareSide + 1, 4, {}, FaultKind::Unsupported, "side"},
        {"a pixel missing", 2, 3, {}, FaultKind::Corrupt, "3 pixels"},
        {"zlib level 10", 2, 4, {10, 0x80}, FaultKind::Unsupported, "zlib level 10"},
        {"no filter", 2, 4, {2, 0}, FaultKind::Unsupported, "filters 0"},
        {"a filter bit libpng has not", 2, 4, {2, 0x01}, FaultKind::Unsupported, "filters 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<std::vector<std::uint8_t>> png =
            encodePngRgba(c.side, std::span(four).first(c.pixels), c.compression);
        ASSERT_FALSE(png.ok());
        EXPECT_EQ(png.fault().kind, c.kind);
        EXPECT_NE(png.fault().message.find(c.says), std::string::npos) << png.fault().message;
    }
    const Result<std::vector<std::uint8_t>> made = encodePngRgba(2, four);
    ASSERT_TRUE(made.ok()) << made.fault().message;
    ASSERT_GT(made->size(), 8u);
    EXPECT_EQ(std::string(made->begin() + 1, made->begin() + 4), "PNG");
}

}  // namespace
}  // namespace pexor

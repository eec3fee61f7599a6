#include "picture/dib.h"

#include <algorithm>
#include <bit>

#include "base/checked.h"
#include "picture/canvas.h"

namespace pexor {
namespace {

// The info header sizes we know: OS/2 version 1 (12), the short and full
// OS/2 version 2 (16, 64), and Windows versions 3, the two unofficial ones
// with masks in the header, 4 and 5 (40, 52, 56, 108, 124).
bool knownHeaderSize(std::uint32_t size) {
    switch (size) {
        case 12:
        case 16:
        case 40:
        case 52:
        case 56:
        case 64:
        case 108:
        case 124:
            return true;
        default:
            return false;
    }
}
bool isOs2Version2(std::uint32_t headerSize) {
    return headerSize == 16 || headerSize == 64;
}

// Works out how the pixels are stored from the bit count and compression.
Check chooseEncoding(DibHeader& h) {
    const bool os2v2 = isOs2Version2(h.headerSize);
    switch (h.compression) {
        case kCompressionNone:
            switch (h.bitCount) {
                case 1:
                case 2:
                case 4:
                case 8:
                    h.encoding = Encoding::Indexed;
                    return {};
                case 24:
                    h.encoding = Encoding::Bgr24;
                    return {};
                case 16:
                    h.masks = {0x7C00, 0x03E0, 0x001F};
                    break;
                case 32:
                    h.masks = {0xFF0000, 0x00FF00, 0x0000FF};
                    break;
                default:
                    return Fault{FaultKind::Unsupported, "bit count not supported"};
            }
            h.encoding = Encoding::Bitfields;
            return {};
        case kCompressionRle8:
            if (h.bitCount != 8)
                return Fault{FaultKind::Unsupported, "8-bit run lengths need 8 bits per pixel"};
            h.encoding = Encoding::Rle8;
            return {};
        case kCompressionRle4:
            if (h.bitCount != 4)
                return Fault{FaultKind::Unsupported, "4-bit run lengths need 4 bits per pixel"};
            h.encoding = Encoding::Rle4;
            return {};
        case kCompressionBitfields:
        case kCompressionAlphaBitfields:
            if (os2v2) {
                return Fault{FaultKind::Unsupported, h.compression == kCompressionBitfields
                                                         ? "Huffman-coded data not supported"
                                                         : "compression method not supported"};
            }
            if (h.bitCount != 16 && h.bitCount != 32) {
                return Fault{FaultKind::Unsupported, "bit fields need 16 or 32 bits"};
            }
            h.encoding = Encoding::Bitfields;
            return {};
        case kCompressionJpegOrRle24:
            if (!os2v2)
                return Fault{FaultKind::Unsupported, "with embedded JPEG data not supported"};
            if (h.bitCount != 24)
                return Fault{FaultKind::Unsupported, "24-bit run lengths need 24 bits per pixel"};
            h.encoding = Encoding::Rle24;
            return {};
        case kCompressionPng:
            return Fault{FaultKind::Unsupported, "with embedded PNG data not supported"};
        default:
            return Fault{FaultKind::Unsupported, "compression method not supported"};
    }
}

// One colour channel of a bit-field pixel, scaled to 0..255 with rounding so
// that the largest value is white whatever its number of bits.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint64_t largest = 0;

    explicit Channel(std::uint32_t m) : mask(m) {
        if (mask == 0) return;
        shift = std::countr_zero(mask);
        largest = mask >> shift;
    }
    std::uint32_t operator()(std::uint32_t pixel) const {
        if (mask == 0) return 0;
        const std::uint64_t value = (pixel & mask) >> shift;
        return std::uint32_t((value * 255 + largest / 2) / largest);
    }
};

}  // namespace

// Reads the info header at the reader's position, and the colour masks that
// follow a 40-byte header, leaving the reader at the palette.
Result<DibHeader> readDibHeader(ByteReader& in) {
    DibHeader h;
    const std::size_t start = in.position();
    h.headerSize = in.le32();
    if (!in.ok()) return Fault{FaultKind::Truncated, "info header cut short"};
    if (!knownHeaderSize(h.headerSize)) {
        return Fault{FaultKind::Unsupported, "info header of unknown size"};
    }
    std::uint16_t planes = 0;
    std::int64_t height = 0;
    if (h.headerSize == kCoreHeaderSize) {
        h.width = in.le16();
        height = in.le16();
        planes = in.le16();
        h.bitCount = in.le16();
    } else {
        h.width = in.le32Signed();
        height = in.le32Signed();
        planes = in.le16();
        h.bitCount = in.le16();
        if (h.headerSize >= 40) {
            h.compression = in.le32();
            in.skip(4 * 3);  // image size and resolution: often wrong, never needed
            h.coloursUsed = in.le32();
            in.skip(4);  // important colours
        }
        if (h.headerSize >= 52 && !isOs2Version2(h.headerSize)) {
            for (auto& mask : h.masks) mask = in.le32();
        }
    }
    in.seek(start + h.headerSize);
    if (!in.ok()) return Fault{FaultKind::Truncated, "info header cut short"};

    if (planes != 1) return Fault{FaultKind::Corrupt, "plane count is not 1"};
    if (h.width <= 0) return Fault{FaultKind::Corrupt, "width is not positive"};
    if (height == 0) return Fault{FaultKind::Corrupt, "height is zero"};
    h.topDown = height < 0;
    h.height = height < 0 ? -height : height;
    PEXOR_TRY(chooseEncoding(h));

    // A 40-byte header keeps its masks after it, with a fourth for alpha.
    if (h.headerSize == 40 &&
        (h.compression == kCompressionBitfields || h.compression == kCompressionAlphaBitfields)) {
        for (auto& mask : h.masks) mask = in.le32();
        if (h.compression == kCompressionAlphaBitfields) in.skip(4);
        if (!in.ok()) return Fault{FaultKind::Truncated, "colour masks cut short"};
    }
    if (h.runLength() && h.topDown) {
        return Fault{FaultKind::Corrupt, "run-length data cannot be stored top-down"};
    }
    return h;
}

// An index past the palette the file gives shows black.
Palette readPalette(ByteReader& in, std::size_t entries, std::size_t entryBytes) {
    Palette palette;
    palette.fill(kOpaqueBlack);
    for (std::size_t i = 0; i < entries; ++i) {
        const std::uint8_t blue = in.u8();
        const std::uint8_t green = in.u8();
        const std::uint8_t red = in.u8();
        if (entryBytes == 4) in.u8();
        if (!in.ok()) break;
        palette[i] = 0xFF000000u | std::uint32_t(red) << 16 | std::uint32_t(green) << 8 | blue;
    }
    return palette;
}

// Whether `available` bytes hold every uncompressed row, each padded to four
// bytes. The padding of the last row may be missing: some writers leave it
// out. Checked before the picture is allocated.
Check rowDataFault(const DibHeader& h, std::size_t available, std::uint64_t* rowBytes) {
    const auto padded = checkedRowBytes(std::uint64_t(h.width), h.bitCount, 4);
    const auto usedInLastRow = checkedRowBytes(std::uint64_t(h.width), h.bitCount, 1);
    if (!padded || !usedInLastRow) return Fault{FaultKind::TooLarge, "row size overflows"};
    const auto allButLast = checkedMul(*padded, std::uint64_t(h.height - 1));
    const auto needed = allButLast ? checkedAdd(*allButLast, *usedInLastRow) : std::nullopt;
    if (!needed) return Fault{FaultKind::TooLarge, "pixel data size overflows"};
    if (*needed > available) return Fault{FaultKind::Truncated, "pixel data cut short"};
    *rowBytes = *padded;
    return {};
}

// Whether any pixel of 32-bit rows, after rowDataFault has passed them,
// has a fourth byte other than zero.
bool anyFourthByteSet(const DibHeader& h, std::span<const std::uint8_t> data,
                      std::uint64_t rowBytes) {
    for (std::int64_t r = 0; r < h.height; ++r) {
        const std::uint8_t* in = data.data() + r * rowBytes;
        for (std::int64_t x = 0; x < h.width; ++x) {
            if (in[x * 4 + 3] != 0) return true;
        }
    }
    return false;
}

// Uncompressed rows, after rowDataFault has passed them.
template <typename RowTarget>
void decodeRows(const DibHeader& h, const Palette& palette, std::span<const std::uint8_t> data,
                std::uint64_t rowBytes, bool keepAlpha, const RowTarget& target, bool* anyAlpha) {
    const Channel red(h.masks[0]), green(h.masks[1]), blue(h.masks[2]);
    const int width = target.width();
    for (std::int64_t r = 0; r < h.height; ++r) {
        const std::uint8_t* in = data.data() + r * rowBytes;
        std::uint32_t* out = target.row(r);
        switch (h.encoding) {
            case Encoding::Indexed: {
                const int bits = h.bitCount;
                const int perByte = 8 / bits;
                const unsigned valueMask = (1u << bits) - 1;
                for (int x = 0; x < width; ++x) {
                    const int shift = 8 - bits * (x % perByte + 1);
                    out[x] = palette[(in[x / perByte] >> shift) & valueMask];
                }
                break;
            }
            case Encoding::Bgr24:
                for (int x = 0; x < width; ++x, in += 3) {
                    out[x] = 0xFF000000u | std::uint32_t(in[2]) << 16 | std::uint32_t(in[1]) << 8 |
                             in[0];
                }
                break;
            case Encoding::Bitfields:
                for (int x = 0; x < width; ++x) {
                    std::uint32_t pixel = in[0] | std::uint32_t(in[1]) << 8;
                    std::uint32_t alpha = 0xFF;
                    if (h.bitCount == 32) {
                        pixel |= std::uint32_t(in[2]) << 16 | std::uint32_t(in[3]) << 24;
                        if (keepAlpha) alpha = in[3];
                        in += 4;
                    } else {
                        in += 2;
                    }
                    if (keepAlpha && alpha != 0) *anyAlpha = true;
                    out[x] = alpha << 24 | red(pixel) << 16 | green(pixel) << 8 | blue(pixel);
                }
                break;
            default:  // run lengths never come here
                return;
        }
        target.rowDone();
    }
}

template void decodeRows<Target>(const DibHeader&, const Palette&, std::span<const std::uint8_t>,
                                 std::uint64_t, bool, const Target&, bool*);
template void decodeRows<ReducingTarget>(const DibHeader&, const Palette&,
                                         std::span<const std::uint8_t>, std::uint64_t, bool,
                                         const ReducingTarget&, bool*);

// Run-length data: pairs of (count, colour) and escapes for end of line, end
// of bitmap, a jump ahead, and a stretch of literal pixels. Pixels the data
// skips stay black. Runs that pass the end of a row or the top are clipped;
// data that stops early leaves what it drew, and says where it stopped.
RunLengthEnd decodeRunLengths(const DibHeader& h, const Palette& palette,
                              std::span<const std::uint8_t> data, const Target& target) {
    ByteReader in(data);
    const std::int64_t width = h.width;
    std::int64_t x = 0;
    std::int64_t y = 0;  // stored rows from the bottom
    std::uint32_t* row = target.row(0);
    auto put = [&](std::uint32_t colour) {
        if (x < width) row[x] = colour;
        ++x;
    };
    // The data ran out: cut short, unless the last row is drawn whole and
    // only the escape after it is missing.
    auto ranOut = [&]() { return RunLengthEnd{!(y == h.height - 1 && x >= width), y}; };
    auto bgr = [&]() {
        const std::uint8_t blue = in.u8();
        const std::uint8_t green = in.u8();
        const std::uint8_t red = in.u8();
        return 0xFF000000u | std::uint32_t(red) << 16 | std::uint32_t(green) << 8 | blue;
    };
    while (y < h.height) {
        const std::uint8_t count = in.u8();
        const std::uint8_t value = in.u8();
        if (!in.ok()) return ranOut();
        if (count > 0) {
            if (h.encoding == Encoding::Rle24) {
                // The pair held the count and blue; green and red follow.
                const std::uint32_t colour = 0xFF000000u | std::uint32_t(in.u8()) << 8;
                const std::uint32_t withRed = colour | std::uint32_t(in.u8()) << 16 | value;
                if (!in.ok()) return ranOut();
                for (int i = 0; i < count; ++i) put(withRed);
            } else if (h.encoding == Encoding::Rle4) {
                for (int i = 0; i < count; ++i) put(palette[i % 2 ? value & 0x0F : value >> 4]);
            } else {
                for (int i = 0; i < count; ++i) put(palette[value]);
            }
            continue;
        }
        switch (value) {
            case 0:  // end of line
                x = 0;
                if (++y < h.height) row = target.row(y);
                break;
            case 1:  // end of bitmap
                return {};
            case 2: {  // jump right and up
                const std::uint8_t dx = in.u8();
                const std::uint8_t dy = in.u8();
                if (!in.ok()) return ranOut();
                x += dx;
                y += dy;
                if (y < h.height) row = target.row(y);
                break;
            }
            default: {  // `value` literal pixels, padded to an even number of bytes
                std::size_t bytes = 0;
                if (h.encoding == Encoding::Rle8) {
                    for (int i = 0; i < value; ++i) put(palette[in.u8()]);
                    bytes = value;
                } else if (h.encoding == Encoding::Rle4) {
                    std::uint8_t pair = 0;
                    for (int i = 0; i < value; ++i) {
                        if (i % 2 == 0) pair = in.u8();
                        put(palette[i % 2 ? pair & 0x0F : pair >> 4]);
                    }
                    bytes = (std::size_t(value) + 1) / 2;
                } else {
                    for (int i = 0; i < value; ++i) put(bgr());
                    bytes = std::size_t(value) * 3;
                }
                if (bytes % 2) in.u8();
                if (!in.ok()) return ranOut();
            }
        }
    }
    return {};
}

// The bytes of run-length data that draw: repeated runs and literal runs.
// End-of-line and jump escapes move the pen without drawing, so a stream of
// nothing but jumps covers any picture with a few bytes and fills none of it.
// `end`, when given, is set to where the data ends: after its end-of-bitmap
// escape, or at the end of the bytes.
std::uint64_t runLengthDrawingBytes(const DibHeader& h, std::span<const std::uint8_t> data,
                                    std::size_t* end) {
    ByteReader in(data);
    std::uint64_t drawing = 0;
    const std::size_t pairBytes = h.encoding == Encoding::Rle24 ? 4 : 2;
    while (in.ok() && !in.atEnd()) {
        const std::uint8_t count = in.u8();
        const std::uint8_t value = in.u8();
        if (count > 0) {
            in.skip(std::min(pairBytes - 2, in.remaining()));
            drawing += pairBytes;
            continue;
        }
        if (value == 1) {  // end of bitmap
            if (end != nullptr) *end = in.position();
            return drawing;
        }
        if (value == 0) continue;  // end of line
        if (value == 2) {          // jump
            in.skip(std::min<std::size_t>(2, in.remaining()));
            continue;
        }
        std::size_t literal = h.encoding == Encoding::Rle8   ? value
                              : h.encoding == Encoding::Rle4 ? (std::size_t(value) + 1) / 2
                                                             : std::size_t(value) * 3;
        literal += literal % 2;
        literal = std::min(literal, in.remaining());
        in.skip(literal);
        drawing += 2 + literal;
    }
    if (end != nullptr) *end = data.size();
    return drawing;
}

}  // namespace pexor

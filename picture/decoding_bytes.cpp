#include "picture/decoding_bytes.h"

#include <algorithm>
#include <optional>

#include "base/checked.h"
#include "picture/canvas.h"
#include "picture/decode.h"
#include "picture/dib.h"
#include "picture/formats.h"
#include "picture/reader.h"
#include "picture/reduce.h"

namespace pexor {
namespace {

// What a size no decoder accepts costs: nothing, it is refused at the header.
constexpr std::uint64_t kRefused = 0;
// What a header that lies beyond the bytes given may cost: the most any
// decode holds.
constexpr std::uint64_t kUnknown = kMostDecodeBytes;

bool sizeAccepted(std::int64_t width, std::int64_t height) {
    return pictureSizeFault(width, height).ok();
}

// A whole picture of 0xAARRGGBB pixels.
std::uint64_t wholePicture(std::int64_t width, std::int64_t height) {
    return std::uint64_t(width) * std::uint64_t(height) * 4;
}

// A decoder that shrinks rows as they come (RowReducer, PictureRows) where
// the hint allows, with `rowBytes` more for a row or two of the file's own.
std::uint64_t rowByRow(std::int64_t width, std::int64_t height, DecodeHint hint, bool reduces,
                       std::uint64_t rowBytes) {
    if (!sizeAccepted(width, height)) return kRefused;
    const int factor = reduces ? reductionFactor(width, height, hint) : 1;
    return rowsDestinationBytes(width, height, factor) + rowBytes;
}

// libjpeg's output size at scale_num / 8, as jpeg_calc_output_dimensions
// makes it.
std::int64_t scaledSide(std::int64_t side, int eighths) {
    return (side * eighths + 7) / 8;
}

}  // namespace

std::uint64_t bmpDecodingBytes(std::span<const std::uint8_t> bytes, DecodeHint hint) {
    ByteReader in(bytes, 14);  // past the file header
    const Result<DibHeader> read = readDibHeader(in);
    if (!read.ok()) return kRefused;
    const DibHeader& h = read.value();
    // Run-length rows, and 32-bit rows that may carry alpha, are decoded
    // whole; uncompressed opaque rows are shrunk as they come.
    const bool reduces = !h.runLength() && !(hint.keepAlpha && h.bitCount == 32);
    return rowByRow(h.width, h.height, hint, reduces, std::uint64_t(h.width) * 4);
}

std::uint64_t pngDecodingBytes(std::span<const std::uint8_t> bytes, DecodeHint hint) {
    ByteReader in(bytes, 8 + 8);  // past the signature, IHDR's length and type
    const std::uint32_t width = in.be32();
    const std::uint32_t height = in.be32();
    if (!in.ok()) return kRefused;
    // libpng holds the row being read and the one before it, of up to 8
    // bytes a pixel.
    return rowByRow(width, height, hint, true, std::uint64_t(width) * 16);
}

std::uint64_t pcxDecodingBytes(std::span<const std::uint8_t> bytes, DecodeHint hint) {
    ByteReader in(bytes, 4);
    const std::int64_t xMin = in.le16(), yMin = in.le16(), xMax = in.le16(), yMax = in.le16();
    if (!in.ok() || xMax < xMin || yMax < yMin) return kRefused;
    const std::int64_t width = xMax - xMin + 1, height = yMax - yMin + 1;
    // A line of up to four planes of 65535 bytes.
    return rowByRow(width, height, hint, true, std::uint64_t(4) * 65536);
}

std::uint64_t gifDecodingBytes(std::span<const std::uint8_t> bytes, DecodeHint hint) {
    ByteReader in(bytes, 6);
    const std::int64_t width = in.le16(), height = in.le16();
    const std::uint8_t screenFlags = in.u8();
    in.skip(2);
    if (screenFlags & 0x80) in.skip(3u << ((screenFlags & 7) + 1));
    // The first image's flags: an interlaced frame, or one shown with its
    // transparency, is drawn on the whole screen; others are shrunk as their
    // rows come.
    bool transparent = false;
    while (in.ok()) {
        const std::uint8_t introducer = in.u8();
        if (!in.ok()) break;
        if (introducer == 0x21) {
            const std::uint8_t label = in.u8();
            bool first = true;
            while (in.ok()) {
                const std::uint8_t length = in.u8();
                if (length == 0) break;
                const auto block = in.take(length);
                // A graphic control extension's flags say a colour is transparent.
                if (first && label == 0xF9 && !block.empty() && (block[0] & 1)) transparent = true;
                first = false;
            }
        } else if (introducer == 0x2C) {
            in.skip(8);
            const std::uint8_t imageFlags = in.u8();
            if (!in.ok()) break;
            const bool interlaced = (imageFlags & 0x40) != 0;
            const bool reduces = !interlaced && !(hint.keepAlpha && transparent);
            return rowByRow(width, height, hint, reduces, std::uint64_t(65536));
        } else {
            return kRefused;
        }
    }
    return sizeAccepted(width, height) ? kUnknown : kRefused;
}

std::uint64_t jpegDecodingBytes(std::span<const std::uint8_t> bytes, DecodeHint hint) {
    ByteReader in(bytes, 2);
    while (in.ok()) {
        if (in.u8() != 0xFF) return kRefused;
        std::uint8_t marker = in.u8();
        while (marker == 0xFF && in.ok()) marker = in.u8();  // fill bytes
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) continue;
        const std::uint16_t length = in.be16();
        if (!in.ok() || length < 2) break;
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (!frame) {
            in.skip(length - 2u);
            continue;
        }
        in.u8();  // sample precision
        const std::int64_t height = in.be16(), width = in.be16();
        const std::uint8_t components = in.u8();
        if (!in.ok() || !sizeAccepted(width, height)) return kRefused;
        // The smallest eighth that leaves enough pixels for the hint.
        int eighths = 8;
        if (hint.maxWidth > 0 || hint.maxHeight > 0) {
            const auto enough = [](std::int64_t got, int bound) {
                return bound <= 0 || got >= std::int64_t(bound) * kSourcePixelsPerTarget;
            };
            for (eighths = 1; eighths < 8; ++eighths) {
                const bool w = enough(scaledSide(width, eighths), hint.maxWidth);
                const bool h = enough(scaledSide(height, eighths), hint.maxHeight);
                if (hint.keepAspect ? (w || h) : (w && h)) break;
            }
        }
        std::uint64_t need = wholePicture(scaledSide(width, eighths), scaledSide(height, eighths));
        // A progressive or lossless file keeps every coefficient of the image
        // (two bytes a sample), but read at 1/8 only the DC of each block of
        // 64 samples, and at 2/8 six coefficients of it.
        const bool severalScans =
            marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
        const std::uint64_t samples =
            std::uint64_t(width + 16) * std::uint64_t(height + 16) * components;
        if (severalScans && eighths == 2) need += samples * 6 * 2 / 64;
        if (severalScans && eighths > 2) need += samples * 2;
        // Rows of every component, at full width, for upsampling and output.
        return need + std::uint64_t(width + 16) * components * 16 * 2;
    }
    return kUnknown;
}

// TIFF: the first directory's width and length.
std::uint64_t tiffDecodingBytes(std::span<const std::uint8_t> bytes, DecodeHint hint) {
    const bool little = bytes[0] == 'I';
    ByteReader in(bytes, 4);
    const auto u16 = [&] { return little ? in.le16() : in.be16(); };
    const auto u32 = [&] { return little ? in.le32() : in.be32(); };
    const std::uint32_t directory = u32();
    if (!in.ok()) return kRefused;
    if (directory >= bytes.size()) return kUnknown;
    in.seek(directory);
    const std::uint16_t entries = u16();
    std::int64_t width = -1, height = -1;
    for (std::uint16_t i = 0; i < entries && in.ok(); ++i) {
        const std::uint16_t tag = u16();
        const std::uint16_t type = u16();
        u32();  // count
        std::uint32_t value = u32();
        if (type == 3) value = little ? (value & 0xFFFF) : (value >> 16);  // SHORT
        if (tag == 256) width = value;
        if (tag == 257) height = value;
    }
    if (width < 0 || height < 0) return in.ok() ? kRefused : kUnknown;
    // Rows shrunk as they come, with a band of converted rows and a strip or
    // tile as decoded: at most another picture's worth, which a whole strip
    // can be.
    if (!sizeAccepted(width, height)) return kRefused;
    const int factor = reductionFactor(width, height, hint);
    return rowsDestinationBytes(width, height, factor) +
           wholePicture(width, std::min<std::int64_t>(height, 256)) * 2;
}

// An icon's directory: the largest of its images, each a PNG or a bitmap
// with its own mask, decoded whole whatever the hint.
std::uint64_t icoDecodingBytes(std::span<const std::uint8_t> bytes, DecodeHint) {
    ByteReader in(bytes, 4);
    const std::uint16_t count = in.le16();
    std::uint64_t most = 0;
    for (std::uint16_t i = 0; i < count && in.ok(); ++i) {
        // The directory's sizes, 0 for 256, bound what most images hold.
        const int width = in.u8(), height = in.u8();
        in.skip(6);
        const std::uint32_t size = in.le32();
        const std::uint32_t offset = in.le32();
        if (!in.ok()) return kUnknown;
        if (offset >= bytes.size()) {
            most = std::max(most, kUnknown);
            continue;
        }
        const auto image =
            bytes.subspan(offset, std::min<std::size_t>(size, bytes.size() - offset));
        std::uint64_t need = wholePicture(width == 0 ? 256 : width, height == 0 ? 256 : height) * 2;
        if (sniffPicture(image) == PictureFormat::Png) {
            need = std::max(need, pngDecodingBytes(image, {}));
        } else {
            ByteReader dib(image, 4);
            const std::int64_t dibWidth = dib.le32Signed();
            const std::int64_t dibHeight = dib.le32Signed() / 2;  // with its mask
            const std::int64_t rows = dibHeight < 0 ? -dibHeight : dibHeight;
            if (dib.ok() && sizeAccepted(dibWidth, rows))
                need = std::max(need, wholePicture(dibWidth, rows) * 2);
        }
        most = std::max(most, need);
    }
    return most;
}

std::uint64_t decodingBytes(std::span<const std::uint8_t> bytes, DecodeHint hint) {
    const PictureFormat format = sniffPicture(bytes);
    if (format == PictureFormat::None) return kRefused;
    for (const PictureFormatRow& row : pictureFormats()) {
        if (row.format != format) continue;
        // A format of the table not reckoned: the most a decode may hold.
        return row.decodingBytes != nullptr ? row.decodingBytes(bytes, hint) : kUnknown;
    }
    return kUnknown;
}

}  // namespace pexor

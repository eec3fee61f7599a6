#include "picture/bmp.h"

#include <algorithm>

#include "picture/canvas.h"
#include "picture/checked.h"
#include "picture/dib.h"
#include "picture/reader.h"
#include "picture/reduce.h"
#include "picture/signature.h"

namespace pexor {

bool sniffBmp(std::span<const std::uint8_t> bytes) {
    return hasSignature(bytes, {'B', 'M'});
}

PictureResult decodeBmp(std::span<const std::uint8_t> bytes, DecodeHint hint) {
    ByteReader in(bytes);
    if (in.u8() != 'B' || in.u8() != 'M') {
        return Fault{PictureFault::NotAPicture, "signature missing"};
    }
    in.skip(4 + 2 + 2);  // file size and two reserved words: often wrong, never needed
    const std::uint32_t pixelOffset = in.le32();
    if (!in.ok()) return Fault{PictureFault::Truncated, "file header cut short"};

    DibHeader h;
    PEXOR_TRY(readDibHeader(in, h));
    PEXOR_TRY(pictureSizeFault(h.width, h.height));

    // The palette sits between the headers and the pixels; the pixel offset
    // bounds how many entries there really are (OS/2 files often give fewer
    // than the bit count allows, and have no field to say so).
    const std::size_t paletteStart = in.position();
    std::size_t pixelStart = pixelOffset;
    if (pixelOffset < paletteStart) {
        const auto paletteBytes = checkedMul(h.declaredPaletteEntries(), h.paletteEntryBytes());
        const auto after = paletteBytes ? checkedAdd(paletteStart, *paletteBytes) : std::nullopt;
        if (!after) return Fault{PictureFault::Corrupt, "palette size overflows"};
        pixelStart = std::size_t(*after);
    }
    if (pixelStart >= bytes.size()) {
        return Fault{PictureFault::Truncated, "pixel data offset past end of file"};
    }
    Palette palette;
    palette.fill(kOpaqueBlack);
    if (h.indexed()) {
        const std::size_t room = (pixelStart - paletteStart) / h.paletteEntryBytes();
        const std::size_t entries = std::size_t(
            std::min<std::uint64_t>({h.declaredPaletteEntries(), room, palette.size()}));
        palette = readPalette(in, entries, h.paletteEntryBytes());
    }

    const auto data = bytes.subspan(pixelStart);
    std::uint64_t rowBytes = 0;
    if (!h.runLength()) PEXOR_TRY(rowDataFault(h, data.size(), &rowBytes));
    if (h.runLength() &&
        !dataCouldFill(std::uint64_t(h.width) * std::uint64_t(h.height),
                       runLengthDrawingBytes(h, data), kMostRunLengthPixelsPerByte)) {
        return Fault{PictureFault::Truncated, "run-length data far too short for the picture size"};
    }
    // A 32-bit picture's fourth bytes, where no colour mask uses them, are
    // alpha only when the caller asks for it, and only when one of them isn't
    // zero (most writers leave them all zero: that picture stays opaque and
    // is shrunk as it comes). A picture with alpha is decoded whole.
    const bool withAlpha =
        hint.keepAlpha && h.bitCount == 32 && h.encoding == Encoding::Bitfields &&
        ((h.masks[0] | h.masks[1] | h.masks[2]) >> 24) == 0 && anyFourthByteSet(h, data, rowBytes);
    // Uncompressed rows arrive in order and can be shrunk as they come.
    if (const int factor = reductionFactor(h.width, h.height, hint);
        factor > 1 && !h.runLength() && !withAlpha) {
        RowReducer reducer(int(h.width), int(h.height), factor);
        if (h.encoding == Encoding::Bgr24) {
            // Already blue, green, red bytes: summed straight from the file.
            for (std::int64_t r = 0; r < h.height; ++r) {
                reducer.addBgrRow(int(h.topDown ? r : h.height - 1 - r),
                                  data.data() + r * rowBytes);
            }
            return pictureDone(reducer.finish());
        }
        bool anyAlpha = false;
        decodeRows(h, palette, data, rowBytes, false,
                   ReducingTarget{reducer, int(h.width), h.height, h.topDown}, &anyAlpha);
        return pictureDone(reducer.finish());
    }
    auto picture = makePicture(int(h.width), int(h.height), kOpaqueBlack);
    const Target target{*picture, h.topDown};
    if (h.runLength()) {
        if (const RunLengthEnd end = decodeRunLengths(h, palette, data, target); end.cutShort) {
            picture->damage =
                rowsDamage(PictureFault::Truncated, end.row, h.height, "run-length data");
        }
    } else {
        bool anyAlpha = false;
        decodeRows(h, palette, data, rowBytes, withAlpha, target, &anyAlpha);
        picture->hasTransparency = anyAlpha;
    }
    return pictureDone(std::move(picture));
}

}  // namespace pexor

#include "picture/ico_bitmap.h"

#include <algorithm>

#include "base/checked.h"
#include "picture/canvas.h"
#include "picture/dib.h"
#include "picture/reader.h"

namespace pexor {

namespace {

// The bitmap core's faults are the image's: "image info header cut short",
// which the icon's format then begins.
template <class T>
Result<T> inImage(Result<T> read) {
    if (!read.ok()) read.fault().message.insert(0, "image ");
    return read;
}

}  // namespace

IconBitmap decodeIconBitmap(std::span<const std::uint8_t> dib) {
    ByteReader in(dib);
    DibHeader h = PEXOR_TRY(inImage(readDibHeader(in)));
    if (h.topDown) return Fault{FaultKind::Unsupported, "image stored top-down"};
    // The height counts the colour rows and the mask rows.
    const std::int64_t height = h.height / 2;
    PEXOR_TRY(pictureSizeFault(h.width, height));
    // The image is made whole, with its mask, while the file is held.
    PEXOR_TRY(pictureMemoryFault(dib.size(), h.width, height));
    h.height = height;

    // Unlike a BMP file, nothing says where the pixels start: right after the
    // whole declared palette.
    const auto paletteBytes = checkedMul(h.declaredPaletteEntries(), h.paletteEntryBytes());
    const auto pixelStart = paletteBytes ? checkedAdd(in.position(), *paletteBytes) : std::nullopt;
    if (!pixelStart || *pixelStart > dib.size()) {
        return Fault{FaultKind::Truncated, "image palette past end of data"};
    }
    const Palette palette =
        readPalette(in, std::size_t(std::min<std::uint64_t>(h.declaredPaletteEntries(), 256)),
                    h.paletteEntryBytes());

    const auto data = dib.subspan(std::size_t(*pixelStart));
    if (h.runLength()) {
        // Run lengths draw the colour rows; the mask follows the end of the
        // runs.
        std::size_t end = 0;
        if (!dataCouldFill(std::uint64_t(h.width) * std::uint64_t(height),
                           runLengthDrawingBytes(h, data, &end), kMostRunLengthPixelsPerByte)) {
            return Fault{FaultKind::Truncated,
                         "image run-length data far too short for the picture size"};
        }
        IconBitmap result;
        result.picture = makePicture(int(h.width), int(height), kOpaqueBlack);
        const RunLengthEnd runs =
            decodeRunLengths(h, palette, data.first(end), Target{*result.picture, false});
        if (runs.cutShort) {
            result.picture->damage =
                rowsDamage(FaultKind::Truncated, runs.row, height, "image run-length data");
        }
        result.afterColour = data.subspan(end);
        return result;
    }
    std::uint64_t rowBytes = 0;
    PEXOR_TRY(inImage(rowDataFault(h, data.size(), &rowBytes)));
    IconBitmap result;
    result.picture = makePicture(int(h.width), int(height), kOpaqueBlack);
    decodeRows(h, palette, data, rowBytes, h.bitCount == 32, Target{*result.picture, false},
               &result.hasAlpha);
    const std::uint64_t colourBytes = rowBytes * std::uint64_t(height);
    result.afterColour =
        data.subspan(std::size_t(std::min<std::uint64_t>(colourBytes, data.size())));
    return result;
}

}  // namespace pexor

#include "runtime/picture/ico_bitmap.h"

#include <algorithm>

#include "runtime/picture/canvas.h"
#include "runtime/picture/checked.h"
#include "runtime/picture/dib.h"
#include "runtime/picture/reader.h"

namespace pexor {

IconBitmap decodeIconBitmap(std::span<const std::uint8_t> dib) {
    IconBitmap result;
    auto fail = [&](Fault fault) {
        result.fault = std::move(fault);
        return result;
    };
    // The shared faults are the icon's here: "ICO image info header cut short".
    constexpr const char* kContext = "ICO image";
    ByteReader in(dib);
    DibHeader h;
    if (auto fault = readDibHeader(in, h, kContext)) return fail(std::move(*fault));
    if (h.topDown) return fail({PictureFault::Unsupported, "ICO image stored top-down"});
    // The height counts the colour rows and the mask rows.
    const std::int64_t height = h.height / 2;
    if (auto fault = pictureSizeFault("ICO", h.width, height)) return fail(std::move(*fault));
    // The image is made whole, with its mask, while the file is held.
    if (auto fault = pictureMemoryFault("ICO", dib.size(), h.width, height)) {
        return fail(std::move(*fault));
    }
    h.height = height;

    // Unlike a BMP file, nothing says where the pixels start: right after the
    // whole declared palette.
    const auto paletteBytes = checkedMul(h.declaredPaletteEntries(), h.paletteEntryBytes());
    const auto pixelStart = paletteBytes ? checkedAdd(in.position(), *paletteBytes) : std::nullopt;
    if (!pixelStart || *pixelStart > dib.size()) {
        return fail({PictureFault::Truncated, "ICO image palette past end of data"});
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
            return fail({PictureFault::Truncated,
                         "ICO image run-length data far too short for the picture size"});
        }
        auto picture = makePicture(int(h.width), int(height), kOpaqueBlack);
        decodeRunLengths(h, palette, data.first(end), Target{*picture, false});
        result.afterColour = data.subspan(end);
        result.picture = std::move(picture);
        return result;
    }
    std::uint64_t rowBytes = 0;
    if (auto fault = rowDataFault(h, data.size(), kContext, &rowBytes)) {
        return fail(std::move(*fault));
    }
    auto picture = makePicture(int(h.width), int(height), kOpaqueBlack);
    decodeRows(h, palette, data, rowBytes, h.bitCount == 32, Target{*picture, false},
               &result.hasAlpha);
    const std::uint64_t colourBytes = rowBytes * std::uint64_t(height);
    result.afterColour =
        data.subspan(std::size_t(std::min<std::uint64_t>(colourBytes, data.size())));
    result.picture = std::move(picture);
    return result;
}

}  // namespace pexor

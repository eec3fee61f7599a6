#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "runtime/base/bytes.h"

namespace pexor {

// How one image of an icon file is stored.
enum class IcoEntryKind {
    Dib24,  // BITMAPINFOHEADER, blue-green-red rows, AND mask: alpha below 128 is transparent
    Dib32,  // BITMAPINFOHEADER, blue-green-red-alpha rows, AND mask: alpha 0 is transparent
    Png,    // a whole PNG file (RGBA, 8 bits a channel), as desktops expect at 256
};

// The directory entries' planes and bit count: as readers expect them (1 and
// the image's bit count), or 0 and 0, as the window's icons have always had
// them (only the BITMAPINFOHEADER states the depth there).
enum class IcoDirectoryStyle { Standard, ZeroPlanesAndBits };

// How hard libpng works on a PNG: the zlib level (0 to 9) and the row
// filters it may choose from (PNG_FILTER_* bits; one bit: that filter on
// every row). The defaults are the ICO's 256 entry's: the Paeth filter alone
// and a light compression, a few per cent larger than libpng's own defaults
// (which try every filter on every row at level 6) in a fifth of the time.
struct PngCompression {
    int zlibLevel = 2;
    int filters = 0x80;  // PNG_FILTER_PAETH
};

// An image to write: a square of `side` pixels (1 to 256), 0xAARRGGBB with
// straight alpha, rows top-down.
struct IcoImage {
    int side = 0;
    IcoEntryKind kind = IcoEntryKind::Dib32;
    std::vector<std::uint32_t> pixels;
    PngCompression compression{};  // for a Png entry
};

inline constexpr int kLargestIcoSide = 256;

// A complete icon file of the images in order: ICONDIR, one ICONDIRENTRY
// each, then each image right after the one before. DIB rows are bottom-up
// and padded to 4 bytes, the mask's too. Empty when there are no images, more
// than 65535, or one whose side is outside 1 to 256 or whose pixel count
// isn't side x side.
ByteBuffer writeIco(std::span<const IcoImage> images,
                    IcoDirectoryStyle style = IcoDirectoryStyle::Standard);

// A PNG file of a square image (RGBA, 8 bits a channel) of a side from 1 to
// kLargestSquareSide; empty on failure.
std::vector<std::uint8_t> encodePngRgba(int side, std::span<const std::uint32_t> pixels,
                                        PngCompression compression = {});

}  // namespace pexor

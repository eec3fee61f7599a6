#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "base/bytes.h"
#include "base/result.h"
#include "icon/icon_model.h"
#include "picture/picture.h"

namespace pexor {

// How one image of an icon file is stored.
enum class IcoEntryKind {
    Dib24,  // BITMAPINFOHEADER, blue-green-red rows, the size's mask as AND mask
    Dib32,  // BITMAPINFOHEADER, blue-green-red-alpha rows, the size's mask as AND mask
    Png,    // a whole PNG file (RGBA, 8 bits a channel), as desktops expect at 256
};

// The directory entries' planes and bit count: as readers expect them (1 and
// the image's bit count), or 0 and 0, as the window's icons have them (only
// the BITMAPINFOHEADER states the depth there).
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

inline constexpr int kLargestIcoSide = 256;

// Where the images' bytes lie after the directory, whose entries are always
// in the model's order. gdk-pixbuf reads an icon as a stream and tries its
// PNG entries first: an image it falls back to must come after them, or it
// has already read past it (it shows the 128 bitmap of a file whose 256 PNG
// lies last as noise). PNGs first leaves a file without PNGs as it was.
enum class IcoDataOrder {
    AsListed,  // each image right after the one before, in the directory's order
    PngFirst,  // the PNG entries' images first, then the bitmaps, each group listed in order
};

// How the sizes of an icon are stored: the kind of every entry, the side from
// which an entry is a PNG instead (a side of 256 is, as desktops expect), the
// directory's style, how hard a PNG entry is compressed and where the images
// lie.
struct IcoOptions {
    IcoEntryKind kind = IcoEntryKind::Dib32;
    int pngFromSide = kLargestIcoSide;
    IcoDirectoryStyle style = IcoDirectoryStyle::Standard;
    PngCompression compression{};
    IcoDataOrder order = IcoDataOrder::PngFirst;
};

// The window's classic icons: 24-bit
// entries with their AND mask, no PNG, planes and bit count 0 in the
// directory. With these the writer makes the very bytes of the window's 16,
// 32 and 16-and-32 icons (894, 3262 and 4150 bytes).
inline constexpr IcoOptions kClassicIco{IcoEntryKind::Dib24, kLargestIcoSide + 1,
                                        IcoDirectoryStyle::ZeroPlanesAndBits, PngCompression{},
                                        IcoDataOrder::AsListed};
// pexor-ico's and the multi-size icons: 32-bit entries with their mask, 256
// as a PNG whose bytes come before the bitmaps' (the directory stays in
// ascending order, from which Windows picks the exact size or the next
// larger one).
inline constexpr IcoOptions kModernIco{};

// A complete icon file of the model's sizes in order: ICONDIR, one
// ICONDIRENTRY each, then the images without gaps in the options' order. DIB rows are
// bottom-up and padded to 4 bytes, the mask's too; the AND mask is the
// size's own mask, and a 24-bit entry writes the colour even under a set
// mask bit. Refused with a fault: no sizes, more than 65535, a side outside
// 1 to 256, a size whose pixels or mask don't fill side x side, a PNG the
// encoder could not make, or a file past 4 GiB.
Result<ByteBuffer> writeIco(const IconModel& icon, const IcoOptions& options = kModernIco);

// A PNG file of a square image (RGBA, 8 bits a channel) of a side from 1 to
// kLargestSquareSide, or why not: a side or pixel count the PNG can't have,
// a compression libpng doesn't take, memory running out (OutOfMemory) or
// libpng failing otherwise.
Result<std::vector<std::uint8_t>> encodePngRgba(int side, std::span<const std::uint32_t> pixels,
                                                PngCompression compression = {});
// The same of a picture of width x height, each from 1 to
// kLargestScaledSide: the platforms' wide tiles and their largest assets.
Result<std::vector<std::uint8_t>> encodePngRgba(int width, int height,
                                                std::span<const std::uint32_t> pixels,
                                                PngCompression compression = {});

}  // namespace pexor

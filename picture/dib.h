#pragma once

// The device-independent bitmap that BMP files and icon entries share: its
// info header, how its pixels are stored, its palette, and its rows, plain
// or as run lengths. What surrounds it (a BMP's file header, an icon's
// directory and AND mask) belongs to those formats' own files.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "picture/colour.h"
#include "picture/picture.h"
#include "picture/reader.h"
#include "picture/reduce.h"

namespace pexor {

// The compression field. Values 3 and 4 mean something else in the OS/2
// version 2 header: Huffman-coded 1-bit data and 24-bit run lengths.
enum : std::uint32_t {
    kCompressionNone = 0,
    kCompressionRle8 = 1,
    kCompressionRle4 = 2,
    kCompressionBitfields = 3,
    kCompressionJpegOrRle24 = 4,
    kCompressionPng = 5,
    kCompressionAlphaBitfields = 6,
};

// The size of OS/2 version 1's info header, whose palette entries have
// three bytes instead of four.
constexpr std::uint32_t kCoreHeaderSize = 12;

enum class Encoding { Indexed, Bgr24, Bitfields, Rle8, Rle4, Rle24 };

struct DibHeader {
    std::uint32_t headerSize = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;  // rows, always positive; topDown says their order
    bool topDown = false;
    std::uint16_t bitCount = 0;
    std::uint32_t compression = kCompressionNone;
    std::uint32_t coloursUsed = 0;
    std::array<std::uint32_t, 3> masks{};  // red, green, blue
    Encoding encoding = Encoding::Indexed;

    bool indexed() const { return bitCount <= 8; }
    std::size_t paletteEntryBytes() const { return headerSize == kCoreHeaderSize ? 3 : 4; }
    // Palette entries the header declares; images above 8 bits may carry an
    // optional palette that only coloursUsed announces.
    std::uint64_t declaredPaletteEntries() const {
        if (coloursUsed != 0) return coloursUsed;
        return indexed() ? std::uint64_t(1) << bitCount : 0;
    }
    bool runLength() const {
        return encoding == Encoding::Rle8 || encoding == Encoding::Rle4 ||
               encoding == Encoding::Rle24;
    }
};

// Reads the info header at the reader's position, and the colour masks that
// follow a 40-byte header, leaving the reader at the palette.
Result<DibHeader> readDibHeader(ByteReader& in);

// `entries` palette entries of `entryBytes` each; an index past them is black.
Palette readPalette(ByteReader& in, std::size_t entries, std::size_t entryBytes);

// Where decoded rows go: straight into a picture, stored rows counted from
// the bottom unless the bitmap is top-down.
struct Target {
    Picture& picture;
    bool topDown;
    std::uint32_t* row(std::int64_t stored) const {
        const std::int64_t y = topDown ? stored : picture.height - 1 - stored;
        return picture.pixels.data() + y * picture.width;
    }
    void rowDone() const {}
    int width() const { return picture.width; }
};

// Rows go through a reducer that keeps only block averages: a large picture
// that will be drawn small never exists at full size.
struct ReducingTarget {
    RowReducer& reducer;
    int fullWidth;
    std::int64_t fullHeight;
    bool topDown;
    std::int64_t firstStored = 0;  // the stored row that the data given starts at
    std::uint32_t* row(std::int64_t stored) const {
        stored += firstStored;
        return reducer.row(int(topDown ? stored : fullHeight - 1 - stored));
    }
    void rowDone() const { reducer.rowDone(); }
    int width() const { return fullWidth; }
};

// Whether `available` bytes hold every uncompressed row; sets the bytes of a
// padded row.
Check rowDataFault(const DibHeader& h, std::size_t available, std::uint64_t* rowBytes);

// Whether any 32-bit pixel has a fourth byte other than zero.
bool anyFourthByteSet(const DibHeader& h, std::span<const std::uint8_t> data,
                      std::uint64_t rowBytes);

// Uncompressed rows, after rowDataFault has passed them, into a Target or a
// ReducingTarget.
template <typename RowTarget>
void decodeRows(const DibHeader& h, const Palette& palette, std::span<const std::uint8_t> data,
                std::uint64_t rowBytes, bool keepAlpha, const RowTarget& target, bool* anyAlpha);

// How run-length data ended: at its end-of-bitmap escape or its last row,
// or cut short, in the stored row `row` (from 0), the rest not drawn.
struct RunLengthEnd {
    bool cutShort = false;
    std::int64_t row = 0;
};

// Run-length data into the picture; pixels the data skips stay as they are.
RunLengthEnd decodeRunLengths(const DibHeader& h, const Palette& palette,
                              std::span<const std::uint8_t> data, const Target& target);

// The bytes of run-length data that draw; `end`, when given, is where the
// data ends.
std::uint64_t runLengthDrawingBytes(const DibHeader& h, std::span<const std::uint8_t> data,
                                    std::size_t* end = nullptr);

// Two bytes of a repeated run draw at most 255 pixels (four bytes for 24-bit
// runs), and literal runs draw at most two pixels a byte: no run-length
// stream fills more than 128 pixels per byte that draws. A header claiming
// more than that is refused before the canvas is allocated, which keeps a
// few bytes from costing hundreds of megabytes.
constexpr std::uint64_t kMostRunLengthPixelsPerByte = 128;

}  // namespace pexor

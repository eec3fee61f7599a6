/*
 * Encodes an icon model as an ICO file. Each size becomes either a bottom-up DIB with an AND mask
 * or, from a given side up, a PNG made through libpng, and writeIco puts a directory in front
 * giving each entry's size and offset. A PNG goes through encodePngRgba's checks, encodeRgba's
 * packing and writePng's libpng calls. libpng errors come back by longjmp, and memory failures are
 * flagged in the PngSink that the write callback fills. imageOffsets places each image's bytes, so
 * the directory keeps the model's order while the data can put PNGs first.
 */
#include "icon/ico_writer.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <limits>
#include <new>
#include <numeric>
#include <string>

#include "base/little_endian.h"
#include "icon/icon_layout.h"
#include "scale/square_scale.h"

namespace pexor {
namespace {

// The directory, entry and header sizes, row padding and mask rows are the
// window's own icon layout; only the bytes a pixel takes differ by depth.
using iconLayout::kDirectoryBytes;
using iconLayout::kEntryBytes;
using iconLayout::kInfoHeaderBytes;
using iconLayout::paddedTo4;

// PNG entries also count as 32 bits, the depth the standard directory states for them.
int bitCountOf(IcoEntryKind kind) {
    return kind == IcoEntryKind::Dib24 ? 24 : 32;
}

// Why a size can't be an entry, or nothing.
Check sizeCheck(const IconSize& size) {
    // 256 is the largest side an entry's width byte can stand for, by writing 0.
    if (size.side < 1 || size.side > kLargestIcoSide) {
        return Fault{FaultKind::Unsupported,
                     "an icon entry of side " + std::to_string(size.side) + ", not 1 to 256"};
    }
    if (!size.valid()) {
        return Fault{FaultKind::Corrupt, "the size " + std::to_string(size.side) +
                                             " has not side x side pixels and mask bytes"};
    }
    return {};
}

// The DIB of an image: BITMAPINFOHEADER (its height counts the colour rows
// and the mask rows), the colour rows, then the AND mask, both bottom-up.
std::vector<std::uint8_t> dibOf(const IconSize& image, IcoEntryKind kind) {
    const std::size_t side = std::size_t(image.side);
    const bool alpha = kind == IcoEntryKind::Dib32;
    const std::size_t bytesPerPixel = alpha ? 4 : 3;
    // Side 16 at 24 bits: a colour row is 48 bytes and a mask row 4, so the image is 52 * 16 = 832
    // bytes, or 872 with the header, matching the layout's imageBytes(16). At 32 bits a colour row
    // is 64 bytes, giving 1088.
    const std::size_t colourRow = paddedTo4(side * bytesPerPixel);
    const std::size_t maskRow = iconLayout::maskRowBytes(image.side);
    const std::size_t imageBytes = (colourRow + maskRow) * side;

    std::vector<std::uint8_t> dib(kInfoHeaderBytes + imageBytes, 0);
    const std::span<std::uint8_t> out(dib);
    putLe32(out, 0, kInfoHeaderBytes);
    putLe32(out, 4, std::uint32_t(side));
    // The height is twice the side because the header counts the colour rows and the mask rows
    // together.
    putLe32(out, 8, std::uint32_t(side * 2));
    putLe16(out, 12, 1);  // planes
    putLe16(out, 14, std::uint32_t(bitCountOf(kind)));
    // The other header fields, compression among them, stay 0 from the zero-filled vector.
    putLe32(out, 20, std::uint32_t(imageBytes));  // biSizeImage

    std::uint8_t* colour = dib.data() + kInfoHeaderBytes;
    std::uint8_t* mask = colour + colourRow * side;
    for (std::size_t stored = 0; stored < side; ++stored) {
        // Stored row 0 is the image's bottom row, side - 1.
        const std::uint32_t* row = image.pixels.data() + (side - 1 - stored) * side;
        const std::uint8_t* rowMask = image.mask.data() + (side - 1 - stored) * side;
        std::uint8_t* c = colour + stored * colourRow;
        std::uint8_t* m = mask + stored * maskRow;
        for (std::size_t x = 0; x < side; ++x) {
            const std::uint32_t p = row[x];
            const std::uint32_t a = p >> 24;
            *c++ = std::uint8_t(p);
            *c++ = std::uint8_t(p >> 8);
            *c++ = std::uint8_t(p >> 16);
            if (alpha) *c++ = std::uint8_t(a);
            // Mask bit of x within its row: x = 10 sets byte 1 with 0x80 >> 2 = 0x20. The mask's
            // padding bytes stay 0.
            if (rowMask[x] != 0) m[x / 8] |= std::uint8_t(0x80u >> (x % 8));
        }
    }
    return dib;
}

// out is the vector the PNG bytes are appended to. outOfMemory tells encodeRgba that a failure
// came from an allocation in the callback rather than from libpng.
struct PngSink {
    std::vector<std::uint8_t>* out;
    bool outOfMemory = false;
};

void writeToSink(png_structp png, png_bytep data, png_size_t length) {
    auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
    try {
        sink->out->insert(sink->out->end(), data, data + length);
        return;
    } catch (const std::bad_alloc&) {
        sink->outOfMemory = true;
    }
    // Out of the catch first: png_error leaves by longjmp.
    png_error(png, "out of memory");
}
// The bytes go into memory, so a flush has nothing to do.
void flushSink(png_structp) {}

// libpng's errors come back here by longjmp; only plain data lives in this
// frame.
bool writePng(png_structp png, png_infop info, PngSink* sink, int width, int height,
              png_bytepp rows, PngCompression compression) {
    // setjmp returns nonzero when libpng jumps back after an error, and the write then reports
    // failure.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, sink, writeToSink, flushSink);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // filters is a bit set that libpng chooses from for each row. The image is 8-bit RGBA without
    // interlace.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, compression.filters);
    png_set_compression_level(png, compression.zlibLevel);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, info);
    return true;
}

// encodePngRgba's work, on arguments it has checked.
Result<std::vector<std::uint8_t>> encodeRgba(int width, int height,
                                             std::span<const std::uint32_t> pixels,
                                             PngCompression compression) {
    // Packs 0xAARRGGBB into R, G, B, A bytes: 0x80FF0010 gives FF 00 10 80.
    std::vector<std::uint8_t> rgba(pixels.size() * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const std::uint32_t p = pixels[i];
        rgba[i * 4 + 0] = std::uint8_t(p >> 16);
        rgba[i * 4 + 1] = std::uint8_t(p >> 8);
        rgba[i * 4 + 2] = std::uint8_t(p);
        rgba[i * 4 + 3] = std::uint8_t(p >> 24);
    }
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    // Row pointers into rgba, width * 4 bytes apart, top row first as PNG stores them.
    for (std::size_t y = 0; y < rows.size(); ++y)
        rows[y] = rgba.data() + y * std::size_t(width) * 4;

    std::vector<std::uint8_t> out;
    PngSink sink{&out};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    // libpng makes neither only when memory ran out.
    const bool made = info != nullptr;
    const bool ok = made && writePng(png, info, &sink, width, height, rows.data(), compression);
    png_destroy_write_struct(&png, &info);
    // Out of memory is checked first because a sink that ran out also made writePng return false.
    if (!made || sink.outOfMemory)
        return Fault{FaultKind::OutOfMemory, "no memory to encode a PNG"};
    if (!ok) return Fault{FaultKind::Corrupt, "libpng could not encode the PNG"};
    return out;
}

// Where each entry's image starts: right after the directory and each other,
// in the order asked for. The total was checked to fit 32 bits.
std::vector<std::size_t> imageOffsets(const std::vector<std::vector<std::uint8_t>>& data,
                                      const std::vector<IcoEntryKind>& kinds, IcoDataOrder order) {
    std::vector<std::size_t> laid(data.size());
    std::iota(laid.begin(), laid.end(), std::size_t(0));
    // stable_partition keeps the order within the PNG group and within the bitmap group. Sizes 16,
    // 32 and a 256 PNG are laid out as 256, 16, 32, and the first image starts after 6 + 16 * 3 =
    // 54 bytes.
    if (order == IcoDataOrder::PngFirst) {
        std::stable_partition(laid.begin(), laid.end(),
                              [&](std::size_t i) { return kinds[i] == IcoEntryKind::Png; });
    }
    std::vector<std::size_t> offsets(data.size(), 0);
    std::size_t offset = kDirectoryBytes + kEntryBytes * data.size();
    for (const std::size_t i : laid) {
        offsets[i] = offset;
        offset += data[i].size();
    }
    return offsets;
}

}  // namespace

Result<std::vector<std::uint8_t>> encodePngRgba(int side, std::span<const std::uint32_t> pixels,
                                                PngCompression compression) {
    // A square first meets its own side bound, then the general checks of the width and height
    // overload.
    if (side < 1 || side > kLargestSquareSide) {
        return Fault{FaultKind::Unsupported, "a PNG of side " + std::to_string(side) +
                                                 ", not from 1 to " +
                                                 std::to_string(kLargestSquareSide)};
    }
    if (pixels.size() != std::size_t(side) * std::size_t(side)) {
        return Fault{FaultKind::Corrupt, std::to_string(pixels.size()) +
                                             " pixels for a PNG of side " + std::to_string(side)};
    }
    return encodePngRgba(side, side, pixels, compression);
}

Result<std::vector<std::uint8_t>> encodePngRgba(int width, int height,
                                                std::span<const std::uint32_t> pixels,
                                                PngCompression compression) {
    // Keeps the header's 0x80 default in step with libpng's value for the Paeth filter.
    static_assert(PNG_FILTER_PAETH == PngCompression{}.filters);
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    if (width < 1 || height < 1 || width > kLargestScaledSide || height > kLargestScaledSide) {
        return Fault{FaultKind::Unsupported,
                     "a PNG of " + size + ", not from 1 to " + std::to_string(kLargestScaledSide)};
    }
    if (pixels.size() != std::size_t(width) * std::size_t(height)) {
        return Fault{FaultKind::Corrupt,
                     std::to_string(pixels.size()) + " pixels for a PNG of " + size};
    }
    // The filters must be a nonempty subset of libpng's filter bits, and the level must be in
    // zlib's 0 to 9.
    if (compression.zlibLevel < 0 || compression.zlibLevel > 9 ||
        (compression.filters & ~PNG_ALL_FILTERS) != 0 || compression.filters == 0) {
        return Fault{FaultKind::Unsupported,
                     "zlib level " + std::to_string(compression.zlibLevel) + " with PNG filters " +
                         std::to_string(compression.filters) + ", not a compression libpng takes"};
    }
    // Allocations outside libpng's callback, such as the RGBA copy and the row pointers, throw
    // bad_alloc, which becomes the same fault.
    try {
        return encodeRgba(width, height, pixels, compression);
    } catch (const std::bad_alloc&) {
        return Fault{FaultKind::OutOfMemory, "no memory to encode a PNG"};
    }
}

Result<ByteBuffer> writeIco(const IconModel& icon, const IcoOptions& options) {
    const std::vector<IconSize>& sizes = icon.sizes;
    if (sizes.empty()) return Fault{FaultKind::Unsupported, "an icon with no sizes"};
    // The directory's image count is 16 bits.
    if (sizes.size() > std::numeric_limits<std::uint16_t>::max())
        return Fault{FaultKind::TooLarge, "more than 65535 sizes in one icon"};
    std::vector<std::vector<std::uint8_t>> data;
    std::vector<IcoEntryKind> kinds;
    data.reserve(sizes.size());
    for (const IconSize& size : sizes) {
        PEXOR_TRY(sizeCheck(size));
        // With pngFromSide at 256 only a 256 side is a PNG, and the classic options' 257 makes
        // none.
        const IcoEntryKind kind =
            size.side >= options.pngFromSide ? IcoEntryKind::Png : options.kind;
        kinds.push_back(kind);
        if (kind != IcoEntryKind::Png) {
            data.push_back(dibOf(size, kind));
            continue;
        }
        Result<std::vector<std::uint8_t>> png =
            encodePngRgba(size.side, size.pixels, options.compression);
        if (!png.ok()) {
            // The encoder's kind of fault (out of memory only when memory
            // ran out), said of the entry.
            return Fault{png.fault().kind, "the PNG entry of side " + std::to_string(size.side) +
                                               " could not be encoded"};
        }
        data.push_back(png.take());
    }

    // At most 65535 images of at most 256 x 256 x 4 bytes and their masks:
    // well inside 32 bits only up to about 16000 images, so the total is
    // checked as it grows.
    std::uint64_t total = kDirectoryBytes + kEntryBytes * sizes.size();
    for (const auto& d : data) total += d.size();
    if (total > std::numeric_limits<std::uint32_t>::max())
        return Fault{FaultKind::TooLarge, "an icon file past 4 GiB"};

    // The buffer is zero-filled, so the reserved word, the colour counts and each entry's reserved
    // byte stay 0.
    ByteBuffer::Storage file(std::size_t(total), 0);
    const std::span<std::uint8_t> out(file);
    putLe16(out, 2, 1);  // type: icon
    putLe16(out, 4, std::uint32_t(sizes.size()));
    // Entries stay in the model's order; only the data positions follow the options' order.
    const std::vector<std::size_t> offsets = imageOffsets(data, kinds, options.order);
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const std::size_t at = kDirectoryBytes + kEntryBytes * i;
        const int side = sizes[i].side;
        // A side of 256 doesn't fit the byte; 0 stands for it.
        out[at + 0] = std::uint8_t(side == 256 ? 0 : side);
        // The height byte equals the width byte, as each entry is written as a square.
        out[at + 1] = out[at + 0];
        // colour count and reserved: 0. The classic directory leaves planes
        // and bit count 0 too: only the BITMAPINFOHEADER states the depth.
        if (options.style == IcoDirectoryStyle::Standard) {
            putLe16(out, at + 4, 1);
            putLe16(out, at + 6, std::uint32_t(bitCountOf(kinds[i])));
        }
        putLe32(out, at + 8, std::uint32_t(data[i].size()));
        // Every offset is below the total checked above, so it fits 32 bits. For the classic 16
        // and 32 icon the offsets are 38 and 910.
        putLe32(out, at + 12, std::uint32_t(offsets[i]));
        std::copy(data[i].begin(), data[i].end(), file.begin() + std::ptrdiff_t(offsets[i]));
    }
    return ByteBuffer(std::move(file));
}

}  // namespace pexor

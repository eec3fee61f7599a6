#include "picture/bmp.h"

#include <algorithm>
#include <vector>

#include "base/checked.h"
#include "base/fresh_buffer.h"
#include "base/two_halves.h"
#include "picture/canvas.h"
#include "picture/dib.h"
#include "picture/reader.h"
#include "picture/reduce.h"
#include "picture/signature.h"

namespace pexor {

bool sniffBmp(std::span<const std::uint8_t> bytes) {
    return hasSignature(bytes, {'B', 'M'});
}

namespace {

// What comes before the pixels: the headers, the palette and where the rows
// start.
struct Layout {
    DibHeader h;
    Palette palette;
    std::size_t pixelStart = 0;
};

// Reads the headers and the palette from `bytes`, the file's first bytes
// (of `fileSize` in all), up to the pixels.
Result<Layout> readLayout(std::span<const std::uint8_t> bytes, std::uint64_t fileSize) {
    ByteReader in(bytes);
    if (in.u8() != 'B' || in.u8() != 'M') {
        return Fault{FaultKind::NotAPicture, "signature missing"};
    }
    in.skip(4 + 2 + 2);  // file size and two reserved words: often wrong, never needed
    const std::uint32_t pixelOffset = in.le32();
    if (!in.ok()) return Fault{FaultKind::Truncated, "file header cut short"};

    Layout layout;
    layout.h = PEXOR_TRY(readDibHeader(in));
    const DibHeader& h = layout.h;
    PEXOR_TRY(pictureSizeFault(h.width, h.height));

    // The palette sits between the headers and the pixels; the pixel offset
    // bounds how many entries there really are (OS/2 files often give fewer
    // than the bit count allows, and have no field to say so).
    const std::size_t paletteStart = in.position();
    std::size_t pixelStart = pixelOffset;
    if (pixelOffset < paletteStart) {
        const auto paletteBytes = checkedMul(h.declaredPaletteEntries(), h.paletteEntryBytes());
        const auto after = paletteBytes ? checkedAdd(paletteStart, *paletteBytes) : std::nullopt;
        if (!after) return Fault{FaultKind::Corrupt, "palette size overflows"};
        pixelStart = std::size_t(*after);
    }
    if (pixelStart >= fileSize) {
        return Fault{FaultKind::Truncated, "pixel data offset past end of file"};
    }
    layout.pixelStart = pixelStart;
    layout.palette.fill(kOpaqueBlack);
    if (h.indexed()) {
        const std::size_t room = (pixelStart - paletteStart) / h.paletteEntryBytes();
        const std::size_t entries = std::size_t(
            std::min<std::uint64_t>({h.declaredPaletteEntries(), room, layout.palette.size()}));
        layout.palette = readPalette(in, entries, h.paletteEntryBytes());
    }
    return layout;
}

// Whether a 32-bit picture's fourth bytes may be alpha: no colour mask uses
// them and the caller asks for alpha. Only the rows can tell whether one is.
bool mayHaveAlpha(const DibHeader& h, DecodeHint hint) {
    return hint.keepAlpha && h.bitCount == 32 && h.encoding == Encoding::Bitfields &&
           ((h.masks[0] | h.masks[1] | h.masks[2]) >> 24) == 0;
}

// Rows in `rows` (stored rows from `first` on, `rowBytes` apart) into the
// reducer.
void reduceRows(const Layout& layout, std::span<const std::uint8_t> rows, std::int64_t first,
                std::int64_t count, std::uint64_t rowBytes, RowReducer& reducer) {
    const DibHeader& h = layout.h;
    if (h.encoding == Encoding::Bgr24) {
        // Already blue, green, red bytes: summed straight from the file.
        for (std::int64_t r = 0; r < count; ++r) {
            const std::int64_t stored = first + r;
            reducer.addBgrRow(int(h.topDown ? stored : h.height - 1 - stored),
                              rows.data() + r * rowBytes);
        }
        return;
    }
    DibHeader part = h;
    part.height = count;
    bool anyAlpha = false;
    decodeRows(part, layout.palette, rows, rowBytes, false,
               ReducingTarget{reducer, int(h.width), h.height, h.topDown, first}, &anyAlpha);
}

// The rows are read this many bytes at a time (whole rows, at least one):
// small enough to stay in the processor's cache between the read that
// fills them and the sums that take them.
constexpr std::size_t kStreamedReadBytes = std::size_t(256) << 10;

// Below this many bytes of rows a picture is read on one thread: starting a
// second costs more than it would save.
constexpr std::uint64_t kSplitRowBytes = std::uint64_t(2) << 20;

// Where a file's rows are and how long they are stored.
struct StoredRows {
    ByteSource& source;
    const Layout& layout;
    std::uint64_t rowBytes;
    // The last row needs only the bytes it uses, not its padding.
    std::uint64_t lastRowBytes;
};

// The stored rows `from` to `to` - 1, read a part at a time into a buffer
// of their own and given to `reducer`. Several runs may be read at once:
// each read says where it starts.
Check reduceStoredRows(const StoredRows& rows, std::int64_t from, std::int64_t to,
                       RowReducer& reducer) {
    const DibHeader& h = rows.layout.h;
    const std::int64_t rowsAtOnce =
        std::max<std::int64_t>(1, std::int64_t(kStreamedReadBytes / rows.rowBytes));
    const std::size_t bufferBytes =
        std::size_t(std::min(rowsAtOnce, to - from)) * std::size_t(rows.rowBytes);
    std::vector<std::uint8_t> buffer;
    buffer.reserve(bufferBytes);
    prepareFreshBuffer(buffer.data(), bufferBytes);  // its pages in one call, not a fault each
    buffer.resize(bufferBytes);
    for (std::int64_t first = from; first < to; first += rowsAtOnce) {
        const std::int64_t count = std::min(rowsAtOnce, to - first);
        const bool last = first + count == h.height;
        const std::size_t wanted = std::size_t(rows.rowBytes * std::uint64_t(count - 1) +
                                               (last ? rows.lastRowBytes : rows.rowBytes));
        const std::optional<std::size_t> got = rows.source.read(
            rows.layout.pixelStart + std::uint64_t(first) * rows.rowBytes, buffer.data(), wanted);
        // The file was cut short, or failed, while it was read.
        if (!got || *got < wanted) return Fault{FaultKind::Truncated, "pixel data cut short"};
        reduceRows(rows.layout, {buffer.data(), wanted}, first, count, rows.rowBytes, reducer);
    }
    return {};
}

// The stored row from which a second thread takes the rows of a picture
// shrunk by `factor`, so that each thread gets about half of the reduced
// rows and no band is split between them; 0 where the picture is read on
// one thread (one thread allowed, a small picture, or a single band).
std::int64_t splitRow(const DibHeader& h, int factor, std::uint64_t rowBytes, int threads) {
    const std::int64_t bands = (h.height + factor - 1) / factor;
    if (threads < 2 || bands < 2 || rowBytes * std::uint64_t(h.height) < kSplitRowBytes) return 0;
    // The first rows from the top down to the split are the upper half of the
    // bands; stored bottom-up, they are the last rows stored.
    const std::int64_t upper = bands / 2 * factor;
    return h.topDown ? upper : h.height - upper;
}

}  // namespace

PictureResult decodeBmp(std::span<const std::uint8_t> bytes, DecodeHint hint) {
    const Layout layout = PEXOR_TRY(readLayout(bytes, bytes.size()));
    const DibHeader& h = layout.h;
    const auto data = bytes.subspan(layout.pixelStart);
    std::uint64_t rowBytes = 0;
    if (!h.runLength()) PEXOR_TRY(rowDataFault(h, data.size(), &rowBytes));
    if (h.runLength() &&
        !dataCouldFill(std::uint64_t(h.width) * std::uint64_t(h.height),
                       runLengthDrawingBytes(h, data), kMostRunLengthPixelsPerByte)) {
        return Fault{FaultKind::Truncated, "run-length data far too short for the picture size"};
    }
    // A 32-bit picture's fourth bytes, where no colour mask uses them, are
    // alpha only when the caller asks for it, and only when one of them isn't
    // zero (most writers leave them all zero: that picture stays opaque and
    // is shrunk as it comes). A picture with alpha is decoded whole.
    const bool withAlpha = mayHaveAlpha(h, hint) && anyFourthByteSet(h, data, rowBytes);
    // Uncompressed rows arrive in order and can be shrunk as they come.
    if (const int factor = reductionFactor(h.width, h.height, hint);
        factor > 1 && !h.runLength() && !withAlpha) {
        RowReducer reducer(int(h.width), int(h.height), factor);
        reduceRows(layout, data, 0, h.height, rowBytes, reducer);
        return pictureDone(reducer.finish());
    }
    auto picture = makePicture(int(h.width), int(h.height), kOpaqueBlack);
    const Target target{*picture, h.topDown};
    if (h.runLength()) {
        if (const RunLengthEnd end = decodeRunLengths(h, layout.palette, data, target);
            end.cutShort) {
            picture->damage =
                rowsDamage(FaultKind::Truncated, end.row, h.height, "run-length data");
        }
    } else {
        bool anyAlpha = false;
        decodeRows(h, layout.palette, data, rowBytes, withAlpha, target, &anyAlpha);
        picture->hasTransparency = anyAlpha;
    }
    return pictureDone(std::move(picture));
}

std::optional<PictureResult> decodeBmpStreamed(ByteSource& source,
                                               std::span<const std::uint8_t> head,
                                               DecodeHint hint) {
    const std::uint64_t fileSize = source.size();
    Result<Layout> read = readLayout(head, fileSize);
    if (!read.ok()) {
        // A header cut short by the head, not by the file, is read whole.
        if (head.size() < fileSize) return std::nullopt;
        return PictureResult(std::move(read).fault());
    }
    const Layout& layout = read.value();
    const DibHeader& h = layout.h;
    const int factor = reductionFactor(h.width, h.height, hint);
    if (h.runLength() || mayHaveAlpha(h, hint) || factor <= 1 || layout.pixelStart > head.size()) {
        return std::nullopt;
    }
    std::uint64_t rowBytes = 0;
    PEXOR_TRY(rowDataFault(h, std::size_t(fileSize - layout.pixelStart), &rowBytes));
    const StoredRows rows{source, layout, rowBytes,
                          *checkedRowBytes(std::uint64_t(h.width), h.bitCount, 1)};
    RowReducer reducer(int(h.width), int(h.height), factor);
    const std::int64_t split = splitRow(h, factor, rowBytes, hint.threads);
    if (split == 0) {
        PEXOR_TRY(reduceStoredRows(rows, 0, h.height, reducer));
        return pictureDone(reducer.finish());
    }
    // Two runs of whole bands, the later on a thread of its own, each read
    // into its own buffer and summed by its own reducer into the rows of the
    // picture that are its own.
    RowReducer laterReducer = reducer.sharing();
    Check fault;
    Check laterFault;
    runTwoHalves([&] { fault = reduceStoredRows(rows, 0, split, reducer); },
                 [&] {
                     laterFault = reduceStoredRows(rows, split, h.height, laterReducer);
                     laterReducer.finish();
                 });
    if (!fault.ok()) return std::move(fault).fault();
    if (!laterFault.ok()) return std::move(laterFault).fault();
    return pictureDone(reducer.finish());
}

}  // namespace pexor

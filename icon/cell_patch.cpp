#include "icon/cell_patch.h"

#include "icon/icon_layout.h"

namespace pexor {

const ByteBuffer& transparentPixel() {
    static const ByteBuffer zeros{0, 0, 0};
    return zeros;
}

namespace {

// The column's bit in the row's mask value read little-endian: the mask byte
// (column - 1) / 8 of the row, and in it bit 7 - (column - 1) % 8, so the
// leftmost pixel of a byte is its top bit.
std::uint32_t maskBit(int column) {
    const int byte = (column - 1) / 8;
    const int bit = 7 - (column - 1) % 8;
    return std::uint32_t{1} << (byte * 8 + bit);
}

}  // namespace

ByteBuffer patchIconCell(const ByteBuffer& editIcon, int size, int column, int row, Pen pen,
                         ColourValue penColour) {
    using namespace iconLayout;
    // The documented 1-based column and row, top row 1, meet the layout's
    // 0-based cells here; positions are one past the offsets.
    const ImagePlace image = singleImage(size);
    const std::size_t p = image.pixels + pixelOffset(size, column - 1, row - 1) + 1;
    if (pen == Pen::Palette) {
        const ByteBuffer bgr{blueOf(penColour), greenOf(penColour), redOf(penColour)};
        return editIcon.replaced(p, kBytesPerPixel, bgr);
    }
    const ByteBuffer cleared = editIcon.replaced(p, kBytesPerPixel, transparentPixel());
    const std::size_t m = image.mask + maskRowOffset(size, row - 1) + 1;
    // Only the bytes that carry the row's bits are read and written; a
    // 16-pixel row's two padding bytes stay as they are.
    const std::size_t maskBytes = maskBitsBytes(size);
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < maskBytes; ++i) v |= std::uint32_t{cleared.at(m + i)} << (8 * i);
    v |= maskBit(column);
    std::vector<std::uint8_t> written(maskBytes);
    for (std::size_t i = 0; i < maskBytes; ++i)
        written[i] = static_cast<std::uint8_t>(v >> (8 * i));
    return cleared.replaced(m, maskBytes, ByteBuffer(std::move(written)));
}

void paintCell(IconSize& size, Cell cell, Pen pen, ColourValue penColour) {
    if (!size.valid() || cell.column < 0 || cell.row < 0 || cell.column >= size.side ||
        cell.row >= size.side) {
        return;
    }
    if (pen == Pen::Palette) {
        size.at(cell.column, cell.row) = argbOf(penColour);
        return;
    }
    size.at(cell.column, cell.row) = 0;
    size.maskAt(cell.column, cell.row) = 1;
}

}  // namespace pexor

/*
 * Converts a bottom-up blue-green-red pixel block into a colour grid counted from 1, and maps
 * editor cells, counted from the top, onto its elements.
 */
#include "icon/colour_grid.h"

#include "icon/icon_layout.h"

namespace pexor {

ColourGrid buildColourGrid(const PixelBlock& block, int size) {
    const auto n = static_cast<std::size_t>(size);
    ColourGrid grid({n, n});
    const std::size_t rowBytes = iconLayout::pixelRowBytes(size);
    for (std::size_t y = 0; y < n; ++y) {
        for (std::size_t x = 0; x < n; ++x) {
            const std::size_t p = y * rowBytes + x * iconLayout::kBytesPerPixel;
            // block.at counts from 1, so p+1, p+2 and p+3 are blue, green and red, and rgb takes
            // them red first.
            grid.at({static_cast<long long>(y + 1), static_cast<long long>(x + 1)}) =
                rgb(block.at(p + 3), block.at(p + 2), block.at(p + 1));
        }
    }
    return grid;
}

// The grid counts rows from 1 at the bottom; the cell from 0 at the top.
ColourValue& gridElementForCell(ColourGrid& grid, int size, int column, int row) {
    // For size 16, cell row 0 (the top) is grid row 16 and row 15 is grid row 1; column 0 is grid
    // column 1.
    return grid.at({size - row, column + 1});
}

const ColourValue& gridElementForCell(const ColourGrid& grid, int size, int column, int row) {
    return grid.at({size - row, column + 1});
}

}  // namespace pexor

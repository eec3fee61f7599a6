#pragma once

#include "base/bytes.h"
#include "base/grid.h"
#include "icon/cell.h"
#include "picture/colour.h"

namespace pexor {

// The pixel area of a 24-bit icon image: rows bottom-up, blue-green-red,
// 48 or 96 bytes a row, no padding. 768 bytes for 16x16, 3072 for 32x32.
using PixelBlock = ByteBuffer;

// One colour per pixel, [row][column] from 1, row 1 the bottom row.
using ColourGrid = Array<ColourValue>;

// A new size x size grid from a pixel block (size 16 or 32). Bytes missing
// from a short block read as 0.
ColourGrid buildColourGrid(const PixelBlock& block, int size);

// The grid element under the editor cell in `column` and `row`, both from 0
// at the top-left of the grid canvas. The grid checks the subscripts.
ColourValue& gridElementForCell(ColourGrid& grid, int size, int column, int row);
const ColourValue& gridElementForCell(const ColourGrid& grid, int size, int column, int row);

}  // namespace pexor

#pragma once

#include <vector>

// Cells of the editor's grid canvas. Every cell coordinate here counts from 0
// with row 0 the top row, the one convention of the icon API; the documented
// 1-based operations convert at their edge.
namespace pexor {

// The editor draws a cell as a square of 256 / size pixels, 16 for 16x16 and
// 8 for 32x32, so either grid covers 256 x 256 pixels.
inline constexpr int kGridCanvasSide = 256;
constexpr int cellSide(int size) {
    return kGridCanvasSide / size;
}
static_assert(cellSide(16) == 16 && cellSide(32) == 8);

struct Cell {
    int column = 0;
    int row = 0;
    friend bool operator==(const Cell&, const Cell&) = default;
};

// The cell under a point of the grid canvas: each coordinate divided by the
// cell side, truncated toward zero. Only points on the 256 x 256 area that
// the cells cover have a cell; truncation would map x = -1 to column 0, so
// callers test the point, not the cell.
constexpr Cell cellAtPointer(int x, int y, int size) {
    return {x / cellSide(size), y / cellSide(size)};
}
constexpr bool pointOnCells(int x, int y) {
    return x >= 0 && x < kGridCanvasSide && y >= 0 && y < kGridCanvasSide;
}

// The cells on the straight line from one cell to another, both ends
// included, each once, in order from `from`: a Bresenham walk, so
// consecutive cells touch at a side or a corner.
std::vector<Cell> cellsOnSegment(Cell from, Cell to);

}  // namespace pexor

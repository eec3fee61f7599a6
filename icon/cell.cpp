/*
 * Collects the cells walkLine visits between two cells, reserving room for the larger axis
 * distance plus one: (0,0) to (5,2) reserves 6.
 */
#include "icon/cell.h"

#include <algorithm>
#include <cstdlib>

#include "base/line_walk.h"

namespace pexor {

std::vector<Cell> cellsOnSegment(Cell from, Cell to) {
    std::vector<Cell> cells;
    cells.reserve(static_cast<std::size_t>(
        std::max(std::abs(to.column - from.column), std::abs(to.row - from.row)) + 1));
    walkLine(from.column, from.row, to.column, to.row, [&cells](int column, int row) {
        cells.push_back({column, row});
    });
    return cells;
}

}  // namespace pexor

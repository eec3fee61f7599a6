#include "icon/cell.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <utility>

namespace pexor {
namespace {

std::vector<Cell> cells(std::initializer_list<std::pair<int, int>> list) {
    std::vector<Cell> out;
    for (auto [column, row] : list) out.push_back({column, row});
    return out;
}

TEST(CellsOnSegment, ExactWalks) {
    const struct {
        const char* name;
        Cell from, to;
        std::vector<Cell> expected;
    } cases[] = {
        {"one cell", {3, 3}, {3, 3}, cells({{3, 3}})},
        {"a row, several cells at once",
         {4, 0},
         {9, 0},
         cells({{4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}})},
        {"a column upwards", {2, 5}, {2, 2}, cells({{2, 5}, {2, 4}, {2, 3}, {2, 2}})},
        {"the diagonal", {0, 0}, {3, 3}, cells({{0, 0}, {1, 1}, {2, 2}, {3, 3}})},
        {"the other diagonal", {3, 0}, {0, 3}, cells({{3, 0}, {2, 1}, {1, 2}, {0, 3}})},
        {"shallow", {0, 0}, {4, 2}, cells({{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}})},
    };
    for (const auto& c : cases) EXPECT_EQ(cellsOnSegment(c.from, c.to), c.expected) << c.name;
}

// Across a whole 32x32 grid, between any two cells: the walk starts and ends
// at them, visits each cell once, moves one cell (sideways or diagonally) at
// a time, and takes no more steps than the longer side of the segment.
TEST(CellsOnSegment, EveryWalkIsUnbrokenAndVisitsEachCellOnce) {
    for (int a = 0; a < 32 * 32; a += 7) {
        for (int b = 0; b < 32 * 32; b += 11) {
            const Cell from{a % 32, a / 32}, to{b % 32, b / 32};
            const std::vector<Cell> walk = cellsOnSegment(from, to);
            ASSERT_EQ(walk.front(), from);
            ASSERT_EQ(walk.back(), to);
            const int longer =
                std::max(std::abs(to.column - from.column), std::abs(to.row - from.row));
            ASSERT_EQ(walk.size(), static_cast<std::size_t>(longer + 1));
            std::set<std::pair<int, int>> seen;
            for (std::size_t i = 0; i < walk.size(); ++i) {
                ASSERT_TRUE(seen.insert({walk[i].column, walk[i].row}).second);
                if (i == 0) continue;
                ASSERT_LE(std::abs(walk[i].column - walk[i - 1].column), 1);
                ASSERT_LE(std::abs(walk[i].row - walk[i - 1].row), 1);
            }
        }
    }
}

}  // namespace
}  // namespace pexor

#include "scale/cell_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <numeric>
#include <thread>
#include <vector>

namespace pexor {
namespace {

// Notes which thread took each row, and in what order.
class RecordingSink : public RowSink {
public:
    explicit RecordingSink(int together) : together_(together) {}
    void addRow(int y, const float* row) override {
        const std::lock_guard<std::mutex> hold(lock_);
        rowsOf[std::this_thread::get_id()].push_back(y);
        firstValues.emplace_back(y, row[0]);
    }
    int together() const override { return together_; }

    std::map<std::thread::id, std::vector<int>> rowsOf;
    std::vector<std::pair<int, float>> firstValues;

private:
    int together_;
    std::mutex lock_;
};

// Cells whose first value is their row's number.
CellRows numberedRows(int width, int height) {
    CellRows rows;
    rows.width = width;
    rows.height = height;
    rows.row = [width](int y, float* scratch) {
        for (int i = 0; i < width * 4; ++i) scratch[i] = float(y);
        return static_cast<const float*>(scratch);
    };
    return rows;
}

// A sweep hands every row once to every sink with the row's own cells. On
// two threads, a large level is split into an upper and a lower run, each
// in order, at a row where every sink's groups of rows (the least common
// multiple of them) stay whole; a small level, or one thread, stays in
// one run.
TEST(Sweep, SplitsLargeLevelsBetweenTwoThreadsWhereNoGroupOfRowsIsCut) {
    const struct {
        const char* name;
        int width, height, threads;
        int together[2];
        std::size_t runs;
    } cases[] = {
        {"one thread", 1000, 1001, 1, {2, 1}, 1},
        {"pairs of rows", 1000, 1001, 2, {2, 1}, 2},
        {"groups of 2 and 3", 1000, 1001, 2, {2, 3}, 2},
        {"groups of 7", 700, 1000, 2, {7, 7}, 2},
        {"too few cells", 100, 100, 2, {2, 1}, 1},
        {"a single group", 100000, 5, 2, {8, 1}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingSink a(c.together[0]), b(c.together[1]);
        sweep(numberedRows(c.width, c.height), {&a, &b}, c.threads);
        for (RecordingSink* sink : {&a, &b}) {
            ASSERT_EQ(sink->rowsOf.size(), c.runs);
            std::vector<int> all;
            for (const auto& [thread, rows] : sink->rowsOf) {
                // Each run in order and contiguous, starting on a whole group.
                for (std::size_t i = 1; i < rows.size(); ++i) EXPECT_EQ(rows[i], rows[i - 1] + 1);
                EXPECT_EQ(rows.front() % (c.together[0] * c.together[1] /
                                          std::gcd(c.together[0], c.together[1])),
                          0);
                all.insert(all.end(), rows.begin(), rows.end());
            }
            std::sort(all.begin(), all.end());
            ASSERT_EQ(all.size(), std::size_t(c.height));
            for (int y = 0; y < c.height; ++y) EXPECT_EQ(all[std::size_t(y)], y);
            for (const auto& [y, value] : sink->firstValues) EXPECT_EQ(value, float(y));
        }
    }
}

// Keeps the rows it is given, as they are.
class KeepingSink : public RowSink {
public:
    KeepingSink(int width, int height) : width_(width), rgba(std::size_t(width * height) * 4) {}
    void addRow(int y, const float* row) override {
        std::copy_n(row, width_ * 4, rgba.begin() + std::ptrdiff_t(y) * width_ * 4);
        const std::lock_guard<std::mutex> hold(lock_);
        ++rows;
    }
    int width_;
    std::vector<float> rgba;
    int rows = 0;

private:
    std::mutex lock_;
};

// Cells of uneven widths and heights (the last narrower), of noise.
CellRows unevenNoise(int width, int height, std::vector<float>& cells) {
    CellRows rows;
    rows.width = width;
    rows.height = height;
    for (int x = 0; x <= width; ++x) rows.xEdges.push_back(x * 2.5 - (x == width ? 1.0 : 0.0));
    for (int y = 0; y <= height; ++y) rows.yEdges.push_back(y * 1.75);
    cells.resize(std::size_t(width) * std::size_t(height) * 4);
    std::uint32_t v = 1;
    for (float& c : cells) {
        v = v * 1103515245u + 12345u;
        c = float(v >> 8) / float(1 << 24);
    }
    rows.row = [&cells, width](int y, float*) {
        return cells.data() + std::size_t(y) * std::size_t(width) * 4;
    };
    return rows;
}

// Cells averaged over blocks of `factor` the plain way, the whole level at
// once: each cell weighed by its width times its height and summed into its
// block row by row, then each block divided by its area.
struct Blocks {
    Edges xEdges, yEdges;
    std::vector<float> rgba;
};
Blocks averagedBlocks(const CellRows& rows, int factor) {
    Blocks b;
    for (int x = 0; x < rows.width; x += factor) b.xEdges.push_back(rows.xEdges[std::size_t(x)]);
    b.xEdges.push_back(rows.xEdges.back());
    for (int y = 0; y < rows.height; y += factor) b.yEdges.push_back(rows.yEdges[std::size_t(y)]);
    b.yEdges.push_back(rows.yEdges.back());
    const std::size_t width = b.xEdges.size() - 1, height = b.yEdges.size() - 1;
    b.rgba.assign(width * height * 4, 0.0f);
    std::vector<float> scratch(std::size_t(rows.width) * 4);
    for (int y = 0; y < rows.height; ++y) {
        const float* row = rows.row(y, scratch.data());
        const float wy = float(rows.yEdges[std::size_t(y) + 1] - rows.yEdges[std::size_t(y)]);
        for (int x = 0; x < rows.width; ++x) {
            const float wx = float(rows.xEdges[std::size_t(x) + 1] - rows.xEdges[std::size_t(x)]);
            float* block =
                b.rgba.data() + (std::size_t(y / factor) * width + std::size_t(x / factor)) * 4;
            for (int c = 0; c < 4; ++c)
                block[c] += wy * wx * row[std::size_t(x) * 4 + std::size_t(c)];
        }
    }
    for (std::size_t y = 0; y < height; ++y) {
        for (std::size_t x = 0; x < width; ++x) {
            const double area = (b.yEdges[y + 1] - b.yEdges[y]) * (b.xEdges[x + 1] - b.xEdges[x]);
            const float scale = area > 0 ? float(1.0 / area) : 0.0f;
            for (int c = 0; c < 4; ++c) b.rgba[(y * width + x) * 4 + std::size_t(c)] *= scale;
        }
    }
    return b;
}

// Passing each row of blocks on as it is complete gives, bit for bit, the
// blocks' plain averages, on one thread or two, for factors that divide the
// size and factors that leave a short last block.
TEST(PassingBlockReducer, PassesOnTheBlocksAverages) {
    const struct {
        const char* name;
        int width, height, factor, threads;
    } cases[] = {
        {"halves", 640, 480, 2, 1},
        {"thirds, short last blocks", 701, 503, 3, 1},
        {"halves on two threads", 1001, 701, 2, 2},
        {"fifths on two threads", 1003, 999, 5, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> cells;
        const CellRows rows = unevenNoise(c.width, c.height, cells);
        const Blocks held = averagedBlocks(rows, c.factor);
        const int heldWidth = int(held.xEdges.size()) - 1;
        const int heldHeight = int(held.yEdges.size()) - 1;
        const CellRows geometry = reducedGeometry(rows, c.factor);
        ASSERT_EQ(geometry.width, heldWidth);
        ASSERT_EQ(geometry.height, heldHeight);
        EXPECT_EQ(geometry.xEdges, held.xEdges);
        EXPECT_EQ(geometry.yEdges, held.yEdges);
        KeepingSink kept(heldWidth, heldHeight);
        PassingBlockReducer passing(rows, c.factor, {&kept});
        sweep(rows, {&passing}, c.threads);
        EXPECT_EQ(kept.rows, heldHeight);
        EXPECT_TRUE(kept.rgba == held.rgba);
    }
}

}  // namespace
}  // namespace pexor

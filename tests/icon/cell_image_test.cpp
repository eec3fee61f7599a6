#include "icon/cell_image.h"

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

}  // namespace
}  // namespace pexor

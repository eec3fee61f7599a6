#pragma once

#include <climits>
#include <cstddef>
#include <cstring>
#include <functional>
#include <span>
#include <vector>

#include "picture/picture.h"

namespace pexor {

// One cell's premultiplied RGBA as one value the processor adds four at a
// time; load and store it with loadCell and storeCell.
using CellValue = float __attribute__((vector_size(16)));
inline CellValue loadCell(const float* at) {
    CellValue v;
    std::memcpy(&v, at, sizeof v);
    return v;
}
inline void storeCell(float* at, CellValue v) {
    std::memcpy(at, &v, sizeof v);
}

// Where the cells of one axis lie on the picture, in the picture's own
// pixels (its stated size): cell j spans edges[j] to edges[j + 1]. Cells are
// one pixel wide in a picture at full size, wider in one a decoder or a
// reduction made smaller, and the last may be narrower than the others.
using Edges = std::vector<double>;

// Cells read a row at a time: a picture's rows converted as they are asked
// for, so a picture is never held as floats whole. Each cell is premultiplied
// RGBA, four floats, colour on 0..1: either the stored sRGB values or linear
// light.
struct CellRows {
    int width = 0;
    int height = 0;
    Edges xEdges;
    Edges yEdges;
    // Row y; `scratch` has room for a row (width * 4 floats) that the source
    // may fill and return.
    std::function<const float*(int y, float* scratch)> row;
};

// The rows of `picture` (which must outlive them), on sRGB values or in
// linear light.
CellRows rowsOfPicture(const Picture& picture, bool linear);

// Takes the rows of cells one at a time, top to bottom. A sink may take
// two runs of rows on two threads at once, each run in order: its rows
// together() at a time depend on each other and go to one thread, and it is
// told where the second run starts before either begins.
class RowSink {
public:
    virtual ~RowSink() = default;
    virtual void addRow(int y, const float* row) = 0;
    virtual int together() const { return 1; }
    virtual void secondRunFrom(int /*y*/) {}
};

// Averages the cells of `geometry` over blocks of `factor` x `factor` (the
// last blocks smaller where the size isn't a multiple), each cell weighed by
// the area it stands for, and hands each row of blocks to the `next` sinks as
// soon as its last row of cells has come. It holds only the row being summed
// (one per run of rows), so a level of a pyramid is never held whole. Its
// rows go on as rows of reducedGeometry().
class PassingBlockReducer : public RowSink {
public:
    PassingBlockReducer(const CellRows& geometry, int factor, std::vector<RowSink*> next);
    void addRow(int y, const float* row) override;
    int together() const override;
    void secondRunFrom(int y) override;

private:
    int factor_;
    int height_;
    std::vector<float> widths_;
    Edges yEdges_;
    Edges outXEdges_;
    Edges outYEdges_;
    std::vector<RowSink*> next_;
    int secondRunOut_ = INT_MAX;  // the first row of blocks of the second run
    std::vector<float> sums_[2];  // the row being summed in each run
};

// The width, height and edges of `geometry`'s cells averaged over blocks of
// `factor` (as PassingBlockReducer makes them), without rows.
CellRows reducedGeometry(const CellRows& geometry, int factor);

// Reads every row of `rows` once, handing it to each sink in turn. With
// `threads` above 1 and enough rows, the upper and lower halves (split
// where every sink's rows together allow) go on two threads at once.
void sweep(const CellRows& rows, const std::vector<RowSink*>& sinks, int threads = 1);

// Premultiplied colour back to 0xAARRGGBB with straight alpha: alpha is
// clamped to 0..1 and colour to 0..alpha, so nothing a filter's negative lobes
// push out of range reaches the pixel; alpha 0 gives 0.
std::vector<std::uint32_t> pixelsOfCells(std::span<const float> rgba, bool linear);

// The sRGB transfer function, on 0..1.
float srgbToLinear(float encoded);

}  // namespace pexor

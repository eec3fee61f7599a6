#pragma once

#include <cstddef>
#include <vector>

#include "runtime/picture/picture.h"

namespace pexor {

// Where the cells of one axis lie on the picture, in the picture's own
// pixels (its stated size): cell j spans edges[j] to edges[j + 1]. Cells are
// one pixel wide in a picture at full size, wider in one a decoder or a
// reduction made smaller, and the last may be narrower than the others.
using Edges = std::vector<double>;

// A picture as premultiplied RGBA floats, four a cell, rows top-down: colour
// on 0..1, either the stored sRGB values or linear light.
struct CellImage {
    int width = 0;
    int height = 0;
    Edges xEdges;
    Edges yEdges;
    std::vector<float> rgba;

    const float* row(int y) const { return rgba.data() + std::size_t(y) * std::size_t(width) * 4; }
};

// The whole picture as cells.
CellImage cellsOfPicture(const Picture& picture, bool linear);

// The picture averaged over blocks of `factor` x `factor` of its pixels (the
// last ones smaller where the size isn't a multiple), read a row at a time:
// a large picture is never held as floats whole.
CellImage reducedCells(const Picture& picture, int factor, bool linear);

// Half the cells a side, each the area average of the two by two it covers.
CellImage halvedCells(const CellImage& cells);

// Premultiplied colour back to 0xAARRGGBB with straight alpha: alpha is
// clamped to 0..1 and colour to 0..alpha, so nothing a filter's negative lobes
// push out of range reaches the pixel; alpha 0 gives 0.
std::vector<std::uint32_t> pixelsOfCells(const std::vector<float>& rgba, bool linear);

// The sRGB transfer function and its inverse, on 0..1.
float srgbToLinear(float encoded);
float linearToSrgb(float linear);

}  // namespace pexor

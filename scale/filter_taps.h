#pragma once

#include <cstddef>
#include <vector>

#include "scale/cell_image.h"
#include "scale/scale_filter.h"

namespace pexor {

// Of one axis, the source cells each output pixel draws from and their
// weights, which sum to 1: output i takes cells first[i] to
// first[i] + count[i] - 1, weighted by weights[at[i]] onwards.
struct Taps {
    std::vector<int> first;
    std::vector<int> count;
    std::vector<std::size_t> at;
    std::vector<float> weights;
};

// The taps that resample cells lying on 0..length (their `edges`) onto
// `outputs` pixels spanning the same length. A filter reaches as far as its
// support at the scale of the coarser of the two grids, so it averages when
// shrinking and interpolates when enlarging; taps that would fall outside the
// picture are left out and the rest weighed up, so an edge keeps its value.
// Each cell's weight is in proportion to the length it stands for.
Taps filterTaps(const Edges& edges, int outputs, ScaleFilter filter);

// The filters' kernels, on distances in units of the coarser grid.
double lanczos3(double x);
double mitchellCubic(double x);

}  // namespace pexor

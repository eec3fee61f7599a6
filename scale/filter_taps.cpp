/*
 * Builds, for one axis, the cells each output pixel reads and their weights. For each output it
 * finds the cells whose span comes within the filter's reach of the pixel's centre. Lanczos and
 * Cubic weigh a cell by the kernel at its midpoint times its width, Box by its overlap, and
 * Nearest by whether it holds the centre. Zero-weight ends are then trimmed and the rest divided
 * by their sum, so cut-off edge taps still total 1.
 */
#include "scale/filter_taps.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pexor {
namespace {

double sinc(double x) {
    // The limit of sin(πx)/(πx) at 0, which would otherwise be 0/0.
    if (x == 0) return 1;
    const double px = std::numbers::pi * x;
    return std::sin(px) / px;
}

// How far each filter reaches, in units of the coarser grid.
double supportOf(ScaleFilter filter) {
    switch (filter) {
        case ScaleFilter::Lanczos:
            return 3;
        case ScaleFilter::Cubic:
            return 2;
        case ScaleFilter::Box:
        case ScaleFilter::Nearest:
            // Half a unit either side: one coarser-grid pixel in all.
            return 0.5;
    }
    // Reached only by a value outside the enumerators.
    return 0.5;
}

}  // namespace

double lanczos3(double x) {
    x = std::abs(x);
    // Sinc windowed by a sinc three times wider, zero from distance 3 on.
    return x < 3 ? sinc(x) * sinc(x / 3) : 0;
}

double mitchellCubic(double x) {
    // B = C = 1/3; at x = 0 this gives (6 − 2/3) / 6 = 8/9.
    constexpr double b = 1.0 / 3, c = 1.0 / 3;
    x = std::abs(x);
    if (x < 1) {
        return ((12 - 9 * b - 6 * c) * x * x * x + (-18 + 12 * b + 6 * c) * x * x + (6 - 2 * b)) /
               6;
    }
    if (x < 2) {
        return ((-b - 6 * c) * x * x * x + (6 * b + 30 * c) * x * x + (-12 * b - 48 * c) * x +
                (8 * b + 24 * c)) /
               6;
    }
    return 0;
}

Taps filterTaps(const Edges& edges, int outputs, ScaleFilter filter) {
    Taps taps;
    const int cells = int(edges.size()) - 1;
    // No cells or no outputs give empty taps.
    if (cells < 1 || outputs < 1) return taps;
    const double origin = edges.front();
    const double length = edges.back() - origin;
    const double pixel = length / outputs;
    const double cell = length / cells;
    // Shrinking 100 unit cells to 25 pixels gives pixel = 4 and unit = 4, so Lanczos reaches 12.
    // Enlarging 10 cells to 40 gives unit = cell = 1, so it reaches 3.
    const double unit = std::max(pixel, cell);
    const double reach = supportOf(filter) * unit;

    std::vector<double> weights;
    for (int i = 0; i < outputs; ++i) {
        const double centre = origin + (i + 0.5) * pixel;
        // The cells whose span comes within reach; cells are near uniform,
        // so start from the estimate and widen to the exact edges.
        int from = std::clamp(int(std::floor((centre - reach - origin) / cell)) - 1, 0, cells - 1);
        while (from > 0 && edges[std::size_t(from)] > centre - reach) --from;
        while (from < cells - 1 && edges[std::size_t(from) + 1] <= centre - reach) ++from;
        // Widened while the next cell's left edge still lies inside the reach.
        int to = from;
        while (to < cells - 1 && edges[std::size_t(to) + 1] < centre + reach) ++to;

        weights.assign(std::size_t(to - from + 1), 0.0);
        double sum = 0;
        for (int j = from; j <= to; ++j) {
            const double left = edges[std::size_t(j)];
            const double right = edges[std::size_t(j) + 1];
            const double width = right - left;
            double w = 0;
            switch (filter) {
                case ScaleFilter::Lanczos:
                    // Distance in coarser-grid units, scaled by the length the cell stands for.
                    w = lanczos3((0.5 * (left + right) - centre) / unit) * width;
                    break;
                case ScaleFilter::Cubic:
                    w = mitchellCubic((0.5 * (left + right) - centre) / unit) * width;
                    break;
                case ScaleFilter::Box:
                    // Overlap of the cell with the window [centre − reach, centre + reach]; when
                    // shrinking this is the pixel's own span.
                    w = std::max(0.0,
                                 std::min(right, centre + reach) - std::max(left, centre - reach));
                    break;
                case ScaleFilter::Nearest:
                    // Half-open, so a centre on an edge belongs to the cell on its right.
                    w = left <= centre && centre < right ? 1 : 0;
                    break;
            }
            weights[std::size_t(j - from)] = w;
            sum += w;
        }
        // Written with a negation so that a NaN sum also falls back.
        if (!(std::abs(sum) > 1e-9)) {
            // Nothing reached (a cell wider than the filter at an edge): the
            // cell under the centre.
            std::fill(weights.begin(), weights.end(), 0.0);
            int under = from;
            while (under < to && edges[std::size_t(under) + 1] <= centre) ++under;
            weights[std::size_t(under - from)] = 1;
            // The lone weight then divides to exactly 1.
            sum = 1;
        }
        // Trim cells of no weight at either end.
        int first = from, last = to;
        while (first < last && weights[std::size_t(first - from)] == 0) ++first;
        while (last > first && weights[std::size_t(last - from)] == 0) --last;
        taps.first.push_back(first);
        taps.count.push_back(last - first + 1);
        // Offset of this output's run in the flat weights array.
        taps.at.push_back(taps.weights.size());
        for (int j = first; j <= last; ++j) {
            // Dividing by the sum restores a total of 1 after taps were cut off at the picture's
            // edge.
            taps.weights.push_back(float(weights[std::size_t(j - from)] / sum));
        }
    }
    return taps;
}

}  // namespace pexor

#include "icon/square_scale.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <functional>
#include <numeric>

namespace pexor {
namespace {

// The largest grid that one pass over a large picture averages onto.
constexpr std::int64_t kLargestGrid = 1024;

// Where the source cells of one axis lie on the square, in the square's
// units: cell j spans edges[j] to edges[j + 1].
using Edges = std::vector<double>;

// Of one axis, which target cells each source cell covers and what share of a
// target cell's width it covers there.
struct Cover {
    int target;
    float weight;
};
struct AxisWeights {
    std::vector<std::size_t> first;  // per source cell, where its covers start; one more at the end
    std::vector<Cover> covers;
};

AxisWeights axisWeights(const Edges& edges, double square, int side) {
    AxisWeights w;
    const double cell = square / side;
    w.first.reserve(edges.size());
    for (std::size_t j = 0; j + 1 < edges.size(); ++j) {
        w.first.push_back(w.covers.size());
        const double from = edges[j];
        const double to = edges[j + 1];
        int t = std::clamp(int(std::floor(from / cell)), 0, side - 1);
        for (; t < side && t * cell < to; ++t) {
            const double overlap = std::min(to, (t + 1) * cell) - std::max(from, t * cell);
            if (overlap > 0) w.covers.push_back({t, float(overlap / cell)});
        }
    }
    w.first.push_back(w.covers.size());
    return w;
}

// Fills `row` with the premultiplied linear RGBA of source row `y`.
using RowSource = std::function<void(int y, float* row)>;

// The area average onto side x side cells of a source of width x height
// cells, as premultiplied linear RGBA: four floats a cell, rows top-down.
std::vector<float> areaAverage(int width, int height, const AxisWeights& xs, const AxisWeights& ys,
                               int side, const RowSource& source) {
    const std::size_t outRow = std::size_t(side) * 4;
    std::vector<float> out(outRow * std::size_t(side), 0.0f);
    std::vector<float> row(std::size_t(width) * 4);
    std::vector<float> across(outRow);
    for (int y = 0; y < height; ++y) {
        if (ys.first[std::size_t(y)] == ys.first[std::size_t(y) + 1]) continue;
        source(y, row.data());
        std::fill(across.begin(), across.end(), 0.0f);
        for (int x = 0; x < width; ++x) {
            const float* p = row.data() + std::size_t(x) * 4;
            for (std::size_t c = xs.first[std::size_t(x)]; c < xs.first[std::size_t(x) + 1]; ++c) {
                float* q = across.data() + std::size_t(xs.covers[c].target) * 4;
                const float w = xs.covers[c].weight;
                q[0] += w * p[0];
                q[1] += w * p[1];
                q[2] += w * p[2];
                q[3] += w * p[3];
            }
        }
        for (std::size_t c = ys.first[std::size_t(y)]; c < ys.first[std::size_t(y) + 1]; ++c) {
            float* q = out.data() + std::size_t(ys.covers[c].target) * outRow;
            const float w = ys.covers[c].weight;
            for (std::size_t i = 0; i < outRow; ++i) q[i] += w * across[i];
        }
    }
    return out;
}

const std::array<float, 256>& linearOfByte() {
    static const std::array<float, 256> table = [] {
        std::array<float, 256> t{};
        for (std::size_t i = 0; i < t.size(); ++i) t[i] = srgbToLinear(float(i) / 255.0f);
        return t;
    }();
    return table;
}

std::uint32_t byteOf(float unit) {
    return std::uint32_t(std::lround(std::clamp(unit, 0.0f, 1.0f) * 255.0f));
}

// Linear light to the nearest sRGB byte, by a table of 65536 steps: a step
// is at most a twentieth of a level, even in the dark where levels lie
// closest in linear light.
constexpr std::size_t kEncodeSteps = 65536;
const std::vector<std::uint8_t>& srgbByteOfLinear() {
    static const std::vector<std::uint8_t> table = [] {
        std::vector<std::uint8_t> t(kEncodeSteps);
        // Level v covers the linear values that encode to within half a
        // level of it; walk the boundaries upwards.
        std::size_t i = 0;
        for (int level = 0; level < 255; ++level) {
            const float boundary = srgbToLinear((float(level) + 0.5f) / 255.0f);
            const std::size_t upTo = std::size_t(boundary * float(kEncodeSteps - 1));
            for (; i <= upTo && i < t.size(); ++i) t[i] = std::uint8_t(level);
        }
        for (; i < t.size(); ++i) t[i] = 255;
        return t;
    }();
    return table;
}

// Premultiplied linear RGBA back to 0xAARRGGBB with straight alpha.
std::vector<std::uint32_t> toPixels(const std::vector<float>& cells) {
    const std::vector<std::uint8_t>& encode = srgbByteOfLinear();
    const auto encoded = [&encode](float linear) {
        const float step = std::clamp(linear, 0.0f, 1.0f) * float(kEncodeSteps - 1) + 0.5f;
        return std::uint32_t(encode[std::size_t(step)]);
    };
    std::vector<std::uint32_t> pixels(cells.size() / 4);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const float* v = cells.data() + i * 4;
        const std::uint32_t alpha = byteOf(v[3]);
        if (alpha == 0) continue;
        const float a = v[3];
        pixels[i] =
            alpha << 24 | encoded(v[0] / a) << 16 | encoded(v[1] / a) << 8 | encoded(v[2] / a);
    }
    return pixels;
}

// Cells of side `from` averaged by whole blocks onto `side`, which divides
// it: exactly the area average, at a fraction of the general one's cost.
std::vector<float> boxReduce(const std::vector<float>& cells, int from, int side) {
    const std::size_t k = std::size_t(from / side);
    const std::size_t inRow = std::size_t(from) * 4;
    const std::size_t outRow = std::size_t(side) * 4;
    const float scale = 1.0f / float(k * k);
    std::vector<float> out(outRow * std::size_t(side), 0.0f);
    for (std::size_t y = 0; y < std::size_t(from); ++y) {
        const float* in = cells.data() + y * inRow;
        float* o = out.data() + (y / k) * outRow;
        for (std::size_t x = 0; x < std::size_t(side); ++x) {
            float sum[4] = {0, 0, 0, 0};
            for (std::size_t j = 0; j < k; ++j, in += 4) {
                for (int c = 0; c < 4; ++c) sum[c] += in[c];
            }
            for (int c = 0; c < 4; ++c) o[x * 4 + std::size_t(c)] += sum[c] * scale;
        }
    }
    return out;
}

Edges uniformEdges(int cells) {
    Edges e(std::size_t(cells) + 1);
    for (std::size_t i = 0; i < e.size(); ++i) e[i] = double(i);
    return e;
}

// A picture's cells along one axis: `count` cells, each standing for `span`
// pixels of the stated length `full` (the last for what is left of it),
// placed at `offset` on the square.
Edges pictureEdges(int count, int full, double span, double offset) {
    Edges e(std::size_t(count) + 1);
    for (std::size_t j = 0; j < e.size(); ++j)
        e[j] = offset + std::min(double(j) * span, double(full));
    e.back() = offset + full;
    return e;
}

}  // namespace

float srgbToLinear(float encoded) {
    return encoded <= 0.04045f ? encoded / 12.92f : std::pow((encoded + 0.055f) / 1.055f, 2.4f);
}

float linearToSrgb(float linear) {
    return linear <= 0.0031308f ? linear * 12.92f : 1.055f * std::pow(linear, 1.0f / 2.4f) - 0.055f;
}

std::vector<std::vector<std::uint32_t>> squareImages(const Picture& picture,
                                                     std::span<const int> sides,
                                                     const ScaleOptions& /*scale*/) {
    std::vector<std::vector<std::uint32_t>> images;
    const int width = picture.width;
    const int height = picture.height;
    if (width <= 0 || height <= 0 ||
        picture.pixels.size() != std::size_t(width) * std::size_t(height)) {
        return images;
    }
    const int fullWidth = picture.fullWidth > 0 ? picture.fullWidth : width;
    const int fullHeight = picture.fullHeight > 0 ? picture.fullHeight : height;
    const double span =
        picture.spanDenominator > 0 ? double(picture.spanNumerator) / picture.spanDenominator : 1.0;
    const double square = std::max(fullWidth, fullHeight);
    const Edges xEdges = pictureEdges(width, fullWidth, span, (square - fullWidth) / 2);
    const Edges yEdges = pictureEdges(height, fullHeight, span, (square - fullHeight) / 2);

    const auto& linear = linearOfByte();
    const RowSource fromPicture = [&](int y, float* row) {
        const std::uint32_t* p = picture.pixels.data() + std::size_t(y) * std::size_t(width);
        for (int x = 0; x < width; ++x, row += 4) {
            const std::uint32_t v = p[x];
            const float a = float(v >> 24) / 255.0f;
            row[0] = linear[(v >> 16) & 0xFF] * a;
            row[1] = linear[(v >> 8) & 0xFF] * a;
            row[2] = linear[v & 0xFF] * a;
            row[3] = a;
        }
    };
    const auto fromPictureTo = [&](int side) {
        return areaAverage(width, height, axisWeights(xEdges, square, side),
                           axisWeights(yEdges, square, side), side, fromPicture);
    };

    // The grid: the least common multiple of the sides, when it is small
    // enough and the picture larger than it.
    for (int side : sides) {
        if (side < 1 || side > 256) return {};
    }
    std::int64_t grid = 1;
    for (int side : sides) {
        grid = std::lcm(grid, std::int64_t(side));
        if (grid > kLargestGrid) {
            grid = 0;
            break;
        }
    }
    const bool viaGrid = grid > 0 && std::int64_t(width) * height > 2 * grid * grid;
    std::vector<float> gridCells;
    if (viaGrid) gridCells = fromPictureTo(int(grid));

    // Largest first, each from the smallest cells already made whose side
    // it divides (256 from the grid, 128 from 256, 64 from 128, ...), which
    // stays the exact area average; a side that divides nothing made comes
    // from the grid through the general average, or from the picture.
    std::vector<int> order(sides.begin(), sides.end());
    std::sort(order.begin(), order.end(), std::greater<>());
    std::vector<std::pair<int, std::vector<float>>> made;
    if (viaGrid) made.emplace_back(int(grid), std::move(gridCells));
    for (int side : order) {
        const std::vector<float>* from = nullptr;
        int fromSide = 0;
        for (const auto& [s, cells] : made) {
            if (s % side == 0 && (from == nullptr || s < fromSide)) {
                from = &cells;
                fromSide = s;
            }
        }
        std::vector<float> cells;
        if (from != nullptr) {
            cells = fromSide == side ? *from : boxReduce(*from, fromSide, side);
        } else if (viaGrid) {
            const int g = int(grid);
            const AxisWeights w = axisWeights(uniformEdges(g), g, side);
            const std::vector<float>& gridFrom = made.front().second;
            cells = areaAverage(g, g, w, w, side, [&](int y, float* row) {
                const float* at = gridFrom.data() + std::size_t(y) * std::size_t(g) * 4;
                std::copy(at, at + std::size_t(g) * 4, row);
            });
        } else {
            cells = fromPictureTo(side);
        }
        made.emplace_back(side, std::move(cells));
    }
    images.reserve(sides.size());
    for (int side : sides) {
        for (const auto& [s, cells] : made) {
            if (s == side) {
                images.push_back(toPixels(cells));
                break;
            }
        }
    }
    return images;
}

}  // namespace pexor

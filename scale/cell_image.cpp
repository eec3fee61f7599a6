#include "scale/cell_image.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <utility>

#include "base/two_halves.h"

namespace pexor {
namespace {

const std::array<float, 256>& unitOfByte(bool linear) {
    static const auto table = [](bool toLinear) {
        std::array<float, 256> t{};
        for (std::size_t i = 0; i < t.size(); ++i) {
            const float unit = float(i) / 255.0f;
            t[i] = toLinear ? srgbToLinear(unit) : unit;
        }
        return t;
    };
    static const std::array<float, 256> srgb = table(false);
    static const std::array<float, 256> lin = table(true);
    return linear ? lin : srgb;
}

// A picture's cells along one axis: `count` cells, each standing for `span`
// pixels of the stated length `full` (the last for what is left of it).
Edges pictureEdges(int count, int full, double span) {
    Edges e(std::size_t(count) + 1);
    for (std::size_t j = 0; j < e.size(); ++j) e[j] = std::min(double(j) * span, double(full));
    e.back() = full;
    return e;
}

Edges everyNth(const Edges& edges, int factor) {
    Edges e;
    for (std::size_t j = 0; j + 1 < edges.size(); j += std::size_t(factor)) e.push_back(edges[j]);
    e.push_back(edges.back());
    return e;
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

}  // namespace

CellRows rowsOfPicture(const Picture& picture, bool linear) {
    CellRows rows;
    const int fullWidth = picture.fullWidth > 0 ? picture.fullWidth : picture.width;
    const int fullHeight = picture.fullHeight > 0 ? picture.fullHeight : picture.height;
    const double span =
        picture.spanDenominator > 0 ? double(picture.spanNumerator) / picture.spanDenominator : 1.0;
    rows.width = picture.width;
    rows.height = picture.height;
    rows.xEdges = pictureEdges(picture.width, fullWidth, span);
    rows.yEdges = pictureEdges(picture.height, fullHeight, span);
    const std::array<float, 256>& unit = unitOfByte(linear);
    rows.row = [&picture, &unit](int y, float* scratch) -> const float* {
        const std::uint32_t* p =
            picture.pixels.data() + std::size_t(y) * std::size_t(picture.width);
        float* row = scratch;
        for (int x = 0; x < picture.width; ++x, row += 4) {
            const std::uint32_t v = p[x];
            if (v >> 24 == 0xFF) {  // opaque, as most pictures are: nothing to premultiply
                row[0] = unit[(v >> 16) & 0xFF];
                row[1] = unit[(v >> 8) & 0xFF];
                row[2] = unit[v & 0xFF];
                row[3] = 1.0f;
                continue;
            }
            const float a = float(v >> 24) / 255.0f;
            row[0] = unit[(v >> 16) & 0xFF] * a;
            row[1] = unit[(v >> 8) & 0xFF] * a;
            row[2] = unit[v & 0xFF] * a;
            row[3] = a;
        }
        return scratch;
    };
    return rows;
}

CellRows reducedGeometry(const CellRows& geometry, int factor) {
    CellRows out;
    out.xEdges = everyNth(geometry.xEdges, std::max(factor, 1));
    out.yEdges = everyNth(geometry.yEdges, std::max(factor, 1));
    out.width = int(out.xEdges.size()) - 1;
    out.height = int(out.yEdges.size()) - 1;
    return out;
}

PassingBlockReducer::PassingBlockReducer(const CellRows& geometry, int factor,
                                         std::vector<RowSink*> next)
    : factor_(std::max(factor, 1)),
      height_(geometry.height),
      yEdges_(geometry.yEdges),
      outXEdges_(everyNth(geometry.xEdges, factor_)),
      outYEdges_(everyNth(geometry.yEdges, factor_)),
      next_(std::move(next)) {
    widths_.resize(std::size_t(geometry.width));
    for (std::size_t x = 0; x < widths_.size(); ++x) {
        widths_[x] = float(geometry.xEdges[x + 1] - geometry.xEdges[x]);
    }
    for (auto& sums : sums_) sums.assign((outXEdges_.size() - 1) * 4, 0.0f);
}

int PassingBlockReducer::together() const {
    int after = 1;
    for (const RowSink* sink : next_) after = std::lcm(after, std::max(sink->together(), 1));
    return factor_ * after;
}

void PassingBlockReducer::secondRunFrom(int y) {
    secondRunOut_ = y / factor_;
    for (RowSink* sink : next_) sink->secondRunFrom(secondRunOut_);
}

void PassingBlockReducer::addRow(int y, const float* p) {
    const int oy = y / factor_;
    std::vector<float>& sums = sums_[oy >= secondRunOut_ ? 1 : 0];
    if (y % factor_ == 0) std::fill(sums.begin(), sums.end(), 0.0f);
    // Block by block, each summed in a register, in the order of its cells.
    const float wy = float(yEdges_[std::size_t(y) + 1] - yEdges_[std::size_t(y)]);
    float* q = sums.data();
    const std::size_t cells = widths_.size();
    const std::size_t factor = std::size_t(factor_);
    for (std::size_t x = 0; x < cells; q += 4) {
        CellValue sum = loadCell(q);
        for (const std::size_t end = std::min(cells, x + factor); x < end; ++x, p += 4) {
            sum += wy * widths_[x] * loadCell(p);
        }
        storeCell(q, sum);
    }
    if (y % factor_ != factor_ - 1 && y != height_ - 1) return;
    // The row of blocks is complete: divided by each block's area and passed
    // on.
    const double h = outYEdges_[std::size_t(oy) + 1] - outYEdges_[std::size_t(oy)];
    float* o = sums.data();
    for (std::size_t x = 0; x + 1 < outXEdges_.size(); ++x, o += 4) {
        const double area = h * (outXEdges_[x + 1] - outXEdges_[x]);
        const float scale = area > 0 ? float(1.0 / area) : 0.0f;
        storeCell(o, scale * loadCell(o));
    }
    for (RowSink* sink : next_) sink->addRow(oy, sums.data());
}

namespace {

// Rows `from` to `to` - 1 to every sink, through a scratch row of its own.
void sweepRun(const CellRows& rows, const std::vector<RowSink*>& sinks, int from, int to) {
    std::vector<float> scratch(std::size_t(rows.width) * 4);
    for (int y = from; y < to; ++y) {
        const float* row = rows.row(y, scratch.data());
        for (RowSink* sink : sinks) sink->addRow(y, row);
    }
}

// Below this many cells a sweep stays on one thread: starting a second
// costs more than it would save.
constexpr std::int64_t kSplitCells = std::int64_t(1) << 18;

}  // namespace

void sweep(const CellRows& rows, const std::vector<RowSink*>& sinks, int threads) {
    int together = 1;
    for (const RowSink* sink : sinks) together = std::lcm(together, std::max(sink->together(), 1));
    // The upper half's rows, a whole number of every sink's groups.
    const int split = rows.height / 2 / together * together;
    if (threads < 2 || split == 0 ||
        std::int64_t(rows.width) * std::int64_t(rows.height) < kSplitCells) {
        sweepRun(rows, sinks, 0, rows.height);
        return;
    }
    for (RowSink* sink : sinks) sink->secondRunFrom(split);
    runTwoHalves([&] { sweepRun(rows, sinks, 0, split); },
                 [&] { sweepRun(rows, sinks, split, rows.height); });
}

std::vector<std::uint32_t> pixelsOfCells(std::span<const float> rgba, bool linear) {
    const std::vector<std::uint8_t>& encode = srgbByteOfLinear();
    const auto byteOf = [&encode, linear](float unit) {
        if (linear)
            return std::uint32_t(encode[std::size_t(unit * float(kEncodeSteps - 1) + 0.5f)]);
        return std::uint32_t(unit * 255.0f + 0.5f);
    };
    std::vector<std::uint32_t> pixels(rgba.size() / 4);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const float* v = rgba.data() + i * 4;
        const float a = std::clamp(v[3], 0.0f, 1.0f);
        const std::uint32_t alpha = std::uint32_t(a * 255.0f + 0.5f);
        if (alpha == 0) continue;
        const auto colour = [&](float c) { return byteOf(std::clamp(c, 0.0f, a) / a); };
        pixels[i] = alpha << 24 | colour(v[0]) << 16 | colour(v[1]) << 8 | colour(v[2]);
    }
    return pixels;
}

float srgbToLinear(float encoded) {
    return encoded <= 0.04045f ? encoded / 12.92f : std::pow((encoded + 0.055f) / 1.055f, 2.4f);
}

}  // namespace pexor

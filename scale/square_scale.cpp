#include "scale/square_scale.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "base/fresh_buffer.h"
#include "scale/cell_image.h"
#include "scale/filter_taps.h"

namespace pexor {
namespace {

// squareImages of one picture, without the other sizes its file holds.
std::vector<std::vector<std::uint32_t>> scaledImages(const Picture& picture,
                                                     std::span<const int> sides,
                                                     const ScaleOptions& scale);
// squareImages without padding: the picture spans each square.
std::vector<std::vector<std::uint32_t>> filledSquares(const Picture& picture,
                                                      std::span<const int> sides,
                                                      const ScaleOptions& scale);

// Cells resampled onto width x height pixels as their rows arrive: across
// each row as it comes, then into every output row whose taps reach it, so
// that only the output is held. Each output row sums its taps in the order
// of their rows, from 0. Premultiplied RGBA floats out, nothing clamped yet.
//
// When a second run of rows goes on another thread, an output row whose
// taps start before that run and reach into it would be summed by both: the
// second run keeps those rows of its own aside, and finish() adds them
// after the first run's, in the same order as one thread.
class BandResampler : public RowSink {
public:
    BandResampler(const CellRows& cells, int width, int height, ScaleFilter filter)
        : width_(width),
          height_(height),
          xs_(filterTaps(cells.xEdges, width, filter)),
          ys_(filterTaps(cells.yEdges, height, filter)),
          xWeights_(xs_.weights.size()),
          outputsFrom_(std::size_t(cells.height), height),
          outputsTo_(std::size_t(cells.height), 0) {
        // Left unset: each output row's first tap sets it (every row has
        // one), so it isn't cleared only to be written again. Its pages are
        // mapped in with one call, not a fault each.
        out_.reset(new float[outFloats()]);
        prepareFreshBuffer(out_.get(), outFloats() * sizeof(float));
        for (std::size_t k = 0; k < xWeights_.size(); ++k) {
            const float w = xs_.weights[k];
            xWeights_[k] = CellValue{w, w, w, w};
        }
        // The output rows each row of cells is a tap of: a run, since the
        // taps of successive output rows start further down.
        for (int j = 0; j < height; ++j) {
            for (int k = 0; k < ys_.count[std::size_t(j)]; ++k) {
                const std::size_t y = std::size_t(ys_.first[std::size_t(j)] + k);
                outputsFrom_[y] = std::min(outputsFrom_[y], j);
                outputsTo_[y] = std::max(outputsTo_[y], j + 1);
            }
        }
    }

    void secondRunFrom(int y) override {
        secondRun_ = y;
        // The rows of the second run that output rows begun in the first
        // reach.
        int reach = y;
        for (int j = 0; j < height_; ++j) {
            if (ys_.first[std::size_t(j)] < y)
                reach = std::max(reach, ys_.first[std::size_t(j)] + ys_.count[std::size_t(j)]);
        }
        keptAside_.assign(std::size_t(reach - y) * std::size_t(width_) * 4, 0.0f);
    }

    void addRow(int y, const float* in) override {
        const std::size_t outRow = std::size_t(width_) * 4;
        // The row resampled across: one per thread, kept for the next row.
        static thread_local std::vector<float> across;
        across.resize(outRow);
        resampleAcross(in, across.data());
        const bool second = y >= secondRun_;
        for (int j = outputsFrom_[std::size_t(y)]; j < outputsTo_[std::size_t(y)]; ++j) {
            const int first = ys_.first[std::size_t(j)];
            if (y < first || y >= first + ys_.count[std::size_t(j)]) continue;
            if (second && first < secondRun_) {
                std::copy_n(
                    across.begin(), outRow,
                    keptAside_.begin() + std::ptrdiff_t(std::size_t(y - secondRun_) * outRow));
                continue;
            }
            addTap(j, y, across.data());
        }
    }

    // The output rows, valid while the resampler is.
    std::span<const float> finish() {
        const std::size_t outRow = std::size_t(width_) * 4;
        for (int j = 0; j < height_ && !keptAside_.empty(); ++j) {
            const int first = ys_.first[std::size_t(j)];
            if (first >= secondRun_) break;
            for (int y = secondRun_; y < first + ys_.count[std::size_t(j)]; ++y) {
                addTap(j, y, keptAside_.data() + std::size_t(y - secondRun_) * outRow);
            }
        }
        return {out_.get(), outFloats()};
    }

private:
    // Every row passes through here, so its loop is kept short: each weight
    // is already in all four lanes, and two sums take alternate taps, so
    // that an add need not wait for the one before it.
    void resampleAcross(const float* in, float* out) const {
        for (int i = 0; i < width_; ++i) {
            const CellValue* w = xWeights_.data() + xs_.at[std::size_t(i)];
            const float* p = in + std::size_t(xs_.first[std::size_t(i)]) * 4;
            const int count = xs_.count[std::size_t(i)];
            CellValue even{}, odd{};
            int k = 0;
            for (; k + 1 < count; k += 2, p += 8) {
                even += w[k] * loadCell(p);
                odd += w[k + 1] * loadCell(p + 4);
            }
            if (k < count) even += w[k] * loadCell(p);
            storeCell(out + std::size_t(i) * 4, even + odd);
        }
    }

    std::size_t outFloats() const { return std::size_t(width_) * 4 * std::size_t(height_); }

    // The row of cells y, resampled across, into the output row j: the
    // first tap sets the row (as adding it to 0 would, but for the sign of
    // a zero, which no pixel keeps), the others add to it in turn.
    void addTap(int j, int y, const float* across) {
        const std::size_t outRow = std::size_t(width_) * 4;
        float* o = out_.get() + std::size_t(j) * outRow;
        const int first = ys_.first[std::size_t(j)];
        const float w = ys_.weights[ys_.at[std::size_t(j)] + std::size_t(y - first)];
        if (y == first) {
            for (std::size_t i = 0; i < outRow; i += 4) storeCell(o + i, w * loadCell(across + i));
            return;
        }
        for (std::size_t i = 0; i < outRow; i += 4) {
            storeCell(o + i, loadCell(o + i) + w * loadCell(across + i));
        }
    }

    int width_;
    int height_;
    Taps xs_;
    Taps ys_;
    std::vector<CellValue> xWeights_;  // xs_'s weights, each in all four lanes
    std::vector<int> outputsFrom_;     // per row of cells, the output rows it is a tap of
    std::vector<int> outputsTo_;
    std::unique_ptr<float[]> out_;
    int secondRun_ = INT_MAX;       // where the run on another thread starts
    std::vector<float> keptAside_;  // its rows that output rows begun before it reach
};

// A full-size picture copied onto its place on the square, each pixel a
// block of k x k.
std::vector<std::uint32_t> blockCopy(const Picture& picture, int side, int k) {
    const Placement at = placeOnSquare(picture.width, picture.height, side);
    std::vector<std::uint32_t> square(std::size_t(side) * std::size_t(side), 0);
    for (int y = 0; y < at.height; ++y) {
        const std::uint32_t* from =
            picture.pixels.data() + std::size_t(y / k) * std::size_t(picture.width);
        std::uint32_t* to =
            square.data() + std::size_t(at.y + y) * std::size_t(side) + std::size_t(at.x);
        for (int x = 0; x < at.width; ++x) to[x] = from[x / k];
    }
    return square;
}

// The picture pixel under each pixel's centre, for any picture a decoder
// made, whatever its span.
std::vector<std::uint32_t> nearestCopy(const Picture& picture, int fullWidth, int fullHeight,
                                       int side) {
    const Placement at = placeOnSquare(fullWidth, fullHeight, side);
    const auto index = [](int i, int outputs, int full, int cells) {
        // Centre of output pixel i in the picture's stated pixels, then the
        // cell of the decoded picture holding it.
        const double centre = (i + 0.5) * full / outputs;
        return std::clamp(int(centre * cells / full), 0, cells - 1);
    };
    std::vector<std::uint32_t> square(std::size_t(side) * std::size_t(side), 0);
    for (int y = 0; y < at.height; ++y) {
        const int from = index(y, at.height, fullHeight, picture.height);
        const std::uint32_t* row =
            picture.pixels.data() + std::size_t(from) * std::size_t(picture.width);
        std::uint32_t* to =
            square.data() + std::size_t(at.y + y) * std::size_t(side) + std::size_t(at.x);
        for (int x = 0; x < at.width; ++x)
            to[x] = row[index(x, at.width, fullWidth, picture.width)];
    }
    return square;
}

std::vector<std::uint32_t> placed(const std::vector<std::uint32_t>& band, const Placement& at,
                                  int side) {
    std::vector<std::uint32_t> square(std::size_t(side) * std::size_t(side), 0);
    for (int y = 0; y < at.height; ++y) {
        std::copy_n(band.data() + std::size_t(y) * std::size_t(at.width), at.width,
                    square.data() + std::size_t(at.y + y) * std::size_t(side) + std::size_t(at.x));
    }
    return square;
}

}  // namespace

Placement placeOnSquare(int width, int height, int side) {
    const bool wide = width >= height;
    const std::int64_t longer = wide ? width : height;
    const std::int64_t shorter = wide ? height : width;
    // The band nearest the picture's proportion: side * shorter / longer,
    // halves rounded up.
    const int band =
        int(std::clamp<std::int64_t>((2 * side * shorter + longer) / (2 * longer), 1, side));
    const int margin = (side - band) / 2;
    return wide ? Placement{0, margin, side, band} : Placement{margin, 0, band, side};
}

namespace {

// The stated size's longer side.
int statedLongSide(const Picture& picture) {
    return std::max(picture.fullWidth > 0 ? picture.fullWidth : picture.width,
                    picture.fullHeight > 0 ? picture.fullHeight : picture.height);
}

// Of a picture and the other sizes its file holds, the one to draw a side
// from: the smallest at least as large, or else the largest.
const Picture& bestFor(const Picture& picture, int side) {
    const Picture* best = &picture;
    const auto better = [side](const Picture& candidate, const Picture& than) {
        const int c = statedLongSide(candidate), t = statedLongSide(than);
        if ((c >= side) != (t >= side)) return c >= side;
        return c >= side ? c < t : c > t;
    };
    for (const auto& other : picture.otherSizes) {
        if (other && better(*other, *best)) best = other.get();
    }
    return *best;
}

// Each side drawn afresh from the picture's drawing, exactly onto its band.
std::vector<std::vector<std::uint32_t>> drawnImages(const Picture& picture,
                                                    std::span<const int> sides) {
    const int fullWidth = picture.fullWidth > 0 ? picture.fullWidth : picture.width;
    const int fullHeight = picture.fullHeight > 0 ? picture.fullHeight : picture.height;
    std::vector<std::vector<std::uint32_t>> images;
    for (int side : sides) {
        const Placement at = placeOnSquare(fullWidth, fullHeight, side);
        const PictureResult drawn = picture.drawing->draw(at.width, at.height);
        if (!drawn.ok() || drawn.value()->width != at.width || drawn.value()->height != at.height ||
            drawn.value()->pixels.size() != std::size_t(at.width) * std::size_t(at.height)) {
            return {};
        }
        images.push_back(placed(drawn.value()->pixels, at, side));
    }
    return images;
}

}  // namespace

int paddedSide(int side, double padding) {
    if (!(padding > 0)) return side;
    const int margin = int(std::lround(side * std::min(padding, 0.5)));
    return std::max(1, side - 2 * std::min(margin, (side - 1) / 2));
}

std::vector<std::vector<std::uint32_t>> squareImages(const Picture& picture,
                                                     std::span<const int> sides,
                                                     const ScaleOptions& scale) {
    for (int side : sides) {
        if (side < 1 || side > kLargestScaledSide) return {};
    }
    if (!(scale.padding > 0)) return filledSquares(picture, sides, scale);
    std::vector<int> inner;
    for (int side : sides) inner.push_back(paddedSide(side, scale.padding));
    std::vector<std::vector<std::uint32_t>> images = filledSquares(picture, inner, scale);
    if (images.size() != sides.size()) return {};
    for (std::size_t i = 0; i < sides.size(); ++i) {
        const std::size_t side = std::size_t(sides[i]);
        const std::size_t in = std::size_t(inner[i]);
        if (in == side) continue;
        std::vector<std::uint32_t> square(side * side, 0);
        const std::size_t at = (side - in) / 2;
        for (std::size_t y = 0; y < in; ++y) {
            std::copy_n(images[i].begin() + std::ptrdiff_t(y * in), in,
                        square.begin() + std::ptrdiff_t((at + y) * side + at));
        }
        images[i] = std::move(square);
    }
    return images;
}

namespace {

std::vector<std::vector<std::uint32_t>> filledSquares(const Picture& picture,
                                                      std::span<const int> sides,
                                                      const ScaleOptions& scale) {
    if (picture.drawing) return drawnImages(picture, sides);
    if (picture.otherSizes.empty()) return scaledImages(picture, sides, scale);
    std::vector<std::vector<std::uint32_t>> images(sides.size());
    for (std::size_t i = 0; i < sides.size(); ++i) {
        auto one = scaledImages(bestFor(picture, sides[i]), sides.subspan(i, 1), scale);
        if (one.size() != 1) return {};
        images[i] = std::move(one.front());
    }
    return images;
}

std::vector<std::vector<std::uint32_t>> scaledImages(const Picture& picture,
                                                     std::span<const int> sides,
                                                     const ScaleOptions& scale) {
    const int width = picture.width;
    const int height = picture.height;
    if (width <= 0 || height <= 0 ||
        picture.pixels.size() != std::size_t(width) * std::size_t(height)) {
        return {};
    }
    for (int side : sides) {
        if (side < 1 || side > kLargestScaledSide) return {};
    }
    const int fullWidth = picture.fullWidth > 0 ? picture.fullWidth : width;
    const int fullHeight = picture.fullHeight > 0 ? picture.fullHeight : height;
    const bool fullSize = fullWidth == width && fullHeight == height;
    const int longer = std::max(width, height);

    std::vector<std::vector<std::uint32_t>> images(sides.size());
    std::vector<int> filtered;  // the sides left for the filter
    for (std::size_t i = 0; i < sides.size(); ++i) {
        const int side = sides[i];
        if (fullSize && side % longer == 0) {
            images[i] = blockCopy(picture, side, side / longer);
        } else if (scale.filter == ScaleFilter::Nearest) {
            images[i] = nearestCopy(picture, fullWidth, fullHeight, side);
        } else {
            filtered.push_back(side);
        }
    }
    if (filtered.empty()) return images;

    // The cells each side is resampled from: levels of block averages, the
    // first the picture itself or, for a large one, blocks of it down to a
    // few times the largest side; each further level half the last, down to
    // the fewest cells that still give every side kSourcePixelsPerTarget of
    // them per pixel. Each level is read once, feeding the sides drawn from
    // it and the next level together.
    const int largest = *std::max_element(filtered.begin(), filtered.end());
    const int smallest = *std::min_element(filtered.begin(), filtered.end());
    const int enough = kSourcePixelsPerTarget * largest;
    const int firstFactor = longer >= 2 * enough ? longer / enough : 1;
    std::vector<int> levelSides{(longer + firstFactor - 1) / firstFactor};
    while (levelSides.back() / 2 >= kSourcePixelsPerTarget * smallest) {
        levelSides.push_back((levelSides.back() + 1) / 2);
    }
    const auto levelOf = [&](int side) {
        std::size_t level = 0;
        for (std::size_t k = 0; k < levelSides.size(); ++k) {
            if (levelSides[k] >= kSourcePixelsPerTarget * side) level = k;
        }
        return level;
    };

    // One sweep over the picture's rows makes every level: each level's
    // rows of blocks go on to the sides drawn from it and to the reducer of
    // the next as soon as they are complete, so no level is held whole.
    const CellRows pictureRows = rowsOfPicture(picture, scale.linear);
    std::vector<CellRows> levels{firstFactor > 1 ? reducedGeometry(pictureRows, firstFactor)
                                                 : pictureRows};
    while (levels.size() < levelSides.size()) levels.push_back(reducedGeometry(levels.back(), 2));
    std::vector<std::pair<std::size_t, std::unique_ptr<BandResampler>>> bands;
    std::vector<std::unique_ptr<PassingBlockReducer>> reducers;
    std::vector<RowSink*> sinks;  // of the level being built, from the last up
    for (std::size_t level = levels.size(); level-- > 0;) {
        std::vector<RowSink*> here;
        for (std::size_t i = 0; i < sides.size(); ++i) {
            if (!images[i].empty() || levelOf(sides[i]) != level) continue;
            const Placement at = placeOnSquare(fullWidth, fullHeight, sides[i]);
            bands.emplace_back(i, std::make_unique<BandResampler>(levels[level], at.width,
                                                                  at.height, scale.filter));
            here.push_back(bands.back().second.get());
        }
        if (level + 1 < levels.size()) {
            reducers.push_back(std::make_unique<PassingBlockReducer>(levels[level], 2, sinks));
            here.push_back(reducers.back().get());
        }
        sinks = std::move(here);
    }
    if (firstFactor > 1) {
        reducers.push_back(std::make_unique<PassingBlockReducer>(pictureRows, firstFactor, sinks));
        sinks = {reducers.back().get()};
    }
    sweep(pictureRows, sinks, scale.threads);
    for (const auto& [i, band] : bands) {
        const Placement at = placeOnSquare(fullWidth, fullHeight, sides[i]);
        images[i] = placed(pixelsOfCells(band->finish(), scale.linear), at, sides[i]);
    }
    return images;
}

}  // namespace

}  // namespace pexor

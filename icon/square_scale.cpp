/*
 * Scales a picture onto square icon sides. Each image lies centred in a band with the picture's
 * proportions, and the margins around it are transparent. squareImages chooses a method for each
 * side: a side that is a whole multiple of a full-size picture is block-copied, Nearest samples
 * the pixel under each centre, and every other side is resampled by the filter. Filtered sides
 * read from the smallest level of a chain of block-averaged cells that still gives
 * kSourcePixelsPerTarget cells per output pixel. Resampling runs across rows and then down
 * columns, and pixelsOfCells turns the band back into pixels before it is placed.
 */
#include "icon/square_scale.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "icon/cell_image.h"
#include "icon/filter_taps.h"

namespace pexor {
namespace {

// `cells` resampled onto width x height pixels: across each row, then down
// each column. Premultiplied RGBA floats out, nothing clamped yet.
std::vector<float> resample(const CellRows& cells, int width, int height, ScaleFilter filter) {
    const Taps xs = filterTaps(cells.xEdges, width, filter);
    const Taps ys = filterTaps(cells.yEdges, height, filter);
    const std::size_t outRow = std::size_t(width) * 4;
    // across holds every source row already scaled to the output width, so the column pass works
    // on width columns rather than the source's.
    std::vector<float> across(outRow * std::size_t(cells.height));
    std::vector<float> scratch(std::size_t(cells.width) * 4);
    for (int y = 0; y < cells.height; ++y) {
        const float* in = cells.row(y, scratch.data());
        float* out = across.data() + std::size_t(y) * outRow;
        for (int i = 0; i < width; ++i) {
            // Output pixel i takes count[i] weights starting at at[i], applied to consecutive
            // source cells from first[i] onward, each cell four floats.
            const float* w = xs.weights.data() + xs.at[std::size_t(i)];
            const float* p = in + std::size_t(xs.first[std::size_t(i)]) * 4;
            CellValue sum{};
            for (int k = 0; k < xs.count[std::size_t(i)]; ++k, p += 4) sum += w[k] * loadCell(p);
            storeCell(out + std::size_t(i) * 4, sum);
        }
    }
    // The output starts at zero because the column pass adds each weighted row into it.
    std::vector<float> out(outRow * std::size_t(height), 0.0f);
    for (int j = 0; j < height; ++j) {
        float* o = out.data() + std::size_t(j) * outRow;
        const float* w = ys.weights.data() + ys.at[std::size_t(j)];
        for (int k = 0; k < ys.count[std::size_t(j)]; ++k) {
            // Each tap's row is added across the whole output row at once.
            const float* in = across.data() + std::size_t(ys.first[std::size_t(j)] + k) * outRow;
            for (std::size_t i = 0; i < outRow; i += 4) {
                storeCell(o + i, loadCell(o + i) + w[k] * loadCell(in + i));
            }
        }
    }
    return out;
}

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
    // Output positions are measured in the stated size and then mapped onto the decoded cells. For
    // 3 outputs over a stated 6 and 3 cells, output 1 has centre 3.0 and reads cell 1 (1.5
    // truncated). The clamp keeps edge rounding in range.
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
    // The band is at.width x at.height and is copied row by row, while the margins keep 0, which
    // is transparent.
    std::vector<std::uint32_t> square(std::size_t(side) * std::size_t(side), 0);
    for (int y = 0; y < at.height; ++y) {
        std::copy_n(band.data() + std::size_t(y) * std::size_t(at.width), at.width,
                    square.data() + std::size_t(at.y + y) * std::size_t(side) + std::size_t(at.x));
    }
    return square;
}

int longSide(const CellRows& cells) {
    return std::max(cells.width, cells.height);
}

}  // namespace

Placement placeOnSquare(int width, int height, int side) {
    // A square picture counts as wide, and its margin is 0 either way.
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

std::vector<std::vector<std::uint32_t>> squareImages(const Picture& picture,
                                                     std::span<const int> sides,
                                                     const ScaleOptions& scale) {
    const int width = picture.width;
    const int height = picture.height;
    // A picture whose pixel count doesn't match its size gives no images at all.
    if (width <= 0 || height <= 0 ||
        picture.pixels.size() != std::size_t(width) * std::size_t(height)) {
        return {};
    }
    for (int side : sides) {
        // A single side out of range rejects every side, and the caller sees an empty list.
        if (side < 1 || side > kLargestSquareSide) return {};
    }
    // A stated size of 0 or less falls back to the decoded size, and fullSize holds only when both
    // stated sides match the decoded ones.
    const int fullWidth = picture.fullWidth > 0 ? picture.fullWidth : width;
    const int fullHeight = picture.fullHeight > 0 ? picture.fullHeight : height;
    const bool fullSize = fullWidth == width && fullHeight == height;
    const int longer = std::max(width, height);

    std::vector<std::vector<std::uint32_t>> images(sides.size());
    std::vector<int> filtered;  // the sides left for the filter
    for (std::size_t i = 0; i < sides.size(); ++i) {
        const int side = sides[i];
        // For a full-size 16x8 picture, side 32 copies each pixel as a 2x2 block, while side 24
        // goes on to Nearest or the filter.
        if (fullSize && side % longer == 0) {
            images[i] = blockCopy(picture, side, side / longer);
        } else if (scale.filter == ScaleFilter::Nearest) {
            images[i] = nearestCopy(picture, fullWidth, fullHeight, side);
        } else {
            filtered.push_back(side);
        }
    }
    if (filtered.empty()) return images;

    // The cells each side is resampled from: the picture, or block averages
    // of it, each level half the last, down to the fewest cells that still
    // give every side kSourcePixelsPerTarget of them per pixel.
    const int largest = *std::max_element(filtered.begin(), filtered.end());
    const int smallest = *std::min_element(filtered.begin(), filtered.end());
    const std::int64_t enough = std::int64_t(kSourcePixelsPerTarget) * largest;
    // Levels of block averages; the rows each level is read through.
    std::vector<std::unique_ptr<CellImage>> held;
    std::vector<CellRows> levels;
    levels.push_back(rowsOfPicture(picture, scale.linear));
    // A picture of at least twice `enough` on its long side is first averaged in one step by
    // longer / enough: a long side of 4000 with enough 512 gives a factor of 7. That level
    // replaces the picture, so the full picture isn't carried as a level.
    if (longer >= 2 * enough) {
        held.push_back(
            std::make_unique<CellImage>(reducedCells(levels.back(), int(longer / enough))));
        levels.back() = rowsOfCells(*held.back());
    }
    // Halving goes on while the next level would still hold kSourcePixelsPerTarget cells per pixel
    // of the smallest filtered side.
    while (longSide(levels.back()) / 2 >= kSourcePixelsPerTarget * smallest) {
        held.push_back(std::make_unique<CellImage>(reducedCells(levels.back(), 2)));
        levels.push_back(rowsOfCells(*held.back()));
    }

    for (std::size_t i = 0; i < sides.size(); ++i) {
        const int side = sides[i];
        if (std::find(filtered.begin(), filtered.end(), side) == filtered.end() ||
            !images[i].empty()) {
            // Sides already made by block or nearest copy are skipped here.
            continue;
        }
        const CellRows* from = &levels.front();
        for (const CellRows& level : levels) {
            // Levels run from largest to smallest, so the last long enough wins. When none is long
            // enough, the first level is used.
            if (longSide(level) >= kSourcePixelsPerTarget * side) from = &level;
        }
        // The placement follows the stated size, so the band keeps the proportions the file states
        // even when the decoded picture is smaller.
        const Placement at = placeOnSquare(fullWidth, fullHeight, side);
        const std::vector<float> band = resample(*from, at.width, at.height, scale.filter);
        images[i] = placed(pixelsOfCells(band, scale.linear), at, side);
    }
    return images;
}

}  // namespace pexor

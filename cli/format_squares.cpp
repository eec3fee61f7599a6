/*
 * Builds every output format's icon from one scaling pass. formatIcons plans each square of each
 * format and gathers the distinct sides the picture is drawn at. It calls iconModelOf once on
 * those sides with padding set to zero. It then centres each scaled image on its box and, for a
 * format on the macOS grid, places that box on the grid. A side that `given` holds skips all of
 * this and is put in as it is, so `plans` and the scaled sizes meet only through the inner side.
 */
#include "cli/format_squares.h"

#include <algorithm>
#include <utility>

#include "icon/picture_icon.h"
#include "output/macos_grid.h"
#include "scale/square_scale.h"

namespace pexor::cli {
namespace {

// How one square of a format is made: the picture drawn at `inner`, centred
// on a square of `box`, which the macOS grid then places on `side`.
struct SquarePlan {
    int side = 0;
    int box = 0;
    // Zero marks a square taken from `given`; every other plan has the positive side that
    // paddedSide returned. box is side except on the grid, and grid is set only when the grid is
    // asked for and the format takes it.
    int inner = 0;
    bool grid = false;
};

// `image` (inner x inner) centred on a transparent square of `side`, as a
// padded square places its picture.
std::vector<std::uint32_t> centred(const std::vector<std::uint32_t>& image, int inner, int side) {
    // Nothing to pad: the scaled image is already the whole square, so it is returned as a copy.
    if (inner == side) return image;
    const std::size_t out = std::size_t(side);
    const std::size_t in = std::size_t(inner);
    std::vector<std::uint32_t> square(out * out, 0);
    // The left and top margin. When side minus inner is odd, the extra pixel goes right and below:
    // inner 13 on side 16 gives at 1, leaving 2 on the far side.
    const std::size_t at = (out - in) / 2;
    for (std::size_t y = 0; y < in; ++y) {
        // Row y of the image lands on row at+y of the square, starting at column at; both buffers
        // are rows of pixels laid end to end, so a whole row copies at once.
        std::copy_n(image.begin() + std::ptrdiff_t(y * in), in,
                    square.begin() + std::ptrdiff_t((at + y) * out + at));
    }
    return square;
}

}  // namespace

std::vector<IconModel> formatIcons(const Picture& upright, const Options& options,
                                   const std::map<int, IconSize>& given, int threads) {
    const std::vector<FormatTarget> targets = formatTargets(options);
    const double padding = options.scale.padding;
    std::vector<std::vector<SquarePlan>> plans;
    std::vector<int> inners;
    for (const FormatTarget& target : targets) {
        const bool grid = options.macosGrid != output::MacosGrid::None &&
                          output::outputFormatRow(target.format).takesMacosGrid;
        std::vector<SquarePlan>& plan = plans.emplace_back();
        for (int side : target.sides) {
            // A given side keeps its side as its box and gets inner 0, so it is never queued for
            // scaling.
            if (given.count(side) != 0) {
                plan.push_back({side, side, 0, false});
                continue;
            }
            // On the grid, padding is measured within the grid's box for this side, not within the
            // whole side.
            const int box = grid ? output::macosGridBox(side) : side;
            // The side the picture itself is drawn at inside --padding's margin; the scaler is
            // asked for exactly this side.
            const int inner = paddedSide(box, padding);
            plan.push_back({side, box, inner, grid});
            inners.push_back(inner);
        }
    }
    // Sorted and made unique so each inner side is scaled once, however many formats share it, and
    // so scaledAt can find it by binary search.
    std::sort(inners.begin(), inners.end());
    inners.erase(std::unique(inners.begin(), inners.end()), inners.end());

    // The one scaling pass, without padding: the margins are placed here.
    ScaleOptions scale = options.scale;
    // Padding is zeroed because centred places the margin; padding in the scaler as well would
    // shrink the picture twice.
    scale.padding = 0;
    scale.threads = threads;
    const IconModel scaled = iconModelOf(upright, inners, scale);
    // scaledAt indexes sizes by a side's position in inners, so a count that differs leaves no way
    // to pair them, and the whole result is empty.
    if (scaled.sizes.size() != inners.size()) return {};
    // lower_bound lands on the exact side, since every inner planned above is in inners.
    const auto scaledAt = [&](int inner) -> const IconSize& {
        return scaled.sizes[std::size_t(std::lower_bound(inners.begin(), inners.end(), inner) -
                                        inners.begin())];
    };

    std::vector<IconModel> icons;
    for (const std::vector<SquarePlan>& plan : plans) {
        IconModel& icon = icons.emplace_back();
        for (const SquarePlan& square : plan) {
            if (square.inner == 0) {
                // at() finds the side: a plan gets inner 0 only for a side that `given` holds.
                icon.sizes.push_back(given.at(square.side));
                continue;
            }
            std::vector<std::uint32_t> pixels =
                centred(scaledAt(square.inner).pixels, square.inner, square.box);
            // Without the grid, box equals side, so centred's result is already the square's full
            // size.
            if (square.grid) {
                pixels =
                    output::onMacosGrid(pixels, square.side, options.macosGrid, options.background);
            }
            IconSize size = IconSize::fromPixels(square.side, std::move(pixels));
            // One square that can't be made empties the whole result, not just its own format.
            if (!size.valid()) return {};
            icon.sizes.push_back(std::move(size));
        }
    }
    return icons;
}

}  // namespace pexor::cli

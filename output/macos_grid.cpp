#include "output/macos_grid.h"

#include <algorithm>
#include <cmath>

#include "scale/square_scale.h"

namespace pexor::output {
namespace {

// The share of a pixel the plate covers: from the signed distance of the
// pixel's centre to the rounded square's edge, so that a straight edge on a
// pixel boundary stays sharp and a curved one fades over about a pixel.
double plateCoverage(double px, double py, double centre, double half, double radius) {
    const double qx = std::abs(px - centre) - (half - radius);
    const double qy = std::abs(py - centre) - (half - radius);
    const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
    const double distance = outside + std::min(std::max(qx, qy), 0.0) - radius;
    return std::clamp(0.5 - distance, 0.0, 1.0);
}

// `art` over the opaque `background`, straight alpha: an opaque pixel.
std::uint32_t over(std::uint32_t art, std::uint32_t background) {
    const std::uint32_t a = art >> 24;
    std::uint32_t out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const std::uint32_t top = (art >> shift) & 0xFFu;
        const std::uint32_t under = (background >> shift) & 0xFFu;
        out |= ((top * a + under * (255u - a) + 127u) / 255u) << shift;
    }
    return out;
}

}  // namespace

int macosGridBox(int side) {
    return paddedSide(side, kMacosGridMargin);
}

std::vector<std::uint32_t> onMacosGrid(std::span<const std::uint32_t> art, int side, MacosGrid grid,
                                       std::uint32_t background) {
    const int box = macosGridBox(side);
    if (side < 1 || art.size() != std::size_t(box) * std::size_t(box)) return {};
    const std::size_t width = std::size_t(side);
    std::vector<std::uint32_t> square(width * width, 0);
    const int at = (side - box) / 2;
    const double half = box / 2.0;
    const double centre = at + half;
    const double radius = box * kMacosPlateRadius;
    for (int y = 0; y < box; ++y) {
        for (int x = 0; x < box; ++x) {
            const std::uint32_t pixel = art[std::size_t(y) * std::size_t(box) + std::size_t(x)];
            std::uint32_t& out = square[std::size_t(at + y) * width + std::size_t(at + x)];
            if (grid != MacosGrid::Rounded) {
                out = pixel;
                continue;
            }
            const double cover = plateCoverage(at + x + 0.5, at + y + 0.5, centre, half, radius);
            const auto alpha = std::uint32_t(std::lround(cover * 255.0));
            if (alpha == 0) continue;
            out = (over(pixel, background) & 0x00FFFFFFu) | (alpha << 24);
        }
    }
    return square;
}

}  // namespace pexor::output

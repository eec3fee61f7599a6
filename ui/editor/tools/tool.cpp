/*
 * Paints the pixels of an icon size for the editor's tools. paintPixel stores a colour, or the
 * transparent pixel when its alpha is 0. paintedOver blends two straight-alpha colours
 * source-over. PixelBrush remembers which pixels one stroke has touched, and either replaces each
 * pixel once or blends its colour over it once.
 */
#include "ui/editor/tools/tool.h"

namespace pexor {

void paintPixel(IconSize& size, PixelPoint at, std::uint32_t colour) {
    if (at.x < 0 || at.y < 0 || at.x >= size.side || at.y >= size.side) return;
    const bool transparent = (colour >> 24) == 0;
    size.at(at.x, at.y) = transparent ? 0 : colour;
    size.maskAt(at.x, at.y) = transparent ? 1 : 0;
}

std::uint32_t paintedOver(std::uint32_t colour, std::uint32_t below) {
    const std::uint32_t sa = colour >> 24;
    const std::uint32_t da = below >> 24;
    // Alphas in 0..255: out = sa + da (1 - sa), the colours weighted by the
    // alpha each brings, rounded to the nearest.
    const std::uint32_t belowWeight = da * (255 - sa);  // in 255ths of 255ths
    const std::uint32_t outScaled = sa * 255 + belowWeight;
    // Zero only when both alphas are 0, since sa = 255 alone gives 65025. Returning early keeps
    // the divisions below from dividing by zero.
    if (outScaled == 0) return 0;
    // Example: sa = 128 over da = 255 gives belowWeight 32385 and outScaled 65025, so the alpha is
    // (65025 + 127) / 255 = 255.
    std::uint32_t result = ((outScaled + 127) / 255) << 24;
    for (int shift = 0; shift <= 16; shift += 8) {
        const std::uint32_t s = (colour >> shift) & 0xFF;
        const std::uint32_t d = (below >> shift) & 0xFF;
        const std::uint32_t c = (s * sa * 255 + d * belowWeight + outScaled / 2) / outScaled;
        result |= (c > 255 ? 255 : c) << shift;
    }
    return result;
}

PixelBrush::PixelBrush(const IconSize& size, std::uint32_t colour, bool over)
    : colour_(colour), over_(over), side_(size.side), done_(size.pixels.size(), 0) {}

void PixelBrush::paint(IconSize& size, PixelPoint at) {
    if (at.x < 0 || at.y < 0 || at.x >= size.side || at.y >= size.side || size.side != side_)
        return;
    const std::size_t i = std::size_t(at.y) * std::size_t(side_) + std::size_t(at.x);
    // done_ was sized for the side at construction, and the side check above keeps i inside it. A
    // pixel already painted is skipped, so crossings blend once.
    if (i >= done_.size() || done_[i] != 0) return;
    done_[i] = 1;
    if (!over_) {
        paintPixel(size, at, colour_);
        return;
    }
    // A masked pixel blends as 0. That gives back colour_ itself, alpha included.
    const std::uint32_t below = size.maskAt(at.x, at.y) != 0 ? 0 : size.at(at.x, at.y);
    paintPixel(size, at, paintedOver(colour_, below));
}

}  // namespace pexor

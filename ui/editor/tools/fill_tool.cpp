/*
 * Flood-fills the pressed pixel's region using an explicit stack and a seen flag per pixel, so no
 * recursion is needed. A neighbour is joined when it has the same shown colour as the start pixel.
 * A pixel is marked seen when it is pushed, so each pixel is painted once through one brush.
 */
#include "ui/editor/tools/fill_tool.h"

#include <vector>

namespace pexor {
namespace {

// What a pixel shows: a transparent pixel is transparent whatever it holds.
std::uint32_t shown(const IconSize& size, std::size_t i) {
    // A masked pixel or a pixel with alpha 0 reads as 0, whatever its RGB bits hold.
    const bool transparent = size.mask[i] != 0 || (size.pixels[i] >> 24) == 0;
    return transparent ? 0 : size.pixels[i];
}

}  // namespace

void FillTool::press(IconSize& size, PixelPoint at, ToolEnvironment& environment) {
    if (!size.valid() || at.x < 0 || at.y < 0 || at.x >= size.side || at.y >= size.side) return;
    const std::size_t side = std::size_t(size.side);
    const std::size_t start = std::size_t(at.y) * side + std::size_t(at.x);
    const std::uint32_t target = shown(size, start);
    std::vector<std::uint8_t> seen(size.pixels.size(), 0);
    std::vector<std::size_t> pending{start};
    PixelBrush brush(size, environment.colour, environment.paintOver);
    seen[start] = 1;
    while (!pending.empty()) {
        const std::size_t i = pending.back();
        pending.pop_back();
        const int x = int(i % side);
        const int y = int(i / side);
        brush.paint(size, {x, y});
        const PixelPoint neighbours[] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
        for (PixelPoint n : neighbours) {
            if (n.x < 0 || n.y < 0 || n.x >= size.side || n.y >= size.side) continue;
            const std::size_t j = std::size_t(n.y) * side + std::size_t(n.x);
            // A neighbour not yet seen has not been painted yet, so this compares its colour as it
            // was before the fill.
            if (seen[j] != 0 || shown(size, j) != target) continue;
            seen[j] = 1;
            pending.push_back(j);
        }
    }
}

}  // namespace pexor

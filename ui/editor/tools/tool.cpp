#include "ui/editor/tools/tool.h"

namespace pexor {

void paintPixel(IconSize& size, PixelPoint at, std::uint32_t colour) {
    if (at.x < 0 || at.y < 0 || at.x >= size.side || at.y >= size.side) return;
    const bool transparent = (colour >> 24) == 0;
    size.at(at.x, at.y) = transparent ? 0 : colour;
    size.maskAt(at.x, at.y) = transparent ? 1 : 0;
}

}  // namespace pexor

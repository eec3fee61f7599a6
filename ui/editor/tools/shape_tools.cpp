#include "ui/editor/tools/shape_tools.h"

#include <algorithm>

#include "ui/editor/tools/line_points.h"

namespace pexor {

void ShapeTool::press(IconSize& size, PixelPoint at, ToolEnvironment& environment) {
    atPress_ = size;
    from_ = at;
    draw(size, at, at, environment.colour);
}

void ShapeTool::move(IconSize& size, PixelPoint at, ToolEnvironment& environment) {
    if (atPress_.side != size.side) return;
    size.pixels = atPress_.pixels;
    size.mask = atPress_.mask;
    draw(size, from_, at, environment.colour);
}

void LineTool::draw(IconSize& size, PixelPoint from, PixelPoint to, std::uint32_t colour) {
    for (PixelPoint p : linePoints(from, to)) paintPixel(size, p, colour);
}

void RectangleTool::draw(IconSize& size, PixelPoint from, PixelPoint to, std::uint32_t colour) {
    const int left = std::min(from.x, to.x);
    const int right = std::max(from.x, to.x);
    const int top = std::min(from.y, to.y);
    const int bottom = std::max(from.y, to.y);
    for (int x = left; x <= right; ++x) {
        paintPixel(size, {x, top}, colour);
        paintPixel(size, {x, bottom}, colour);
    }
    for (int y = top; y <= bottom; ++y) {
        paintPixel(size, {left, y}, colour);
        paintPixel(size, {right, y}, colour);
    }
}

}  // namespace pexor

/*
 * A shape stroke keeps the size as it was at the press; each move restores those pixels and mask
 * and draws the shape again from the pressed point, so only the latest shape stays.
 */
#include "ui/editor/tools/shape_tools.h"

#include <algorithm>

#include "ui/editor/tools/line_points.h"

namespace pexor {

void ShapeTool::press(IconSize& size, PixelPoint at, ToolEnvironment& environment) {
    // A whole copy of the size, kept until the next press.
    atPress_ = size;
    from_ = at;
    PixelBrush brush(size, environment.colour, environment.paintOver);
    draw(size, at, at, brush);
}

void ShapeTool::move(IconSize& size, PixelPoint at, ToolEnvironment& environment) {
    // A size that has changed side since the press is left alone.
    if (atPress_.side != size.side) return;
    size.pixels = atPress_.pixels;
    size.mask = atPress_.mask;
    PixelBrush brush(size, environment.colour, environment.paintOver);
    draw(size, from_, at, brush);
}

void LineTool::draw(IconSize& size, PixelPoint from, PixelPoint to, PixelBrush& brush) {
    for (PixelPoint p : linePoints(from, to)) brush.paint(size, p);
}

// Paints the outline from the two corners in any order; corner pixels are painted more than once,
// so what they show depends on PixelBrush.
void RectangleTool::draw(IconSize& size, PixelPoint from, PixelPoint to, PixelBrush& brush) {
    const int left = std::min(from.x, to.x);
    const int right = std::max(from.x, to.x);
    const int top = std::min(from.y, to.y);
    const int bottom = std::max(from.y, to.y);
    for (int x = left; x <= right; ++x) {
        brush.paint(size, {x, top});
        brush.paint(size, {x, bottom});
    }
    for (int y = top; y <= bottom; ++y) {
        brush.paint(size, {left, y});
        brush.paint(size, {right, y});
    }
}

}  // namespace pexor

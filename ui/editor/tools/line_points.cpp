#include "ui/editor/tools/line_points.h"

#include <cstdlib>

namespace pexor {

std::vector<PixelPoint> linePoints(PixelPoint from, PixelPoint to) {
    std::vector<PixelPoint> points;
    const int dx = std::abs(to.x - from.x);
    const int dy = -std::abs(to.y - from.y);
    const int sx = from.x < to.x ? 1 : -1;
    const int sy = from.y < to.y ? 1 : -1;
    int error = dx + dy;
    PixelPoint at = from;
    while (true) {
        points.push_back(at);
        if (at == to) break;
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            at.x += sx;
        }
        if (twice <= dx) {
            error += dx;
            at.y += sy;
        }
    }
    return points;
}

}  // namespace pexor

/*
 * Gathers the pixels that walkLine visits from `from` to `to`, in the order it visits them.
 */
#include "ui/editor/tools/line_points.h"

#include "base/line_walk.h"

namespace pexor {

std::vector<PixelPoint> linePoints(PixelPoint from, PixelPoint to) {
    std::vector<PixelPoint> points;
    walkLine(from.x, from.y, to.x, to.y, [&points](int x, int y) { points.push_back({x, y}); });
    return points;
}

}  // namespace pexor

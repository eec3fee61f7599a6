/*
 * Each stroke gets a brush that is made on press and kept for every move; each move paints the
 * line from the last point to the new one.
 */
#include "ui/editor/tools/pencil_tool.h"

#include "ui/editor/tools/line_points.h"

namespace pexor {

void PencilTool::press(IconSize& size, PixelPoint at, ToolEnvironment& environment) {
    brush_.emplace(size, colourOf(environment), paintsOver(environment));
    brush_->paint(size, at);
    last_ = at;
}

void PencilTool::move(IconSize& size, PixelPoint at, ToolEnvironment& environment) {
    // A move with no brush yet starts the stroke at that point.
    if (!brush_) press(size, at, environment);
    for (PixelPoint p : linePoints(last_, at)) brush_->paint(size, p);
    last_ = at;
}

}  // namespace pexor

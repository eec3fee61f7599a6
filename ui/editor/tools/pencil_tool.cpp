#include "ui/editor/tools/pencil_tool.h"

#include "ui/editor/tools/line_points.h"

namespace pexor {

void PencilTool::press(IconSize& size, PixelPoint at, ToolEnvironment& environment) {
    paintPixel(size, at, colourOf(environment));
    last_ = at;
}

void PencilTool::move(IconSize& size, PixelPoint at, ToolEnvironment& environment) {
    for (PixelPoint p : linePoints(last_, at)) paintPixel(size, p, colourOf(environment));
    last_ = at;
}

}  // namespace pexor

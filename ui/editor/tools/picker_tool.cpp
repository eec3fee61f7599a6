/*
 * Puts the colour of an in-bounds pixel into the environment, and gives 0 for a masked pixel; a
 * drag keeps picking at each point.
 */
#include "ui/editor/tools/picker_tool.h"

namespace pexor {

void PickerTool::press(IconSize& size, PixelPoint at, ToolEnvironment& environment) {
    if (at.x < 0 || at.y < 0 || at.x >= size.side || at.y >= size.side) return;
    environment.colour = size.maskAt(at.x, at.y) != 0 ? 0 : size.at(at.x, at.y);
}

void PickerTool::move(IconSize& size, PixelPoint at, ToolEnvironment& environment) {
    press(size, at, environment);
}

}  // namespace pexor

#pragma once

#include <vector>

#include "ui/editor/tools/tool.h"

namespace pexor {

// The pixels of the line from `from` to `to`, both ends included, each step
// one pixel along the longer axis (Bresenham).
std::vector<PixelPoint> linePoints(PixelPoint from, PixelPoint to);

}  // namespace pexor

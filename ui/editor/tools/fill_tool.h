#pragma once

#include "ui/editor/tools/tool.h"

namespace pexor {

// Fills the region of the pressed pixel: every pixel reached through its
// four neighbours that looks the same. Transparent pixels all look the same,
// whatever colour a mask hides, so a transparent region fills whole.
class FillTool : public Tool {
public:
    void press(IconSize& size, PixelPoint at, ToolEnvironment& environment) override;
    void move(IconSize&, PixelPoint, ToolEnvironment&) override {}
};

}  // namespace pexor

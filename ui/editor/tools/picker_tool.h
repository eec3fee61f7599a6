#pragma once

#include "ui/editor/tools/tool.h"

namespace pexor {

// Takes the colour of the pixel under the pointer as the tools' colour; a
// transparent pixel gives the transparent colour. Changes no pixel.
class PickerTool : public Tool {
public:
    void press(IconSize& size, PixelPoint at, ToolEnvironment& environment) override;
    void move(IconSize& size, PixelPoint at, ToolEnvironment& environment) override;
};

}  // namespace pexor

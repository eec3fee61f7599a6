#pragma once

#include "ui/editor/tools/tool.h"

namespace pexor {

// Paints the pixel pressed and every pixel between the points of a drag, so
// that a fast drag leaves no gaps. EraserTool is the pencil of the
// transparent colour.
class PencilTool : public Tool {
public:
    void press(IconSize& size, PixelPoint at, ToolEnvironment& environment) override;
    void move(IconSize& size, PixelPoint at, ToolEnvironment& environment) override;

protected:
    virtual std::uint32_t colourOf(const ToolEnvironment& environment) const {
        return environment.colour;
    }

private:
    PixelPoint last_;
};

class EraserTool : public PencilTool {
protected:
    std::uint32_t colourOf(const ToolEnvironment&) const override { return 0; }
};

}  // namespace pexor

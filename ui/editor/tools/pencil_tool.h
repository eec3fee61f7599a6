#pragma once

#include <optional>

#include "ui/editor/tools/tool.h"

namespace pexor {

// Paints the pixel pressed and every pixel between the points of a drag, so
// that a fast drag leaves no gaps; each pixel once a stroke, so that a stroke
// painting over blends a pixel it crosses again only once. EraserTool is the
// pencil of the transparent colour, which always replaces.
class PencilTool : public Tool {
public:
    void press(IconSize& size, PixelPoint at, ToolEnvironment& environment) override;
    void move(IconSize& size, PixelPoint at, ToolEnvironment& environment) override;

protected:
    virtual std::uint32_t colourOf(const ToolEnvironment& environment) const {
        return environment.colour;
    }
    virtual bool paintsOver(const ToolEnvironment& environment) const {
        return environment.paintOver;
    }

private:
    PixelPoint last_;
    std::optional<PixelBrush> brush_;
};

class EraserTool : public PencilTool {
protected:
    std::uint32_t colourOf(const ToolEnvironment&) const override { return 0; }
    bool paintsOver(const ToolEnvironment&) const override { return false; }
};

}  // namespace pexor

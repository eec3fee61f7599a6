#pragma once

#include "ui/editor/tools/tool.h"

namespace pexor {

// A tool that draws a shape from the pressed pixel to the pointer: each move
// puts back the size as it was at the press and draws the shape anew, each
// of its pixels once.
class ShapeTool : public Tool {
public:
    void press(IconSize& size, PixelPoint at, ToolEnvironment& environment) override;
    void move(IconSize& size, PixelPoint at, ToolEnvironment& environment) override;

protected:
    virtual void draw(IconSize& size, PixelPoint from, PixelPoint to, PixelBrush& brush) = 0;

private:
    IconSize atPress_;
    PixelPoint from_;
};

// A straight line, both ends included.
class LineTool : public ShapeTool {
protected:
    void draw(IconSize& size, PixelPoint from, PixelPoint to, PixelBrush& brush) override;
};

// The outline of the rectangle with these two corners.
class RectangleTool : public ShapeTool {
protected:
    void draw(IconSize& size, PixelPoint from, PixelPoint to, PixelBrush& brush) override;
};

}  // namespace pexor

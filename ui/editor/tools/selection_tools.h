#pragma once

#include "ui/editor/tools/tool.h"

namespace pexor {

// Works on the environment's selection. A press inside the selection drags
// its pixels by whole pixels, lifted as floating ones (their place left
// transparent) that stay over the size until they are put down. The select
// tool's press elsewhere puts any floating pixels down and drags out a new
// rectangle; a click without a drag drops the selection. The move tool
// drags the selection wherever it is pressed, the whole size when nothing
// is selected.
class SelectionTool : public Tool {
public:
    explicit SelectionTool(bool movesOnly) : movesOnly_(movesOnly) {}
    void press(IconSize& size, PixelPoint at, ToolEnvironment& environment) override;
    void move(IconSize& size, PixelPoint at, ToolEnvironment& environment) override;
    void release(IconSize& size, PixelPoint at, ToolEnvironment& environment) override;

private:
    bool movesOnly_;
    bool moving_ = false;
    bool dragged_ = false;
    PixelPoint from_;
};

class SelectTool : public SelectionTool {
public:
    SelectTool() : SelectionTool(false) {}
};

class MoveTool : public SelectionTool {
public:
    MoveTool() : SelectionTool(true) {}
};

}  // namespace pexor

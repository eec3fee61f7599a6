#pragma once

#include <cstdint>

#include "icon/icon_model.h"
#include "icon/pixel_selection.h"

namespace pexor {

// A pixel of a size, counted from its top-left; it may lie outside the size
// while the mouse is held and dragged past the canvas.
struct PixelPoint {
    int x = 0;
    int y = 0;
    bool operator==(const PixelPoint&) const = default;
};

// What the tools share: the colour they paint with, 0xAARRGGBB straight
// alpha (the picker sets it).
struct ToolEnvironment {
    std::uint32_t colour = 0xFF000000u;
    // The selection the selecting and moving tools work on.
    PixelSelection* selection = nullptr;
};

// A tool works on one size's pixels between a press and a release: what it
// does at each is its own. The editor takes the size as it was at the press
// and as it is at the release as one step of the history.
class Tool {
public:
    virtual ~Tool() = default;
    virtual void press(IconSize& size, PixelPoint at, ToolEnvironment& environment) = 0;
    virtual void move(IconSize& size, PixelPoint at, ToolEnvironment& environment) = 0;
    virtual void release(IconSize& size, PixelPoint at, ToolEnvironment& environment) {
        move(size, at, environment);
    }
};

// Paints one pixel: a colour of alpha 0 is the transparent pixel (0, mask
// set); any other is stored as it is with the mask clear. A pixel outside
// the size is left alone.
void paintPixel(IconSize& size, PixelPoint at, std::uint32_t colour);

}  // namespace pexor

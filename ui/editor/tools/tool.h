#pragma once

#include <cstdint>
#include <vector>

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
// alpha (the picker sets it), and whether a colour with alpha is painted over
// the pixel (source-over) or replaces it. The editor gives a stroke of the
// right button the second colour as `colour`.
struct ToolEnvironment {
    std::uint32_t colour = 0xFF000000u;
    // The selection the selecting and moving tools work on.
    PixelSelection* selection = nullptr;
    std::uint32_t background = 0xFFFFFFFFu;
    bool paintOver = false;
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

// `colour` over `below` (both straight alpha), source-over: a transparent
// result is 0.
std::uint32_t paintedOver(std::uint32_t colour, std::uint32_t below);

// Paints the pixels of one shape or stroke, each pixel at most once, so that
// painting over never blends a pixel twice where a stroke crosses itself.
class PixelBrush {
public:
    PixelBrush(const IconSize& size, std::uint32_t colour, bool over);
    void paint(IconSize& size, PixelPoint at);

private:
    std::uint32_t colour_;
    bool over_;
    int side_;
    std::vector<std::uint8_t> done_;
};

}  // namespace pexor

#pragma once

#include <span>

#include "icon/colour_grid.h"
#include "icon/icon_model.h"
#include "icon/window_formats.h"
#include "picture/surface.h"

namespace pexor {

// Draws a preview's picture stretched onto an icon surface and gives the
// surface's pixels as a size of the icon: opaque, its mask clear, as every
// extracted pixel is. The surface is first cleared to its background colour
// alone, dropping what an earlier extraction drew and the edited icon the
// editor left as its background picture: a picture with transparent pixels
// gives the icon it gives on a fresh surface, never one over the last. The
// picture the preview decoded when it was given its bytes is reused, so an
// extraction never decodes again; bytes that are no picture draw nothing.
IconSize drawOntoIconSurface(const Surface& preview, Surface& target, int size, StretchMode mode);

// One image of an extraction: its size, the preview whose picture it takes
// and the icon surface that picture is drawn on.
struct ExtractionSource {
    int size = 0;
    const Surface* preview = nullptr;
    Surface* target = nullptr;
};

// Draws each source in order: the icon of the sources' sizes, in their order.
IconModel extractImages(std::span<const ExtractionSource> sources, StretchMode mode);

// The icon surface a side is drawn on.
struct SideSurface {
    int side = 0;
    Surface* surface = nullptr;
};

// The icon of one of the window's formats: the sides of its row in
// kIconFormats, in order, each drawn onto its surface among `surfaces`. The
// n-th side takes the n-th of `previews`, or the last one given: the pair
// from its two pictures, or every side from one. An empty icon for None or a
// side without a surface.
IconModel extractFormat(IconFormat format, std::span<const Surface* const> previews,
                        std::span<const SideSurface> surfaces, StretchMode mode);

// The pixel block of a size (the pixel area of its 24-bit icon image: rows
// bottom-up, blue, green, red), and the opaque size of a block; bytes a
// short block lacks read as 0.
PixelBlock pixelBlockOf(const IconSize& size);
IconSize sizeOfPixelBlock(int side, const PixelBlock& block);

}  // namespace pexor

#pragma once

#include <span>
#include <vector>

#include "icon/colour_grid.h"
#include "picture/surface.h"
#include "runtime/base/bytes.h"

namespace pexor {

// The pixel rows of a 24-bit snapshot of a size x size surface: its last
// 768 or 3072 bytes, bottom row first.
PixelBlock pixelBlockOfSnapshot(const ByteBuffer& snapshot, int size);

// The icon with a pixel block written at a 1-based position; the length of
// the icon stays the same for a complete block.
ByteBuffer withPixels(const ByteBuffer& icon, std::size_t position, const PixelBlock& block);

// Draws a preview's picture stretched onto an icon surface, which is not
// cleared first, and gives the pixel rows of the surface's snapshot. The
// picture the preview decoded when it was given its bytes is reused, so an
// extraction never decodes again; bytes that are no picture draw nothing.
PixelBlock drawOntoIconSurface(const Surface& preview, Surface& target, int size, StretchMode mode);

// One image of an extraction: its size, the preview whose picture it takes
// and the icon surface that picture is drawn on.
struct ExtractionSource {
    int size = 0;
    const Surface* preview = nullptr;
    Surface* target = nullptr;
};

// One image an extraction made.
struct ExtractedImage {
    int size = 0;
    PixelBlock pixels;
};

// What an extraction makes: the icon file, from a fresh template of its
// sizes, and the pixel block of each size it made, in file order.
struct Extraction {
    ByteBuffer icon;
    std::vector<ExtractedImage> images;
};

// Draws each source in order and writes its pixel block into the template
// of the sources' sizes, at that image's pixels.
Extraction extractImages(std::span<const ExtractionSource> sources, StretchMode mode);

// The window's three formats.
Extraction extract16(const Surface& preview1, Surface& icon16, StretchMode mode);
Extraction extract32(const Surface& preview1, Surface& icon32, StretchMode mode);
Extraction extractPair(const Surface& preview1, const Surface& preview2, Surface& icon16,
                       Surface& icon32, StretchMode mode);

}  // namespace pexor

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "base/result.h"
#include "icon/icon_model.h"
#include "output/output_table.h"

// What the platforms' icon sets (iOS, Android, the Microsoft Store) make of
// the icon's squares: pictures that aren't square, opaque ones, shapes, and
// their PNG files.
namespace pexor::output {

// A picture of width x height pixels, 0xAARRGGBB with straight alpha, rows
// top-down.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    // Every pixel transparent.
    static Image transparent(int width, int height);
    static Image of(const IconSize& square);
    std::uint32_t& at(int x, int y) {
        return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)];
    }
    std::uint32_t at(int x, int y) const {
        return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)];
    }
};

// The PNG file of an image (RGBA, 8 bits a channel), or why not: a side
// outside 1 to kLargestScaledSide, pixels that don't fill it, or libpng
// failing.
Result<ByteBuffer> pngOfImage(const Image& image);

// The square of `side` the request's icon holds, or the fault that names it
// missing, said as `what` ("the iOS icon's size 40 is missing").
Result<const IconSize*> sizeOf(const OutputRequest& request, int side, const std::string& what);
// The square of `side` of another picture, its fault as it came.
Result<IconSize> otherSquareOf(const OutputRequest& request, OtherPicture picture, int side);

// Every pixel drawn over an opaque colour (0xFFRRGGBB): opaque.
Image flattened(Image image, std::uint32_t background);
// `over` drawn on `under`, pixel for pixel, by straight alpha ("over" in
// Porter and Duff's sense); both of one size.
Image composed(const Image& over, Image under);
// The square drawn at (x, y) on a transparent ground of width x height; the
// square must lie within it.
Image placed(const IconSize& square, int width, int height, int x, int y);
// Cut to the circle inscribed in the image: each pixel's alpha scaled by the
// share of it inside the circle (4 x 4 samples), so that the edge is soft.
Image cutToCircle(Image image);
// White where the image shows, its alpha kept: the shape alone.
Image shapeOf(Image image);

// A file of the image, or the fault that names it as `path`.
Check addPng(Output* out, std::string path, const Image& image);

}  // namespace pexor::output

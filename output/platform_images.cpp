/*
 * Gives the platform writers their pixel tools: Image is a width by height raster with alpha in
 * each pixel's top byte, built blank or from a model's square. The functions fetch squares from an
 * OutputRequest, reshape them as Images (flattened on a colour, composed, placed on a larger
 * canvas, cut to a circle, reduced to a shape) and encode them as PNG files appended to an Output.
 * A missing or malformed square becomes an Unsupported fault that a writer can pass up with
 * PEXOR_TRY.
 */
#include "output/platform_images.h"

#include <algorithm>
#include <bit>
#include <new>

#include "base/checked.h"
#include "icon/ico_writer.h"
#include "output/writers.h"
#include "picture/colour.h"
#include "scale/square_scale.h"

namespace pexor::output {

Image Image::transparent(int width, int height) {
    return Image{width, height,
                 std::vector<std::uint32_t>(std::size_t(width) * std::size_t(height), 0u)};
}

Image Image::of(const IconSize& square) {
    return Image{square.side, square.side, square.pixels};
}

// Sides outside 1 to kLargestScaledSide are Unsupported; a pixel count that differs from width x
// height is Corrupt.
Result<ByteBuffer> pngOfImage(const Image& image) {
    if (image.width < 1 || image.height < 1 || image.width > kLargestScaledSide ||
        image.height > kLargestScaledSide) {
        return Fault{FaultKind::Unsupported, "a PNG of " + std::to_string(image.width) + "x" +
                                                 std::to_string(image.height) + ", not from 1 to " +
                                                 std::to_string(kLargestScaledSide)};
    }
    // checkedMul yields nothing on overflow, which also counts as a mismatch.
    const std::optional<std::uint64_t> count =
        checkedMul(std::uint64_t(image.width), std::uint64_t(image.height));
    if (!count || image.pixels.size() != *count) {
        return Fault{FaultKind::Corrupt, std::to_string(image.pixels.size()) +
                                             " pixels for a PNG of " + std::to_string(image.width) +
                                             "x" + std::to_string(image.height)};
    }
    // Encoded as the other formats' squares are, with the same compression.
    return ByteBuffer(PEXOR_TRY(encodePngRgba(image.width, image.height, image.pixels)));
}

// A side the model lacks, or holds in an invalid state, is a fault naming `what` and the side,
// e.g. "the iOS icon's size 1024 is missing".
Result<const IconSize*> sizeOf(const OutputRequest& request, int side, const std::string& what) {
    const IconSize* image = request.image(side);
    if (image == nullptr || !image->valid()) {
        return Fault{FaultKind::Unsupported,
                     what + "'s size " + std::to_string(side) + " is missing"};
    }
    return image;
}

// Three failures: no otherSquare callback at all, the callback's own fault passed on, or a square
// of another side or an invalid one.
Result<IconSize> otherSquareOf(const OutputRequest& request, OtherPicture picture, int side) {
    if (!request.otherSquare) {
        return Fault{FaultKind::Unsupported, "no picture was given to make this layer of"};
    }
    IconSize square = PEXOR_TRY(request.otherSquare(picture, side));
    if (square.side != side || !square.valid()) {
        return Fault{FaultKind::Unsupported,
                     "the square of " + std::to_string(side) + " could not be made"};
    }
    return square;
}

// Each pixel is passed through blendOver with the same background, in place on the copy taken by
// value.
Image flattened(Image image, std::uint32_t background) {
    for (std::uint32_t& p : image.pixels) p = blendOver(p, background);
    return image;
}

// Porter-Duff "over" on straight alpha, index by index, over the shorter of the two pixel lists;
// `under` is taken by value and returned.
Image composed(const Image& over, Image under) {
    for (std::size_t i = 0; i < under.pixels.size() && i < over.pixels.size(); ++i) {
        const std::uint32_t top = over.pixels[i];
        const std::uint32_t bottom = under.pixels[i];
        const std::uint32_t ta = top >> 24;
        const std::uint32_t ba = bottom >> 24;
        // out alpha = ta + ba (1 - ta), in 255ths; channels weighted by
        // what each layer shows.
        const std::uint32_t bw = ba * (255 - ta);  // in 255ths of 255ths
        const std::uint32_t a255 = ta * 255 + bw;  // alpha in 255ths of 255ths
        // Both layers fully transparent: the pixel is 0 and the division below is skipped.
        if (a255 == 0) {
            under.pixels[i] = 0;
            continue;
        }
        std::uint32_t mixed = ((a255 + 127) / 255) << 24;
        for (int shift = 0; shift < 24; shift += 8) {
            const std::uint32_t t = (top >> shift) & 0xFFu;
            const std::uint32_t b = (bottom >> shift) & 0xFFu;
            mixed |= ((t * ta * 255 + b * bw + a255 / 2) / a255) << shift;
        }
        under.pixels[i] = mixed;
    }
    return under;
}

// Copies the square with its top-left at (x, y) onto a transparent width x height canvas, dropping
// what falls outside; the Wide310x150 tile at scale 100 puts its 150 square at x = 80.
Image placed(const IconSize& square, int width, int height, int x, int y) {
    Image image = Image::transparent(width, height);
    for (int row = 0; row < square.side; ++row) {
        for (int column = 0; column < square.side; ++column) {
            const int tx = x + column;
            const int ty = y + row;
            if (tx < 0 || ty < 0 || tx >= width || ty >= height) continue;
            image.at(tx, ty) = square.at(column, row);
        }
    }
    return image;
}

// Each pixel is sampled at 16 points, 4 x 4, and its alpha scaled by the share inside the circle
// of the shorter side's half: 8 of 16 on alpha 255 gives (2040 + 8) / 16 = 128.
Image cutToCircle(Image image) {
    constexpr int kSamples = 4;
    const double cx = image.width / 2.0;
    const double cy = image.height / 2.0;
    const double radius = std::min(image.width, image.height) / 2.0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            int inside = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const double dx = x + (sx + 0.5) / kSamples - cx;
                    const double dy = y + (sy + 0.5) / kSamples - cy;
                    if (dx * dx + dy * dy <= radius * radius) ++inside;
                }
            }
            std::uint32_t& p = image.at(x, y);
            const std::uint32_t alpha =
                ((p >> 24) * std::uint32_t(inside) + kSamples * kSamples / 2) /
                (kSamples * kSamples);
            // A pixel whose alpha rounds to 0 becomes 0 outright, colour included.
            p = alpha == 0 ? 0u : (alpha << 24) | (p & 0xFFFFFFu);
        }
    }
    return image;
}

// Keeps each pixel's alpha and makes its colour white; a pixel of alpha 0 becomes 0.
Image shapeOf(Image image) {
    for (std::uint32_t& p : image.pixels) p = (p & 0xFF000000u) == 0 ? 0u : p | 0xFFFFFFu;
    return image;
}

// On failure nothing is appended and the fault is reworded with the file's path.
Check addPng(Output* out, std::string path, const Image& image) {
    Result<ByteBuffer> png = pngOfImage(image);
    if (!png.ok()) return writerFault(png.fault(), path + " could not be made");
    out->files.push_back({std::move(path), png.take()});
    return {};
}

}  // namespace pexor::output

/*
 * Turns preview pictures into icon sizes and converts icon sizes to and from the bottom-up 24-bit
 * pixel blocks of the icon layout. extractFormat finds a surface for each side of a format, pairs
 * it with a preview and hands the list to extractImages, which calls drawOntoIconSurface once per
 * entry in order. Each draw rebuilds its target surface before drawing, so the surfaces are shared
 * state that every extraction overwrites.
 */
#include "icon/extraction.h"

#include <algorithm>
#include <vector>

#include "icon/icon_layout.h"

namespace pexor {

IconSize drawOntoIconSurface(const Surface& preview, Surface& target, int size, StretchMode mode) {
    // Setting no background picture rebuilds the surface from its colour.
    target.setBackgroundPicture({});
    // Drawn at 0,0 and stretched by the mode to size x size from the picture the preview already
    // decoded.
    target.drawPicture(preview.decodedBackground().get(), 0, 0, size, size, mode);
    std::vector<std::uint32_t> pixels(std::size_t(size) * std::size_t(size));
    // Rows run top-down at index y * size + x, and the alpha byte is forced to 0xFF whatever the
    // surface holds.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            pixels[std::size_t(y) * std::size_t(size) + std::size_t(x)] =
                0xFF000000u | target.pixel(x, y);
    return IconSize::fromPixels(size, std::move(pixels));
}

IconModel extractImages(std::span<const ExtractionSource> sources, StretchMode mode) {
    IconModel icon;
    for (const ExtractionSource& s : sources)
        icon.sizes.push_back(drawOntoIconSurface(*s.preview, *s.target, s.size, mode));
    return icon;
}

IconModel extractFormat(IconFormat format, std::span<const Surface* const> previews,
                        std::span<const SideSurface> surfaces, StretchMode mode) {
    const std::span<const int> sides = formatSizes(format);
    // With no preview the icon is empty before any surface is looked up. For None, sides is empty,
    // so the loop adds nothing and the icon is empty too.
    if (previews.empty()) return {};
    std::vector<ExtractionSource> sources;
    for (std::size_t i = 0; i < sides.size(); ++i) {
        // Takes the first surface whose side matches. A missing or null surface empties the whole
        // icon rather than leaving it partial.
        const auto target = std::ranges::find(surfaces, sides[i], &SideSurface::side);
        if (target == surfaces.end() || target->surface == nullptr) return {};
        // The index is clamped to the last preview: with one preview and the Pair's two sides, i =
        // 1 takes previews[0].
        sources.push_back({sides[i], previews[std::min(i, previews.size() - 1)], target->surface});
    }
    return extractImages(sources, mode);
}

PixelBlock pixelBlockOf(const IconSize& size) {
    using namespace iconLayout;
    const std::size_t rowBytes = pixelRowBytes(size.side);
    std::vector<std::uint8_t> block(pixelBytes(size.side), 0);
    for (int y = 0; y < size.side; ++y) {
        // Image row y is stored at row side - 1 - y: for side 16, y = 0 lands at 15 * 48 = 720.
        // The padding bytes at each row's end stay 0.
        std::uint8_t* row = block.data() + rowBytes * std::size_t(size.side - 1 - y);
        for (int x = 0; x < size.side; ++x) {
            // Blue, green and red come from the low three bytes, and alpha is dropped.
            const std::uint32_t p = size.at(x, y);
            *row++ = std::uint8_t(p);
            *row++ = std::uint8_t(p >> 8);
            *row++ = std::uint8_t(p >> 16);
        }
    }
    return PixelBlock(std::move(block));
}

IconSize sizeOfPixelBlock(int side, const PixelBlock& block) {
    using namespace iconLayout;
    const std::size_t rowBytes = pixelRowBytes(side);
    const auto byteAt = [&](std::size_t offset) -> std::uint32_t {
        // at is given offset + 1, one more than the 0-based layout offset.
        return offset < block.size() ? block.at(offset + 1) : 0;
    };
    std::vector<std::uint32_t> pixels(std::size_t(side) * std::size_t(side));
    for (int y = 0; y < side; ++y) {
        // Uses the same bottom-up order as pixelBlockOf, so a block it made reads back to the same
        // colours, now opaque.
        const std::size_t row = rowBytes * std::size_t(side - 1 - y);
        for (int x = 0; x < side; ++x) {
            const std::size_t p = row + std::size_t(x) * kBytesPerPixel;
            pixels[std::size_t(y) * std::size_t(side) + std::size_t(x)] =
                0xFF000000u | byteAt(p + 2) << 16 | byteAt(p + 1) << 8 | byteAt(p);
        }
    }
    return IconSize::fromPixels(side, std::move(pixels));
}

}  // namespace pexor

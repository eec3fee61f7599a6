#include "icon/extraction.h"

#include "icon/icon_layout.h"
#include "icon/templates.h"

namespace pexor {

PixelBlock pixelBlockOfSnapshot(const ByteBuffer& snapshot, int size) {
    return snapshot.last(iconLayout::pixelBytes(size));
}

ByteBuffer withPixels(const ByteBuffer& icon, std::size_t position, const PixelBlock& block) {
    return icon.replaced(position, block.size(), block);
}

PixelBlock drawOntoIconSurface(const Surface& preview, Surface& target, int size,
                               StretchMode mode) {
    target.drawPicture(preview.decodedBackground().get(), 0, 0, size, size, mode);
    return pixelBlockOfSnapshot(target.snapshot(), size);
}

Extraction extractImages(std::span<const ExtractionSource> sources, StretchMode mode) {
    std::vector<int> sizes;
    for (const ExtractionSource& s : sources) sizes.push_back(s.size);
    Extraction e;
    e.icon = templateOf(sizes);
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const ExtractionSource& s = sources[i];
        PixelBlock block = drawOntoIconSurface(*s.preview, *s.target, s.size, mode);
        e.icon = withPixels(e.icon, iconLayout::imagePlace(sizes, i).pixels + 1, block);
        e.images.push_back({s.size, std::move(block)});
    }
    return e;
}

Extraction extract16(const Surface& preview1, Surface& icon16, StretchMode mode) {
    const ExtractionSource sources[] = {{16, &preview1, &icon16}};
    return extractImages(sources, mode);
}

Extraction extract32(const Surface& preview1, Surface& icon32, StretchMode mode) {
    const ExtractionSource sources[] = {{32, &preview1, &icon32}};
    return extractImages(sources, mode);
}

Extraction extractPair(const Surface& preview1, const Surface& preview2, Surface& icon16,
                       Surface& icon32, StretchMode mode) {
    const ExtractionSource sources[] = {{16, &preview1, &icon16}, {32, &preview2, &icon32}};
    return extractImages(sources, mode);
}

}  // namespace pexor

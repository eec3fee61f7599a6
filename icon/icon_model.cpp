/*
 * Builds the square sizes of an icon, checks them and finds them by side. The two factories return
 * an empty, invalid size (side 0, no pixels) when the side or the pixel count is wrong, so callers
 * test valid() rather than receive a fault. fromPixels derives its mask from alpha, while
 * transparent sets every mask byte.
 */
#include "icon/icon_model.h"

namespace pexor {

IconSize IconSize::transparent(int side) {
    IconSize size;
    if (side <= 0) return size;
    // The product is taken in size_t because a side of 50000 squared (2.5e9) would overflow an
    // int.
    const std::size_t count = std::size_t(side) * std::size_t(side);
    size.side = side;
    size.pixels.assign(count, 0);
    size.mask.assign(count, 1);
    return size;
}

IconSize IconSize::fromPixels(int side, std::vector<std::uint32_t> pixels) {
    IconSize size;
    if (side <= 0 || pixels.size() != std::size_t(side) * std::size_t(side)) return size;
    size.side = side;
    size.pixels = std::move(pixels);
    size.maskFromAlpha();
    return size;
}

void IconSize::maskFromAlpha() {
    mask.resize(pixels.size());
    // Any nonzero alpha clears the mask, however faint: 0x00FF0000 gets 1 and 0x01FF0000 gets 0.
    for (std::size_t i = 0; i < pixels.size(); ++i) mask[i] = (pixels[i] >> 24) == 0 ? 1 : 0;
}

bool IconSize::valid() const {
    const std::size_t count = std::size_t(side) * std::size_t(side);
    return side > 0 && pixels.size() == count && mask.size() == count;
}

IconSize* IconModel::find(int side) {
    // When two sizes share a side, the first in file order is the one found.
    for (IconSize& size : sizes)
        if (size.side == side) return &size;
    return nullptr;
}

const IconSize* IconModel::find(int side) const {
    for (const IconSize& size : sizes)
        if (size.side == side) return &size;
    return nullptr;
}

std::vector<int> IconModel::sides() const {
    std::vector<int> result;
    result.reserve(sizes.size());
    for (const IconSize& size : sizes) result.push_back(size.side);
    return result;
}

}  // namespace pexor

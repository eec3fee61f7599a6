#include "icon/modern_icon.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "icon/ico_writer.h"
#include "icon/square_scale.h"

namespace pexor {

DecodeHint modernDecodeHint(std::span<const int> sides) {
    const int largest = sides.empty() ? 0 : *std::max_element(sides.begin(), sides.end());
    DecodeHint hint{largest, largest};
    hint.keepAspect = true;
    hint.keepAlpha = true;
    return hint;
}

ByteBuffer modernIcon(const Picture& picture, std::span<const int> sides,
                      const ScaleOptions& scale) {
    if (sides.empty()) return {};
    std::vector<std::vector<std::uint32_t>> squares = squareImages(picture, sides, scale);
    if (squares.size() != sides.size()) return {};
    std::vector<IcoImage> images;
    images.reserve(sides.size());
    for (std::size_t i = 0; i < sides.size(); ++i) {
        const IcoEntryKind kind = sides[i] == 256 ? IcoEntryKind::Png : IcoEntryKind::Dib32;
        images.push_back({sides[i], kind, std::move(squares[i])});
    }
    return writeIco(images);
}

ByteBuffer modernIcon(const IconModel& model) {
    std::vector<IcoImage> images;
    images.reserve(model.sizes.size());
    for (const IconSize& size : model.sizes) {
        const IcoEntryKind kind = size.side == 256 ? IcoEntryKind::Png : IcoEntryKind::Dib32;
        images.push_back({size.side, kind, size.pixels});
    }
    return writeIco(images);
}

}  // namespace pexor

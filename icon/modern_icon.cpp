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

IcoWrite modernIcon(const Picture& picture, std::span<const int> sides, const ScaleOptions& scale) {
    if (sides.empty()) return {{}, Fault{PictureFault::Unsupported, "an icon with no sizes"}};
    std::vector<std::vector<std::uint32_t>> squares = squareImages(picture, sides, scale);
    if (squares.size() != sides.size())
        return {{},
                Fault{PictureFault::Unsupported, "the picture could not be scaled to every size"}};
    IconModel icon;
    icon.sizes.reserve(sides.size());
    for (std::size_t i = 0; i < sides.size(); ++i)
        icon.sizes.push_back(IconSize::fromPixels(sides[i], std::move(squares[i])));
    return writeIco(icon, kModernIco);
}

IconModel withAlphaMasks(IconModel model) {
    for (IconSize& size : model.sizes) {
        if (size.mask.size() != size.pixels.size()) size.mask.resize(size.pixels.size());
        for (std::size_t i = 0; i < size.pixels.size(); ++i)
            size.mask[i] = (size.pixels[i] >> 24) == 0 ? 1 : 0;
    }
    return model;
}

IcoWrite modernIcon(const IconModel& model) {
    return writeIco(withAlphaMasks(model), kModernIco);
}

}  // namespace pexor

/*
 * Makes an icon file with the modern writer options, either from a decoded picture or from an
 * edited model. The decode size comes from the largest side. Faults for no sides or a failed scale
 * arise here, and the writer reports the rest.
 */
#include "icon/modern_icon.h"

#include <algorithm>

#include "icon/ico_writer.h"
#include "icon/picture_icon.h"

namespace pexor {

DecodeHint modernDecodeHint(std::span<const int> sides) {
    // For sides {16, 32, 256} the hint asks for 256 x 256, and with no sides it asks for 0 x 0.
    const int largest = sides.empty() ? 0 : *std::max_element(sides.begin(), sides.end());
    DecodeHint hint{largest, largest};
    hint.keepAspect = true;
    hint.keepAlpha = true;
    return hint;
}

Result<ByteBuffer> modernIcon(const Picture& picture, std::span<const int> sides,
                              const ScaleOptions& scale) {
    if (sides.empty()) return Fault{FaultKind::Unsupported, "an icon with no sizes"};
    const IconModel icon = iconModelOf(picture, sides, scale);
    // iconModelOf gives no sizes at all when it rejects any side, so a count that differs from the
    // sides means scaling failed.
    if (icon.sizes.size() != sides.size())
        return Fault{FaultKind::Unsupported, "the picture could not be scaled to every size"};
    return writeIco(icon, kModernIco);
}

IconModel withAlphaMasks(IconModel model) {
    for (IconSize& size : model.sizes) size.maskFromAlpha();
    return model;
}

Result<ByteBuffer> modernIcon(const IconModel& model) {
    return writeIco(withAlphaMasks(model), kModernIco);
}

}  // namespace pexor

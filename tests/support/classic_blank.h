#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "icon/classic_edits.h"
#include "icon/icon_model.h"

namespace pexor::test {

// The window's icon file of these sizes with every pixel opaque black and
// every mask bit clear: the classic writer's headers around zero pixel and
// mask bytes.
inline ByteBuffer blankClassicIcon(std::initializer_list<int> sides) {
    IconModel icon;
    for (int side : sides) {
        icon.sizes.push_back(IconSize::fromPixels(
            side, std::vector<std::uint32_t>(std::size_t(side) * std::size_t(side), 0xFF000000u)));
    }
    return classicIconFile(icon);
}
inline ByteBuffer blank16() {
    return blankClassicIcon({16});
}
inline ByteBuffer blank32() {
    return blankClassicIcon({32});
}
inline ByteBuffer blankPair() {
    return blankClassicIcon({16, 32});
}

}  // namespace pexor::test

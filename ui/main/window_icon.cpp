#include "ui/main/window_icon.h"

#include <cstdint>
#include <vector>

#include "icon/classic_edits.h"
#include "resources/window_icon.h"

namespace pexor {
namespace {

constexpr int kWindowIconSize = 32;

// The design drawn opaque at 32 x 32, written as the window's own icons are.
ByteBuffer makeIcon() {
    std::vector<std::uint32_t> pixels = resources::renderIconDesign(kWindowIconSize);
    for (std::uint32_t& p : pixels) p |= 0xFF000000u;
    return classicIconFile(IconModel{{IconSize::fromPixels(kWindowIconSize, std::move(pixels))}});
}

}  // namespace

const ByteBuffer& windowIcon() {
    static const ByteBuffer icon = makeIcon();
    return icon;
}

}  // namespace pexor

#include "ui/main/window_icon.h"

#include <cstdint>
#include <vector>

#include "icon/extraction.h"
#include "icon/icon_layout.h"
#include "icon/templates.h"
#include "resources/window_icon.h"

namespace pexor {
namespace {

constexpr int kWindowIconSize = 32;

ByteBuffer makeIcon() {
    using namespace iconLayout;
    const std::vector<std::uint32_t> pixels = resources::renderIconDesign(kWindowIconSize);
    std::vector<std::uint8_t> block(pixelBytes(kWindowIconSize));
    for (int y = 0; y < kWindowIconSize; ++y) {  // y from the top
        for (int x = 0; x < kWindowIconSize; ++x) {
            const std::uint32_t c = pixels[static_cast<std::size_t>(y * kWindowIconSize + x)];
            const std::size_t p = pixelOffset(kWindowIconSize, x, y);
            block[p] = c & 0xFF;
            block[p + 1] = (c >> 8) & 0xFF;
            block[p + 2] = (c >> 16) & 0xFF;
        }
    }
    return withPixels(template32(), singleImage(kWindowIconSize).pixels + 1, PixelBlock(block));
}

}  // namespace

const ByteBuffer& windowIcon() {
    static const ByteBuffer icon = makeIcon();
    return icon;
}

}  // namespace pexor

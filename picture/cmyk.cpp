/*
 * Converts four-byte CMYK pixels to opaque 0xFFRRGGBB, flipping plain bytes to the inverted form
 * first.
 */
#include "picture/cmyk.h"

namespace pexor {

void cmykToArgb(const std::uint8_t* in, std::uint32_t* out, std::size_t width, bool inverted) {
    for (std::size_t x = 0; x < width; ++x, in += 4) {
        unsigned c = in[0], m = in[1], y = in[2], k = in[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        // Rounded: v 255 with k 128 gives (32640 + 127) / 255 = 128.
        const auto channel = [k](unsigned v) { return (v * k + 127) / 255; };
        out[x] = 0xFF000000u | channel(c) << 16 | channel(m) << 8 | channel(y);
    }
}

}  // namespace pexor

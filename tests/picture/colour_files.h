#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pexor::test {

// Colour profiles made by Little CMS, and pictures that carry them, for the
// colour tests.

using Bytes = std::vector<std::uint8_t>;

// Display P3: P3's primaries, D65, sRGB's curve.
Bytes displayP3Profile();
// Grey with a plain 1.8 curve.
Bytes grey18Profile();
// A printer's CMYK profile: a 5-point table from inks to Lab.
Bytes cmykProfile();
// Little CMS's own sRGB profile.
Bytes srgbProfile();

// `png` with a chunk of `type` and `data` put right after its header chunk.
Bytes withPngChunk(const Bytes& png, const char* type, const Bytes& data);
// The data of an iCCP chunk holding `profile`.
Bytes iccpData(const Bytes& profile);

// `jpeg` with APP2 "ICC_PROFILE" segments right after its start: each
// entry of `segments` a part number, the count stated, and its bytes.
struct IccSegment {
    int number;
    int count;
    Bytes part;
};
Bytes withJpegSegments(const Bytes& jpeg, const std::vector<IccSegment>& segments);
// `profile` split into `parts` segments, numbered in order.
std::vector<IccSegment> iccSegments(const Bytes& profile, int parts);

// A simple WebP file (VP8 or VP8L) made extended, with an ICCP chunk.
Bytes withWebpProfile(const Bytes& webp, int width, int height, const Bytes& profile);

// A 32-bit BITMAPV5HEADER BMP of 0xAARRGGBB pixels, its profile embedded
// after the pixels when not empty.
Bytes v5Bmp(int width, int height, const std::vector<std::uint32_t>& pixels, const Bytes& profile);

}  // namespace pexor::test

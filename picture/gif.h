#pragma once

#include <cstdint>
#include <span>

#include "picture/picture.h"

namespace pexor {

// Bytes that start with "GIF87a" or "GIF89a".
bool sniffGif(std::span<const std::uint8_t> bytes);

// The first image of a GIF file on its logical screen: the screen is filled
// with the background colour (black without a global colour table) and the
// image, clipped to the screen, drawn over it. Shown opaque; transparency
// and later images are ignored. With a hint, a picture whose rows arrive top
// to bottom (a frame that isn't interlaced) may be shrunk as it is decoded.
// Image data that ends or breaks after the first row leaves the rows read,
// the rest background, and says so in the picture's damage.
PictureResult decodeGif(std::span<const std::uint8_t> bytes, DecodeHint hint = {});

}  // namespace pexor

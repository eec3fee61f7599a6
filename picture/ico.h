#pragma once

#include <cstdint>
#include <span>

#include "picture/picture.h"

namespace pexor {

// An icon or a cursor directory (0, 0, then type 1 or 2) listing at least
// one image.
bool sniffIco(std::span<const std::uint8_t> bytes);
bool sniffCur(std::span<const std::uint8_t> bytes);

// An icon (.ico) or cursor (.cur) file: a directory of images, of which one
// is shown: the first 32 pixels wide with 16 to 255 colours, else the last.
// Its data is a bitmap with an AND mask, or a PNG file. The picture keeps its
// transparency and says so in hasTransparency. A bitmap whose mask is cut
// short is shown opaque, and says so in the picture's damage. Where the hint
// keeps alpha (an icon is made of it), the file's other images come too, in
// the picture's otherSizes, as many as the picture cap holds together.
PictureResult decodeIco(std::span<const std::uint8_t> bytes, DecodeHint hint = {});

}  // namespace pexor

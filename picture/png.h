#pragma once

#include <cstdint>
#include <span>

#include "picture/picture.h"

namespace pexor {

// Bytes that start with the PNG signature, 89 50 4E 47 0D 0A 1A 0A.
bool sniffPng(std::span<const std::uint8_t> bytes);

// A PNG file, any colour type and bit depth, decoded by libpng row by row.
// Alpha (an alpha channel or a tRNS chunk) is kept as straight alpha and
// said in hasTransparency; gamma and colour profiles are left alone, as the
// rest of the program treats colours. An opaque picture that a size hint
// lets shrink goes through the row reducer, so it never exists at full size.
// A file cut short inside its image data shows the rows decoded, and says
// where it stopped in the picture's damage. The orientation of an eXIf
// chunk before the image data is read into the picture's orientation; the
// pixels stay as stored.
PictureResult decodePng(std::span<const std::uint8_t> bytes, DecodeHint hint = {});

// The PNG image of an icon or cursor entry: the picture says
// hasTransparency whether or not it has alpha, as every icon image does.
PictureResult decodeIconPng(std::span<const std::uint8_t> bytes);

}  // namespace pexor

#pragma once

#include <cstdint>
#include <span>

#include "picture/picture.h"

namespace pexor {

// Bytes that start like a classic TIFF file: "II*\0" (little-endian) or
// "MM\0*" (big-endian).
bool sniffTiff(std::span<const std::uint8_t> bytes);

// The first image (directory) of a TIFF file, read from memory by libtiff's
// RGBA interface strip by strip or tile by tile: any photometric kind,
// compression and bit depth libtiff converts to 8-bit RGBA. Alpha is kept
// as straight alpha and said in hasTransparency. An opaque picture that a
// size hint lets shrink goes through the row reducer. Strips or tiles that
// fail after the first leave what decoded, and say where they stopped in
// the picture's damage. 8-bit RGBA with unassociated alpha is read as
// stored, its alpha never premultiplied. Rows are flipped as the
// Orientation tag says; a picture stored on its side keeps the rest of its
// turn in the picture's orientation.
PictureResult decodeTiff(std::span<const std::uint8_t> bytes, DecodeHint hint = {});

}  // namespace pexor

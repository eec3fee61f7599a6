#pragma once

#include <cstdint>
#include <span>

#include "picture/picture.h"

namespace pexor {

// Bytes that start with a JPEG start-of-image marker, 0xFF 0xD8.
bool sniffJpeg(std::span<const std::uint8_t> bytes);

// A JPEG file, baseline or progressive, greyscale, colour or CMYK, decoded
// by libjpeg. With a size hint it decodes at a reduced scale that stays at
// least four times the hint (see jpeg.cpp); a file of several scans decoded
// at 1/8 is read only as far as its DC coefficients are complete. Files
// whose scans do more work (coefficients decoded, summed over the scans)
// or need larger whole-image buffers than a picture may cost, and files
// whose scans can't fill the size they claim, are refused.
// A file cut short shows what it holds, libjpeg filling the rest in, and
// says so in the picture's damage (Truncated); data libjpeg warns is
// broken, or that fails after some rows, is damage too (Corrupt). The
// pixels are as stored; the orientation of the first EXIF segment is read
// into the picture's orientation, for uprightPicture to turn them.
PictureResult decodeJpeg(std::span<const std::uint8_t> bytes, DecodeHint hint = {});

}  // namespace pexor

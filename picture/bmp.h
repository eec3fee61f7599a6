#pragma once

#include <cstdint>
#include <span>

#include "picture/picture.h"

namespace pexor {

// Bytes that start with "BM".
bool sniffBmp(std::span<const std::uint8_t> bytes);

// A BMP file: the 14-byte file header, then a device-independent bitmap with
// any of the Windows or OS/2 info headers. Shown opaque. Uncompressed rows
// cut short are refused; run-length data cut short leaves what it drew, and
// says so in the picture's damage.
PictureResult decodeBmp(std::span<const std::uint8_t> bytes, DecodeHint hint = {});

}  // namespace pexor

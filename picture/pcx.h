#pragma once

#include <cstdint>
#include <span>

#include "picture/picture.h"

namespace pexor {

// Bytes that start like a PCX file of a kind decodePcx reads: 0x0A, a
// version of at most 5, run-length encoding and 8 bits per pixel; or 0x0A,
// version 3, run-length encoding and 1 bit per pixel.
bool sniffPcx(std::span<const std::uint8_t> bytes);

// A run-length encoded PCX file of 8 bits per pixel in one plane (with the
// 256-colour palette at the end of the file), 8 bits in three planes (24-bit
// colour), or 1 bit in one plane (bit 1 white, bit 0 black). Other kinds are
// refused. With a hint, a large picture may be shrunk as it is decoded.
// Run-length data that ends early leaves the rest colour 0, and says so in
// the picture's damage.
PictureResult decodePcx(std::span<const std::uint8_t> bytes, DecodeHint hint = {});

}  // namespace pexor

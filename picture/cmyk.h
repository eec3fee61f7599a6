#pragma once

#include <cstddef>
#include <cstdint>

namespace pexor {

// A row of C, M, Y, K bytes as 0xFFRRGGBB pixels by the plain formula
// (each of red, green and blue is the lack of its ink times the lack of
// black), for a CMYK picture without a profile to convert it. Inverted, as
// Adobe writes it (and libjpeg returns for every CMYK and YCCK file that
// carries Adobe's marker): 255 means no ink; otherwise 255 means full ink.
void cmykToArgb(const std::uint8_t* in, std::uint32_t* out, std::size_t width, bool inverted);

}  // namespace pexor

#pragma once

#include <cstdint>
#include <vector>

namespace pexor::test {

// A GIF of one colour, interlaced: a small file however large the picture
// (about 70 KB for 10000 x 10000), whose decoding holds the whole screen.
// The LZW codes are written as giflib's encoder writes them, a clear code
// whenever the table is full.
std::vector<std::uint8_t> oneColourGif(int width, int height);

}  // namespace pexor::test

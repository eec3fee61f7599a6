#pragma once

#include <cstdint>
#include <vector>

namespace pexor::test {

// An 8-bit RGB PNG of noise written by libpng, uncompressed (deflate level
// 0), so that its image data is as long as its rows: a cut at any point of
// it falls in the rows.
std::vector<std::uint8_t> writeNoisePng(int width, int height, bool interlaced);

}  // namespace pexor::test

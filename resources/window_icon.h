#pragma once

#include <cstdint>
#include <vector>

namespace pexor::resources {

// The program's icon: a landscape picture with a pixel grid over its lower
// right corner, a picture turning into an icon. Drawn by code at any size as
// 0xAARRGGBB pixels, rows top-down; opaque.
std::vector<std::uint32_t> renderIconDesign(int size);

}  // namespace pexor::resources

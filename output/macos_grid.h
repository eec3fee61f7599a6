#pragma once

#include <cstdint>
#include <span>
#include <vector>

// Apple's icon grid: a macOS app icon's artwork lies in the central 824 of
// 1024 pixels, a margin of 100/1024 of the side on each edge, where the
// system's other icons put theirs; the rounded variant is the grid's plate,
// a rounded square with corners of radius 185.4/824 of its side.
namespace pexor::output {

enum class MacosGrid {
    None,
    Plain,    // the picture inside the grid's box, transparent around it
    Rounded,  // the picture on a rounded square of the background, clipped to it
};

// The margin on each edge, as a share of the side.
inline constexpr double kMacosGridMargin = 100.0 / 1024.0;
// The radius of the plate's corners, as a share of the plate's side.
inline constexpr double kMacosPlateRadius = 185.4 / 824.0;

// The side of the grid's box in a square of `side`, in whole pixels: the
// picture's square is made at this side.
int macosGridBox(int side);

// A square of `side` (0xAARRGGBB, straight alpha, rows top-down) holding
// `art`, a square of macosGridBox(side), centred as a padded square places
// its picture. Plain leaves the margin transparent; Rounded puts the art on
// the plate of the opaque `background`, whose curved edges are anti-aliased,
// and clips the art to it. A pixel of alpha 0 is 0. Empty when `art` is not
// box x box pixels.
std::vector<std::uint32_t> onMacosGrid(std::span<const std::uint32_t> art, int side, MacosGrid grid,
                                       std::uint32_t background);

}  // namespace pexor::output

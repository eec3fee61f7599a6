#pragma once

#include <cstdint>
#include <span>
#include <vector>

// The data of an Apple icon's 16 and 32 bitmap elements (is32 with its s8mk
// mask, il32 with its l8mk), which macOS draws inside an .app at 1x where
// it passes over a PNG of these sizes.
namespace pexor::output {

// Longest literal and run a control byte of the coding can say.
inline constexpr std::size_t kRleLongestLiteral = 128;  // bytes 0x00-0x7F: n + 1
inline constexpr std::size_t kRleShortestRun = 3;
inline constexpr std::size_t kRleLongestRun = 130;  // bytes 0x80-0xFF: n - 0x80 + 3

// The red, then the green, then the blue of every pixel (0xAARRGGBB), each
// plane in Apple's icon run-length coding: a control byte from 0x00 to 0x7F
// is followed by that many plus one bytes to copy, one from 0x80 to 0xFF by
// a byte to repeat that many minus 0x80 plus 3 times. Never exactly three
// bytes a pixel long: readers take data of that length for uncompressed
// RGB (Pillow does), so such a coding is written one block longer.
std::vector<std::uint8_t> appleIconRle(std::span<const std::uint32_t> pixels);

// The 8-bit mask: every pixel's alpha, uncompressed.
std::vector<std::uint8_t> appleIconMask(std::span<const std::uint32_t> pixels);

}  // namespace pexor::output

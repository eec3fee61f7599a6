#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "icon/icon_layout.h"

namespace pexor {

// Three complete 24-bit icon files back to back: 16x16 (894 bytes), 32x32
// (3262 bytes), and both images in one file (4150 bytes). Every pixel and
// mask byte is zero; only the headers carry values. Offsets from 0.
inline constexpr std::size_t kTemplate16At = 0;
inline constexpr std::size_t kTemplate32At = kTemplate16At + iconLayout::fileBytes({16});
inline constexpr std::size_t kTemplatePairAt = kTemplate32At + iconLayout::fileBytes({32});
inline constexpr std::size_t kIconTemplatesSize = kTemplatePairAt + iconLayout::fileBytes({16, 32});
static_assert(kTemplate32At == 894 && kTemplatePairAt == 4156 && kIconTemplatesSize == 8306);

// The block the program carries, made at compile time.
extern const std::array<std::uint8_t, kIconTemplatesSize> iconTemplateBlock;

// A template of the same kind for any list of sizes (each 1 to 255), made
// by the same code as the block: its headers, and zeros for every pixel and
// mask byte.
std::vector<std::uint8_t> makeIconTemplate(std::span<const int> sizes);

}  // namespace pexor

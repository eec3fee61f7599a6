#pragma once

#include <cstddef>
#include <span>

#include "icon/icon_layout.h"
#include "icon/icon_templates.h"
#include "runtime/base/bytes.h"

namespace pexor {

// Fixed byte positions in the templates, counted from 1 like every byte
// operation on a ByteBuffer (the file offset is one less), all derived from
// the layout.
namespace iconTemplateOffsets {
inline constexpr std::size_t kPixels = iconLayout::singleImage(16).pixels + 1;  // 16 and 32
inline constexpr std::size_t kMask16 = iconLayout::singleImage(16).mask + 1;
inline constexpr std::size_t kMask32 = iconLayout::singleImage(32).mask + 1;
inline constexpr std::size_t kPairImage16 = iconLayout::imagePlace({16, 32}, 0).image + 1;
inline constexpr std::size_t kPairPixels16 = iconLayout::imagePlace({16, 32}, 0).pixels + 1;
inline constexpr std::size_t kPairImage32 = iconLayout::imagePlace({16, 32}, 1).image + 1;
inline constexpr std::size_t kPairPixels32 = iconLayout::imagePlace({16, 32}, 1).pixels + 1;
inline constexpr std::size_t kTemplate32Start = kTemplate32At + 1;
static_assert(kPixels == iconLayout::singleImage(32).pixels + 1);
static_assert(kPixels == 63 && kMask16 == 831 && kMask32 == 3135);
static_assert(kPairImage16 == 39 && kPairPixels16 == 79 && kPairImage32 == 911 &&
              kPairPixels32 == 951 && kTemplate32Start == 895);
}  // namespace iconTemplateOffsets

inline constexpr std::size_t kTemplate16Size = iconLayout::fileBytes({16});
inline constexpr std::size_t kTemplate32Size = iconLayout::fileBytes({32});
inline constexpr std::size_t kTemplatePairSize = iconLayout::fileBytes({16, 32});
inline constexpr std::size_t kImage16Size = iconLayout::imageBytes(16);
inline constexpr std::size_t kImage32Size = iconLayout::imageBytes(32);
inline constexpr std::size_t kPixelBlock16Size = iconLayout::pixelBytes(16);
inline constexpr std::size_t kPixelBlock32Size = iconLayout::pixelBytes(32);

// The whole constant block, and the three ways of taking a template from it.
const ByteBuffer& iconTemplates();
ByteBuffer template16();
ByteBuffer template32();
ByteBuffer templatePair();

// A fresh template for a list of sizes: one of the three above for their
// lists, and one made the same way for any other.
ByteBuffer templateOf(std::span<const int> sizes);

}  // namespace pexor

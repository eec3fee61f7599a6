#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <utility>

#include "picture/picture.h"

namespace pexor {

// The colour image of an icon or cursor entry, whose data is a
// device-independent bitmap without file header: the info header (its height
// counts the colour rows and the mask rows together), the palette, the
// colour rows, then the AND mask rows.
struct IconBitmap {
    // Colour pixels, opaque, except that a 32-bit image keeps its fourth
    // byte as alpha.
    std::shared_ptr<Picture> picture;
    // A 32-bit image with at least one non-zero alpha byte.
    bool hasAlpha = false;
    // Everything after the colour rows: the AND mask, unless cut short.
    std::span<const std::uint8_t> afterColour;
    Fault fault;  // when there is no picture

    IconBitmap() = default;
    IconBitmap(Fault refusal) : fault(std::move(refusal)) {}
};
IconBitmap decodeIconBitmap(std::span<const std::uint8_t> dib);

}  // namespace pexor

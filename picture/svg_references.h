#pragma once

#include <cstdint>
#include <span>

namespace pexor {

struct XmlFunctions;

// How many elements drawing an SVG document walks: each element once, and
// each <use> once more for every element it names, and all that one holds,
// through as many <use> as name each other. Counting stops just past
// `most`. A document libxml2 can't read counts 0 (the renderer refuses it
// itself); references nested deeper than a thousand count past `most`.
// libxml2 is reached through `xml`, loaded with the SVG libraries.
std::uint64_t drawnElements(const XmlFunctions& xml, std::span<const std::uint8_t> svg,
                            std::uint64_t most);

}  // namespace pexor

/*
 * Hands out icon templates as slices of one constant block: the 16 template is its start, the 32
 * template lies at a fixed offset, and the 16-and-32 pair is its end. Any other size list is built
 * fresh.
 */
#include "icon/templates.h"

#include <algorithm>
#include <array>

namespace pexor {

const ByteBuffer& iconTemplates() {
    // Braces: with parentheses this declares a function (clang reads it so).
    static const ByteBuffer block{std::span<const std::uint8_t>(iconTemplateBlock)};
    return block;
}

ByteBuffer template16() {
    return iconTemplates().first(kTemplate16Size);
}

ByteBuffer template32() {
    // The start offset counts from 1, as every ByteBuffer operation does.
    return iconTemplates().mid(iconTemplateOffsets::kTemplate32Start, kTemplate32Size);
}

ByteBuffer templatePair() {
    return iconTemplates().last(kTemplatePairSize);
}

// The lists must match exactly and in order, so {32, 16} is built rather than sliced.
ByteBuffer templateOf(std::span<const int> sizes) {
    const auto is = [&](std::initializer_list<int> list) {
        return std::ranges::equal(sizes, list);
    };
    if (is({16})) return template16();
    if (is({32})) return template32();
    if (is({16, 32})) return templatePair();
    return ByteBuffer(makeIconTemplate(sizes));
}

}  // namespace pexor

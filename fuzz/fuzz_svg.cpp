// The SVG decoder on its own: drawn at the preview's size and whole, and its drawing drawn at an
// icon's sizes.

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>

#include "fuzz/check.h"
#include "picture/svg.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    pexor::fuzz::checkDecodes(
        [](auto b, pexor::DecodeHint hint) { return pexor::decodeSvg(b, hint); }, bytes);
    // The drawing at the sizes an icon asks for, square and a band.
    const pexor::PictureResult preview = pexor::decodeSvg(bytes, pexor::DecodeHint{84, 84});
    if (preview.ok() && preview.value()->drawing) {
        for (const auto& [width, height] : {std::pair{16, 16}, {256, 128}}) {
            pexor::fuzz::checkResult(preview.value()->drawing->draw(width, height));
        }
    }
    return 0;
}

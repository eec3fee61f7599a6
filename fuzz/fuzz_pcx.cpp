// The PCX decoder on its own: for a preview, shrunk row by row, and whole.

#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/check.h"
#include "picture/pcx.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pexor::fuzz::checkDecodes(
        [](auto b, pexor::DecodeHint hint) { return pexor::decodePcx(b, hint); },
        std::span<const std::uint8_t>(data, size));
    return 0;
}

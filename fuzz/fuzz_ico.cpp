// Icon and cursor files: the directory, the choice of the image shown, and its
// bitmap or PNG data with the AND mask.

#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/check.h"
#include "picture/ico.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pexor::fuzz::checkDecodes(
        [](auto b, pexor::DecodeHint hint) { return pexor::decodeIco(b, hint); },
        std::span<const std::uint8_t>(data, size));
    return 0;
}

// The TIFF decoder on its own, at full size and with a hint small enough that
// the rows of an opaque picture go through the row reducer.

#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/check.h"
#include "picture/tiff.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    pexor::fuzz::checkDecodes(
        [](auto b, pexor::DecodeHint hint) { return pexor::decodeTiff(b, hint); }, bytes);
    return 0;
}

// The picture reader as the program uses it: sniff the first bytes, then
// decode with that format's decoder.

#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/check.h"
#include "picture/decode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    pexor::fuzz::checkDecodes(
        [](auto b, pexor::DecodeHint hint) { return pexor::decodePicture(b, hint); }, bytes);
    return 0;
}

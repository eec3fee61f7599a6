// The BMP decoder on its own, and the device-independent bitmap reader that
// icon entries use, fed the same bytes after the 14-byte file header.

#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/check.h"
#include "picture/bmp.h"
#include "picture/ico_bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    pexor::fuzz::checkDecodes(
        [](auto b, pexor::DecodeHint hint) { return pexor::decodeBmp(b, hint); }, bytes);
    if (size > 14) {
        const pexor::IconBitmap dib = pexor::decodeIconBitmap(bytes.subspan(14));
        if (dib.picture)
            pexor::fuzz::checkPicture(*dib.picture);
        else
            pexor::fuzz::require(!dib.fault.message.empty());
    }
    return 0;
}

// pexor-ico's way from picture bytes to an icon of today's sizes: one decode
// for the largest size with the aspect kept and alpha asked for, then every
// size averaged from it and written. The icon must hold each size asked
// for, in order, and read back as a picture.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/check.h"
#include "icon/modern_icon.h"
#include "picture/decode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    // The default sizes, and a list whose sizes share no grid.
    constexpr std::array<int, 3> kOdd{7, 100, 131};
    for (const std::span<const int> sides :
         {std::span<const int>(pexor::kModernSides), std::span<const int>(kOdd)}) {
        const pexor::PictureResult decoded =
            pexor::decodePicture(bytes, pexor::modernDecodeHint(sides));
        pexor::fuzz::checkResult(decoded);
        if (!decoded.ok()) continue;
        const pexor::Result<pexor::ByteBuffer> made = pexor::modernIcon(*decoded.value(), sides);
        pexor::fuzz::require(made.ok());
        const pexor::ByteBuffer& icon = made.value();
        pexor::fuzz::require(!icon.empty() && icon.readLe16(5) == sides.size());
        for (std::size_t i = 0; i < sides.size(); ++i) {
            pexor::fuzz::require(icon.at(6 + 16 * i + 1) == (sides[i] & 0xFF));
        }
        pexor::fuzz::require(pexor::decodePicture(icon.span()).ok());
    }
    return 0;
}

#include "picture/colour_description.h"
#include "picture/reader.h"

namespace pexor {

// The ICCP chunk of an extended WebP file ("RIFF", size, "WEBP", then
// chunks of a FourCC, a little-endian size and the data, padded to even).
std::shared_ptr<const ColourDescription> findWebpColour(std::span<const std::uint8_t> bytes) {
    constexpr std::uint32_t kIccp = 0x50434349u;  // "ICCP" read little-endian
    ByteReader in(bytes, 12);
    while (in.ok() && in.remaining() >= 8) {
        const std::uint32_t type = in.le32();
        const std::uint32_t size = in.le32();
        if (type == kIccp) {
            if (size > in.remaining()) return unusableColour("colour profile cut short", true);
            const std::span<const std::uint8_t> data = in.take(size);
            return profileColour({data.begin(), data.end()});
        }
        in.skip(std::size_t(size) + (size & 1));
    }
    return nullptr;
}

}  // namespace pexor

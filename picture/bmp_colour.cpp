#include "picture/colour_description.h"
#include "picture/reader.h"

namespace pexor {

// A BITMAPV5HEADER's colour space: an embedded profile ("MBED") lies at an
// offset from the header's start. sRGB ("sRGB", "Win ") is shown as stored,
// and so are calibrated endpoints and linked profiles, which aren't read.
std::shared_ptr<const ColourDescription> findBmpColour(std::span<const std::uint8_t> bytes) {
    constexpr std::size_t kFileHeaderBytes = 14;
    constexpr std::uint32_t kV5HeaderBytes = 124;
    constexpr std::uint32_t kEmbedded = 0x4D424544u;  // 'MBED'
    ByteReader in(bytes, kFileHeaderBytes);
    const std::uint32_t headerBytes = in.le32();
    if (!in.ok() || headerBytes < kV5HeaderBytes) return nullptr;
    in.seek(kFileHeaderBytes + 56);
    const std::uint32_t space = in.le32();
    in.seek(kFileHeaderBytes + 112);
    const std::uint32_t offset = in.le32();
    const std::uint32_t size = in.le32();
    if (!in.ok() || space != kEmbedded) return nullptr;
    const std::uint64_t start = kFileHeaderBytes + std::uint64_t(offset);
    if (size > kLargestColourProfile) return tooLargeColour();
    if (start + size > bytes.size()) return unusableColour("colour profile cut short", true);
    const auto data = bytes.subspan(std::size_t(start), size);
    return profileColour({data.begin(), data.end()});
}

}  // namespace pexor

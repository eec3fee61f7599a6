#include "picture/colour_description.h"
#include "picture/reader.h"

namespace pexor {
namespace {

constexpr std::uint16_t kIccTag = 34675;

// Fields in the file's byte order.
struct OrderedReader {
    ByteReader in;
    bool big;
    std::uint16_t u16() { return big ? in.be16() : in.le16(); }
    std::uint32_t u32() { return big ? in.be32() : in.le32(); }
    std::uint64_t u64() {
        const std::uint64_t first = u32();
        const std::uint64_t second = u32();
        return big ? first << 32 | second : second << 32 | first;
    }
};

}  // namespace

// The profile of tag 34675 in the first directory, of a classic TIFF or a
// BigTIFF, in either byte order.
std::shared_ptr<const ColourDescription> findTiffColour(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 8) return nullptr;
    OrderedReader r{ByteReader(bytes, 2), bytes[0] == 'M'};
    const std::uint16_t version = r.u16();
    const bool bigTiff = version == 43;
    std::uint64_t directory = 0;
    if (bigTiff) {
        if (r.u16() != 8 || r.u16() != 0) return nullptr;
        directory = r.u64();
    } else {
        directory = r.u32();
    }
    if (!r.in.ok() || directory >= bytes.size()) return nullptr;
    r.in.seek(std::size_t(directory));
    const std::uint64_t entries = bigTiff ? r.u64() : r.u16();
    for (std::uint64_t i = 0; i < entries && r.in.ok(); ++i) {
        const std::uint16_t tag = r.u16();
        r.u16();  // type: BYTE or UNDEFINED, one byte a value either way
        const std::uint64_t count = bigTiff ? r.u64() : r.u32();
        const std::size_t valueAt = r.in.position();
        const std::uint64_t offset = bigTiff ? r.u64() : r.u32();
        if (!r.in.ok()) break;
        if (tag != kIccTag) continue;
        if (count > kLargestColourProfile) return tooLargeColour();
        // A value that fits in the entry is held in it.
        const std::uint64_t start = count <= (bigTiff ? 8u : 4u) ? valueAt : offset;
        if (start > bytes.size() || count > bytes.size() - start)
            return unusableColour("colour profile cut short", true);
        const auto data = bytes.subspan(std::size_t(start), std::size_t(count));
        return profileColour({data.begin(), data.end()});
    }
    return nullptr;
}

}  // namespace pexor

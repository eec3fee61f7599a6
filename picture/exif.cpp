/*
 * Finds the orientation that EXIF data states, returning 1 whenever it is missing or damaged.
 * jpegExifOrientation walks a JPEG's marker segments from just after SOI, skipping fill bytes and
 * markers without a length, until it meets an APP1 segment that begins with the Exif header. It
 * hands the rest of that segment to exifOrientation, which reads the byte order mark and 42, seeks
 * to the first directory, and scans its 12-byte entries for the orientation tag. Both reads go
 * through OrderedReader, so every value is read in the byte order the data states.
 */
#include "picture/exif.h"

#include <cstring>

#include "picture/reader.h"

namespace pexor {
namespace {

constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kShortType = 3;
constexpr std::size_t kEntryBytes = 12;
// A directory offset below this would point back into these header bytes, so it is refused.
constexpr std::size_t kHeaderBytes = 8;  // byte order, 42, directory offset

// Reads 16- and 32-bit values in the byte order the data states.
struct OrderedReader {
    ByteReader in;
    bool bigEndian;
    std::uint16_t u16() { return bigEndian ? in.be16() : in.le16(); }
    std::uint32_t u32() { return bigEndian ? in.be32() : in.le32(); }
};

constexpr std::uint8_t kMarkerStart = 0xFF;
constexpr std::uint8_t kApp1 = 0xE1;
constexpr std::uint8_t kStartOfScan = 0xDA;
constexpr std::uint8_t kEndOfImage = 0xD9;
constexpr char kExifHeader[] = {'E', 'x', 'i', 'f', 0, 0};

// Markers that carry no length field, so nothing follows them to skip.
bool standalone(std::uint8_t code) {
    return code == 0x01 || (code >= 0xD0 && code <= 0xD8);  // TEM, restarts, SOI
}

}  // namespace

int exifOrientation(std::span<const std::uint8_t> tiff) {
    ByteReader header(tiff);
    const std::uint8_t first = header.u8();
    const std::uint8_t second = header.u8();
    // Both bytes must be the same letter: "II" reads little-endian, "MM" big-endian.
    if (!header.ok() || first != second || (first != 'I' && first != 'M')) return 1;
    OrderedReader r{ByteReader(tiff, 2), first == 'M'};
    if (r.u16() != 42) return 1;
    const std::uint32_t directory = r.u32();
    if (!r.in.ok() || directory < kHeaderBytes || directory >= tiff.size()) return 1;
    r.in.seek(directory);
    const std::uint16_t entries = r.u16();
    // Every entry must fit in what follows before any is read; for example, 100 entries need 1200
    // bytes.
    if (!r.in.ok() || std::size_t(entries) * kEntryBytes > r.in.remaining()) return 1;
    for (std::uint16_t i = 0; i < entries; ++i) {
        const std::uint16_t tag = r.u16();
        const std::uint16_t type = r.u16();
        const std::uint32_t count = r.u32();
        if (tag != kOrientationTag) {
            // Other tags' 4-byte value fields are stepped over, so the next entry starts 12 bytes
            // after this one.
            r.in.skip(4);
            continue;
        }
        // One SHORT sits in the first two bytes of the value field.
        const std::uint16_t value = r.u16();
        if (!r.in.ok() || type != kShortType || count != 1 || value < 1 || value > 8) return 1;
        return value;
    }
    return 1;
}

int jpegExifOrientation(std::span<const std::uint8_t> jpeg) {
    ByteReader in(jpeg, 2);  // past SOI
    while (in.ok() && !in.atEnd()) {
        if (in.u8() != kMarkerStart) return 1;  // no marker where one is due
        std::uint8_t code = in.u8();
        while (in.ok() && code == kMarkerStart) code = in.u8();  // fill bytes
        // EXIF is looked for only before the first scan.
        if (!in.ok() || code == kStartOfScan || code == kEndOfImage) return 1;
        if (standalone(code)) continue;
        const std::uint16_t length = in.be16();
        // The length counts its own two bytes, so 2 means an empty body and anything less is
        // damaged.
        if (length < 2) return 1;
        const auto body = in.take(length - 2);
        if (!in.ok()) return 1;
        if (code == kApp1 && body.size() >= sizeof kExifHeader &&
            std::memcmp(body.data(), kExifHeader, sizeof kExifHeader) == 0) {
            // Only the first Exif segment is read: its answer is returned even when it is 1.
            return exifOrientation(body.subspan(sizeof kExifHeader));
        }
    }
    return 1;
}

}  // namespace pexor

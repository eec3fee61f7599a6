/*
 * Builds TIFF-structured EXIF blocks for tests: a byte order mark, 42, offset 8 to the single
 * directory, its entries and a zero next-directory offset, every number in the chosen byte order.
 */
#include "tests/picture/exif_files.h"

namespace pexor::test {

std::vector<std::uint8_t> exifBlock(bool bigEndian, const std::vector<ExifEntry>& entries) {
    std::vector<std::uint8_t> out;
    const auto put = [&](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            // Big-endian writes the high byte first, so 42 in two bytes is 00 2A; little-endian
            // gives 2A 00.
            const int shift = bigEndian ? 8 * (bytes - 1 - i) : 8 * i;
            out.push_back(std::uint8_t(value >> shift));
        }
    };
    out.push_back(bigEndian ? 'M' : 'I');
    out.push_back(bigEndian ? 'M' : 'I');
    put(42, 2);
    put(8, 4);
    put(std::uint32_t(entries.size()), 2);
    for (const ExifEntry& e : entries) {
        put(e.tag, 2);
        put(e.type, 2);
        put(e.count, 4);
        // A SHORT takes the first two bytes of the four-byte value field, then two zero bytes.
        if (e.type == 3) {
            put(e.value, 2);
            put(0, 2);
        } else {
            put(e.value, 4);
        }
    }
    put(0, 4);
    return out;
}

std::vector<std::uint8_t> exifOrientationBlock(int orientation, bool bigEndian) {
    return exifBlock(bigEndian, {{0x0112, 3, 1, std::uint32_t(orientation)}});
}

}  // namespace pexor::test

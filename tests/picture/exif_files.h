#pragma once

#include <cstdint>
#include <vector>

namespace pexor::test {

// One entry of an image directory: its value field holds `value`, a SHORT
// left-justified as the format stores one.
struct ExifEntry {
    std::uint16_t tag = 0;
    std::uint16_t type = 3;  // SHORT
    std::uint32_t count = 1;
    std::uint32_t value = 0;
};

// TIFF-structured EXIF data: the byte order mark, 42, the first directory's
// offset (8, right after the header), the directory's entries and a zero
// offset for the next directory.
std::vector<std::uint8_t> exifBlock(bool bigEndian, const std::vector<ExifEntry>& entries);

// An EXIF block that states only an orientation.
std::vector<std::uint8_t> exifOrientationBlock(int orientation, bool bigEndian = false);

}  // namespace pexor::test

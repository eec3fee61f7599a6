#pragma once

#include <cstdint>
#include <span>

namespace pexor {

// The orientation, 1 to 8, that EXIF data states in its first image
// directory (tag 0x0112, one SHORT). The data is TIFF-structured: a byte
// order mark ("II" or "MM"), 42, the offset of that directory. Only that
// directory is read, never a chain of them, so no offset can loop. Data that
// is damaged in any way (offsets or counts past its end, another type, a
// value outside 1 to 8) states none: 1.
int exifOrientation(std::span<const std::uint8_t> tiff);

// The orientation of a JPEG file's first EXIF segment (APP1 starting
// "Exif\0\0"), found by walking the markers before the first scan; 1 when
// there is none.
int jpegExifOrientation(std::span<const std::uint8_t> jpeg);

}  // namespace pexor

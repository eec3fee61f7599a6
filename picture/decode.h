#pragma once

#include <cstdint>
#include <span>

#include "picture/picture.h"

namespace pexor {

// The format of picture bytes, known by their content, never by a file name:
// the first row of the format table whose sniff matches. Bytes shorter than
// six are no picture.
PictureFormat sniffPicture(std::span<const std::uint8_t> bytes);

// The format's short name as faults and tests print it ("BMP", "none", ...).
const char* pictureFormatName(PictureFormat format);

// The one entry the program uses: sniff, then decode with that format's
// decoder. Never crashes; refuses what it can't show, with the fault's kind.
PictureResult decodePicture(std::span<const std::uint8_t> bytes, DecodeHint hint = {});

}  // namespace pexor

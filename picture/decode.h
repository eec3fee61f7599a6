#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "picture/byte_source.h"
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

// The same from a source read a part at a time, where the format's decoder
// can take it so (an uncompressed BMP shrunk as its rows come): `head` is the
// source's first bytes, at least kStreamedHeadBytes of them or all there are.
// nullopt where the picture is to be read whole and given to decodePicture.
inline constexpr std::size_t kStreamedHeadBytes = std::size_t(64) << 10;
std::optional<PictureResult> decodePictureStreamed(ByteSource& source,
                                                   std::span<const std::uint8_t> head,
                                                   DecodeHint hint = {});

}  // namespace pexor

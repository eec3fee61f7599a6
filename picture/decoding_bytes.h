#pragma once

#include <cstdint>
#include <span>

#include "picture/picture.h"

namespace pexor {

// The memory decoding these bytes with this hint takes besides the file's
// own bytes: the decoded picture at the size the decoder makes for the hint
// (rows shrunk as they come, libjpeg's scaling) and the decoder's working
// buffers, read from the header alone, as each decoder reckons it before it
// allocates. `bytes` may be only the start of the file. A picture whose
// header is beyond those bytes, or of a format not reckoned here, counts as
// the most one decode may hold (kMostDecodeBytes); bytes of no format, or a
// header no decoder accepts, count 0, since their decoding stops at the
// header.
std::uint64_t decodingBytes(std::span<const std::uint8_t> bytes, DecodeHint hint = {});

// The reckonings of the formats that have one, each the picture table's
// column of its row: the bytes are of that format.
std::uint64_t bmpDecodingBytes(std::span<const std::uint8_t> bytes, DecodeHint hint);
std::uint64_t jpegDecodingBytes(std::span<const std::uint8_t> bytes, DecodeHint hint);
std::uint64_t icoDecodingBytes(std::span<const std::uint8_t> bytes, DecodeHint hint);
std::uint64_t gifDecodingBytes(std::span<const std::uint8_t> bytes, DecodeHint hint);
std::uint64_t pcxDecodingBytes(std::span<const std::uint8_t> bytes, DecodeHint hint);
std::uint64_t pngDecodingBytes(std::span<const std::uint8_t> bytes, DecodeHint hint);
std::uint64_t tiffDecodingBytes(std::span<const std::uint8_t> bytes, DecodeHint hint);

}  // namespace pexor

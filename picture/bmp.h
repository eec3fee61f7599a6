#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "picture/byte_source.h"
#include "picture/picture.h"

namespace pexor {

// Bytes that start with "BM".
bool sniffBmp(std::span<const std::uint8_t> bytes);

// A BMP file: the 14-byte file header, then a device-independent bitmap with
// any of the Windows or OS/2 info headers. Shown opaque. Uncompressed rows
// cut short are refused; run-length data cut short leaves what it drew, and
// says so in the picture's damage.
PictureResult decodeBmp(std::span<const std::uint8_t> bytes, DecodeHint hint = {});

// The same picture from a source read a part at a time, `head` being its
// first bytes: uncompressed opaque rows that the hint shrinks are read a
// few at a time straight into the row reducer, so the file is never held
// whole. nullopt for any other file (run lengths, rows that may carry alpha,
// a picture drawn at its size, pixels that start past `head`), which the
// caller reads whole for decodeBmp.
std::optional<PictureResult> decodeBmpStreamed(ByteSource& source,
                                               std::span<const std::uint8_t> head,
                                               DecodeHint hint = {});

}  // namespace pexor

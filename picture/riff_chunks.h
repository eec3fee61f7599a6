#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace pexor {

// The data of the first chunk named `name` in a RIFF file's top level (a
// WebP's "EXIF", "ICCP"), or an empty span when there is none. The chunks
// are walked from byte 12 (after "RIFF", the size and the form type), each
// a name, a little-endian size and its data padded to an even length; a
// chunk whose size runs past the bytes ends the walk, and so does the RIFF
// size. Nothing outside `riff` is read.
std::span<const std::uint8_t> riffChunk(std::span<const std::uint8_t> riff,
                                        const std::array<char, 4>& name);

}  // namespace pexor

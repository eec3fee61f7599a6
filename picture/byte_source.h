#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace pexor {

// Picture bytes read a part at a time (a file), for a decoder that takes
// them as it goes instead of holding them whole.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // How many bytes there are: a file's size when it was opened.
    virtual std::uint64_t size() const = 0;
    // Up to `n` bytes from `offset` into `into`: fewer only where the bytes
    // end (a file cut short while it is read); nullopt when reading failed.
    // A decoder may read from several threads at once, each its own part.
    virtual std::optional<std::size_t> read(std::uint64_t offset, std::uint8_t* into,
                                            std::size_t n) = 0;
};

}  // namespace pexor

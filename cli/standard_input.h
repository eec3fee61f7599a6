#pragma once

#include <cstddef>
#include <iosfwd>

#include "base/files.h"

namespace pexor::cli {

// The bytes of a stream to its end (standard input: a pipe, a FIFO, a
// redirected file or a device), read in pieces and held to `maxBytes` as a
// file is: a stream that goes on past it (/dev/zero) is refused as TooLarge
// once one byte more has been read, and a stream that fails is a ReadError.
Result<ByteBuffer> readStream(std::istream& in, std::size_t maxBytes = kMaxWholeFileBytes);

}  // namespace pexor::cli

#pragma once

#include <cstdint>
#include <string>

#include "cli/options.h"

namespace pexor::cli {

// The memory making one picture's icon takes at its peak: its file's bytes,
// as read whole, and what decoding them takes (decodingBytes), known from
// the start of the file before any of it is read whole. The picture "-"
// (standard input) counts as the most a stream read and a decode may take;
// a file that can't be opened counts 0.
std::uint64_t pictureNeed(const std::string& picture, const Options& options);

}  // namespace pexor::cli

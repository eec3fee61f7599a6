#pragma once

#include <string>

#include "base/bytes.h"
#include "base/result.h"

namespace pexor::cli {

// Writes an icon file, replacing what is there whole or not at all; a
// WriteError says why not ("cannot write NAME: Permission denied"). A name that is a symbolic link
// to a file that doesn't exist is refused: writing through it would make a file wherever the link
// points, which the command line never named, and replacing it would lose the link.
Check writeIconFile(const std::string& path, const ByteBuffer& icon);

}  // namespace pexor::cli

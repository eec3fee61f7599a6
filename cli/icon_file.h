#pragma once

#include <string>

#include "base/bytes.h"

namespace pexor::cli {

// Writes an icon file, replacing what is there whole or not at all; empty
// when it was written, else why not ("cannot write NAME: Permission
// denied"). A name that is a symbolic link to a file that doesn't exist is
// refused: writing through it would make a file wherever the link points,
// which the command line never named, and replacing it would lose the link.
std::string writeIconFile(const std::string& path, const ByteBuffer& icon);

}  // namespace pexor::cli

#pragma once

#include "base/bytes.h"

namespace pexor {

// The main window's icon: the program's design at 32x32 as a 24-bit icon
// file of 3262 bytes, the window's own single-size format.
const ByteBuffer& windowIcon();

}  // namespace pexor

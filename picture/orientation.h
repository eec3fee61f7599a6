#pragma once

#include "picture/picture.h"

namespace pexor {

// The picture turned as its `orientation` says, so that it stands upright
// (orientation 1 afterwards): rotated and mirrored pixels, with the stated
// size and the span of a reduced picture turned alike. A picture already
// upright comes back as it is.
Picture uprightPicture(const Picture& picture);

}  // namespace pexor

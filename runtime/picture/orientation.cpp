/*
 * Copies a picture, setting its orientation to 1; pixels are unchanged.
 */
#include "runtime/picture/orientation.h"

namespace pexor {

Picture uprightPicture(const Picture& picture) {
    Picture upright = picture;
    upright.orientation = 1;
    return upright;
}

}  // namespace pexor

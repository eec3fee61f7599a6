#pragma once

#include <span>

#include "base/bytes.h"
#include "icon/colour_grid.h"
#include "icon/icon_model.h"

namespace pexor {

// One image of the icon being made, by its size: the pixels of its last
// extraction, the editor's colours of it, the size under edit and its
// one-image icon file, which the editor's previews show.
struct IconImage {
    int size = 0;
    PixelBlock pixels;
    ColourGrid grid;
    ByteBuffer editIcon;
    IconSize edit;
};

// The image of a size in a list, or null where the list has none.
const IconImage* findImage(std::span<const IconImage> images, int size);

}  // namespace pexor

/*
 * Looks up an icon image by size; the first match in the list wins.
 */
#include "icon/icon_image.h"

namespace pexor {

const IconImage* findImage(std::span<const IconImage> images, int size) {
    for (const IconImage& image : images)
        if (image.size == size) return &image;
    return nullptr;
}

}  // namespace pexor

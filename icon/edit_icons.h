#pragma once

#include <span>
#include <vector>

#include "icon/colour_grid.h"
#include "icon/icon_format.h"
#include "icon/icon_image.h"
#include "runtime/base/bytes.h"

namespace pexor {

// The editable one-image icon of a size: its template with the extracted
// pixels and an all-zero mask.
ByteBuffer editIconOf(int size, const PixelBlock& pixels);

// The editable icons of a format, one for each of its sizes in file order,
// from the pixels of that size's image. A size the format doesn't have is
// left out (its old icon stays where it is kept).
std::vector<ByteBuffer> prepareEditIcons(IconFormat format, std::span<const IconImage> images);

// The output icon after the editor's OK: the edited file itself in a
// one-image format; in a format of several images each edited image written
// into the existing file at its place, whose directory stays. No format:
// unchanged.
ByteBuffer commitIconEdits(IconFormat format, const ByteBuffer& outputIcon,
                           std::span<const IconImage> images);

// Whether the output icon is the file an extraction in this format makes,
// with complete pixel blocks for each of its sizes: the editor can only
// start from, and commit into, such an icon.
bool iconMatchesFormat(IconFormat format, const ByteBuffer& outputIcon,
                       std::span<const IconImage> images);

}  // namespace pexor

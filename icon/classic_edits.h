#pragma once

#include <span>
#include <vector>

#include "base/bytes.h"
#include "icon/colour_grid.h"
#include "icon/icon_image.h"
#include "icon/icon_model.h"
#include "icon/window_formats.h"

namespace pexor {

// The window's icon file of a model: its sizes written with the classic
// options. Empty for an empty model.
ByteBuffer classicIconFile(const IconModel& icon);

// The editable size of a size: the extracted pixels, opaque, its mask clear.
IconSize editSizeOf(int size, const PixelBlock& pixels);
// Its one-image icon file, as the editor's previews show it.
ByteBuffer editIconOf(int size, const PixelBlock& pixels);

// The editable sizes of a format, one for each of its sizes in file order,
// from the pixels of that size's image. A size the format doesn't have is
// left out (its old editable size stays where it is kept).
std::vector<IconSize> prepareEditIcons(IconFormat format, std::span<const IconImage> images);

// The icon after the editor's OK: the edited size of each of the format's
// sizes, in file order. No format: the icon unchanged.
IconModel commitIconEdits(IconFormat format, const IconModel& icon,
                          std::span<const IconImage> images);

// Whether the icon is the one an extraction in this format makes, with
// complete pixel blocks for each of its sizes: the editor can only start
// from, and commit into, such an icon.
bool iconMatchesFormat(IconFormat format, const IconModel& icon, std::span<const IconImage> images);

}  // namespace pexor

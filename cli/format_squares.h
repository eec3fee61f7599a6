#pragma once

#include <map>
#include <span>
#include <vector>

#include "cli/options.h"
#include "icon/icon_model.h"
#include "picture/picture.h"

namespace pexor::cli {

// The icon of each format a picture is written in (formatTargets), its sizes
// in the format's order, from one scaling pass: every side the picture is
// drawn at (a side, or its inner side inside --padding's margin or the macOS
// grid's box) is scaled once for all the formats that take it, then placed
// on each format's square. A format of the macOS grid (--macos-grid) has the
// picture, padded within the grid's box, placed on the grid. A side that
// `given` holds (--size-file's squares, the user's own art at that size) is
// put in as it is: neither padded nor placed on the grid. Empty when a
// square could not be made.
std::vector<IconModel> formatIcons(const Picture& upright, const Options& options,
                                   const std::map<int, IconSize>& given, int threads);

}  // namespace pexor::cli

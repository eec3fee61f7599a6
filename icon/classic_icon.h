#pragma once

#include "base/bytes.h"
#include "base/result.h"
#include "icon/window_formats.h"
#include "picture/picture.h"

namespace pexor {

// The main window's picture previews and icon surfaces, as they are made.
inline constexpr int kPreviewSide = 84;

// What the main window saves for a picture file's bytes in a format, without
// editing: the bytes become an 84 x 84 preview's background picture (decoded
// once, as the window decodes them), which extractFormat draws onto the
// format's sides of 16 x 16 and 32 x 32 icon surfaces in the button face
// with the halftone stretch; the sizes are written with the classic options.
// For both sizes the one picture serves both. A fault when the bytes are no
// picture the window shows, the format is None or the writer refuses.
Result<ByteBuffer> classicIcon(ByteBuffer pictureBytes, IconFormat format);

}  // namespace pexor

#pragma once

#include <cstdint>
#include <span>

#include "picture/picture.h"

namespace pexor {

// Bytes of an ISO base media file whose first box is "ftyp" naming the
// brand "avif" (a still picture) or "avis" (an image sequence), as its major
// brand or one of its compatible brands.
bool sniffAvif(std::span<const std::uint8_t> bytes);

// An AVIF file decoded by libavif (and the AV1 decoder it was built with):
// the primary picture, or a sequence's first frame, in straight alpha (kept
// whenever the file has an alpha plane, as for PNG, and said in
// hasTransparency). The AV1 decoder has no reduced decode, so a hint that
// lets the picture shrink has it decoded whole and then averaged over
// blocks, stating its full size and the span. Data cut short is refused:
// an AV1 frame is decoded whole or not at all. The rotation and mirror
// boxes (irot, imir) become the picture's orientation; the pixels stay as
// stored. libavif is opened by the first decode, not at start
// (avif_library.h); where it can't be, the picture is refused as
// Unsupported, naming what is missing.
PictureResult decodeAvif(std::span<const std::uint8_t> bytes, DecodeHint hint = {});

}  // namespace pexor

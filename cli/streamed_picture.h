#pragma once

#include <optional>

#include "base/files.h"
#include "picture/picture.h"

namespace pexor::cli {

// A picture decoded from its open file a part at a time, where its format's
// decoder can take it so (decodePictureStreamed: a large uncompressed BMP is
// shrunk as its rows are read, never held whole); nullopt for a picture to
// read whole. `format` is set to the format its first bytes show.
std::optional<PictureResult> decodeStreamedFile(const ReadableFile& file, DecodeHint hint,
                                                PictureFormat* format);

}  // namespace pexor::cli

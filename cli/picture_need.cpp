#include "cli/picture_need.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "base/files.h"
#include "base/fresh_buffer.h"
#include "cli/decoded_picture.h"
#include "cli/standard_input.h"
#include "icon/modern_icon.h"
#include "picture/canvas.h"
#include "picture/decoding_bytes.h"

namespace pexor::cli {
namespace {

// Enough of a file for its header: a JPEG's frame header after its EXIF and
// colour profile segments, a GIF's first image after its comments. A header
// further in counts as the most a decode takes.
constexpr std::size_t kHeaderBytes = std::size_t(256) << 10;

}  // namespace

std::uint64_t pictureNeed(const std::string& picture, const Options& options) {
    if (picture == kStandardStream) return std::uint64_t(kMaxWholeFileBytes) + kMostDecodeBytes;
    const ReadableFile file(picture);
    if (!file.ok()) return 0;  // refused before anything is held
    const std::size_t wanted = std::min(file.size(), kHeaderBytes);
    std::vector<std::uint8_t> header;
    header.reserve(wanted);
    prepareFreshBuffer(header.data(), wanted);  // its pages in one call, not a fault each
    header.resize(wanted);
    const std::optional<std::size_t> got = file.readAt(0, header.data(), wanted);
    if (!got || *got == 0) return 0;  // refused before anything is held
    header.resize(*got);
    // An old-style icon decodes the picture for its preview: counted whole.
    const DecodeHint hint =
        options.classic != IconFormat::None ? DecodeHint{} : modernDecodeHint(allSides(options));
    return std::uint64_t(file.size()) + decodingBytes(header, hint);
}

}  // namespace pexor::cli

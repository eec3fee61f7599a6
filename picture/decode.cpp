#include "picture/decode.h"

#include <new>

#include "picture/canvas.h"
#include "picture/formats.h"

namespace pexor {
namespace {

// No format we read fits in fewer bytes, and a file this short is no
// picture whatever it starts with.
constexpr std::size_t kShortestPicture = 6;

const PictureFormatRow* rowFor(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kShortestPicture) return nullptr;
    for (const auto& row : pictureFormats()) {
        if (row.sniff(bytes)) return &row;
    }
    return nullptr;
}

}  // namespace

PictureFormat sniffPicture(std::span<const std::uint8_t> bytes) {
    const PictureFormatRow* row = rowFor(bytes);
    return row != nullptr ? row->format : PictureFormat::None;
}

const char* pictureFormatName(PictureFormat format) {
    for (const auto& row : pictureFormats()) {
        if (row.format == format) return row.name;
    }
    return "none";
}

PictureResult decodePicture(std::span<const std::uint8_t> bytes, DecodeHint hint) {
    try {
        const PictureFormatRow* row = rowFor(bytes);
        if (row == nullptr) return Fault{PictureFault::NotAPicture, "not a picture format we read"};
        PictureResult result = row->decode(bytes, hint);
        // The fault is the row's format's: a cursor's says CUR, though the
        // icon decoder read it.
        if (!result.ok()) result.fault.format = row->format;
        // Damage is the row's format's too. The decoder has just made the
        // picture, as a Picture of its own, and nothing else holds it yet.
        if (result.ok() && result.picture->damage) {
            std::const_pointer_cast<Picture>(result.picture)->damage->format = row->format;
        }
        return result;
    } catch (const std::bad_alloc&) {
        // Sizes are capped well below what a desktop can hold, but memory
        // may still run out; that is a picture we can't show, not a crash.
        return Fault{PictureFault::OutOfMemory, "not enough memory for the picture"};
    }
}

}  // namespace pexor

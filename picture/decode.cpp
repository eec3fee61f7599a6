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

namespace {

// The decoder's result with its fault and damage named after the row's
// format: a cursor's says CUR, though the icon decoder read it.
PictureResult ofFormat(PictureResult result, PictureFormat format) {
    if (!result.ok()) result.fault().format = format;
    // The decoder has just made the picture, as a Picture of its own, and
    // nothing else holds it yet.
    if (result.ok() && result.value()->damage) {
        std::const_pointer_cast<Picture>(result.value())->damage->format = format;
    }
    return result;
}

// Sizes are capped well below what a desktop can hold, but memory may still
// run out; that is a picture we can't show, not a crash.
Fault outOfMemory() {
    return Fault{FaultKind::OutOfMemory, "not enough memory for the picture"};
}

// The picture with the colour description its row's finder reads in
// `bytes`, unless the decoder recorded one. Like ofFormat, this writes to
// the picture the decoder has just made.
PictureResult withColour(PictureResult result, const PictureFormatRow& row,
                         std::span<const std::uint8_t> bytes) {
    if (!result.ok() || row.findColour == nullptr || result.value()->colour) return result;
    std::const_pointer_cast<Picture>(result.value())->colour = row.findColour(bytes);
    return result;
}

}  // namespace

std::optional<PictureResult> decodePictureStreamed(ByteSource& source,
                                                   std::span<const std::uint8_t> head,
                                                   DecodeHint hint) {
    try {
        const PictureFormatRow* row = rowFor(head);
        if (row == nullptr || row->decodeStreamed == nullptr) return std::nullopt;
        // A description that lies past the first bytes is read from the whole file.
        std::shared_ptr<const ColourDescription> colour;
        if (row->findColour != nullptr) colour = row->findColour(head);
        if (colour && colour->cutShort) return std::nullopt;
        std::optional<PictureResult> result = row->decodeStreamed(source, head, hint);
        if (!result) return std::nullopt;
        if (result->ok() && !result->value()->colour)
            std::const_pointer_cast<Picture>(result->value())->colour = std::move(colour);
        return ofFormat(std::move(*result), row->format);
    } catch (const std::bad_alloc&) {
        return outOfMemory();
    }
}

PictureResult decodePicture(std::span<const std::uint8_t> bytes, DecodeHint hint) {
    try {
        const PictureFormatRow* row = rowFor(bytes);
        if (row == nullptr) return Fault{FaultKind::NotAPicture, "not a picture format we read"};
        return ofFormat(withColour(row->decode(bytes, hint), *row, bytes), row->format);
    } catch (const std::bad_alloc&) {
        return outOfMemory();
    }
}

}  // namespace pexor

#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "picture/byte_source.h"
#include "picture/colour_description.h"
#include "picture/picture.h"

namespace pexor {

// One row per picture format: what it is called, how its bytes are known,
// and its decoder. Adding a format is adding a row (and its decoder file).
struct PictureFormatRow {
    PictureFormat format;
    const char* name;  // as faults and tests print it: "BMP", "PNG", ...
    // The file name extensions its files go by, lower case, separated by
    // blanks, the usual one first ("jpg jpeg jpe"). Only the open dialog's
    // filter reads them: a file is always known by its content.
    const char* extensions;
    // Whether the bytes are of this format, from their content alone (the
    // whole file is passed; most look at the first few bytes).
    bool (*sniff)(std::span<const std::uint8_t> bytes);
    PictureResult (*decode)(std::span<const std::uint8_t> bytes, DecodeHint hint);
    // Where the format can be decoded from a source read a part at a time,
    // never held whole: given the source and its first bytes, the picture,
    // or nullopt for a file of a kind that is read whole after all. Null for
    // the formats that are always read whole.
    std::optional<PictureResult> (*decodeStreamed)(ByteSource& source,
                                                   std::span<const std::uint8_t> head,
                                                   DecodeHint hint) = nullptr;
    // The memory its decoding takes besides the file's bytes, reckoned from
    // the header as the decoder will (decodingBytes); null for a format not
    // reckoned, which counts as the most a decode may hold.
    std::uint64_t (*decodingBytes)(std::span<const std::uint8_t> bytes, DecodeHint hint) = nullptr;
    // What the picture's colours are in, as the file's container states it
    // (colour_description.h); null for a format whose files state none.
    std::shared_ptr<const ColourDescription> (*findColour)(std::span<const std::uint8_t> bytes) =
        nullptr;
};

// The table, walked in order: the first row whose sniff matches decodes.
std::span<const PictureFormatRow> pictureFormats();

// The patterns of every extension in the table, in its order, as a file
// dialog's filter lists them: "*.bmp;*.dib;*.jpg;...".
std::string pictureFilePatterns();

}  // namespace pexor

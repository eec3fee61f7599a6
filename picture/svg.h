#pragma once

#include <cstdint>
#include <span>

#include "picture/picture.h"

namespace pexor {

// Bytes that are an SVG document: after an optional byte order mark, white
// space, XML declarations, processing instructions, comments and a
// document type declaration, the first element is <svg>. Compressed SVG
// (.svgz) is not read.
bool sniffSvg(std::span<const std::uint8_t> bytes);

// An SVG drawing, drawn by librsvg onto a cairo surface. The picture is the
// drawing at the size its width and height state in pixels (its viewBox's
// size when they are relative or missing); where that is larger than the
// hint's bound, at the largest size inside the bound with the aspect kept,
// stating its full size and the span. The picture's drawing holds the
// file's bytes and draws it afresh at any size, so each size of an icon is
// drawn sharp. The document is loaded without a base file: it can read no
// other file and nothing from the network, only data: URLs inside it.
// librsvg's own limits (elements loaded, references followed, XML nesting
// and entities) refuse hostile documents; a stated size beyond the picture
// cap is refused before anything is drawn. Colours come out in straight
// alpha, exactly un-premultiplied. librsvg and libxml2 are opened by the first
// decode, not at start (svg_library.h); where they can't be, the picture
// is refused as Unsupported, naming what is missing.
PictureResult decodeSvg(std::span<const std::uint8_t> bytes, DecodeHint hint = {});

}  // namespace pexor

#pragma once

// The skin data format the engine reads.
//
//   offset  size  content
//   0       4     ".SHE"
//   4       4     format version, little-endian: 1
//   8       4     length n of the description, little-endian
//   12      n     the description, UTF-8 text
//   12 + n  ...   padding, ignored
//
// The description is a list of lines. Before a line "[stylesheet]" each line
// is "key=value"; "#" starts a comment line. Keys:
//   name=<text>            the skin's name
//   style=<name>           a Qt widget style, as QStyleFactory names it
//   palette.<Role>=#rrggbb a colour of the active and inactive groups
//   disabled.<Role>=#rrggbb a colour of the disabled group
// where <Role> is a QPalette::ColorRole name (Window, WindowText, Button, ...).
// Everything after "[stylesheet]" is the application's style sheet.

#include <cstddef>
#include <cstdint>

namespace pexor::skinformat {

inline constexpr char kMagic[4] = {'.', 'S', 'H', 'E'};
inline constexpr std::uint32_t kVersion = 1;
inline constexpr std::size_t kHeaderSize = 12;
inline constexpr const char* kStyleSheetMarker = "[stylesheet]";

// What SkinH_AttachRes returns, carried as the 32-bit integer of its C entry.
enum class AttachResult : std::int32_t {
    Applied = 0,
    NoData = 1,         // no data, or a length of 0 or less
    NotASkin = 2,       // no skin header, another version, or a description past the end
    NoApplication = 3,  // called with no QApplication running
};

}  // namespace pexor::skinformat

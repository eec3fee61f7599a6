#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "icon/ico_writer.h"
#include "icon/icon_model.h"
#include "picture/picture.h"

namespace pexor {

// Whether the bytes of an icon file, read back through the program's own ICO
// reader, show the model written with these options: as many images as the
// model has sizes, one of each side, and every pixel as the entry shows it
// (a 24-bit entry its colour, made transparent where the mask is set; a
// 32-bit or PNG entry the pixel itself). Nothing when they do; otherwise the
// fault says what the reader made of the file, or which size and pixel
// differ.
std::optional<Fault> checkIconFile(std::span<const std::uint8_t> file, const IconModel& icon,
                                   const IcoOptions& options);

}  // namespace pexor

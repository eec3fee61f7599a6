#pragma once

#include <memory>
#include <optional>
#include <string>

#include "cli/options.h"
#include "icon/picture_icon.h"  // orientedPicture, shared with the window
#include "picture/picture.h"

namespace pexor::cli {

// What pexor-ico does with a decoded picture before it scales it.

// A fault as pexor-ico prints it: its kind, format and message
// ("Truncated: PNG image data cut short").
std::string printedFault(const Fault& fault);

// What becomes of a picture the decoder made from damaged data (rows cut
// short or corrupt, filled in; `damage` is the picture's damage): without --allow-truncated it is
// refused and `refusal` says what is missing; with it the icon is made and `warning` says the same.
// Both are empty for a whole picture.
struct DamageVerdict {
    std::string refusal;
    std::string warning;
};
DamageVerdict judgeDamage(const std::optional<Fault>& damage, bool allowTruncated);

// How the options make a picture ready (iconPictureOf): damage allowed with
// --allow-truncated, kept as stored with --keep-orientation, colours kept
// with --keep-colours.
PictureUse pictureUse(const Options& options);

// The warning of a ready picture whose colour description couldn't be used
// ("colour profile unreadable; colours kept as stored"); empty when there is
// none to give, and with --keep-colours, which asks for the numbers as
// stored anyway.
std::string colourWarning(const Picture& ready, bool keepColours);

}  // namespace pexor::cli

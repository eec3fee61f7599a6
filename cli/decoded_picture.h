#pragma once

#include <memory>
#include <string>

#include "picture/picture.h"

namespace pexor::cli {

// What pexor-ico does with a decoded picture before it scales it.

// A fault as pexor-ico prints it: its kind, format and message
// ("Truncated: PNG image data cut short").
std::string printedFault(const Fault& fault);

// What becomes of a picture the decoder made from damaged data (rows cut
// short or corrupt, filled in): without --allow-truncated it is refused and
// `refusal` says what is missing; with it the icon is made and `warning`
// says the same. Both are empty for a whole picture.
struct DamageVerdict {
    std::string refusal;
    std::string warning;
};
DamageVerdict judgeDamage(const Picture& picture, bool allowTruncated);

// The picture turned upright as its orientation says, unless `keep`; the
// same picture, not a copy, when it stands upright already or is kept.
std::shared_ptr<const Picture> orientedPicture(std::shared_ptr<const Picture> picture, bool keep);

}  // namespace pexor::cli

/*
 * Turns a decoded picture's fault or unusable colour description into the text pexor-ico reports,
 * and gathers the options that say how a picture may be used.
 */
#include "cli/decoded_picture.h"

#include <sstream>
#include <utility>

#include "picture/colour_description.h"

namespace pexor::cli {

std::string printedFault(const Fault& fault) {
    std::ostringstream text;
    text << fault;
    return text.str();
}

// No damage gives an empty verdict; otherwise the printed fault goes in the first field with a
// hint, or, under --allow-truncated, in the second.
DamageVerdict judgeDamage(const std::optional<Fault>& damage, bool allowTruncated) {
    if (!damage) return {};
    const std::string fault = printedFault(*damage);
    if (!allowTruncated) return {fault + "; use --allow-truncated to make the icon anyway", {}};
    return {{}, fault + "; the icon shows what could be read"};
}

PictureUse pictureUse(const Options& options) {
    return {.allowDamage = options.allowTruncated,
            .keepOrientation = options.keepOrientation,
            .keepColours = options.keepColours};
}

// Empty when colours are kept, the picture has no colour description, or nothing in it was
// unusable.
std::string colourWarning(const Picture& ready, bool keepColours) {
    if (keepColours || !ready.colour || ready.colour->unusable.empty()) return {};
    return ready.colour->unusable + "; colours kept as stored";
}

}  // namespace pexor::cli

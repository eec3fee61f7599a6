#include "cli/decoded_picture.h"

#include <sstream>
#include <utility>

namespace pexor::cli {

std::string printedFault(const Fault& fault) {
    std::ostringstream text;
    text << fault;
    return text.str();
}

DamageVerdict judgeDamage(const std::optional<Fault>& damage, bool allowTruncated) {
    if (!damage) return {};
    const std::string fault = printedFault(*damage);
    if (!allowTruncated) return {fault + "; use --allow-truncated to make the icon anyway", {}};
    return {{}, fault + "; the icon shows what could be read"};
}

}  // namespace pexor::cli

/*
 * Empty module image for builds that carry no browser program.
 */
#include "welcome/browser/browser_module.h"

namespace pexor::browser {

std::span<const std::uint8_t> browserModuleImage() {
    return {};
}

}  // namespace pexor::browser

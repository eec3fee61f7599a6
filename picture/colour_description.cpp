/*
 * Builds the shared colour descriptions that are attached to pictures: an embedded profile, a
 * reason a profile can't be used, or a coded primaries and transfer pair.
 */
#include "picture/colour_description.h"

#include <utility>

namespace pexor {

std::shared_ptr<const ColourDescription> profileColour(std::vector<std::uint8_t> profile) {
    // An empty profile becomes a description with a reason, not nullptr.
    if (profile.empty()) return unusableColour("colour profile empty");
    if (profile.size() > kLargestColourProfile) return tooLargeColour();
    auto colour = std::make_shared<ColourDescription>();
    colour->profile = std::move(profile);
    return colour;
}

std::shared_ptr<const ColourDescription> tooLargeColour() {
    // Shifting by 20 gives whole megabytes, rounded down.
    return unusableColour("colour profile larger than " +
                          std::to_string(kLargestColourProfile >> 20) + " MB");
}

std::shared_ptr<const ColourDescription> unusableColour(std::string why, bool cutShort) {
    auto colour = std::make_shared<ColourDescription>();
    colour->unusable = std::move(why);
    colour->cutShort = cutShort;
    return colour;
}

std::shared_ptr<const ColourDescription> codedColour(CodedColour coded) {
    // Either field 2, or primaries 1 with transfer 13, yields nullptr and no description. Every
    // other pair is kept exactly as coded.
    if (coded.primaries == 2 || coded.transfer == 2) return nullptr;
    if (coded.primaries == 1 && coded.transfer == 13) return nullptr;
    auto colour = std::make_shared<ColourDescription>();
    colour->coded = coded;
    return colour;
}

}  // namespace pexor

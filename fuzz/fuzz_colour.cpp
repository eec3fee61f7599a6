// Colour descriptions from hostile bytes: every format's finder on the
// input, and the input taken as an ICC profile of RGB, grey and CMYK pixels,
// each description then used to turn a small picture into sRGB. Whatever
// the bytes, the picture keeps its size and alpha.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "fuzz/check.h"
#include "picture/colour_description.h"
#include "picture/formats.h"
#include "picture/srgb_picture.h"

namespace {

void convert(std::shared_ptr<const pexor::ColourDescription> colour) {
    if (!colour) return;
    auto picture = std::make_shared<pexor::Picture>();
    picture->width = 7;
    picture->height = 5;
    for (std::uint32_t i = 0; i < 35; ++i) picture->pixels.push_back(i * 0x07050301u);
    picture->colour = std::move(colour);
    const std::shared_ptr<const pexor::Picture> made = pexor::srgbPicture(picture, false);
    pexor::fuzz::checkPicture(*made);
    for (std::size_t i = 0; i < made->pixels.size(); ++i) {
        if (!picture->colour->cmyk)
            pexor::fuzz::require(made->pixels[i] >> 24 == picture->pixels[i] >> 24);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    for (const pexor::PictureFormatRow& row : pexor::pictureFormats()) {
        if (row.findColour != nullptr) convert(row.findColour(bytes));
    }
    const std::shared_ptr<const pexor::ColourDescription> profile =
        pexor::profileColour({bytes.begin(), bytes.end()});
    convert(profile);
    if (profile->unusable.empty()) {
        for (bool inverted : {false, true}) {
            auto inks = std::make_shared<pexor::ColourDescription>(*profile);
            inks->cmyk = true;
            inks->inverted = inverted;
            convert(std::move(inks));
        }
    }
    if (size >= 2) convert(pexor::codedColour({data[0], data[1]}));
    return 0;
}

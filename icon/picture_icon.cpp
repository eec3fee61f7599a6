/*
 * Makes a decoded picture ready for an icon and scales it into icon sizes. iconPictureOf decodes
 * with a hint for the largest side, refuses damage, converts colours to sRGB and then turns the
 * picture upright. iconModelOf then squares and scales the result. handMadeSize runs the same path
 * for a single side and checks the one size it gets back.
 */
#include "icon/picture_icon.h"

#include <utility>

#include "icon/modern_icon.h"
#include "picture/decode.h"
#include "picture/orientation.h"
#include "picture/srgb_picture.h"
#include "scale/square_scale.h"

namespace pexor {

std::shared_ptr<const Picture> orientedPicture(std::shared_ptr<const Picture> picture, bool keep) {
    // Orientation 1 means already upright, so the same shared picture is handed back with no copy
    // made.
    if (keep || picture->orientation == 1) return picture;
    return std::make_shared<const Picture>(uprightPicture(*picture));
}

PictureResult iconPictureOf(std::shared_ptr<const Picture> decoded, PictureUse use) {
    // The fault returned is the picture's own damage value, and the decode is not retried.
    if (decoded->damage && !use.allowDamage) return *decoded->damage;
    // Converted before anything else: scaling mixes colours, which must
    // be the ones shown.
    return orientedPicture(srgbPicture(std::move(decoded), use.keepColours), use.keepOrientation);
}

DecodeHint iconDecodeHint(std::span<const int> sides, PictureUse use) {
    DecodeHint hint = modernDecodeHint(sides);
    // When colours are kept, no profile conversion follows, so a CMYK picture need not be kept for
    // its profile.
    hint.keepCmykForProfile = !use.keepColours;
    return hint;
}

PictureResult iconPictureOf(std::span<const std::uint8_t> bytes, std::span<const int> sides,
                            PictureUse use) {
    return iconPictureOf(PEXOR_TRY(decodePicture(bytes, iconDecodeHint(sides, use))), use);
}

IconModel iconModelOf(const Picture& picture, std::span<const int> sides,
                      const ScaleOptions& scale) {
    std::vector<std::vector<std::uint32_t>> squares = squareImages(picture, sides, scale);
    IconModel model;
    // squareImages returns no images when it rejects the picture or any side, and the model is
    // then left with no sizes.
    if (squares.size() != sides.size()) return model;
    model.sizes.reserve(sides.size());
    for (std::size_t i = 0; i < sides.size(); ++i)
        model.sizes.push_back(IconSize::fromPixels(sides[i], std::move(squares[i])));
    return model;
}

Result<IconSize> handMadeSize(std::span<const std::uint8_t> bytes, int side,
                              const ScaleOptions& scale) {
    const int sides[] = {side};
    const std::shared_ptr<const Picture> picture = PEXOR_TRY(iconPictureOf(bytes, sides));
    IconModel model = iconModelOf(*picture, sides, scale);
    // valid() also catches a size that fromPixels left empty because its pixel count wasn't side x
    // side.
    if (model.sizes.size() != 1 || !model.sizes[0].valid())
        return Fault{FaultKind::Unsupported, "its square could not be made"};
    return std::move(model.sizes[0]);
}

}  // namespace pexor

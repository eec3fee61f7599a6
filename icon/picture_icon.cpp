#include "icon/picture_icon.h"

#include <utility>

#include "icon/modern_icon.h"
#include "picture/decode.h"
#include "picture/orientation.h"
#include "scale/square_scale.h"

namespace pexor {

std::shared_ptr<const Picture> orientedPicture(std::shared_ptr<const Picture> picture, bool keep) {
    if (keep || picture->orientation == 1) return picture;
    return std::make_shared<const Picture>(uprightPicture(*picture));
}

IconPicture iconPictureOf(std::shared_ptr<const Picture> decoded, PictureUse use) {
    std::optional<Fault> damage = decoded->damage;
    if (damage && !use.allowDamage) return {nullptr, damage, std::move(damage)};
    return {orientedPicture(std::move(decoded), use.keepOrientation), std::nullopt,
            std::move(damage)};
}

IconPicture iconPictureOf(std::span<const std::uint8_t> bytes, std::span<const int> sides,
                          PictureUse use) {
    PictureResult decoded = decodePicture(bytes, modernDecodeHint(sides));
    if (!decoded.ok()) return {nullptr, std::move(decoded.fault), std::nullopt};
    return iconPictureOf(std::move(decoded.picture), use);
}

IconModel iconModelOf(const Picture& picture, std::span<const int> sides,
                      const ScaleOptions& scale) {
    std::vector<std::vector<std::uint32_t>> squares = squareImages(picture, sides, scale);
    IconModel model;
    if (squares.size() != sides.size()) return model;
    model.sizes.reserve(sides.size());
    for (std::size_t i = 0; i < sides.size(); ++i)
        model.sizes.push_back(IconSize::fromPixels(sides[i], std::move(squares[i])));
    return model;
}

HandMadeSize handMadeSize(std::span<const std::uint8_t> bytes, int side, const ScaleOptions& scale,
                          PictureUse use) {
    const int sides[] = {side};
    IconPicture picture = iconPictureOf(bytes, sides, use);
    if (!picture.ok()) return {{}, std::move(picture.fault), std::move(picture.damage), false};
    IconModel model = iconModelOf(*picture.picture, sides, scale);
    if (model.sizes.size() != 1 || !model.sizes[0].valid())
        return {{},
                Fault{FaultKind::Unsupported, "its square could not be made"},
                std::move(picture.damage),
                true};
    return {std::move(model.sizes[0]), std::nullopt, std::move(picture.damage), true};
}

}  // namespace pexor

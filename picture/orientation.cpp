#include "picture/orientation.h"

#include <cstddef>
#include <utility>

namespace pexor {
namespace {

// Where the pixel at (x, y) of the stored picture lands in the upright one,
// for a stored picture of width x height; orientations 5 to 8 swap the sides.
struct Turn {
    int orientation;
    int width;
    int height;

    std::pair<int, int> operator()(int x, int y) const {
        const int right = width - 1 - x;
        const int bottom = height - 1 - y;
        switch (orientation) {
            case 2:  // mirrored left to right
                return {right, y};
            case 3:  // turned half round
                return {right, bottom};
            case 4:  // mirrored top to bottom
                return {x, bottom};
            case 5:  // mirrored across the top-left to bottom-right diagonal
                return {y, x};
            case 6:  // turned a quarter clockwise
                return {bottom, x};
            case 7:  // mirrored across the other diagonal
                return {bottom, right};
            case 8:  // turned a quarter counter-clockwise
                return {y, right};
            default:
                return {x, y};
        }
    }
};

}  // namespace

Picture uprightPicture(const Picture& picture) {
    const int orientation = picture.orientation;
    if (orientation < 2 || orientation > 8) {
        Picture upright = picture;
        upright.orientation = 1;
        return upright;
    }
    const bool swaps = orientation >= 5;
    Picture upright;
    upright.width = swaps ? picture.height : picture.width;
    upright.height = swaps ? picture.width : picture.height;
    upright.fullWidth = swaps ? picture.fullHeight : picture.fullWidth;
    upright.fullHeight = swaps ? picture.fullWidth : picture.fullHeight;
    upright.spanNumerator = picture.spanNumerator;
    upright.spanDenominator = picture.spanDenominator;
    upright.hasTransparency = picture.hasTransparency;
    upright.damage = picture.damage;
    upright.orientation = 1;
    upright.pixels.resize(picture.pixels.size());
    const Turn turn{orientation, picture.width, picture.height};
    const std::size_t uprightWidth = std::size_t(upright.width);
    for (int y = 0; y < picture.height; ++y) {
        const std::uint32_t* row =
            picture.pixels.data() + std::size_t(y) * std::size_t(picture.width);
        for (int x = 0; x < picture.width; ++x) {
            const auto [ux, uy] = turn(x, y);
            upright.pixels[std::size_t(uy) * uprightWidth + std::size_t(ux)] = row[x];
        }
    }
    return upright;
}

}  // namespace pexor

#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "picture/picture.h"

namespace pexor {

// Shrinks a picture by `factor` as RowReducer does, for pictures with alpha
// and for pixels that arrive in any order (the passes of an interlaced
// PNG): each factor x factor block becomes the mean of its alpha, and its
// colour the mean weighted by alpha, so that drawing the block over a
// surface gives, to within a unit of rounding, what drawing its pixels
// would. For opaque pixels the result is exactly RowReducer's. A block no
// pixel reached keeps `empty`.
//
// It holds sums for every block of the result at once (20 bytes a block):
// at a factor of 2 or more that is at most 5 bytes per source pixel, and at
// the factors a picture drawn as an icon or preview gets, a few kilobytes.
class AlphaReducer {
public:
    AlphaReducer(int width, int height, int factor, std::uint32_t empty);

    // Adds `count` pixels 0xAARRGGBB (straight alpha) of the row `y` from
    // the top, which lie at columns first, first + step, first + 2 * step...
    void addRow(int y, const std::uint32_t* pixels, int first, int step, int count);
    // The reduced picture, stating the full size it stands for.
    std::shared_ptr<Picture> finish();

private:
    struct Sums {
        std::uint32_t alpha = 0;
        std::uint32_t red = 0;  // each colour times its alpha
        std::uint32_t green = 0;
        std::uint32_t blue = 0;
        std::uint32_t count = 0;
    };

    int width_;
    int height_;
    int factor_;
    int outWidth_;
    int outHeight_;
    std::uint32_t empty_;
    std::vector<Sums> sums_;
};

}  // namespace pexor

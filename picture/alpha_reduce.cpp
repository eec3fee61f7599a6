#include "picture/alpha_reduce.h"

#include <algorithm>

#include "picture/canvas.h"

namespace pexor {

// reductionFactor gives at most 256, so a block holds at most 65536 pixels
// and its sums of alpha times colour at most 65536 * 255 * 255 < 2^32.

AlphaReducer::AlphaReducer(int width, int height, int factor, std::uint32_t empty)
    : width_(width),
      height_(height),
      factor_(factor),
      outWidth_((width + factor - 1) / factor),
      outHeight_((height + factor - 1) / factor),
      empty_(empty),
      sums_(std::size_t(outWidth_) * std::size_t(outHeight_)) {}

void AlphaReducer::addRow(int y, const std::uint32_t* pixels, int first, int step, int count) {
    if (y < 0 || y >= height_ || first < 0 || step < 1) return;
    count = std::min(count, (width_ - first + step - 1) / step);
    Sums* row = sums_.data() + std::size_t(y / factor_) * std::size_t(outWidth_);
    // The block of column x, followed without dividing for every pixel.
    int block = first / factor_;
    int blockEnd = (block + 1) * factor_;
    for (int i = 0, x = first; i < count; ++i, x += step) {
        while (x >= blockEnd) ++block, blockEnd += factor_;
        const std::uint32_t p = pixels[i];
        const std::uint32_t a = p >> 24;
        Sums& s = row[block];
        s.alpha += a;
        s.red += a * ((p >> 16) & 0xFF);
        s.green += a * ((p >> 8) & 0xFF);
        s.blue += a * (p & 0xFF);
        ++s.count;
    }
}

std::shared_ptr<Picture> AlphaReducer::finish() {
    auto picture = makePicture(outWidth_, outHeight_, empty_);
    picture->fullWidth = width_;
    picture->fullHeight = height_;
    picture->spanNumerator = factor_;
    for (std::size_t i = 0; i < sums_.size(); ++i) {
        const Sums& s = sums_[i];
        if (s.count == 0) continue;
        const std::uint32_t alpha = (s.alpha + s.count / 2) / s.count;
        std::uint32_t colour = 0;
        if (s.alpha > 0) {
            // 64 bits: a sum near 2^32 plus half the alpha sum may pass it.
            const auto mean = [&s](std::uint32_t sum) {
                return std::uint32_t((std::uint64_t(sum) + s.alpha / 2) / s.alpha);
            };
            colour = mean(s.red) << 16 | mean(s.green) << 8 | mean(s.blue);
        }
        picture->pixels[i] = alpha << 24 | colour;
    }
    sums_ = {};
    return picture;
}

}  // namespace pexor

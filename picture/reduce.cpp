#include "picture/reduce.h"

#include <algorithm>
#include <bit>
#include <utility>

#include "picture/canvas.h"

namespace pexor {

namespace {
// Where blue, green and red sit among a pixel's bytes.
struct Lanes {
    std::size_t blue, green, red;
};
// A 0xAARRGGBB pixel in memory.
constexpr Lanes kPixelLanes =
    std::endian::native == std::endian::little ? Lanes{0, 1, 2} : Lanes{3, 2, 1};
constexpr Lanes kBgrLanes{0, 1, 2};

// sums[i] += bytes[i] for every i below n, or sums[i] = bytes[i] for the
// first row of a band, which spares clearing the sums between bands. The
// loop goes in blocks of a fixed length, which the compiler turns into whole
// vector adds at any optimisation level (its cheapest cost model vectorises
// only loops whose trip count it knows); the few bytes past the last block go
// one by one. Where the processor has AVX2, a second copy uses it.
#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target_clones("avx2", "default")))
#endif
void addBytes(std::uint16_t* __restrict sums, const std::uint8_t* __restrict bytes, std::size_t n,
              bool first) {
    constexpr std::size_t kBlock = 64;
    const std::uint16_t keep = first ? 0 : 0xFFFF;
    std::size_t i = 0;
    for (; i + kBlock <= n; i += kBlock) {
        for (std::size_t k = 0; k < kBlock; ++k) {
            sums[i + k] = std::uint16_t((sums[i + k] & keep) + bytes[i + k]);
        }
    }
    for (; i < n; ++i) sums[i] = std::uint16_t((sums[i] & keep) + bytes[i]);
}

// blockSums[i] = sums[i] + sums[i + step] + ... + sums[i + (factor - 1) *
// step] for every i below n: with `step` the bytes of a pixel, each block of
// `factor` pixels' sums by channel, found where the block's first pixel's
// are, made by `factor` passes of vector adds over contiguous sums (as in
// addBytes) instead of gathering each block's columns one by one. Exact
// while factor * factor * 255 fits 16 bits (kLargestSlidFactor).
constexpr int kLargestSlidFactor = 16;
static_assert(kLargestSlidFactor * kLargestSlidFactor * 255 <= 0xFFFF);
#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target_clones("avx2", "default")))
#endif
void slideSums(const std::uint16_t* __restrict sums, std::uint16_t* __restrict blockSums,
               std::size_t n, std::size_t step, int factor) {
    constexpr std::size_t kBlock = 64;
    for (int k = 0; k < factor; ++k) {
        const std::uint16_t* from = sums + std::size_t(k) * step;
        const std::uint16_t keep = k == 0 ? 0 : 0xFFFF;
        std::size_t i = 0;
        for (; i + kBlock <= n; i += kBlock) {
            for (std::size_t j = 0; j < kBlock; ++j) {
                blockSums[i + j] = std::uint16_t((blockSums[i + j] & keep) + from[i + j]);
            }
        }
        for (; i < n; ++i) blockSums[i] = std::uint16_t((blockSums[i] & keep) + from[i]);
    }
}

// Adds the column sums of the pixels x0 .. x1 - 1 to red, green and blue.
template <std::size_t kBytesPerPixel>
void addColumns(const std::uint16_t* sums, int x0, int x1, Lanes lanes, std::uint32_t& red,
                std::uint32_t& green, std::uint32_t& blue) {
    const std::uint16_t* s = sums + std::size_t(x0) * kBytesPerPixel;
    for (int x = x0; x < x1; ++x, s += kBytesPerPixel) {
        red += s[lanes.red];
        green += s[lanes.green];
        blue += s[lanes.blue];
    }
}
}  // namespace

int reductionFactor(std::int64_t width, std::int64_t height, DecodeHint hint) {
    if (hint.maxWidth <= 0 || hint.maxHeight <= 0) return 1;
    const std::int64_t byWidth = width / (std::int64_t(hint.maxWidth) * kSourcePixelsPerTarget);
    const std::int64_t byHeight = height / (std::int64_t(hint.maxHeight) * kSourcePixelsPerTarget);
    const std::int64_t factor =
        hint.keepAspect ? std::max(byWidth, byHeight) : std::min(byWidth, byHeight);
    return int(std::clamp<std::int64_t>(factor, 1, kLargestReductionFactor));
}

RowReducer::RowReducer(int width, int height, int factor)
    : width_(width),
      factor_(factor),
      picture_(
          makePicture((width + factor - 1) / factor, (height + factor - 1) / factor, 0xFF000000u)),
      scratch_(std::size_t(width)),
      pixelSums_(std::size_t(width) * 4),
      bgrSums_(std::size_t(width) * 3),
      blockSums_(std::size_t(width) * 4) {
    picture_->fullWidth = width;
    picture_->fullHeight = height;
    picture_->spanNumerator = factor;
}

RowReducer::RowReducer(int width, int factor, std::shared_ptr<Picture> picture)
    : width_(width),
      factor_(factor),
      picture_(std::move(picture)),
      scratch_(std::size_t(width)),
      pixelSums_(std::size_t(width) * 4),
      bgrSums_(std::size_t(width) * 3),
      blockSums_(std::size_t(width) * 4) {}

RowReducer RowReducer::sharing() const {
    return RowReducer(width_, factor_, picture_);
}

void RowReducer::enterBand(int y) {
    const int band = y / factor_;
    if (band != band_) {
        flushBand();
        band_ = band;
    }
}

std::uint32_t* RowReducer::row(int y) {
    enterBand(y);
    return scratch_.data();
}

void RowReducer::rowDone() {
    addBytes(pixelSums_.data(), reinterpret_cast<const std::uint8_t*>(scratch_.data()),
             pixelSums_.size(), !pixelSumsUsed_);
    pixelSumsUsed_ = true;
    ++bandRows_;
}

void RowReducer::addBgrRow(int y, const std::uint8_t* bgr) {
    enterBand(y);
    addBytes(bgrSums_.data(), bgr, bgrSums_.size(), !bgrSumsUsed_);
    bgrSumsUsed_ = true;
    ++bandRows_;
}

namespace {

// Division by a count that stays the same across a band, as one multiply
// and shift: exact for every sum below 2^kSumBits (Granlund and Montgomery:
// with s = kSumBits + ceil(log2 n) and m = floor(2^s / n) + 1, m * n - 2^s
// <= 2^(s - kSumBits), so floor(x * m / 2^s) = floor(x / n) there). A
// band's column sums reach at most 256 * 256 * 255 < 2^24; the rounding
// half adds less than 2^16 more.
constexpr int kSumBits = 25;
static_assert(std::uint64_t(kLargestReductionFactor) * kLargestReductionFactor * 255 +
                  std::uint64_t(kLargestReductionFactor) * kLargestReductionFactor / 2 <
              (std::uint64_t(1) << kSumBits));

struct RoundedMean {
    std::uint64_t multiplier;
    int shift;
    std::uint32_t half;
    explicit RoundedMean(std::uint32_t n)
        : multiplier(0), shift(kSumBits + int(std::bit_width(n - 1))), half(n / 2) {
        multiplier = (std::uint64_t(1) << shift) / n + 1;
    }
    std::uint32_t operator()(std::uint32_t sum) const {
        return std::uint32_t((std::uint64_t(sum + half) * multiplier) >> shift);
    }
};

// The red, green and blue sums of the block of `factor` columns from x0,
// each column's sums `kBytesPerPixel` apart. A factor the compiler knows
// (kFactor > 0) is summed without a loop.
template <std::size_t kBytesPerPixel, int kFactor>
void addBlock(const std::uint16_t* __restrict sums, int x0, int factor, Lanes lanes,
              std::uint32_t& red, std::uint32_t& green, std::uint32_t& blue) {
    const int n = kFactor > 0 ? kFactor : factor;
    addColumns<kBytesPerPixel>(sums, x0, x0 + n, lanes, red, green, blue);
}

// One band's whole blocks (of `factor` columns) into `out`, from the
// column sums of the rows given as pixels and as BGR bytes.
template <int kFactor>
void meanBlocks(const std::uint16_t* pixelSums, const std::uint16_t* bgrSums, int blocks,
                int factor, const RoundedMean& mean, std::uint32_t* __restrict out) {
    for (int ox = 0; ox < blocks; ++ox) {
        const int x0 = ox * factor;
        std::uint32_t red = 0, green = 0, blue = 0;
        if (pixelSums != nullptr)
            addBlock<4, kFactor>(pixelSums, x0, factor, kPixelLanes, red, green, blue);
        if (bgrSums != nullptr)
            addBlock<3, kFactor>(bgrSums, x0, factor, kBgrLanes, red, green, blue);
        out[ox] = 0xFF000000u | mean(red) << 16 | mean(green) << 8 | mean(blue);
    }
}

// One band's whole blocks into `out` from the sums of rows of one kind
// (kBytesPerPixel bytes a pixel), their blocks' sums made by slideSums.
template <std::size_t kBytesPerPixel>
void meanSlidBlocks(const std::uint16_t* sums, std::uint16_t* blockSums, int blocks, int factor,
                    Lanes lanes, const RoundedMean& mean, std::uint32_t* __restrict out) {
    const std::size_t blockBytes = std::size_t(factor) * kBytesPerPixel;
    slideSums(sums, blockSums, (std::size_t(blocks) - 1) * blockBytes + kBytesPerPixel,
              kBytesPerPixel, factor);
    const std::uint16_t* s = blockSums;
    for (int ox = 0; ox < blocks; ++ox, s += blockBytes) {
        out[ox] = 0xFF000000u | mean(s[lanes.red]) << 16 | mean(s[lanes.green]) << 8 |
                  mean(s[lanes.blue]);
    }
}

}  // namespace

void RowReducer::flushBand() {
    if (band_ >= 0 && bandRows_ > 0) {
        const int outWidth = picture_->width;
        std::uint32_t* out = picture_->pixels.data() + std::size_t(band_) * std::size_t(outWidth);
        const std::uint16_t* pixels = pixelSumsUsed_ ? pixelSums_.data() : nullptr;
        const std::uint16_t* bgr = bgrSumsUsed_ ? bgrSums_.data() : nullptr;
        const int whole = width_ / factor_;  // blocks of factor columns; a narrower one may follow
        const RoundedMean mean(std::uint32_t(factor_) * std::uint32_t(bandRows_));
        // Rows of one kind, as a file's rows are: the blocks' sums by
        // vector adds. Otherwise the factors a picture drawn small from a
        // few thousand pixels mostly has, unrolled.
        const bool oneKind = (pixels == nullptr) != (bgr == nullptr);
        if (oneKind && whole > 0 && factor_ <= kLargestSlidFactor) {
            if (bgr != nullptr) {
                meanSlidBlocks<3>(bgr, blockSums_.data(), whole, factor_, kBgrLanes, mean, out);
            } else {
                meanSlidBlocks<4>(pixels, blockSums_.data(), whole, factor_, kPixelLanes, mean,
                                  out);
            }
        } else {
            switch (factor_) {
                case 2:
                    meanBlocks<2>(pixels, bgr, whole, factor_, mean, out);
                    break;
                case 3:
                    meanBlocks<3>(pixels, bgr, whole, factor_, mean, out);
                    break;
                case 4:
                    meanBlocks<4>(pixels, bgr, whole, factor_, mean, out);
                    break;
                case 5:
                    meanBlocks<5>(pixels, bgr, whole, factor_, mean, out);
                    break;
                default:
                    meanBlocks<0>(pixels, bgr, whole, factor_, mean, out);
                    break;
            }
        }
        if (whole < outWidth) {
            const int x0 = whole * factor_;
            const RoundedMean last(std::uint32_t(width_ - x0) * std::uint32_t(bandRows_));
            std::uint32_t red = 0, green = 0, blue = 0;
            if (pixels != nullptr) addColumns<4>(pixels, x0, width_, kPixelLanes, red, green, blue);
            if (bgr != nullptr) addColumns<3>(bgr, x0, width_, kBgrLanes, red, green, blue);
            out[whole] = 0xFF000000u | last(red) << 16 | last(green) << 8 | last(blue);
        }
    }
    pixelSumsUsed_ = bgrSumsUsed_ = false;
    bandRows_ = 0;
}

std::shared_ptr<Picture> RowReducer::finish() {
    flushBand();
    band_ = -1;
    return picture_;
}

}  // namespace pexor

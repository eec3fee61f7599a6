#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "picture/picture.h"

namespace pexor {

// The largest factor reductionFactor gives and a RowReducer takes: a column
// of a band then sums at most 256 * 255, which fits 16 bits.
inline constexpr int kLargestReductionFactor = 256;

// The whole factor by which a picture of this size may be shrunk while
// decoding and still leave at least four source pixels for every pixel it
// is drawn at (the hint's size); 1 when it may not.
int reductionFactor(std::int64_t width, std::int64_t height, DecodeHint hint);

// Takes a picture's rows one at a time, in any order in which rows of one
// band of `factor` rows arrive together (top-down or bottom-up), and keeps
// only the average of each factor x factor block: a picture of ceil(width /
// factor) x ceil(height / factor) pixels. The blocks at the right and bottom
// edges average the pixels they have. The rows must be opaque. The factor
// is from 1 to kLargestReductionFactor.
//
// A row is added to per-column sums of its band as it comes (one pass of
// vector adds over its bytes); the columns are summed into blocks once per
// band, when the band is complete.
class RowReducer {
public:
    RowReducer(int width, int height, int factor);

    // A reducer with sums of its own that writes into this one's picture, so
    // that another thread can take a run of whole bands that this one never
    // gets. Finish it before this one.
    RowReducer sharing() const;

    // A row of `width` pixels to fill, for the row `y` from the top.
    std::uint32_t* row(int y);
    // The row last handed out is filled.
    void rowDone();
    // The row `y` from the top, given as `width` pixels of three bytes each,
    // blue, green, red (a 24-bit BMP's rows), summed where it lies.
    void addBgrRow(int y, const std::uint8_t* bgr);
    // The reduced picture, stating the full size it stands for.
    std::shared_ptr<Picture> finish();

private:
    RowReducer(int width, int factor, std::shared_ptr<Picture> picture);

    void enterBand(int y);
    void flushBand();

    int width_;
    int factor_;
    std::shared_ptr<Picture> picture_;
    std::vector<std::uint32_t> scratch_;
    // Per byte of a row, its sum over the band's rows so far: rows handed
    // out by row() (four bytes a pixel) and rows given as BGR (three).
    std::vector<std::uint16_t> pixelSums_;
    std::vector<std::uint16_t> bgrSums_;
    std::vector<std::uint16_t> blockSums_;  // a band's blocks' sums, at their first pixels
    bool pixelSumsUsed_ = false;
    bool bgrSumsUsed_ = false;
    int band_ = -1;  // the output row being summed
    int bandRows_ = 0;
};

}  // namespace pexor

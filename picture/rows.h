#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "picture/alpha_reduce.h"
#include "picture/picture.h"
#include "picture/reduce.h"

namespace pexor {

// Where a row-by-row decoder puts its rows, top-down: a full-size canvas,
// made only once the first row has decoded (so data broken from the start
// costs no canvas), or, when `factor` is above 1, the row reducer (the
// alpha reducer for a picture with alpha), so a large picture never exists
// at full size. Rows never filled stay opaque black, or transparent in a
// picture with alpha.
class PictureRows {
public:
    PictureRows(int width, int height, bool hasAlpha, int factor);

    // The row `y` (from the top) to fill with `width` pixels.
    std::uint32_t* row(int y);
    // The row last handed out is filled.
    void rowDone(int y);
    // Whether any row has been filled, and how many rows have.
    bool any() const { return any_; }
    int filled() const { return filled_; }
    std::shared_ptr<Picture> finish();

private:
    int width_;
    int height_;
    std::uint32_t fill_;
    bool any_ = false;
    int filled_ = 0;
    std::optional<RowReducer> reducer_;
    std::optional<AlphaReducer> alphaReducer_;
    std::vector<std::uint32_t> first_;
    std::shared_ptr<Picture> canvas_;
};

// The picture shrunk by `factor` through the row reducer: for a decoder
// that only has the whole picture at its end (an interlaced PNG).
std::shared_ptr<Picture> reducePicture(const Picture& full, int factor);

}  // namespace pexor

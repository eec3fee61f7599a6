/*
 * Routes each decoded row to one sink chosen at construction: the row reducer, the alpha reducer,
 * or a full canvas made at the first finished row. Callers take row(y), fill it and call
 * rowDone(y) before the next row; finish() ends whichever sink is live.
 */
#include "picture/rows.h"

#include <algorithm>

#include "picture/canvas.h"

namespace pexor {

PictureRows::PictureRows(int width, int height, bool hasAlpha, int factor)
    : width_(width), height_(height), fill_(hasAlpha ? 0u : kOpaqueBlack) {
    if (factor > 1 && hasAlpha) {
        alphaReducer_.emplace(width, height, factor, fill_);
    } else if (factor > 1) {
        reducer_.emplace(width, height, factor);
    }
    // first_ is the row buffer for the alpha reducer, and for the row decoded before the canvas
    // exists.
    if (!reducer_) first_.assign(std::size_t(width), fill_);
}

std::uint32_t* PictureRows::row(int y) {
    if (reducer_) return reducer_->row(y);
    if (!canvas_) return first_.data();
    return canvas_->pixels.data() + std::size_t(y) * std::size_t(width_);
}

void PictureRows::rowDone(int y) {
    any_ = true;
    ++filled_;
    if (reducer_) {
        reducer_->rowDone();
    } else if (alphaReducer_) {
        alphaReducer_->addRow(y, first_.data(), 0, 1, width_);
    } else if (!canvas_) {
        // Only the first finished row gets here: its pixels go into the new canvas at row y, and
        // later rows are written there directly.
        canvas_ = makePicture(width_, height_, fill_);
        std::copy(first_.begin(), first_.end(),
                  canvas_->pixels.begin() + std::ptrdiff_t(y) * std::ptrdiff_t(width_));
        first_ = {};
    }
}

std::shared_ptr<Picture> PictureRows::finish() {
    if (reducer_) return reducer_->finish();
    if (alphaReducer_) return alphaReducer_->finish();
    // With no row ever filled, the picture is all fill_.
    if (!canvas_) canvas_ = makePicture(width_, height_, fill_);
    return canvas_;
}

std::shared_ptr<Picture> reducePicture(const Picture& full, int factor) {
    RowReducer reducer(full.width, full.height, factor);
    for (int y = 0; y < full.height; ++y) {
        const std::uint32_t* in = full.pixels.data() + std::size_t(y) * std::size_t(full.width);
        std::copy(in, in + full.width, reducer.row(y));
        reducer.rowDone();
    }
    return reducer.finish();
}

}  // namespace pexor

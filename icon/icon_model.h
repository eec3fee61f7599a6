#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace pexor {

// One size of an icon: a square of `side` pixels, 0xAARRGGBB with straight
// alpha, rows top-down, and its mask: one byte a pixel, 1 where the pixel is
// transparent (the icon file's AND mask bit). The mask is kept beside the
// alpha because a 24-bit entry has no alpha: there the mask alone says what
// shows, and a colour under a set mask bit is still written.
struct IconSize {
    int side = 0;
    std::vector<std::uint32_t> pixels;
    std::vector<std::uint8_t> mask;

    // A size of `side` whose every pixel is transparent (0, mask 1).
    static IconSize transparent(int side);
    // A size of these pixels, masked where alpha is 0; empty when the
    // pixel count isn't side x side.
    static IconSize fromPixels(int side, std::vector<std::uint32_t> pixels);

    // Sets the mask where alpha is 0 and clears it elsewhere.
    void maskFromAlpha();

    bool valid() const;
    std::uint32_t& at(int x, int y) {
        return pixels[std::size_t(y) * std::size_t(side) + std::size_t(x)];
    }
    std::uint32_t at(int x, int y) const {
        return pixels[std::size_t(y) * std::size_t(side) + std::size_t(x)];
    }
    std::uint8_t& maskAt(int x, int y) {
        return mask[std::size_t(y) * std::size_t(side) + std::size_t(x)];
    }
    std::uint8_t maskAt(int x, int y) const {
        return mask[std::size_t(y) * std::size_t(side) + std::size_t(x)];
    }
};

// An icon as the window and pexor-ico make it: its sizes in file order. Every
// writer writes from this, and every editor edits it.
struct IconModel {
    std::vector<IconSize> sizes;

    // The size of that side, or null.
    IconSize* find(int side);
    const IconSize* find(int side) const;
    // The sides, in file order.
    std::vector<int> sides() const;
};

}  // namespace pexor

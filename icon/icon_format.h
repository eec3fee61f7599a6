#pragma once

#include <algorithm>
#include <array>
#include <span>

namespace pexor {

// The icon format as the main window's radio buttons choose it: the three
// classic formats, and the icon of today's sizes (as pexor-ico makes it).
enum class IconFormat { None, Single16, Single32, Pair, MultiSize };

// The image sizes of a format, in the order the icon file holds them: the
// window's formats are lists of sizes. No format has none.
inline constexpr std::array<int, 2> kPairSizes{16, 32};
inline constexpr std::array<int, 7> kMultiSizes{16, 24, 32, 48, 64, 128, 256};
constexpr std::span<const int> formatSizes(IconFormat f) {
    const std::span<const int> kPair(kPairSizes);
    switch (f) {
        case IconFormat::Single16:
            return kPair.first(1);
        case IconFormat::Single32:
            return kPair.last(1);
        case IconFormat::Pair:
            return kPair;
        case IconFormat::MultiSize:
            return kMultiSizes;
        case IconFormat::None:
            break;
    }
    return {};
}

constexpr bool formatHasSize(IconFormat f, int size) {
    return std::ranges::count(formatSizes(f), size) != 0;
}

}  // namespace pexor

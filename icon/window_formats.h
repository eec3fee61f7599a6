#pragma once

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "icon/ico_writer.h"

namespace pexor {

// The icon format as the main window's radio buttons choose it: the three
// classic formats, and the icon of today's sizes (as pexor-ico makes it).
enum class IconFormat { None, Single16, Single32, Pair, MultiSize };

// One row per format the window makes: its radio button's caption, its
// sizes in the order the icon file holds them, and how its file is written.
// The window's three classic formats are three lists of sizes written with
// the classic options; the multi-size format is pexor-ico's default icon.
struct IconFormatRow {
    IconFormat format;
    const char* caption;
    std::span<const int> sides;
    IcoOptions options;
};

inline constexpr int kSides16[] = {16};
inline constexpr int kSides32[] = {32};
inline constexpr int kSides16And32[] = {16, 32};
inline constexpr std::array<int, 7> kMultiSizes{16, 24, 32, 48, 64, 128, 256};

inline constexpr IconFormatRow kIconFormats[] = {
    {IconFormat::Single16, "单16×16", kSides16, kClassicIco},
    {IconFormat::Single32, "单32×32", kSides32, kClassicIco},
    {IconFormat::Pair, "16×16,32×32", kSides16And32, kClassicIco},
    {IconFormat::MultiSize, "多尺寸16–256", kMultiSizes, kModernIco},
};

// The row of a format; null for None.
constexpr const IconFormatRow* iconFormatRow(IconFormat f) {
    for (const IconFormatRow& row : kIconFormats)
        if (row.format == f) return &row;
    return nullptr;
}

// The image sizes of a format, in file order; none for None.
constexpr std::span<const int> formatSizes(IconFormat f) {
    const IconFormatRow* row = iconFormatRow(f);
    return row ? row->sides : std::span<const int>();
}

constexpr bool formatHasSize(IconFormat f, int size) {
    return std::ranges::count(formatSizes(f), size) != 0;
}

// Every side of the formats written with the classic options, smallest
// first: the sizes the classic editor's document keeps.
inline std::vector<int> classicFormatSides() {
    std::vector<int> sides;
    for (const IconFormatRow& row : kIconFormats) {
        if (row.options.kind != kClassicIco.kind) continue;
        for (int side : row.sides)
            if (std::ranges::count(sides, side) == 0) sides.push_back(side);
    }
    std::ranges::sort(sides);
    return sides;
}

static_assert(formatSizes(IconFormat::Pair).size() == 2 && formatSizes(IconFormat::None).empty());

}  // namespace pexor

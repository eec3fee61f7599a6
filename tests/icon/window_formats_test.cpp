/*
 * Checks the window's icon format table through its lookups. iconFormatRow gives each format's
 * row, or null for None, and each row's caption, sides in file order and writer options are
 * compared with the values listed here. formatHasSize, formatSizes and classicFormatSides are then
 * checked against those same rows, so the table and the helpers built on it must agree.
 */
#include "icon/window_formats.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pexor {
namespace {

// The window's three formats: their captions, their sizes in file order and
// the classic writer's options; the document keeps every side of the table.
TEST(IconFormatTable, TheWindowsFormatsAreThreeRowsOfClassicIcons) {
    // The three classic rows, each with its caption exactly as stored and its sides in the order
    // the file holds them.
    const struct {
        IconFormat format;
        const char* caption;
        std::vector<int> sides;
    } rows[] = {
        {IconFormat::Single16, "单16×16", {16}},
        {IconFormat::Single32, "单32×32", {32}},
        {IconFormat::Pair, "16×16,32×32", {16, 32}},
    };
    for (const auto& r : rows) {
        const IconFormatRow* row = iconFormatRow(r.format);
        ASSERT_NE(row, nullptr) << r.caption;
        EXPECT_EQ(std::string(row->caption), r.caption);
        EXPECT_EQ(std::vector<int>(row->sides.begin(), row->sides.end()), r.sides) << r.caption;
        EXPECT_EQ(row->options.kind, IcoEntryKind::Dib24) << r.caption;
        EXPECT_EQ(row->options.style, IcoDirectoryStyle::ZeroPlanesAndBits) << r.caption;
        // A pngFromSide above the largest side an ICO holds means no entry of these rows is ever
        // written as PNG; every one stays a 24-bit DIB.
        EXPECT_GT(row->options.pngFromSide, kLargestIcoSide) << r.caption;
        for (int side : r.sides) EXPECT_TRUE(formatHasSize(r.format, side)) << r.caption;
    }
    // None has no row, so its size list is empty rather than an error.
    EXPECT_EQ(iconFormatRow(IconFormat::None), nullptr);
    EXPECT_TRUE(formatSizes(IconFormat::None).empty());
    EXPECT_FALSE(formatHasSize(IconFormat::Single16, 32));
    // The classic sides are the union of the three rows, each once and in ascending order: 16, 32.
    EXPECT_EQ(classicFormatSides(), (std::vector<int>{16, 32}));
}

// The multi-size row keeps 32-bit DIB entries with a standard directory; its pngFromSide equals
// its largest side, 256.
TEST(IconFormatTable, TheMultiSizeFormatIsPexorIcosDefaultIcon) {
    const IconFormatRow* row = iconFormatRow(IconFormat::MultiSize);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(std::string(row->caption), "多尺寸16–256");
    EXPECT_EQ(std::vector<int>(row->sides.begin(), row->sides.end()),
              (std::vector<int>{16, 24, 32, 48, 64, 128, 256}));
    EXPECT_EQ(row->options.kind, IcoEntryKind::Dib32);
    EXPECT_EQ(row->options.pngFromSide, 256);
    EXPECT_EQ(row->options.style, IcoDirectoryStyle::Standard);
}

}  // namespace
}  // namespace pexor

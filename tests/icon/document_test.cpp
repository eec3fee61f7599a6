#include "icon/document.h"

#include <gtest/gtest.h>

#include "icon/classic_edits.h"
#include "icon/extraction.h"
#include "icon/icon_layout.h"
#include "tests/support/classic_blank.h"

namespace pexor {
namespace {

PixelBlock pattern(std::size_t n) {
    std::vector<std::uint8_t> bytes(n);
    for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>(i * 5 + 3);
    return PixelBlock(std::move(bytes));
}

// A document as the Edit command leaves it after a two-image extraction.
IconDocument preparedPair() {
    IconDocument d;
    d.takeExtraction(
        IconModel{{sizeOfPixelBlock(16, pattern(768)), sizeOfPixelBlock(32, pattern(3072))}});
    d.buildColourGrid(16);
    d.buildColourGrid(32);
    d.prepareEditIcons(IconFormat::Pair);
    return d;
}

// setCell is the documented steps in one: the grid element the editor shows,
// and the cell patched into the editable icon at 1-based column and row.
TEST(IconDocument, SetCellChangesGridAndBytesTogether) {
    const struct {
        const char* name;
        int size;
        Cell cell;
        CellPen pen;
    } cases[] = {
        {"16 top-left transparent", 16, {0, 0}, {Pen::Transparent, rgb(80, 84, 167), 0x00FFFFFF}},
        {"16 bottom-right palette", 16, {15, 15}, {Pen::Palette, rgb(255, 0, 0), rgb(255, 0, 0)}},
        {"32 top-right transparent", 32, {31, 0}, {Pen::Transparent, rgb(80, 84, 167), 0x00FFFFFF}},
        {"32 middle palette", 32, {9, 20}, {Pen::Palette, rgb(1, 2, 3), rgb(1, 2, 3)}},
    };
    for (const auto& c : cases) {
        IconDocument d = preparedPair();
        const ByteBuffer before = d.editIcon(c.size);
        const PaintedCell painted = d.setCell(c.size, c.cell, c.pen);
        EXPECT_EQ(painted.cell, c.cell) << c.name;
        EXPECT_EQ(painted.cellColour, c.pen.cellColour) << c.name;
        EXPECT_EQ(painted.pixelColour, c.pen.pixelColour) << c.name;
        EXPECT_EQ(gridElementForCell(d.grid(c.size), c.size, c.cell.column, c.cell.row),
                  c.pen.cellColour)
            << c.name;
        EXPECT_EQ(d.editIcon(c.size), patchIconCell(before, c.size, c.cell.column + 1,
                                                    c.cell.row + 1, c.pen.pen, c.pen.pixelColour))
            << c.name;
        // The other size and the output icon wait for the commit.
        const int other = c.size == 16 ? 32 : 16;
        EXPECT_EQ(d.editIcon(other), preparedPair().editIcon(other)) << c.name;
        EXPECT_EQ(d.outputIcon, preparedPair().outputIcon) << c.name;
    }
}

TEST(IconDocument, ReleaseDropsEveryBuffer) {
    IconDocument d = preparedPair();
    d.release();
    EXPECT_TRUE(d.outputIcon.empty());
    EXPECT_TRUE(d.pixels16().empty() && d.pixels32().empty());
    EXPECT_TRUE(d.editIcon16().empty() && d.editIcon32().empty());
    EXPECT_EQ(d.grid16().elementCount(), 0u);
    EXPECT_EQ(d.grid32().elementCount(), 0u);
}

// An extraction of any list of sizes writes each block at its image's place
// and hands each size its block; the document's other sizes keep theirs.
TEST(IconDocument, TakesAnExtractionOfAnyListOfSizes) {
    const int sizes[] = {16, 24, 32};
    IconDocument d(sizes);
    d.pixels(16) = pattern(768);
    Surface preview(84, 84);
    Surface s24(24, 24);
    Surface s32(32, 32);
    s24.setBackgroundColour(rgb(10, 20, 30));
    s24.clear();
    const ExtractionSource sources[] = {{24, &preview, &s24}, {32, &preview, &s32}};
    d.takeExtraction(extractImages(sources, StretchMode::Halftone));

    const int made[] = {24, 32};
    ASSERT_EQ(d.outputIcon.size(), iconLayout::fileBytes(made));
    EXPECT_EQ(d.outputIcon.first(38), test::blankClassicIcon({24, 32}).first(38));
    EXPECT_EQ(d.icon.sides(), (std::vector<int>{24, 32}));
    EXPECT_EQ(d.pixels(24).size(), iconLayout::pixelBytes(24));
    EXPECT_EQ(d.pixels(24).first(3), (ByteBuffer{30, 20, 10}));  // blue, green, red
    EXPECT_EQ(d.outputIcon.mid(iconLayout::imagePlace(made, 0).pixels + 1, d.pixels(24).size()),
              d.pixels(24));
    EXPECT_EQ(d.outputIcon.mid(iconLayout::imagePlace(made, 1).pixels + 1, 3072), d.pixels(32));
    EXPECT_EQ(d.pixels(16), pattern(768));
}

// A size the document doesn't keep is no quiet alias of the 32x32 image.
TEST(IconDocumentDeathTest, OnlySixteenAndThirtyTwoHaveVariables) {
    IconDocument d = preparedPair();
    EXPECT_EXIT(d.editIcon(48), testing::ExitedWithCode(255), "错误代码：1");
    EXPECT_EXIT(d.setCell(24, {0, 0}, {}), testing::ExitedWithCode(255), "错误代码：1");
}

}  // namespace
}  // namespace pexor

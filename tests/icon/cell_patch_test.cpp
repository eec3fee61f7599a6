/*
 * Checks patchIconCell, which edits one cell straight in the bytes of a classic 16 or 32 icon
 * file, against byte positions worked out by hand, then checks that paintCell on an IconSize,
 * written through classicIconFile, gives the same bytes. Positions count from 1, as ByteBuffer::at
 * and replaced take them. Pixels start at 63 and are stored bottom row first as blue, green, red.
 * Mask rows of four bytes follow them, with the leftmost cell in the high bit. Only the bytes that
 * differ are compared, so each case lists exactly what one stroke may touch.
 */
#include "icon/cell_patch.h"

#include <gtest/gtest.h>

#include <map>

#include "tests/support/classic_blank.h"

namespace pexor {
namespace {

// Positions (from 1) whose byte differs, with the new value.
std::map<std::size_t, int> changes(const ByteBuffer& before, const ByteBuffer& after) {
    std::map<std::size_t, int> out;
    // The index runs from 1 to after.size() because at counts from 1, and before is read at the
    // same positions.
    for (std::size_t i = 1; i <= after.size(); ++i)
        if (before.at(i) != after.at(i)) out[i] = after.at(i);
    return out;
}

// An icon whose pixel bytes are all 0x55, so that zeroing them shows.
ByteBuffer greyIcon(int size) {
    const ByteBuffer t = size == 16 ? test::blank16() : test::blank32();
    // 768 is 16 x 16 pixels of three bytes and 3072 is 32 x 32; the mask bytes after them keep the
    // blank's zeros.
    const std::size_t n = size == 16 ? 768 : 3072;
    // Position 63 is file offset 62, just past the 6-byte directory, one 16-byte entry and the
    // 40-byte info header.
    return t.replaced(63, n, ByteBuffer(std::vector<std::uint8_t>(n, 0x55)));  // pixels at 62
}

TEST(PatchIconCell, TransparentPenZeroesTheColourAndSetsOneMaskBit) {
    // Column and row count from 1, and row 1 is the top of the picture.
    const struct {
        const char* name;
        int size, column, row;
        std::map<std::size_t, int> expected;
    } cases[] = {
        {"16 top-left", 16, 1, 1, {{783, 0}, {784, 0}, {785, 0}, {891, 0x80}}},
        {"16 column 8", 16, 8, 1, {{804, 0}, {805, 0}, {806, 0}, {891, 0x01}}},
        {"16 column 9 bottom row", 16, 9, 16, {{87, 0}, {88, 0}, {89, 0}, {832, 0x80}}},
        {"16 column 16 bottom row", 16, 16, 16, {{108, 0}, {109, 0}, {110, 0}, {832, 0x01}}},
        {"32 column 17 top row",
         32,
         17,
         1,
         {{3111 - 24, 0}, {3112 - 24, 0}, {3113 - 24, 0}, {3261, 0x80}}},
        {"32 column 24 top row", 32, 24, 1, {{3108, 0}, {3109, 0}, {3110, 0}, {3261, 0x01}}},
        {"32 column 25 top row", 32, 25, 1, {{3111, 0}, {3112, 0}, {3113, 0}, {3262, 0x80}}},
        {"32 column 32 bottom row", 32, 32, 32, {{156, 0}, {157, 0}, {158, 0}, {3138, 0x01}}},
        {"32 column 1 bottom row", 32, 1, 32, {{63, 0}, {64, 0}, {65, 0}, {3135, 0x80}}},
    };
    // Worked case, 16 top-left: rows of 48 bytes are stored bottom first, so the top row starts at
    // 63 + 15 x 48 = 783. The mask starts at 63 + 768 = 831 and its top row at 831 + 15 x 4 = 891,
    // where column 1 is bit 0x80 and column 8 is bit 0x01.
    for (const auto& c : cases) {
        const ByteBuffer before = greyIcon(c.size);
        // A colour is passed, yet the transparent pen turns the cell's three bytes to zero.
        const ByteBuffer after =
            patchIconCell(before, c.size, c.column, c.row, Pen::Transparent, rgb(1, 2, 3));
        EXPECT_EQ(after.size(), before.size()) << c.name;
        EXPECT_EQ(changes(before, after), c.expected) << c.name;
    }
}

TEST(PatchIconCell, PalettePenWritesBlueGreenRedAndLeavesTheMask) {
    const ByteBuffer before = test::blank16();
    // 0x000000FF changes only byte 785, the third of the top-left cell, so red sits in the
    // colour's low byte and is written last.
    const ByteBuffer red = patchIconCell(before, 16, 1, 1, Pen::Palette, 0x000000FF);
    EXPECT_EQ(changes(before, red), (std::map<std::size_t, int>{{785, 0xFF}}));
    // Column 2 of the bottom row is in the first stored row, at 63 + 3 = 66; a palette pen leaves
    // its mask byte at zero.
    const ByteBuffer mixed = patchIconCell(before, 16, 2, 16, Pen::Palette, rgb(0x11, 0x22, 0x33));
    EXPECT_EQ(changes(before, mixed),
              (std::map<std::size_t, int>{{66, 0x33}, {67, 0x22}, {68, 0x11}}));
}

TEST(PatchIconCell, RepeatedAndMixedPensAccumulate) {
    const ByteBuffer start = greyIcon(16);
    const ByteBuffer once = patchIconCell(start, 16, 3, 5, Pen::Transparent, 0);
    // Patching the same cell transparent a second time gives an identical buffer.
    EXPECT_EQ(patchIconCell(once, 16, 3, 5, Pen::Transparent, 0), once);

    // Transparent, then a palette colour: the colour is back, the mask bit stays.
    const ByteBuffer then = patchIconCell(once, 16, 3, 5, Pen::Palette, rgb(9, 8, 7));
    const auto diff = changes(start, then);
    // Row 5 from the top is stored row 11 (16 - 5), and column 3 adds 2 x 3 = 6 bytes.
    const std::size_t p = (16 - 5) * 48 + 63 + 6;
    // Column 3 is bit 0x20 of the first byte of its four-byte mask row.
    const std::size_t m = (16 - 5) * 4 + 831;
    EXPECT_EQ(diff, (std::map<std::size_t, int>{{p, 7}, {p + 1, 8}, {p + 2, 9}, {m, 0x20}}));

    // Two cells of one mask row keep each other's bits; the row padding is untouched.
    const ByteBuffer two = patchIconCell(once, 16, 12, 5, Pen::Transparent, 0);
    EXPECT_EQ(two.at(m), 0x20);
    EXPECT_EQ(two.at(m + 1), 0x10);
    EXPECT_EQ(two.at(m + 2), 0);
    EXPECT_EQ(two.at(m + 3), 0);
}

// Painting the model and writing it gives the bytes patching the written
// file gives, cell by cell, whatever the pens before.
TEST(PaintCell, TheWrittenModelIsThePatchedFile) {
    for (int size : {16, 32}) {
        std::vector<std::uint32_t> pixels(std::size_t(size * size));
        for (std::size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = 0xFF000000u | std::uint32_t(i * 2654435761u) >> 8;
        IconSize painted = IconSize::fromPixels(size, pixels);
        ByteBuffer patched = classicIconFile(IconModel{{painted}});
        const struct {
            Cell cell;
            Pen pen;
            ColourValue colour;
        } strokes[] = {
            {{0, 0}, Pen::Transparent, 0},
            {{size - 1, 0}, Pen::Palette, rgb(1, 2, 3)},
            {{0, 0}, Pen::Palette, rgb(200, 100, 50)},  // its mask bit stays
            {{7, size - 1}, Pen::Transparent, 0},
            {{8, size - 1}, Pen::Transparent, 0},
            {{size / 2, 3}, Pen::Palette, rgb(255, 255, 255)},
        };
        for (const auto& s : strokes) {
            SCOPED_TRACE(testing::Message() << size << " " << s.cell.column << "," << s.cell.row);
            paintCell(painted, s.cell, s.pen, s.colour);
            // paintCell takes cells from 0 and patchIconCell from 1, hence the + 1 on column and
            // row.
            patched =
                patchIconCell(patched, size, s.cell.column + 1, s.cell.row + 1, s.pen, s.colour);
            // The two are compared after every stroke, so a mask bit set by an earlier transparent
            // stroke must survive a later palette stroke in both paths.
            ASSERT_EQ(classicIconFile(IconModel{{painted}}), patched);
        }
        // A cell off the size changes nothing.
        const IconSize before = painted;
        // Column size and row -1 each lie just outside the grid.
        paintCell(painted, {size, 0}, Pen::Transparent, 0);
        paintCell(painted, {0, -1}, Pen::Transparent, 0);
        EXPECT_EQ(painted.pixels, before.pixels);
        EXPECT_EQ(painted.mask, before.mask);
    }
}

}  // namespace
}  // namespace pexor

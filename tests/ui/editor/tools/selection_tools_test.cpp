#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "icon/pixel_selection.h"
#include "ui/editor/tools/selection_tools.h"

namespace pexor {
namespace {

// A size drawn as rows of letters: '.' transparent, any other letter an
// opaque colour of its own; and the same size read back that way.
std::uint32_t colourOf(char c) {
    return 0xFF000000u | std::uint32_t(std::uint8_t(c));
}
IconSize sizeOf(const std::vector<std::string>& rows) {
    IconSize size = IconSize::transparent(int(rows.size()));
    for (int y = 0; y < size.side; ++y)
        for (int x = 0; x < size.side; ++x)
            if (char c = rows[std::size_t(y)][std::size_t(x)]; c != '.') {
                size.at(x, y) = colourOf(c);
                size.maskAt(x, y) = 0;
            }
    return size;
}
std::vector<std::string> rowsOf(const IconSize& size) {
    std::vector<std::string> rows;
    for (int y = 0; y < size.side; ++y) {
        std::string row;
        for (int x = 0; x < size.side; ++x)
            row += size.maskAt(x, y) != 0 ? (size.at(x, y) == 0 ? '.' : '?')
                                          : char(size.at(x, y) & 0xFF);
        rows.push_back(row);
    }
    return rows;
}

// Flips and quarter turns of the selected rectangle (here the 3 x 2 "ab. /
// def" at 1,1) turn it about its centre; a turned rectangle that is not
// square lies across its neighbours, whose pixels under its transparent
// ones stay.
TEST(PixelSelection, TurnsARectangleWhereItIs) {
    const std::vector<std::string> before = {"xxxxx", "xab.x", "xdefx", "xxxxx", "xxxxx"};
    struct Case {
        Turn turn;
        std::vector<std::string> after;
        PixelRect rect;
    };
    const Case cases[] = {
        {Turn::FlipHorizontal, {"xxxxx", "x.bax", "xfedx", "xxxxx", "xxxxx"}, {1, 1, 3, 2}},
        {Turn::FlipVertical, {"xxxxx", "xdefx", "xab.x", "xxxxx", "xxxxx"}, {1, 1, 3, 2}},
        {Turn::RotateRight, {"xxxxx", "xda.x", "xeb.x", "xfxxx", "xxxxx"}, {1, 1, 2, 3}},
        {Turn::RotateLeft, {"xxxxx", "x.f.x", "xbe.x", "xadxx", "xxxxx"}, {1, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.turn));
        IconSize size = sizeOf(before);
        EXPECT_EQ(turnInPlace(size, {1, 1, 3, 2}, c.turn), c.rect);
        EXPECT_EQ(rowsOf(size), c.after);
    }
    // Four turns either way, or two flips, give the pixels back.
    const PixelPatch patch = copyBlock(sizeOf(before), {1, 1, 3, 2});
    EXPECT_EQ(rotatedRight(rotatedRight(rotatedRight(rotatedRight(patch)))), patch);
    EXPECT_EQ(rotatedLeft(rotatedRight(patch)), patch);
    EXPECT_EQ(flippedVertically(flippedVertically(patch)), patch);
    EXPECT_NE(rotatedRight(patch), rotatedLeft(patch));
}

// A stroke of a selection tool on a size: press, moves, release.
void stroke(Tool& tool, IconSize& size, ToolEnvironment& environment,
            const std::vector<PixelPoint>& points) {
    tool.press(size, points.front(), environment);
    for (std::size_t i = 1; i + 1 < points.size(); ++i) tool.move(size, points[i], environment);
    tool.release(size, points.back(), environment);
}

// The select tool drags out a rectangle, held to the size; a click without
// a drag drops it.
TEST(SelectionTools, SelectDragsARectangleAndAClickDropsIt) {
    IconSize size = sizeOf({"ab..", "cd..", "....", "...."});
    const IconSize original = size;
    PixelSelection selection;
    ToolEnvironment environment;
    environment.selection = &selection;
    SelectTool select;
    stroke(select, size, environment, {{2, 3}, {1, 2}, {0, 1}});
    EXPECT_EQ(selection.side, 4);
    EXPECT_EQ(selection.rect, (PixelRect{0, 1, 3, 3}));
    stroke(select, size, environment, {{3, 0}, {9, -5}});
    EXPECT_EQ(selection.rect, (PixelRect{3, 0, 1, 1}));
    stroke(select, size, environment, {{0, 0}, {0, 0}});
    EXPECT_FALSE(selection.active());
    EXPECT_EQ(size.pixels, original.pixels);
}

// A drag inside the selection lifts its pixels and moves them by whole
// pixels; the size is unchanged until they are put down, the place they
// left transparent. The move tool drags the whole size when nothing is
// selected.
TEST(SelectionTools, ADragInsideFloatsThePixelsUntilTheyArePutDown) {
    IconSize size = sizeOf({"ab..", "cd..", "....", "...."});
    const IconSize original = size;
    PixelSelection selection;
    ToolEnvironment environment;
    environment.selection = &selection;
    SelectTool select;
    stroke(select, size, environment, {{0, 0}, {1, 1}});
    stroke(select, size, environment, {{1, 0}, {2, 1}, {3, 2}});
    ASSERT_TRUE(selection.floating.has_value());
    EXPECT_EQ(selection.rect, (PixelRect{2, 2, 2, 2}));
    EXPECT_EQ(size.pixels, original.pixels);
    EXPECT_EQ(rowsOf(withFloating(size, *selection.floating)),
              (std::vector<std::string>{"....", "....", "..ab", "..cd"}));
    // A press outside puts them down and starts a new rectangle.
    stroke(select, size, environment, {{0, 3}, {0, 3}});
    EXPECT_FALSE(selection.floating.has_value());
    EXPECT_EQ(rowsOf(size), (std::vector<std::string>{"....", "....", "..ab", "..cd"}));

    MoveTool move;
    stroke(move, size, environment, {{1, 1}, {0, 1}});
    EXPECT_EQ(selection.rect, (PixelRect{-1, 0, 4, 4}));
    ASSERT_TRUE(putDown(selection, size));
    EXPECT_EQ(rowsOf(size), (std::vector<std::string>{"....", "....", ".ab.", ".cd."}));
    EXPECT_FALSE(putDown(selection, size));
}

}  // namespace
}  // namespace pexor

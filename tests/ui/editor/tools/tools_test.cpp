/*
 * Tests for the drawing tools, each driven through Tool's press, move and release calls on a small
 * size drawn as rows of characters and read back the same way. One table of cases checks what each
 * tool leaves on the size and in the environment's colour. A second table runs strokes with
 * paintOver set, to show that each pixel is blended once per stroke. One test works the alpha
 * blend of paintedOver by hand, and the last checks the table the editor's buttons are made from.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/editor/tools/fill_tool.h"
#include "ui/editor/tools/pencil_tool.h"
#include "ui/editor/tools/picker_tool.h"
#include "ui/editor/tools/shape_tools.h"
#include "ui/editor/tools/tool_table.h"

namespace pexor {
namespace {

constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kBlue = 0xFF0000FFu;
constexpr std::uint32_t kHalfGreen = 0x8000FF00u;
// kHalfGreen painted over kBlue: green 255 x 128/255, blue 255 x 127/255.
constexpr std::uint32_t kGreenOverBlue = 0xFF00807Fu;

// A size drawn as rows of characters: '.' transparent, 'b' blue, 'r' red,
// 'g' half-transparent green; and the same size read back that way, 'o'
// for the green painted over the blue.
IconSize sizeOf(const std::vector<std::string>& rows) {
    // The side is the number of rows, so each row string must be at least that long. The 'g'
    // pixels go through paintPixel onto transparent ones, and rowsOf must read them back as
    // kHalfGreen, so painting there stores the colour as it is.
    IconSize size = IconSize::transparent(int(rows.size()));
    for (int y = 0; y < size.side; ++y) {
        for (int x = 0; x < size.side; ++x) {
            const char c = rows[std::size_t(y)][std::size_t(x)];
            if (c == 'b') paintPixel(size, {x, y}, kBlue);
            if (c == 'r') paintPixel(size, {x, y}, kRed);
            if (c == 'g') paintPixel(size, {x, y}, kHalfGreen);
        }
    }
    return size;
}
std::vector<std::string> rowsOf(const IconSize& size) {
    std::vector<std::string> rows;
    for (int y = 0; y < size.side; ++y) {
        std::string row;
        for (int x = 0; x < size.side; ++x) {
            const std::uint32_t p = size.at(x, y);
            const bool masked = size.maskAt(x, y) != 0;
            // A masked pixel reads '.' only when its colour is 0. An opaque colour missing from
            // the list reads '#', so a pixel blended twice, green over an 'o', would show as '#'
            // and not as 'o'.
            row += masked && p == 0      ? '.'
                   : masked              ? '?'  // a mask over a colour: no tool leaves one
                   : p == kBlue          ? 'b'
                   : p == kRed           ? 'r'
                   : p == kHalfGreen     ? 'g'
                   : p == kGreenOverBlue ? 'o'
                                         : '#';
        }
        rows.push_back(row);
    }
    return rows;
}

// A stroke: press at the first point, move through the others, release at
// the last.
struct ToolCase {
    const char* name;
    // A plain function pointer, filled in each case with an instantiation of make<T> below.
    std::unique_ptr<Tool> (*make)();
    std::uint32_t colour;
    std::vector<std::string> before;
    std::vector<PixelPoint> stroke;
    std::vector<std::string> after;
    std::uint32_t colourAfter;  // the environment's colour after the stroke
};

template <class T>
std::unique_ptr<Tool> make() {
    return std::make_unique<T>();
}

TEST(MultiSizeTools, EachToolPaintsWhatItsStrokeNames) {
    // Worked cases: the fast pencil drag has only a press and a release, so the tool itself fills
    // in 1,1 and 2,2. The line drag 0,3 → 3,3 → 3,0 keeps only the final diagonal. The transparent
    // fill from 3,0 reaches 2,0, 1,1, 2,1 and 3,1 but not row 3, which the blue row 2 cuts off.
    // The picker takes its colour at the release point, green at 3,3, not the blue pressed at 0,0.
    const ToolCase cases[] = {
        {"pencil paints each pixel a fast drag passes",
         make<PencilTool>,
         kRed,
         {"....", "....", "....", "...."},
         {{0, 0}, {3, 3}},
         {"r...", ".r..", "..r.", "...r"},
         kRed},
        {"pencil paints a colour with alpha as it is",
         make<PencilTool>,
         kHalfGreen,
         {"bbbb", "bbbb", "bbbb", "bbbb"},
         {{1, 2}},
         {"bbbb", "bbbb", "bgbb", "bbbb"},
         kHalfGreen},
        {"pencil ignores what lies past the edge",
         make<PencilTool>,
         kRed,
         {"....", "....", "....", "...."},
         {{2, 1}, {6, 1}},
         {"....", "..rr", "....", "...."},
         kRed},
        {"line keeps only the last of the drag",
         make<LineTool>,
         kRed,
         {"....", "....", "....", "...."},
         {{0, 3}, {3, 3}, {3, 0}},
         {"...r", "..r.", ".r..", "r..."},
         kRed},
        {"rectangle outlines its two corners",
         make<RectangleTool>,
         kRed,
         {"bbbb", "bbbb", "bbbb", "bbbb"},
         {{2, 2}, {0, 0}},
         {"rrrb", "rbrb", "rrrb", "bbbb"},
         kRed},
        {"fill takes the connected pixels of one colour",
         make<FillTool>,
         kRed,
         {"bb.b", "b..b", "bbbb", "...."},
         {{0, 0}},
         {"rr.r", "r..r", "rrrr", "...."},
         kRed},
        {"fill of a transparent region fills it whole",
         make<FillTool>,
         kHalfGreen,
         {"bb..", "b...", "bbbb", "...b"},
         {{3, 0}},
         {"bbgg", "bggg", "bbbb", "...b"},
         kHalfGreen},
        {"picker takes the colour under the pointer",
         make<PickerTool>,
         kRed,
         {"b...", "....", "....", "...g"},
         {{0, 0}, {3, 3}},
         {"b...", "....", "....", "...g"},
         kHalfGreen},
        {"picker of a transparent pixel takes transparency",
         make<PickerTool>,
         kRed,
         {"b...", "....", "....", "...."},
         {{2, 2}},
         {"b...", "....", "....", "...."},
         0},
        {"eraser makes pixels transparent whatever the colour",
         make<EraserTool>,
         kRed,
         {"bbbb", "bbbb", "bbbb", "bbbb"},
         {{0, 1}, {3, 1}},
         {"bbbb", "....", "bbbb", "bbbb"},
         kRed},
    };
    // A one-point stroke presses and releases at the same pixel. A two-point stroke gets no move
    // at all, because i + 1 < size stops before the last point, which release takes.
    for (const ToolCase& c : cases) {
        SCOPED_TRACE(c.name);
        IconSize size = sizeOf(c.before);
        // Aggregate initialisation sets only the first member, colour, and the other members keep
        // their defaults.
        ToolEnvironment environment{c.colour};
        std::unique_ptr<Tool> tool = c.make();
        tool->press(size, c.stroke.front(), environment);
        for (std::size_t i = 1; i + 1 < c.stroke.size(); ++i)
            tool->move(size, c.stroke[i], environment);
        tool->release(size, c.stroke.back(), environment);
        EXPECT_EQ(rowsOf(size), c.after);
        EXPECT_EQ(environment.colour, c.colourAfter);
    }
}

// Source-over of straight-alpha colours, worked by hand.
TEST(MultiSizeTools, PaintingOverMixesByAlpha) {
    struct Case {
        std::uint32_t colour, below, mixed;
    };
    // Worked half over half: out alpha 128 + 128 × 127/255 ≈ 192 (0xC0); red 255 × 128/192 = 170
    // (0xAA); blue 255 × (128 × 127/255)/192 ≈ 85 (0x55).
    const Case cases[] = {
        {kRed, kBlue, kRed},                      // opaque covers
        {kHalfGreen, kBlue, kGreenOverBlue},      // half over opaque
        {kHalfGreen, 0, kHalfGreen},              // over nothing: itself
        {0, kBlue, kBlue},                        // nothing over: unchanged
        {0x80FF0000u, 0x800000FFu, 0xC0AA0055u},  // half over half: alpha 3/4
    };
    for (const Case& c : cases)
        EXPECT_EQ(paintedOver(c.colour, c.below), c.mixed)
            << std::hex << c.colour << " over " << c.below;
}

// Painting over, each tool blends a pixel once however often its stroke or
// shape passes it; the eraser still erases.
TEST(MultiSizeTools, PaintingOverBlendsEachPixelOncePerStroke) {
    // Each case passes some pixel twice. The pencil runs 0,1 → 3,1 and back. The rectangle is
    // pressed at 0,0, moved to 3,2 and released at 3,0, so only a one-row rectangle remains, its
    // corners drawn by both of its sides. 'o' over the blue and 'g' over the transparent cells
    // show a single blend, since a second one would read '#'. The eraser ignores paintOver and
    // still clears to '.'.
    const ToolCase cases[] = {
        {"pencil stroke going back over itself",
         make<PencilTool>,
         kHalfGreen,
         {"bbbb", "bb..", "bbbb", "bbbb"},
         {{0, 1}, {3, 1}, {0, 1}},
         {"bbbb", "oogg", "bbbb", "bbbb"},
         kHalfGreen},
        {"rectangle of one row, its corners drawn twice",
         make<RectangleTool>,
         kHalfGreen,
         {"bbbb", "bbbb", "bbbb", "bbbb"},
         {{0, 0}, {3, 2}, {3, 0}},
         {"oooo", "bbbb", "bbbb", "bbbb"},
         kHalfGreen},
        {"line",
         make<LineTool>,
         kHalfGreen,
         {"bbbb", "bbbb", "bbbb", "bbbb"},
         {{0, 3}, {3, 0}},
         {"bbbo", "bbob", "bobb", "obbb"},
         kHalfGreen},
        {"fill",
         make<FillTool>,
         kHalfGreen,
         {"bb.r", "b..r", "rrrr", "bbbb"},
         {{0, 0}},
         {"oo.r", "o..r", "rrrr", "bbbb"},
         kHalfGreen},
        {"eraser",
         make<EraserTool>,
         kHalfGreen,
         {"bbbb", "bbbb", "bbbb", "bbbb"},
         {{0, 0}, {1, 0}},
         {"..bb", "bbbb", "bbbb", "bbbb"},
         kHalfGreen},
    };
    for (const ToolCase& c : cases) {
        SCOPED_TRACE(c.name);
        IconSize size = sizeOf(c.before);
        ToolEnvironment environment;
        environment.colour = c.colour;
        // With paintOver set, painting blends through paintedOver instead of replacing the pixel,
        // as the 'o' cells show.
        environment.paintOver = true;
        std::unique_ptr<Tool> tool = c.make();
        tool->press(size, c.stroke.front(), environment);
        for (std::size_t i = 1; i + 1 < c.stroke.size(); ++i)
            tool->move(size, c.stroke[i], environment);
        tool->release(size, c.stroke.back(), environment);
        EXPECT_EQ(rowsOf(size), c.after);
    }
}

// The table the editor's buttons are made from names the eight tools, in order.
TEST(MultiSizeTools, TheTableNamesEveryToolOnce) {
    // Comparing the whole vector fixes both the count and the order of the names, and each row's
    // make is called once here and must give a tool.
    std::vector<std::string> names;
    for (const ToolRow& row : toolTable()) {
        names.push_back(row.name);
        EXPECT_NE(row.make(), nullptr);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"铅笔", "直线", "矩形", "填充", "取色", "橡皮",
                                               "选择", "移动"}));
}

}  // namespace
}  // namespace pexor

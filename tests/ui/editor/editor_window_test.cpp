#include "ui/editor/editor_window.h"

#include <QApplication>
#include <QBuffer>
#include <QFrame>
#include <QImageReader>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "base/files.h"
#include "tests/support/classic_blank.h"
#include "tests/support/controls.h"
#include "tests/support/fixtures.h"
#include "tests/support/scripted_prompts.h"
#include "ui/editor/editor_window_names.h"
#include "widgets/controls.h"

namespace pexor {
namespace {

using test::control;
using test::ScriptedPrompts;

void send(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent e(type, QPointF(p), QPointF(w->mapToGlobal(p)), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
void press(QWidget* w, QPoint p) {
    send(w, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
}
void drag(QWidget* w, QPoint p) {
    send(w, QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton);
}
void hover(QWidget* w, QPoint p) {
    send(w, QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton);
}
void release(QWidget* w, QPoint p) {
    send(w, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
}

std::uint32_t argb(ColourValue c) {
    return argbOf(c);
}

// What the editor asks of its host, answered by the test: the format, and
// the edited icons it was asked to show, in order.
struct FakeHost : EditorHost {
    IconFormat chosen = IconFormat::Single16;
    std::vector<std::pair<int, ByteBuffer>> shown;
    IconFormat format() const override { return chosen; }
    void showEditedIcon(int size, const ByteBuffer& icon) override {
        shown.emplace_back(size, icon);
    }
};

// A document after an extraction in a format, and the editor opened on it
// the way the Edit command opens it, for a host that chose that format.
struct EditorTest : testing::Test {
    IconDocument document;
    ScriptedPrompts prompts;
    FakeHost host;
    std::unique_ptr<EditorWindow> editor;

    void extract(IconFormat format) {
        host.chosen = format;
        // The main window's surfaces: an 84 x 84 preview, the icon surfaces.
        Surface preview(84, 84);
        preview.setBackgroundPicture(test::makeBmp24(64, 64, test::patternPixel));
        Surface icon16(16, 16);
        Surface icon32(32, 32);
        // One picture serves both sizes of the pair.
        const Surface* previews[] = {&preview};
        const SideSurface surfaces[] = {{16, &icon16}, {32, &icon32}};
        document.takeExtraction(extractFormat(format, previews, surfaces, StretchMode::Halftone));
    }

    void open(IconFormat format) {
        extract(format);
        ASSERT_TRUE(prepareIconEditor(document, prompts, host.format()));
        editor = std::make_unique<EditorWindow>(document, prompts, host);
        editor->initEditorWindow();
        editor->show();
    }

    // A control of the open editor by its form name.
    template <typename T>
    T* ed(const char* formName) {
        return control<T>(*editor, formName);
    }
    GridCanvas* grid() { return ed<GridCanvas>(editorWindowNames::gridCanvas); }

    std::uint32_t canvas(int x, int y) { return grid()->surface().pixel(x, y); }
    ColourValue element16(long long row, long long column) {
        return document.grid16().at({row, column});
    }
    void usePalette(ColourValue c) {
        ed<QRadioButton>(editorWindowNames::palettePen)->click();
        ed<ColourPicker>(editorWindowNames::paletteColour)->setColour(c);
    }
};

TEST_F(EditorTest, EachFormatShowsItsGridPreviewsAndChosenLabel) {
    const struct {
        const char* name;
        IconFormat format;
        std::int32_t editSize;
        bool preview16, preview32;
    } cases[] = {{"16 only", IconFormat::Single16, 16, true, false},
                 {"32 only", IconFormat::Single32, 32, false, true},
                 {"both", IconFormat::Pair, 16, true, true}};
    for (const auto& c : cases) {
        document = IconDocument();
        open(c.format);
        EXPECT_EQ(editor->editSize(), c.editSize) << c.name;
        EXPECT_EQ(ed<QFrame>(editorWindowNames::previewSmallFrame)->isVisibleTo(editor.get()),
                  c.preview16)
            << c.name;
        EXPECT_EQ(ed<ColourLabel>(editorWindowNames::smallSizeLabel)->isVisibleTo(editor.get()),
                  c.preview16)
            << c.name;
        EXPECT_EQ(ed<QFrame>(editorWindowNames::previewLargeFrame)->isVisibleTo(editor.get()),
                  c.preview32)
            << c.name;
        EXPECT_EQ(ed<ColourLabel>(editorWindowNames::largeSizeLabel)->isVisibleTo(editor.get()),
                  c.preview32)
            << c.name;
        ColourLabel* chosen = c.editSize == 16 ? ed<ColourLabel>(editorWindowNames::smallSizeLabel)
                                               : ed<ColourLabel>(editorWindowNames::largeSizeLabel);
        ColourLabel* plain = c.editSize == 16 ? ed<ColourLabel>(editorWindowNames::largeSizeLabel)
                                              : ed<ColourLabel>(editorWindowNames::smallSizeLabel);
        EXPECT_EQ(chosen->backgroundColour(), rgb(0, 0, 255)) << c.name;
        EXPECT_EQ(chosen->textColour(), rgb(255, 255, 255)) << c.name;
        EXPECT_EQ(plain->backgroundColour(), kDefaultColour) << c.name;
        EXPECT_EQ(editor->labelBaseColour(), kDefaultColour);
        EXPECT_EQ(editor->canvasBaseColour(), rgb(80, 84, 167));
        EXPECT_FALSE(ed<ColourPicker>(editorWindowNames::paletteColour)->isVisibleTo(editor.get()));
        EXPECT_TRUE(ed<QRadioButton>(editorWindowNames::transparentPen)->isChecked());
        // The top-left cell's interior shows the image's top-left pixel.
        const int k = c.editSize == 16 ? 16 : 8;
        const ColourGrid& grid = c.editSize == 16 ? document.grid16() : document.grid32();
        const long long n = c.editSize;
        EXPECT_EQ(canvas(1, 1), argb(grid.at({n, 1}))) << c.name;
        EXPECT_EQ(canvas(k - 1, k - 1), argb(grid.at({n, 1}))) << c.name;
        // The previews show the editable icons pixel for pixel.
        if (c.preview16) {
            const ByteBuffer& icon = document.editIcon16();
            EXPECT_EQ(icon.size(), 894u);
            EXPECT_EQ(ed<SurfaceWidget>(editorWindowNames::previewSmall)->surface().pixel(0, 0),
                      argb(rgb(icon.at(785), icon.at(784), icon.at(783))));
        }
        if (c.preview32) EXPECT_EQ(document.editIcon32().size(), 3262u);
    }
}

TEST_F(EditorTest, PalettePressPaintsGridColourGridPreviewAndIcon) {
    open(IconFormat::Single16);
    usePalette(rgb(255, 0, 0));
    press(grid(), {0, 0});
    EXPECT_TRUE(editor->penDown());
    EXPECT_EQ(canvas(1, 1), argb(rgb(255, 0, 0)));
    EXPECT_EQ(canvas(15, 15), argb(rgb(255, 0, 0)));
    EXPECT_EQ(element16(16, 1), 0x000000FFu);
    EXPECT_EQ(ed<SurfaceWidget>(editorWindowNames::previewSmall)->surface().pixel(0, 0),
              argb(rgb(255, 0, 0)));
    EXPECT_EQ(document.editIcon16().mid(783, 3), (ByteBuffer{0, 0, 0xFF}));
    EXPECT_EQ(document.editIcon16().at(891), 0);  // the palette pen leaves the mask
    release(grid(), {0, 0});
    EXPECT_FALSE(editor->penDown());
}

TEST_F(EditorTest, TransparentPenUsesTheCanvasColourAndWhiteInThePreview) {
    open(IconFormat::Single32);
    press(grid(), {255, 255});  // cell (31, 31) of the 32x32 grid
    EXPECT_EQ(canvas(249, 249), argb(rgb(80, 84, 167)));
    EXPECT_EQ(document.grid32().at({1, 32}), rgb(80, 84, 167));
    EXPECT_EQ(ed<SurfaceWidget>(editorWindowNames::previewLarge)->surface().pixel(31, 31),
              argb(rgb(255, 255, 255)));
    EXPECT_EQ(document.editIcon32().mid(156, 3), (ByteBuffer{0, 0, 0}));
    EXPECT_EQ(document.editIcon32().at(3138), 0x01);
}

TEST_F(EditorTest, DragPaintsUntilThePointerLeavesTheCanvas) {
    open(IconFormat::Single16);
    usePalette(rgb(0, 0, 255));
    press(grid(), {5, 5});
    drag(grid(), {20, 5});   // column 1
    drag(grid(), {300, 5});  // off the canvas: the drag ends, nothing painted
    EXPECT_FALSE(editor->penDown());
    drag(grid(), {40, 5});  // back on column 2 with the button held
    drag(grid(), {-3, 5});  // x = -3 truncates to column 0 but is off the cells
    EXPECT_EQ(element16(16, 1), rgb(0, 0, 255));
    EXPECT_EQ(element16(16, 2), rgb(0, 0, 255));
    EXPECT_NE(element16(16, 3), rgb(0, 0, 255));
    const ColourValue before = element16(15, 1);
    hover(grid(), {5, 20});  // no press: nothing painted
    EXPECT_EQ(element16(15, 1), before);
}

// The 16x16 cells (column, row from the top) whose grid element differs.
std::set<std::pair<int, int>> changedCells(const ColourGrid& before, const ColourGrid& after) {
    std::set<std::pair<int, int>> cells;
    for (int row = 0; row < 16; ++row)
        for (int column = 0; column < 16; ++column)
            if (gridElementForCell(before, 16, column, row) !=
                gridElementForCell(after, 16, column, row))
                cells.insert({column, row});
    return cells;
}

// One move event can land several cells from the last: every cell on the
// line between the two positions is painted, on the grid, in the preview and
// in the icon; a position off the canvas still paints nothing and ends the
// drag.
TEST_F(EditorTest, AQuickDragLeavesNoGaps) {
    const ColourValue blue = rgb(0, 0, 255);
    const struct {
        const char* name;
        QPoint press, move;
        std::set<std::pair<int, int>> painted;
        bool penDownAfter;
    } cases[] = {
        {"cell 4 to cell 9 of a row in one move",
         {69, 5},
         {149, 5},
         {{4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}},
         true},
        {"a diagonal", {5, 5}, {69, 69}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}, true},
        {"up a column", {40, 200}, {40, 150}, {{2, 12}, {2, 11}, {2, 10}, {2, 9}}, true},
        {"a jump off the canvas", {37, 5}, {300, 5}, {{2, 0}}, false},
    };
    for (const auto& c : cases) {
        document = IconDocument();
        open(IconFormat::Single16);
        usePalette(blue);
        const ColourGrid before = document.grid16();
        const ByteBuffer icon = document.editIcon16();
        press(grid(), c.press);
        drag(grid(), c.move);
        EXPECT_EQ(changedCells(before, document.grid16()), c.painted) << c.name;
        EXPECT_EQ(editor->penDown(), c.penDownAfter) << c.name;
        for (auto [column, row] : c.painted) {
            EXPECT_EQ(canvas(16 * column + 8, 16 * row + 8), argb(blue)) << c.name;
            EXPECT_EQ(
                ed<SurfaceWidget>(editorWindowNames::previewSmall)->surface().pixel(column, row),
                argb(blue))
                << c.name;
            const std::size_t p = static_cast<std::size_t>((15 - row) * 48 + column * 3 + 63);
            EXPECT_EQ(document.editIcon16().mid(p, 3), (ByteBuffer{0xFF, 0, 0})) << c.name;
        }
        // Only the painted cells' colour bytes changed (the palette pen leaves the mask).
        std::size_t changedBytes = 0;
        for (std::size_t i = 1; i <= icon.size(); ++i)
            changedBytes += icon.at(i) != document.editIcon16().at(i);
        EXPECT_LE(changedBytes, c.painted.size() * 3) << c.name;
        // Coming back after leaving paints nothing until the next press.
        drag(grid(), {5, 250});
        if (!c.penDownAfter)
            EXPECT_EQ(changedCells(before, document.grid16()), c.painted) << c.name;
    }
}

// The open editor of the Edit command, which runs its own modal loop.
EditorWindow* openEditor() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* e = qobject_cast<EditorWindow*>(w); e && e->isVisible()) return e;
    return nullptr;
}

// A stroke still held when the editor closes (Escape during a drag) does not
// carry over: the next opening paints nothing on a mere hover.
TEST_F(EditorTest, EachOpeningStartsWithThePenUp) {
    extract(IconFormat::Single16);
    QTimer::singleShot(0, [] {
        EditorWindow* e = openEditor();
        ASSERT_NE(e, nullptr);
        press(control<GridCanvas>(*e, editorWindowNames::gridCanvas), {5, 5});
        EXPECT_TRUE(e->penDown());
        QTest::keyClick(e, Qt::Key_Escape);
    });
    openIconEditor(document, prompts, host);
    const ColourGrid afterFirst = document.grid16();

    QTimer::singleShot(0, [this] {
        EditorWindow* e = openEditor();
        ASSERT_NE(e, nullptr);
        EXPECT_FALSE(e->penDown());
        const ColourGrid opened = document.grid16();
        hover(control<GridCanvas>(*e, editorWindowNames::gridCanvas), {40, 5});
        hover(control<GridCanvas>(*e, editorWindowNames::gridCanvas), {120, 90});
        EXPECT_TRUE(changedCells(opened, document.grid16()).empty());
        QTest::keyClick(e, Qt::Key_Escape);
    });
    openIconEditor(document, prompts, host);
    EXPECT_EQ(openEditor(), nullptr);
    // The first opening did paint its pressed cell, so the hover had a pen to misuse.
    EXPECT_EQ(changedCells(buildColourGrid(document.pixels16(), 16), afterFirst),
              (std::set<std::pair<int, int>>{{0, 0}}));
}

TEST_F(EditorTest, MovingOverTheWindowItselfEndsTheDrag) {
    open(IconFormat::Single16);
    press(grid(), {5, 5});
    hover(editor.get(), {300, 280});
    EXPECT_FALSE(editor->penDown());
    const ColourValue before = element16(16, 3);
    drag(grid(), {40, 5});
    EXPECT_EQ(element16(16, 3), before);
}

TEST_F(EditorTest, SwitchingSizesKeepsTheEditsOfBoth) {
    open(IconFormat::Pair);
    usePalette(rgb(0, 255, 0));
    press(grid(), {0, 0});  // 16x16 cell (0, 0)
    editor->selectEditSize(32);
    EXPECT_EQ(editor->editSize(), 32);
    EXPECT_EQ(ed<ColourLabel>(editorWindowNames::largeSizeLabel)->backgroundColour(),
              rgb(0, 0, 255));
    EXPECT_EQ(ed<ColourLabel>(editorWindowNames::smallSizeLabel)->backgroundColour(),
              kDefaultColour);
    EXPECT_EQ(ed<ColourLabel>(editorWindowNames::smallSizeLabel)->textColour(), rgb(0, 0, 0));
    EXPECT_EQ(canvas(1, 1), argb(document.grid32().at({32, 1})));  // the 32x32 grid now
    press(grid(), {255, 0});                                       // 32x32 cell (31, 0)
    EXPECT_EQ(document.grid32().at({32, 32}), rgb(0, 255, 0));
    EXPECT_EQ(document.editIcon32().mid(3132, 3), (ByteBuffer{0, 0xFF, 0}));
    editor->selectEditSize(16);
    EXPECT_EQ(canvas(8, 8), argb(rgb(0, 255, 0)));
    EXPECT_EQ(document.editIcon16().mid(783, 3), (ByteBuffer{0, 0xFF, 0}));
}

TEST_F(EditorTest, PaletteShowsThePickerWhichStaysAfterTransparentIsChosen) {
    open(IconFormat::Single16);
    ed<QRadioButton>(editorWindowNames::palettePen)->click();
    EXPECT_TRUE(ed<ColourPicker>(editorWindowNames::paletteColour)->isVisibleTo(editor.get()));
    EXPECT_EQ(ed<ColourPicker>(editorWindowNames::paletteColour)->colour(), rgb(255, 255, 255));
    ed<QRadioButton>(editorWindowNames::transparentPen)->click();
    EXPECT_TRUE(ed<ColourPicker>(editorWindowNames::paletteColour)->isVisibleTo(editor.get()));
    press(grid(), {0, 0});
    EXPECT_EQ(document.editIcon16().at(891), 0x80);  // the next press paints transparent
}

TEST_F(EditorTest, OkCommitsBothImagesIntoThePair) {
    open(IconFormat::Pair);
    const ByteBuffer before = document.outputIcon;
    press(grid(), {0, 0});
    ed<QPushButton>(editorWindowNames::okButton)->click();
    EXPECT_FALSE(editor->isVisible());
    ASSERT_EQ(document.outputIcon.size(), 4150u);
    EXPECT_EQ(document.outputIcon.first(38), before.first(38));
    EXPECT_EQ(document.outputIcon.mid(39, 872), document.editIcon16().last(872));
    EXPECT_EQ(document.outputIcon.mid(911, 3240), document.editIcon32().last(3240));
    // The host was asked to show each edited image, small first.
    EXPECT_EQ(host.shown, (std::vector<std::pair<int, ByteBuffer>>{{16, document.editIcon16()},
                                                                   {32, document.editIcon32()}}));
}

TEST_F(EditorTest, CancelAsksAndClosesOnlyOnYes) {
    open(IconFormat::Single16);
    const ByteBuffer before = document.outputIcon;
    press(grid(), {0, 0});
    const ByteBuffer edited = document.editIcon16();
    prompts.expectMessage("确定您要放弃吗？", 68, "Pexor", box::kResultNo);
    ed<QPushButton>(editorWindowNames::cancelButton)->click();
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(document.editIcon16(), edited);
    prompts.expectMessage("确定您要放弃吗？", 68, "Pexor", box::kResultYes);
    ed<QPushButton>(editorWindowNames::cancelButton)->click();
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(document.outputIcon, before);
}

TEST_F(EditorTest, EditRefusesAnIconMadeInAnotherFormat) {
    extract(IconFormat::Single16);
    host.chosen = IconFormat::Pair;
    const ByteBuffer before = document.outputIcon;
    prompts.expectMessage("图标格式已更改，请先重新提取再编辑。", 48, "Pexor");
    openIconEditor(document, prompts, host);
    EXPECT_EQ(document.outputIcon, before);
}

TEST_F(EditorTest, PaintedPixelsAndMaskReachTheOutputIcon) {
    open(IconFormat::Single16);
    press(grid(), {0, 0});  // top-left transparent
    release(grid(), {0, 0});
    usePalette(rgb(255, 0, 0));
    press(grid(), {255, 255});  // bottom-right red
    ed<QPushButton>(editorWindowNames::okButton)->click();
    const ByteBuffer saved = document.outputIcon;
    ASSERT_EQ(saved.size(), 894u);
    // The AND mask read as the format defines it: rows bottom-up, 4 bytes a
    // row, the leftmost pixel in the top bit. Only the top-left is set.
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const std::size_t row = 831 + static_cast<std::size_t>(15 - y) * 4;
            const bool set = saved.at(row + static_cast<std::size_t>(x / 8)) & (0x80 >> (x % 8));
            ASSERT_EQ(set, x == 0 && y == 0) << x << "," << y;
        }
    }
    EXPECT_EQ(saved.mid(783, 3), (ByteBuffer{0, 0, 0}));
    QByteArray data(reinterpret_cast<const char*>(saved.data()), static_cast<int>(saved.size()));
    QBuffer buffer(&data);
    QImage image = QImageReader(&buffer, "ico").read().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(image.size(), QSize(16, 16));
    // Qt's reader shows the colours (it leaves a 24-bit image's mask alone).
    EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFF, 0u);
    EXPECT_EQ(image.pixel(15, 15), qRgba(255, 0, 0, 255));
}

// What the editor shows and the document holds of the open image: the
// editable icons, the 16x16 grid's elements, both previews and the canvas.
struct EditorState {
    ByteBuffer icon16, icon32;
    std::vector<ColourValue> grid16;
    std::vector<std::uint32_t> preview16, preview32, canvas;
    friend bool operator==(const EditorState&, const EditorState&) = default;
};

void key(QWidget* w, Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
    QTest::keyClick(w, k, modifiers);
}

struct EditorUndoTest : EditorTest {
    EditorState state() {
        EditorState s{document.editIcon16(), document.editIcon32(), {}, {}, {}, {}};
        for (long long r = 1; r <= 16; ++r)
            for (long long c = 1; c <= 16; ++c) s.grid16.push_back(element16(r, c));
        s.preview16 = ed<SurfaceWidget>(editorWindowNames::previewSmall)->surface().pixels();
        s.preview32 = ed<SurfaceWidget>(editorWindowNames::previewLarge)->surface().pixels();
        s.canvas = grid()->surface().pixels();
        return s;
    }
    void stroke(QPoint from, QPoint to) {
        press(grid(), from);
        drag(grid(), to);
        release(grid(), to);
    }
};

TEST_F(EditorUndoTest, CtrlZTakesBackOneStrokeAtATimeAndCtrlYPaintsItAgain) {
    open(IconFormat::Pair);
    const EditorState before = state();
    usePalette(rgb(255, 0, 0));
    stroke({0, 0}, {40, 0});  // three cells of the top row
    const EditorState afterFirst = state();
    ed<QRadioButton>(editorWindowNames::transparentPen)->click();
    stroke({100, 100}, {130, 130});
    stroke({100, 100}, {100, 100});  // a cell of the last stroke again
    const EditorState afterSecond = state();
    ASSERT_NE(afterFirst, before);
    ASSERT_NE(afterSecond, afterFirst);
    EXPECT_EQ(editor->undoStack().count(), 3);

    key(editor.get(), Qt::Key_Z);
    key(editor.get(), Qt::Key_Z);
    EXPECT_EQ(state(), afterFirst);
    key(editor.get(), Qt::Key_Z);
    EXPECT_EQ(state(), before);
    key(editor.get(), Qt::Key_Z);  // nothing more to take back
    EXPECT_EQ(state(), before);
    key(editor.get(), Qt::Key_Y);
    EXPECT_EQ(state(), afterFirst);
    // The keys reach the editor from any of its controls.
    key(ed<QRadioButton>(editorWindowNames::palettePen), Qt::Key_Y);
    EXPECT_EQ(state(), afterSecond);
    key(ed<QPushButton>(editorWindowNames::okButton), Qt::Key_Z);
    EXPECT_EQ(state(), afterFirst);
    key(ed<QPushButton>(editorWindowNames::okButton), Qt::Key_Z,
        Qt::ControlModifier | Qt::ShiftModifier);  // Redo's other keys
    EXPECT_EQ(state(), afterSecond);
}

// A stroke is undone on its own size, whichever size the grid shows, and OK
// commits what is left.
TEST_F(EditorUndoTest, UndoAfterSwitchingSizesAndThenOk) {
    open(IconFormat::Pair);
    const ByteBuffer icon16 = document.editIcon16();
    const ByteBuffer prepared32 = document.editIcon32();
    stroke({0, 0}, {0, 0});  // 16x16, transparent
    editor->selectEditSize(32);
    const std::vector<std::uint32_t> grid32 = grid()->surface().pixels();
    usePalette(rgb(0, 255, 0));
    stroke({255, 255}, {255, 255});  // 32x32
    const ByteBuffer icon32 = document.editIcon32();
    key(editor.get(), Qt::Key_Z);
    key(editor.get(), Qt::Key_Z);
    EXPECT_EQ(document.editIcon16(), icon16);
    EXPECT_EQ(grid()->surface().pixels(), grid32);  // the 32x32 grid, as before its stroke
    key(editor.get(), Qt::Key_Y);
    editor->selectEditSize(16);
    EXPECT_EQ(canvas(1, 1), argb(rgb(80, 84, 167)));  // the redone 16x16 stroke
    ed<QPushButton>(editorWindowNames::okButton)->click();
    ASSERT_EQ(document.outputIcon.size(), 4150u);
    // The 16x16 image's top-left mask bit (its mask from offset 846, the top
    // row last), and the 32x32 image as it was prepared.
    EXPECT_EQ(document.outputIcon.at(846 + 15 * 4 + 1) & 0x80, 0x80);
    EXPECT_EQ(document.outputIcon.mid(911, 3240), prepared32.last(3240));
    EXPECT_NE(icon32.last(3240), prepared32.last(3240));
}

}  // namespace
}  // namespace pexor

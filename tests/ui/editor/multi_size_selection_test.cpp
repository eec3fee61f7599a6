#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "tests/support/scripted_prompts.h"
#include "ui/editor/multi_size_canvas.h"
#include "ui/editor/multi_size_editor.h"
#include "ui/editor/tools/tool_table.h"

namespace pexor {
namespace {

constexpr std::uint32_t kA = 0xFF102030u;
constexpr std::uint32_t kB = 0xFF405060u;
constexpr std::uint32_t kC = 0xFF708090u;
constexpr std::uint32_t kD = 0xFFA0B0C0u;

// Two sizes: 16, transparent but for the square "AB / CD" at 2,2; 32, red.
EditedIcon smallIcon() {
    IconSize small = IconSize::transparent(16);
    const std::uint32_t square[] = {kA, kB, kC, kD};
    for (int i = 0; i < 4; ++i) {
        small.at(2 + i % 2, 2 + i / 2) = square[i];
        small.maskAt(2 + i % 2, 2 + i / 2) = 0;
    }
    IconSize large = IconSize::fromPixels(32, std::vector<std::uint32_t>(32 * 32, 0xFFFF0000u));
    return EditedIcon::made(IconModel{{small, large}}, nullptr);
}

struct SelectionEditorTest : testing::Test {
    test::ScriptedPrompts prompts;
    EditedIcon original = smallIcon();
    MultiSizeEditor editor{original, prompts, nullptr};

    void SetUp() override {
        editor.show();
        editor.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
        editor.selectSide(16);
        editor.canvas().setFocus();
    }
    const IconSize& size(int side) { return *editor.icon().model.find(side); }
    const PixelSelection& selection() { return editor.icon().selection; }
    QPoint pointOf(PixelPoint at) {
        const int zoom = editor.canvas().zoom();
        return {at.x * zoom + zoom / 2, at.y * zoom + zoom / 2};
    }
    // A drag of the left button on the canvas through these pixels.
    void drag(const std::vector<PixelPoint>& points) {
        MultiSizeCanvas& canvas = editor.canvas();
        QTest::mousePress(&canvas, Qt::LeftButton, {}, pointOf(points.front()));
        for (std::size_t i = 1; i < points.size(); ++i) {
            const QPointF at(pointOf(points[i]));
            QMouseEvent move(QEvent::MouseMove, at, canvas.mapToGlobal(at), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&canvas, &move);
        }
        QTest::mouseRelease(&canvas, Qt::LeftButton, {}, pointOf(points.back()));
    }
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(&editor.canvas(), k, modifiers);
    }
    const char* toolName() { return toolTable()[std::size_t(editor.toolIndex())].name; }
};

// M chooses the rectangle select; a drag selects, the canvas outlines the
// rectangle in black and white; Esc, a click outside, Ctrl+D and
// Ctrl+Shift+A drop it, Ctrl+A selects the whole size. None is a step.
TEST_F(SelectionEditorTest, SelectsOutlinesAndDropsARectangle) {
    key(Qt::Key_M);
    EXPECT_STREQ(toolName(), "选择");
    const QImage plain = editor.canvas().grab().toImage();
    drag({{2, 2}, {3, 2}, {3, 3}});
    EXPECT_EQ(selection().side, 16);
    EXPECT_EQ(selection().rect, (PixelRect{2, 2, 2, 2}));
    const QImage outlined = editor.canvas().grab().toImage();
    ASSERT_EQ(outlined.size(), plain.size());
    const int zoom = editor.canvas().zoom();
    const QRect edge(2 * zoom - 1, 2 * zoom - 1, 2 * zoom + 2, 2 * zoom + 2);
    int changed = 0;
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x) {
            if (plain.pixel(x, y) == outlined.pixel(x, y)) continue;
            ++changed;
            const QRgb p = outlined.pixel(x, y) & 0xFFFFFFu;
            EXPECT_TRUE(p == 0 || p == 0xFFFFFFu) << x << "," << y;
            EXPECT_TRUE(edge.contains(x, y) && !edge.adjusted(3, 3, -3, -3).contains(x, y))
                << x << "," << y;
        }
    }
    EXPECT_GE(changed, 4 * 2 * zoom - 8);

    key(Qt::Key_Escape);
    EXPECT_FALSE(selection().active());
    EXPECT_TRUE(editor.isVisible());
    drag({{2, 2}, {3, 3}});
    QTest::mouseClick(&editor.canvas(), Qt::LeftButton, {}, pointOf({10, 10}));
    EXPECT_FALSE(selection().active());
    for (QKeyCombination drop : {Qt::CTRL | Qt::Key_D, Qt::CTRL | Qt::SHIFT | Qt::Key_A}) {
        key(Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(selection().rect, (PixelRect{0, 0, 16, 16}));
        key(drop.key(), drop.keyboardModifiers());
        EXPECT_FALSE(selection().active());
    }
    EXPECT_EQ(editor.history().count(), 0);
    EXPECT_EQ(size(16).pixels, original.model.find(16)->pixels);
}

// A drag inside the selection floats its pixels (the size unchanged until
// they are put down), the arrows move them by one pixel, and putting them
// down (Enter, a tool, a size, a deselect) is one step that undo takes back.
TEST_F(SelectionEditorTest, MovingIsOneStepPutDownEveryWay) {
    struct Way {
        const char* name;
        std::function<void()> putDown;
    };
    const Way ways[] = {
        {"Enter", [&] { key(Qt::Key_Return); }},
        {"tool", [&] { key(Qt::Key_B); }},
        {"size", [&] { editor.selectSide(32); }},
        {"deselect", [&] { key(Qt::Key_D, Qt::ControlModifier); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        editor.selectSide(16);
        editor.canvas().setFocus();
        key(Qt::Key_M);
        drag({{2, 2}, {3, 3}});
        drag({{2, 2}, {4, 3}, {6, 5}});
        key(Qt::Key_Right);
        ASSERT_TRUE(selection().floating.has_value());
        EXPECT_EQ(selection().rect, (PixelRect{7, 5, 2, 2}));
        EXPECT_EQ(size(16).pixels, original.model.find(16)->pixels);
        way.putDown();
        EXPECT_FALSE(selection().floating.has_value());
        EXPECT_EQ(size(16).at(7, 5), kA);
        EXPECT_EQ(size(16).at(8, 6), kD);
        EXPECT_EQ(size(16).maskAt(2, 2), 1);
        EXPECT_EQ(editor.history().count(), 1);
        editor.undoStep();
        EXPECT_EQ(size(16).pixels, original.model.find(16)->pixels);
        EXPECT_EQ(size(16).mask, original.model.find(16)->mask);
        editor.redoStep();
        EXPECT_EQ(size(16).at(7, 5), kA);
        editor.undoStep();
        editor.history().clear();
    }
    // V drags the whole size when nothing is selected.
    editor.selectSide(16);
    editor.canvas().setFocus();
    key(Qt::Key_V);
    EXPECT_STREQ(toolName(), "移动");
    drag({{0, 0}, {0, 1}});
    key(Qt::Key_Return);
    EXPECT_EQ(size(16).at(2, 3), kA);
    EXPECT_EQ(editor.history().count(), 1);
}

// Ctrl+C puts the selected pixels on the clipboard as an image; Ctrl+X
// also leaves them transparent; Ctrl+V brings them back floating where they
// were copied from. Each change is one step.
TEST_F(SelectionEditorTest, CopyCutAndPasteGoThroughTheClipboard) {
    key(Qt::Key_M);
    drag({{2, 2}, {3, 3}});
    key(Qt::Key_C, Qt::ControlModifier);
    const QImage copied = QGuiApplication::clipboard()->image();
    ASSERT_EQ(copied.size(), QSize(2, 2));
    EXPECT_EQ(copied.pixel(0, 0), kA);
    EXPECT_EQ(copied.pixel(1, 1), kD);
    key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(size(16).maskAt(2, 2), 1);
    EXPECT_EQ(size(16).maskAt(3, 3), 1);
    EXPECT_EQ(editor.history().count(), 1);

    key(Qt::Key_B);
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_STREQ(toolName(), "选择");
    ASSERT_TRUE(selection().floating.has_value());
    EXPECT_EQ(selection().rect, (PixelRect{2, 2, 2, 2}));
    key(Qt::Key_Return);
    EXPECT_EQ(size(16).pixels, original.model.find(16)->pixels);
    EXPECT_EQ(editor.history().count(), 2);
    editor.undoStep();
    EXPECT_EQ(size(16).maskAt(2, 2), 1);
    editor.undoStep();
    EXPECT_EQ(size(16).pixels, original.model.find(16)->pixels);
    EXPECT_EQ(size(16).mask, original.model.find(16)->mask);
}

// A picture from elsewhere comes in at the top left of the view at its own
// pixel size, cropped to the size; Delete clears a selection to transparent.
TEST_F(SelectionEditorTest, APictureFromElsewhereIsCroppedAndDeleteClears) {
    QImage picture(40, 3, QImage::Format_ARGB32);
    picture.fill(0xFF00FF00u);
    picture.setPixel(15, 2, 0xFF0000FFu);
    picture.setPixel(16, 2, 0xFFFF00FFu);
    QGuiApplication::clipboard()->setImage(picture);
    key(Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(selection().floating.has_value());
    EXPECT_EQ(selection().rect, (PixelRect{0, 0, 16, 3}));
    key(Qt::Key_Return);
    EXPECT_EQ(size(16).at(15, 2), 0xFF0000FFu);
    EXPECT_EQ(size(16).at(0, 0), 0xFF00FF00u);
    EXPECT_EQ(size(16).at(2, 3), kC);
    EXPECT_EQ(editor.history().count(), 1);

    drag({{3, 3}, {3, 3}});
    drag({{3, 2}, {3, 3}});
    key(Qt::Key_Delete);
    EXPECT_EQ(size(16).maskAt(3, 2), 1);
    EXPECT_EQ(size(16).maskAt(3, 3), 1);
    EXPECT_EQ(size(16).at(2, 3), kC);
    EXPECT_EQ(editor.history().count(), 2);
    editor.undoStep();
    EXPECT_EQ(size(16).at(3, 3), kD);
}

// Shift+H, Shift+V, Shift+L and Shift+R (and their buttons) flip and turn
// the selection, or the whole size when nothing is selected, each one step.
TEST_F(SelectionEditorTest, FlipsAndTurnsTheSelectionOrTheSize) {
    struct Case {
        Qt::Key key;
        const char* button;
        PixelPoint wholeA;      // where A goes when the whole size turns
        std::uint32_t topLeft;  // what 2,2 holds when the square turns
    };
    const Case cases[] = {{Qt::Key_H, "水平翻转", {13, 2}, kB},
                          {Qt::Key_V, "垂直翻转", {2, 13}, kC},
                          {Qt::Key_L, "向左旋转", {2, 13}, kB},
                          {Qt::Key_R, "向右旋转", {13, 2}, kC}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        key(Qt::Key_B);
        key(c.key, Qt::ShiftModifier);
        EXPECT_STREQ(toolName(), "铅笔");
        EXPECT_EQ(size(16).at(c.wholeA.x, c.wholeA.y), kA);
        EXPECT_EQ(size(16).maskAt(2, 2), 1);
        editor.undoStep();
        EXPECT_EQ(size(16).pixels, original.model.find(16)->pixels);

        key(Qt::Key_M);
        drag({{2, 2}, {3, 3}});
        auto* button = editor.findChild<QPushButton*>(QString::fromUtf8(c.button));
        ASSERT_NE(button, nullptr);
        button->click();
        EXPECT_EQ(size(16).at(2, 2), c.topLeft);
        EXPECT_EQ(selection().rect, (PixelRect{2, 2, 2, 2}));
        EXPECT_EQ(editor.history().count(), 1);
        editor.undoStep();
        EXPECT_EQ(size(16).pixels, original.model.find(16)->pixels);
        key(Qt::Key_D, Qt::ControlModifier);
        editor.history().clear();
    }
}

}  // namespace
}  // namespace pexor

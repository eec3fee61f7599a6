#include "ui/editor/multi_size_editor.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "icon/picture_icon.h"
#include "icon/window_formats.h"
#include "picture/formats.h"
#include "tests/support/controls.h"
#include "tests/support/fixtures.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/test_data.h"
#include "ui/editor/multi_size_canvas.h"
#include "ui/editor/multi_size_commands.h"
#include "ui/editor/multi_size_previews.h"
#include "ui/editor/tools/pencil_tool.h"
#include "ui/editor/tools/tool_table.h"

namespace pexor {
namespace {

using test::ScriptedPrompts;

// The multi-size icon of a small picture with alpha.
EditedIcon pictureIcon() {
    const ByteBuffer png = test::readData("pictures/png/pngsuite/basn6a08.png");
    PictureResult picture = iconPictureOf(png.span(), kMultiSizes);
    IconModel model = iconModelOf(*picture.value(), kMultiSizes);
    return EditedIcon::made(std::move(model), picture.take());
}

// The step of painting one pixel of a size, as a stroke of the pencil makes it.
SizeEdit paintOne(const EditedIcon& icon, int side, PixelPoint at, std::uint32_t colour) {
    IconSize after = *icon.model.find(side);
    paintPixel(after, at, colour);
    return diffSize(icon, *icon.model.find(side), after, HandMark::Painted);
}

// Undo and redo go across sizes: each step brings its own size back up.
TEST(SizeEditCommands, UndoWalksBackAcrossSizesAndShowsEach) {
    EditedIcon icon = pictureIcon();
    const IconModel original = icon.model;
    std::vector<int> shown;
    auto show = [&](int side) { shown.push_back(side); };
    QUndoStack history;
    history.push(sizeEditCommand(icon, paintOne(icon, 16, {1, 1}, 0xFFFF0000u), "铅笔", show));
    history.push(sizeEditCommand(icon, paintOne(icon, 256, {200, 9}, 0), "橡皮", show));
    history.push(sizeEditCommand(icon, paintOne(icon, 16, {2, 2}, 0xFF00FF00u), "铅笔", show));
    EXPECT_EQ(shown, (std::vector<int>{16, 256, 16}));
    EXPECT_EQ(icon.model.find(256)->maskAt(200, 9), 1);

    shown.clear();
    history.undo();
    history.undo();
    EXPECT_EQ(shown, (std::vector<int>{16, 256}));
    EXPECT_EQ(icon.model.find(256)->pixels, original.find(256)->pixels);
    EXPECT_EQ(icon.model.find(256)->mask, original.find(256)->mask);
    EXPECT_EQ(icon.model.find(16)->at(1, 1), 0xFFFF0000u);
    EXPECT_EQ(icon.model.find(16)->at(2, 2), original.find(16)->at(2, 2));

    history.undo();
    EXPECT_EQ(icon.model.find(16)->pixels, original.find(16)->pixels);
    EXPECT_EQ(*icon.hand(16), std::vector<std::uint8_t>(16 * 16, 0));
    history.redo();
    EXPECT_EQ(icon.model.find(16)->at(1, 1), 0xFFFF0000u);
    EXPECT_EQ((*icon.hand(16))[1 * 16 + 1], 1);
}

struct MultiSizeEditorTest : testing::Test {
    ScriptedPrompts prompts;
    EditedIcon original = pictureIcon();
    MultiSizeEditor editor{original, prompts, nullptr};

    void SetUp() override { editor.show(); }

    // A click on the middle of a pixel of the canvas, at its zoom.
    void click(PixelPoint at) {
        MultiSizeCanvas& canvas = editor.canvas();
        const int zoom = canvas.zoom();
        QTest::mouseClick(&canvas, Qt::LeftButton, {},
                          QPoint(at.x * zoom + zoom / 2, at.y * zoom + zoom / 2));
    }
    QPushButton* button(const char* name) {
        auto* found = editor.findChild<QPushButton*>(QString::fromUtf8(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
};

TEST_F(MultiSizeEditorTest, ListsEverySizeAndNamesEveryControlByItsText) {
    auto* list = editor.findChild<QListWidget*>();
    ASSERT_NE(list, nullptr);
    std::vector<QString> items;
    for (int row = 0; row < list->count(); ++row) items.push_back(list->item(row)->text());
    EXPECT_EQ(items, (std::vector<QString>{"16×16", "24×24", "32×32", "48×48", "64×64", "128×128",
                                           "256×256"}));
    for (QPushButton* b : editor.findChildren<QPushButton*>())
        EXPECT_EQ(b->accessibleName(), b->text());
    EXPECT_EQ(editor.canvas().accessibleName(), QStringLiteral("画布"));
    // Controls that share a name tell themselves apart by their descriptions.
    std::map<QString, std::set<QString>> descriptions;
    std::map<QString, int> named;
    for (QWidget* w : editor.findChildren<QWidget*>()) {
        if (w->accessibleName().isEmpty()) continue;
        ++named[w->accessibleName()];
        descriptions[w->accessibleName()].insert(w->accessibleDescription());
    }
    for (const auto& [name, count] : named)
        EXPECT_EQ(descriptions[name].size(), std::size_t(count)) << name.toStdString();
    EXPECT_EQ(named[QStringLiteral("预览")], 2);
}

// 颜色… tells the colour it paints with, also as the picker changes it:
// "#rrggbb", with the alpha first when the colour is not opaque.
TEST_F(MultiSizeEditorTest, TheColourButtonTellsTheColour) {
    QPushButton* colour = button("颜色…");
    EXPECT_EQ(colour->accessibleDescription(), QStringLiteral("#000000"));
    editor.selectSide(16);
    const std::uint32_t translucent = editor.icon().model.find(16)->at(8, 8);
    ASSERT_NE(translucent >> 24, 0xFFu);
    button("取色")->click();
    click({8, 8});
    EXPECT_EQ(colour->accessibleDescription(), QString::asprintf("#%08x", unsigned(translucent)));
    button("铅笔")->click();
    editor.toolEnvironment().colour = 0xFF0A0B0Cu;
    click({1, 1});
    button("取色")->click();
    click({1, 1});
    EXPECT_EQ(colour->accessibleDescription(), QStringLiteral("#0a0b0c"));
}

// A click on the canvas is one step; undoing a step of another size shows it.
TEST_F(MultiSizeEditorTest, AClickPaintsOnePixelAndUndoSelectsItsSize) {
    editor.toolEnvironment().colour = 0xFF102030u;
    editor.selectSide(16);
    click({3, 4});
    editor.selectSide(48);
    click({40, 2});
    EXPECT_EQ(editor.icon().model.find(16)->at(3, 4), 0xFF102030u);
    EXPECT_EQ(editor.icon().model.find(48)->at(40, 2), 0xFF102030u);
    EXPECT_EQ(editor.history().count(), 2);

    editor.history().undo();
    EXPECT_EQ(editor.selectedSide(), 48);
    editor.history().undo();
    EXPECT_EQ(editor.selectedSide(), 16);
    EXPECT_EQ(editor.icon().model.find(16)->pixels, original.model.find(16)->pixels);
    EXPECT_EQ(editor.icon().model.find(48)->pixels, original.model.find(48)->pixels);
    editor.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    QTest::keyClick(&editor, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(editor.icon().model.find(16)->at(3, 4), 0xFF102030u);
}

// A tool button checked any way (a click, the keyboard, an assistive tool)
// chooses its tool.
TEST_F(MultiSizeEditorTest, ACheckedToolButtonChoosesItsTool) {
    editor.selectSide(32);
    ASSERT_EQ(editor.icon().model.find(32)->maskAt(5, 5), 0);
    button("橡皮")->setChecked(true);
    click({5, 5});
    EXPECT_EQ(editor.icon().model.find(32)->maskAt(5, 5), 1);
    button("填充")->click();
    editor.toolEnvironment().colour = 0xFF00FF00u;
    click({5, 5});
    EXPECT_EQ(editor.icon().model.find(32)->at(5, 5), 0xFF00FF00u);
    EXPECT_EQ(editor.history().count(), 2);
}

// Each tool's key chooses it from wherever the focus is in the editor, and
// its button shows it chosen.
TEST_F(MultiSizeEditorTest, EachToolKeyChoosesItsTool) {
    struct Case {
        Qt::Key key;
        const char* tool;
    };
    const Case cases[] = {{Qt::Key_B, "铅笔"}, {Qt::Key_E, "橡皮"}, {Qt::Key_G, "填充"},
                          {Qt::Key_I, "取色"}, {Qt::Key_L, "直线"}, {Qt::Key_U, "矩形"},
                          {Qt::Key_M, "选择"}, {Qt::Key_V, "移动"}};
    editor.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    auto* list = editor.findChild<QListWidget*>();
    list->setFocus();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        button("直线")->click();
        if (std::string(c.tool) == "直线") button("铅笔")->click();
        QTest::keyClick(QApplication::focusWidget(), c.key);
        EXPECT_STREQ(toolTable()[std::size_t(editor.toolIndex())].name, c.tool);
        EXPECT_TRUE(button(c.tool)->isChecked());
    }
    // One key a tool, no key twice.
    std::set<char> keys;
    for (const ToolRow& row : toolTable()) keys.insert(row.key);
    EXPECT_EQ(keys.size(), toolTable().size());
}

// Alt held is the eyedropper: a click picks the colour and paints nothing;
// on release the tool before it is back.
TEST_F(MultiSizeEditorTest, AltHeldPicksAColourAndGivesTheToolBack) {
    editor.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    editor.selectSide(16);
    button("填充")->click();
    const std::uint32_t under = editor.icon().model.find(16)->at(8, 8);
    ASSERT_NE(under, editor.toolEnvironment().colour);
    QTest::keyPress(&editor, Qt::Key_Alt, Qt::AltModifier);
    EXPECT_TRUE(button("取色")->isChecked());
    click({8, 8});
    EXPECT_EQ(editor.toolEnvironment().colour, under);
    EXPECT_EQ(editor.history().count(), 0);
    QTest::keyRelease(&editor, Qt::Key_Alt);
    EXPECT_TRUE(button("填充")->isChecked());
    EXPECT_STREQ(toolTable()[std::size_t(editor.toolIndex())].name, "填充");
    // A tool chosen while Alt is held stays after the release.
    QTest::keyPress(&editor, Qt::Key_Alt, Qt::AltModifier);
    button("橡皮")->click();
    QTest::keyRelease(&editor, Qt::Key_Alt);
    EXPECT_TRUE(button("橡皮")->isChecked());
}

// Each preview is labelled with its side under its three rows, the size
// being edited is framed, and a click on a preview edits that size.
TEST_F(MultiSizeEditorTest, APreviewIsLabelledMarkedAndChosenByAClick) {
    MultiSizePreviews& previews = editor.previews();
    const QColor frame = previews.palette().color(QPalette::Highlight);
    const QColor ground = previews.palette().color(QPalette::Window);
    int right = 0;
    for (const IconSize& s : original.model.sizes) {
        SCOPED_TRACE(s.side);
        const QRect column = previews.columnOf(s.side);
        ASSERT_GE(column.width(), s.side);
        EXPECT_GT(column.left(), right);  // side by side, apart
        right = column.right();

        QTest::mouseClick(&previews, Qt::LeftButton, {}, column.center());
        EXPECT_EQ(editor.selectedSide(), s.side);
        EXPECT_EQ(previews.selectedSide(), s.side);
        EXPECT_EQ(editor.canvas().width(), s.side * editor.canvas().zoom());

        const QImage shown = previews.grab().toImage();
        // The frame beside the chosen column, and not beside the others.
        for (const IconSize& other : original.model.sizes) {
            const QRect at = previews.columnOf(other.side);
            const bool framed = QColor(shown.pixel(at.left() - 3, at.center().y())) == frame;
            EXPECT_EQ(framed, other.side == s.side) << other.side;
        }
        // Its label: something drawn below the rows, in the column.
        bool labelled = false;
        for (int y = column.bottom() - 10; y < column.bottom(); ++y)
            for (int x = column.left(); x <= column.right(); ++x)
                labelled = labelled || QColor(shown.pixel(x, y)) != ground;
        EXPECT_TRUE(labelled);
    }
    EXPECT_EQ(previews.sideAt(QPoint(previews.width() - 1, 0)), 0);
    EXPECT_EQ(editor.history().count(), 0);
}

TEST_F(MultiSizeEditorTest, ZoomStepsBetweenOneAndThirtyTwo) {
    editor.selectSide(256);
    EXPECT_EQ(editor.canvas().zoom(), 2);
    for (int i = 0; i < 20; ++i) editor.zoomBy(1);
    EXPECT_EQ(editor.canvas().zoom(), 32);
    EXPECT_EQ(editor.canvas().width(), 256 * 32);
    for (int i = 0; i < 20; ++i) editor.zoomBy(-1);
    EXPECT_EQ(editor.canvas().zoom(), 1);
    // Ctrl and the wheel zoom in a step; the wheel alone leaves the zoom.
    auto wheel = [&](Qt::KeyboardModifiers keys) {
        QWheelEvent event(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton,
                          keys, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&editor.canvas(), &event);
    };
    wheel(Qt::NoModifier);
    EXPECT_EQ(editor.canvas().zoom(), 1);
    wheel(Qt::ControlModifier);
    EXPECT_EQ(editor.canvas().zoom(), 2);
    EXPECT_EQ(pixelAt(31.9, 32.0, 8), (PixelPoint{3, 4}));
    EXPECT_EQ(pixelAt(-0.5, 0, 8), (PixelPoint{-1, 0}));
}

// On a display that scales, each pixel is a block of whole device pixels and
// the grid stays one device pixel wide: nothing in between is blended.
TEST(MultiSizeCanvasImage, IsSharpInDevicePixels) {
    IconSize red = IconSize::fromPixels(4, std::vector<std::uint32_t>(16, 0xFFFF0000u));
    struct Case {
        const char* name;
        int zoom;
        double ratio;
        int block;  // device pixels a pixel spans
    };
    for (const Case& c : {Case{"2x display", 4, 2.0, 8}, Case{"1.5x display", 4, 1.5, 6},
                          Case{"1x display, 8x zoom", 8, 1.0, 8}}) {
        SCOPED_TRACE(c.name);
        const QImage image = canvasImage(red, c.zoom, c.ratio);
        ASSERT_EQ(image.width(), 4 * c.block);
        EXPECT_EQ(image.devicePixelRatio(), c.ratio);
        const QRgb line = image.pixel(c.block, 1);
        EXPECT_NE(line, qRgb(255, 0, 0));
        for (int x = c.block + 1; x < 2 * c.block; ++x)
            EXPECT_EQ(image.pixel(x, c.block + 1), qRgb(255, 0, 0)) << "column " << x;
        EXPECT_EQ(image.pixel(2 * c.block, c.block + 1), line);
    }
    // A pixel of a fractional number of device pixels (3 x 1.5) still fills
    // whole device pixels, 4 or 5 of them, with no blend at its edges.
    const QImage fractional = canvasImage(red, 3, 1.5);
    ASSERT_EQ(fractional.width(), 18);
    for (int x = 0; x < 18; ++x) {
        const QRgb p = fractional.pixel(x, 2);
        EXPECT_TRUE(p == qRgb(255, 0, 0) || p == fractional.pixel(0, 2)) << "column " << x;
    }
    // Below the grid's zoom, only the pixels.
    const QImage plain = canvasImage(red, 2, 1.0);
    EXPECT_EQ(plain.pixel(2, 1), qRgb(255, 0, 0));
}

// 导入此尺寸… asks for the file through the prompts and puts the picture in
// the selected size as one step.
TEST_F(MultiSizeEditorTest, ImportPutsAPictureInTheSelectedSize) {
    editor.selectSide(24);
    // Another picture than the icon's, 32 x 32: scaled to 24.
    const std::string path = test::dataPath("pictures/png/pngsuite/basn2c08.png");
    prompts.expectFileDialog(path, [](const FileDialogSettings& s) {
        // Every extension of the picture table, then every file, as the main
        // window's open dialog offers them.
        EXPECT_EQ(s.filter, "图像文件|" + pictureFilePatterns() + "|所有文件(*.*)|*.*");
        EXPECT_NE(s.filter.find("*.jpeg;*.jpe;*.jfif;"), std::string::npos);
    });
    button("导入此尺寸…")->click();
    const Result<IconSize> expected =
        handMadeSize(test::readData("pictures/png/pngsuite/basn2c08.png").span(), 24);
    ASSERT_TRUE(expected.ok() && expected.value().valid());
    EXPECT_NE(expected.value().pixels, original.model.find(24)->pixels);
    EXPECT_EQ(editor.icon().model.find(24)->pixels, expected.value().pixels);
    EXPECT_EQ(editor.history().count(), 1);

    const std::string bad = test::writeTempFile("bad.png", ByteBuffer{1, 2, 3, 4, 5, 6, 7, 8});
    prompts.expectFileDialog(bad);
    prompts.expectMessage(
        "这个文件不是可用的图片：" +
            faultText(handMadeSize(ByteBuffer{1, 2, 3, 4, 5, 6, 7, 8}.span(), 24).fault()),
        box::kIconExclamation, "Pexor");
    button("导入此尺寸…")->click();
    EXPECT_EQ(editor.history().count(), 1);
    EXPECT_TRUE(prompts.done());
}

// 取消, Esc and the title bar's close each ask before dropping edits; No
// keeps the editor open with its edits, Yes closes it without them.
TEST(MultiSizeEditorClosing, EveryWayOutAsksBeforeDroppingEdits) {
    struct Way {
        const char* name;
        void (*leave)(MultiSizeEditor&);
    };
    const Way ways[] = {
        {"取消", [](MultiSizeEditor& e) { e.findChild<QPushButton*>("取消")->click(); }},
        {"Esc", [](MultiSizeEditor& e) { QTest::keyClick(&e, Qt::Key_Escape); }},
        {"close box", [](MultiSizeEditor& e) { e.close(); }},
    };
    const EditedIcon original = pictureIcon();
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        ScriptedPrompts prompts;
        MultiSizeEditor editor(original, prompts, nullptr);
        editor.show();
        editor.selectSide(32);
        editor.toolEnvironment().colour = 0xFF0000FFu;
        QTest::mouseClick(&editor.canvas(), Qt::LeftButton, {}, QPoint(1, 1));
        ASSERT_EQ(editor.icon().model.find(32)->at(0, 0), 0xFF0000FFu);

        prompts.expectMessage("确定您要放弃吗？", box::kYesNo | box::kIconInformation, "Pexor",
                              box::kResultNo);
        way.leave(editor);
        EXPECT_TRUE(prompts.done());
        EXPECT_TRUE(editor.isVisible());
        EXPECT_EQ(editor.icon().model.find(32)->at(0, 0), 0xFF0000FFu);
        EXPECT_EQ(editor.history().count(), 1);

        prompts.expectMessage("确定您要放弃吗？", box::kYesNo | box::kIconInformation, "Pexor",
                              box::kResultYes);
        way.leave(editor);
        EXPECT_TRUE(prompts.done());
        EXPECT_FALSE(editor.isVisible());
        EXPECT_EQ(editor.result(), QDialog::Rejected);
    }
    // Without edits (none, or all undone) every way closes without a word:
    // the scripted prompts fail on any message.
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        ScriptedPrompts prompts;
        MultiSizeEditor editor(original, prompts, nullptr);
        editor.show();
        QTest::mouseClick(&editor.canvas(), Qt::LeftButton, {}, QPoint(1, 1));
        editor.history().undo();
        way.leave(editor);
        EXPECT_FALSE(editor.isVisible());
        EXPECT_EQ(editor.result(), QDialog::Rejected);
    }
}

// The editor in a window of 1024 x 700: the canvas, the previews and every
// control are in the window or brought into it by scrolling the page.
TEST(MultiSizeEditorLayout, FitsASmallWindowScrollingWhatDoesNotFit) {
    ScriptedPrompts prompts;
    MultiSizeEditor editor(pictureIcon(), prompts, nullptr);
    editor.show();
    editor.resize(1024, 700);
    QApplication::processEvents();
    ASSERT_EQ(editor.size(), QSize(1024, 700));
    // Run again by ctest at a scale of 2, on a display of two device pixels
    // a pixel.
    if (qEnvironmentVariable("QT_SCALE_FACTOR") == QStringLiteral("2"))
        EXPECT_EQ(editor.devicePixelRatioF(), 2.0);
    auto* page = editor.findChild<QScrollArea*>("页面");
    ASSERT_NE(page, nullptr);
    std::vector<QWidget*> controls;
    for (QWidget* w : editor.findChildren<QWidget*>())
        if (qobject_cast<QAbstractButton*>(w) != nullptr ||
            qobject_cast<QAbstractScrollArea*>(w) != nullptr || qobject_cast<QLabel*>(w) != nullptr)
            if (w != page && w->isVisibleTo(&editor)) controls.push_back(w);
    ASSERT_GT(controls.size(), 15u);
    for (QWidget* w : controls) {
        SCOPED_TRACE(w->accessibleName().toStdString());
        EXPECT_GE(w->width(), w->minimumSizeHint().width());
        page->ensureWidgetVisible(w, 0, 0);
        const QRect in(w->mapTo(&editor, QPoint(0, 0)), w->size());
        EXPECT_TRUE(editor.rect().contains(in))
            << in.x() << "," << in.y() << " " << in.width() << "x" << in.height();
    }
    // The canvas and the previews keep a useful size.
    for (QWidget* shown :
         {static_cast<QWidget*>(&editor.canvas()), static_cast<QWidget*>(&editor.previews())}) {
        QWidget* area = shown->parentWidget()->parentWidget();
        ASSERT_NE(qobject_cast<QScrollArea*>(area), nullptr);
        EXPECT_GE(area->width(), 200) << shown->accessibleName().toStdString();
        EXPECT_GE(area->height(), 200) << shown->accessibleName().toStdString();
    }
}

// Zooming keeps the pixel under the pointer where it is, as the wheel and
// the zoom buttons do; the zoom shows as a percentage.
TEST_F(MultiSizeEditorTest, ZoomKeepsThePixelUnderThePointer) {
    editor.resize(1024, 700);
    editor.selectSide(128);  // 512 pixels at its opening zoom: wider than the view
    QApplication::processEvents();
    MultiSizeCanvas& canvas = editor.canvas();
    QWidget* view = canvas.parentWidget();
    const QPointF pointer(view->width() * 0.7, view->height() * 0.3);
    auto pixelUnderPointer = [&] {
        const QPointF on = pointer - QPointF(canvas.mapTo(view, QPoint(0, 0)));
        return pixelAt(on.x(), on.y(), canvas.zoom());
    };
    const PixelPoint before = pixelUnderPointer();
    for (int steps : {1, 1, -1, 1}) {
        const QPointF on = pointer - QPointF(canvas.mapTo(view, QPoint(0, 0)));
        QWheelEvent wheel(on, canvas.mapToGlobal(on), QPoint(), QPoint(0, 120 * steps),
                          Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&canvas, &wheel);
        EXPECT_EQ(pixelUnderPointer(), before) << canvas.zoom();
    }
    EXPECT_EQ(canvas.zoom(), 8);  // 4, 6, 8, 6, 8
    bool shown = false;
    for (QLabel* l : editor.findChildren<QLabel*>()) shown = shown || l->text() == "800%";
    EXPECT_TRUE(shown);

    // Ctrl+1 is 1:1, Ctrl+0 the largest zoom that shows all of the size.
    editor.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    QTest::keyClick(&editor, Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(canvas.zoom(), 1);
    QTest::keyClick(&editor, Qt::Key_0, Qt::ControlModifier);
    const QSize room = qobject_cast<QScrollArea*>(view->parentWidget())->maximumViewportSize();
    EXPECT_EQ(canvas.zoom(), fittingZoom(128, room));
    EXPECT_LE(canvas.width(), std::min(room.width(), room.height()));
    EXPECT_GT(steppedZoom(canvas.zoom(), 1) * 128, std::min(room.width(), room.height()));
    EXPECT_EQ(fittingZoom(256, QSize(100, 900)), 1);
    EXPECT_EQ(fittingZoom(16, QSize(600, 520)), 32);
}

// The middle button, or the left one with Space held, drags the view and
// paints nothing.
TEST_F(MultiSizeEditorTest, MiddleDragAndSpaceDragPanTheView) {
    editor.resize(1024, 700);
    editor.selectSide(256);
    editor.zoomBy(1);
    QApplication::processEvents();
    MultiSizeCanvas& canvas = editor.canvas();
    auto* area = qobject_cast<QScrollArea*>(canvas.parentWidget()->parentWidget());
    ASSERT_GE(area->verticalScrollBar()->maximum(), 100);
    ASSERT_GE(area->horizontalScrollBar()->maximum(), 100);
    area->horizontalScrollBar()->setValue(100);
    area->verticalScrollBar()->setValue(100);
    auto drag = [&](Qt::MouseButton button) {
        const QPoint from = canvas.mapFrom(area->viewport(), QPoint(100, 100));
        QTest::mousePress(&canvas, button, {}, from);
        QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(40, 25)),
                         QPointF(canvas.mapToGlobal(from + QPoint(40, 25))), Qt::NoButton, button,
                         Qt::NoModifier);
        QApplication::sendEvent(&canvas, &move);
        QTest::mouseRelease(&canvas, button, {},
                            canvas.mapFrom(area->viewport(), QPoint(140, 125)));
    };
    drag(Qt::MiddleButton);
    EXPECT_EQ(area->horizontalScrollBar()->value(), 60);
    EXPECT_EQ(area->verticalScrollBar()->value(), 75);
    canvas.setFocus();
    QTest::keyPress(&canvas, Qt::Key_Space);
    drag(Qt::LeftButton);
    QTest::keyRelease(&canvas, Qt::Key_Space);
    EXPECT_EQ(area->horizontalScrollBar()->value(), 20);
    EXPECT_EQ(area->verticalScrollBar()->value(), 50);
    EXPECT_EQ(editor.history().count(), 0);
    // Space released, the left button paints again.
    drag(Qt::LeftButton);
    EXPECT_EQ(editor.history().count(), 1);
}

// 网格 takes the grid off the canvas and puts it back.
TEST_F(MultiSizeEditorTest, TheGridCanBeTurnedOff) {
    IconSize red = IconSize::fromPixels(4, std::vector<std::uint32_t>(16, 0xFFFF0000u));
    EXPECT_NE(canvasImage(red, 8, 1.0).pixel(8, 4), qRgb(255, 0, 0));
    EXPECT_EQ(canvasImage(red, 8, 1.0, {}, false).pixel(8, 4), qRgb(255, 0, 0));
    auto* grid = editor.findChild<QCheckBox*>("网格");
    ASSERT_NE(grid, nullptr);
    EXPECT_TRUE(grid->isChecked());
    EXPECT_TRUE(editor.canvas().gridShown());
    grid->click();
    EXPECT_FALSE(editor.canvas().gridShown());
    grid->click();
    EXPECT_TRUE(editor.canvas().gridShown());
}

// The left button paints the first colour, the right one the second; X
// swaps them and each swatch tells its colour. The colours painted with line
// up newest first, a click on one making it the first colour.
TEST_F(MultiSizeEditorTest, TwoColoursSwapAndTheRecentOnesComeBack) {
    editor.selectSide(16);
    editor.toolEnvironment().colour = 0xFF112233u;
    editor.toolEnvironment().background = 0x80445566u;
    click({1, 1});
    MultiSizeCanvas& canvas = editor.canvas();
    const int zoom = canvas.zoom();
    QTest::mouseClick(&canvas, Qt::RightButton, {}, QPoint(2 * zoom + 1, 1 * zoom + 1));
    EXPECT_EQ(editor.icon().model.find(16)->at(1, 1), 0xFF112233u);
    EXPECT_EQ(editor.icon().model.find(16)->at(2, 1), 0x80445566u);
    EXPECT_EQ(editor.history().count(), 2);
    editor.history().undo();
    EXPECT_EQ(editor.icon().model.find(16)->at(2, 1), original.model.find(16)->at(2, 1));

    editor.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    QTest::keyClick(&editor, Qt::Key_X);
    EXPECT_EQ(editor.toolEnvironment().colour, 0x80445566u);
    EXPECT_EQ(editor.toolEnvironment().background, 0xFF112233u);
    EXPECT_EQ(button("颜色…")->accessibleDescription(), QStringLiteral("#80445566"));
    EXPECT_EQ(button("背景色…")->accessibleDescription(), QStringLiteral("#112233"));

    // Nine colours painted: the row keeps the last eight, newest first, a
    // colour used again moving to the front.
    for (std::uint32_t i = 0; i < 9; ++i) {
        editor.toolEnvironment().colour = 0xFF000000u | i;
        click({int(i), 3});
    }
    editor.toolEnvironment().colour = 0xFF000004u;
    click({0, 4});
    const std::vector<std::uint32_t> expected{0xFF000004u, 0xFF000008u, 0xFF000007u, 0xFF000006u,
                                              0xFF000005u, 0xFF000003u, 0xFF000002u, 0xFF000001u};
    EXPECT_EQ(editor.colours().recent(), expected);
    QToolButton* third = editor.colours().recentButton(2);
    EXPECT_TRUE(third->isVisible());
    EXPECT_EQ(third->accessibleName(), third->text());
    EXPECT_EQ(third->accessibleDescription(), QStringLiteral("#000007"));
    third->click();
    EXPECT_EQ(editor.toolEnvironment().colour, 0xFF000007u);
}

// 叠加 checked, a colour with alpha is painted over the pixel; unchecked it
// replaces the pixel.
TEST_F(MultiSizeEditorTest, PaintOverIsACheckableChoice) {
    constexpr std::uint32_t kOpaqueBlue = 0xFF0000FFu;
    editor.selectSide(32);
    const IconSize& size = *editor.icon().model.find(32);
    editor.toolEnvironment().colour = kOpaqueBlue;
    click({6, 6});
    editor.toolEnvironment().colour = 0x80FF0000u;
    auto* over = editor.findChild<QCheckBox*>(QStringLiteral("叠加"));
    ASSERT_NE(over, nullptr);
    EXPECT_FALSE(over->isChecked());
    click({5, 5});
    EXPECT_EQ(size.at(5, 5), 0x80FF0000u);
    over->click();
    EXPECT_TRUE(editor.toolEnvironment().paintOver);
    click({6, 6});
    // Red 255 x 128/255, blue 255 x 127/255, opaque.
    EXPECT_EQ(size.at(6, 6), 0xFF80007Fu);
    editor.history().undo();
    EXPECT_EQ(size.at(6, 6), kOpaqueBlue);
}

// A size of any side from 1 to 256 is made from the picture and listed in
// order of side; a size is taken out unless it is the last. Each is one step.
TEST_F(MultiSizeEditorTest, SizesAreAddedAndRemovedAsSteps) {
    auto* list = editor.findChild<QListWidget*>();
    auto sides = [&] {
        std::vector<int> listed;
        for (int row = 0; row < list->count(); ++row)
            listed.push_back(list->item(row)->data(Qt::UserRole).toInt());
        EXPECT_EQ(listed, editor.icon().model.sides());
        return listed;
    };
    const int previewWidth = editor.previews().sizeHint().width();
    auto* newSide = editor.findChild<QSpinBox*>(QStringLiteral("新尺寸的边长"));
    ASSERT_NE(newSide, nullptr);
    EXPECT_EQ(newSide->minimum(), 1);
    EXPECT_EQ(newSide->maximum(), 256);
    newSide->setValue(20);
    button("添加尺寸")->click();
    EXPECT_EQ(sides(), (std::vector<int>{16, 20, 24, 32, 48, 64, 128, 256}));
    EXPECT_EQ(editor.selectedSide(), 20);
    const int twenty[] = {20};
    EXPECT_EQ(editor.icon().model.find(20)->pixels,
              iconModelOf(*original.picture, twenty).sizes.at(0).pixels);
    EXPECT_FALSE(editor.previews().columnOf(20).isEmpty());
    EXPECT_GT(editor.previews().sizeHint().width(), previewWidth);
    button("添加尺寸")->click();  // a side it has: nothing
    EXPECT_EQ(editor.history().count(), 1);

    editor.selectSide(128);
    button("删除尺寸")->click();
    EXPECT_EQ(sides(), (std::vector<int>{16, 20, 24, 32, 48, 64, 256}));
    EXPECT_EQ(editor.selectedSide(), 256);
    EXPECT_TRUE(editor.previews().columnOf(128).isEmpty());
    editor.history().undo();
    EXPECT_EQ(editor.icon().model.find(128)->pixels, original.model.find(128)->pixels);
    editor.history().undo();
    EXPECT_EQ(sides(), original.model.sides());

    // Down to one size, which stays.
    for (int side : original.model.sides()) {
        if (side == 48) continue;
        editor.selectSide(side);
        button("删除尺寸")->click();
    }
    EXPECT_EQ(sides(), (std::vector<int>{48}));
    EXPECT_FALSE(button("删除尺寸")->isEnabled());
    editor.removeSelectedSize();
    EXPECT_EQ(sides(), (std::vector<int>{48}));
}

// After an import, 从图片重新生成 asks: Yes keeps what was imported, No
// makes the whole size from the picture again, Cancel changes nothing.
TEST_F(MultiSizeEditorTest, RegeneratingAnImportedSizeAsksWhatToKeep) {
    editor.selectSide(24);
    prompts.expectFileDialog(test::dataPath("pictures/png/pngsuite/basn2c08.png"));
    button("导入此尺寸…")->click();
    const std::vector<std::uint32_t> imported = editor.icon().model.find(24)->pixels;
    ASSERT_NE(imported, original.model.find(24)->pixels);
    const std::string question =
        "这个尺寸有 576 个手绘或导入的像素。\n"
        "是：保留它们，只从图片重新生成其余的像素；\n"
        "否：丢弃它们（包括导入的图片），整个尺寸从图片重新生成；\n"
        "取消：不做改变。";
    const int flags = box::kYesNoCancel | box::kIconQuestion;
    prompts.expectMessage(question, flags, "Pexor", box::kResultCancel);
    prompts.expectMessage(question, flags, "Pexor", box::kResultYes);
    prompts.expectMessage(question, flags, "Pexor", box::kResultNo);
    button("从图片重新生成")->click();
    button("从图片重新生成")->click();
    EXPECT_EQ(editor.icon().model.find(24)->pixels, imported);
    EXPECT_EQ(editor.history().count(), 1);
    button("从图片重新生成")->click();
    EXPECT_EQ(editor.icon().model.find(24)->pixels, original.model.find(24)->pixels);
    EXPECT_EQ(*editor.icon().hand(24), std::vector<std::uint8_t>(24 * 24, 0));
    EXPECT_EQ(editor.history().count(), 2);
    // Nothing painted by hand any more: no question, and nothing to do.
    button("从图片重新生成")->click();
    EXPECT_EQ(editor.history().count(), 2);
    editor.history().undo();
    EXPECT_EQ(editor.icon().model.find(24)->pixels, imported);
    EXPECT_EQ(*editor.icon().hand(24), std::vector<std::uint8_t>(24 * 24, 1));
    EXPECT_TRUE(prompts.done());
}

// Tab reaches the canvas; the arrows move its cursor, held to the size, and
// its description tells the pixel; Space paints it with the current tool.
TEST_F(MultiSizeEditorTest, TheKeyboardCursorMovesAndPaints) {
    editor.selectSide(16);
    MultiSizeCanvas& canvas = editor.canvas();
    EXPECT_TRUE(canvas.focusPolicy() & Qt::TabFocus);
    editor.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    canvas.setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(canvas.hasFocus());
    auto describe = [&](int x, int y) {
        const IconSize& size = *editor.icon().model.find(16);
        const std::uint32_t c = size.maskAt(x, y) != 0 ? 0 : size.at(x, y);
        return QStringLiteral("x %1, y %2: %3").arg(x).arg(y).arg(colourName(c));
    };
    for (int i = 0; i < 3; ++i) QTest::keyClick(&canvas, Qt::Key_Right);
    for (int i = 0; i < 5; ++i) QTest::keyClick(&canvas, Qt::Key_Down);
    QTest::keyClick(&canvas, Qt::Key_Up);
    EXPECT_EQ(canvas.cursorPixel(), (PixelPoint{3, 4}));
    EXPECT_EQ(canvas.accessibleDescription(), describe(3, 4));
    for (int i = 0; i < 20; ++i) QTest::keyClick(&canvas, Qt::Key_Left);
    EXPECT_EQ(canvas.cursorPixel(), (PixelPoint{0, 4}));

    editor.toolEnvironment().colour = 0xFF0A0B0Cu;
    QTest::keyClick(&canvas, Qt::Key_Space);
    EXPECT_EQ(editor.icon().model.find(16)->at(0, 4), 0xFF0A0B0Cu);
    EXPECT_EQ(canvas.accessibleDescription(), QStringLiteral("x 0, y 4: #0a0b0c"));
    EXPECT_EQ(editor.history().count(), 1);
    button("橡皮")->click();
    canvas.setFocus(Qt::TabFocusReason);
    QTest::keyClick(&canvas, Qt::Key_Space);
    EXPECT_EQ(canvas.accessibleDescription(), QStringLiteral("x 0, y 4: #00000000"));
    editor.history().undo();
    EXPECT_EQ(editor.icon().model.find(16)->at(0, 4), 0xFF0A0B0Cu);
}

// The canvas and the previews are a canvas and an image to assistive tools.
TEST_F(MultiSizeEditorTest, CanvasAndPreviewsHaveTheirRoles) {
    QAccessibleInterface* canvas = QAccessible::queryAccessibleInterface(&editor.canvas());
    QAccessibleInterface* previews = QAccessible::queryAccessibleInterface(&editor.previews());
    ASSERT_NE(canvas, nullptr);
    ASSERT_NE(previews, nullptr);
    EXPECT_EQ(canvas->role(), QAccessible::Canvas);
    EXPECT_EQ(canvas->text(QAccessible::Name), QStringLiteral("画布"));
    EXPECT_EQ(previews->role(), QAccessible::Graphic);
}

}  // namespace
}  // namespace pexor

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "base/files.h"
#include "icon/modern_icon.h"
#include "icon/picture_icon.h"
#include "tests/support/controls.h"
#include "tests/support/fixtures.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/test_data.h"
#include "ui/editor/multi_size_canvas.h"
#include "ui/editor/multi_size_editor.h"
#include "ui/main/main_window.h"
#include "ui/main/main_window_names.h"
#include "widgets/surface_widget.h"

namespace pexor {
namespace {

using test::control;
using test::ScriptedPrompts;

// A drawing with a transparent corner, wider than high: the window must
// centre it on the square and draw it afresh at each size as pexor-ico does.
constexpr char kDrawing[] =
    "<svg xmlns='http://www.w3.org/2000/svg' width='60' height='40'>"
    "<rect x='0' y='0' width='60' height='40' fill='#2060c0'/>"
    "<circle cx='30' cy='20' r='15' fill='#f0c020' fill-opacity='0.6'/></svg>";

ByteBuffer bytesOf(std::string_view text) {
    return ByteBuffer(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::string runPexorIco(const std::string& picture, const std::string& icon) {
    const std::string program = std::string(PEXOR_BINARY_DIR) + "/pexor-ico";
    const std::string command = "'" + program + "' '" + picture + "' -o '" + icon + "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return "cannot run pexor-ico";
    std::string printed;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) printed += buffer;
    return ::pclose(pipe) == 0 ? printed : "pexor-ico failed: " + printed;
}

struct MultiSizeFormatTest : testing::Test {
    IconDocument document;
    ScriptedPrompts prompts;
    MainWindow window{document, prompts};

    void SetUp() override {
        window.runCreationHandler();
        control<QRadioButton>(window, mainWindowNames::multiSizeFormat)->setChecked(true);
    }
    void extract(const std::string& picture) {
        prompts.expectFileDialog(picture);
        window.selectPictures();
        window.extractIcon();
    }
};

struct SavedCase {
    const char* name;
    std::string picture;  // a path
};

// Save of the multi-size format writes what `pexor-ico PICTURE -o FILE` writes,
// also after a cancelled save dialog.
TEST_F(MultiSizeFormatTest, SaveWritesThePexorIcoIconByteForByte) {
    const SavedCase cases[] = {
        {"PNG with alpha", test::dataPath("pictures/png/pngsuite/basn6a08.png")},
        {"JPEG stored turned", test::dataPath("pictures/jpeg/pillow/hopper_orientation_6.jpg")},
        {"SVG wider than high", test::writeTempFile("drawing.svg", bytesOf(kDrawing))},
    };
    for (const SavedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string expected = test::tempFolder() + "/cli.ico";
        ASSERT_EQ(runPexorIco(c.picture, expected), "");
        extract(c.picture);
        EXPECT_TRUE(control<QLabel>(window, mainWindowNames::smallIconLabel)->isVisibleTo(&window));
        EXPECT_TRUE(control<QLabel>(window, mainWindowNames::largeIconLabel)->isVisibleTo(&window));
        ASSERT_EQ(document.multiSize.model.sides(),
                  std::vector<int>(kMultiSizes.begin(), kMultiSizes.end()));
        // A cancelled dialog first: the icon and the edited sizes stay.
        const ByteBuffer icon = document.outputIcon;
        prompts.expectFileDialog(std::nullopt);
        window.saveIcon();
        EXPECT_EQ(document.outputIcon, icon);
        EXPECT_EQ(document.multiSize.model.sides().size(), kMultiSizes.size());
        const std::string saved = test::tempFolder() + "/window.ico";
        prompts.expectFileDialog(saved);
        window.saveIcon();
        EXPECT_TRUE(prompts.done());
        EXPECT_EQ(readWholeFileOrFault(saved).value(), readWholeFileOrFault(expected).value());
        EXPECT_TRUE(document.multiSize.empty());
    }
}

// The icon views show the 16 and 32 sizes: an opaque pixel as it is.
TEST_F(MultiSizeFormatTest, TheIconViewsShowTheSixteenAndThirtyTwo) {
    extract(test::dataPath("pictures/jpeg/pillow/hopper_orientation_6.jpg"));
    for (const auto& [name, side] :
         {std::pair{mainWindowNames::smallIcon, 16}, std::pair{mainWindowNames::largeIcon, 32}}) {
        const IconSize* size = document.multiSize.model.find(side);
        ASSERT_NE(size, nullptr);
        const Surface& shown = control<SurfaceWidget>(window, name)->surface();
        EXPECT_EQ(shown.pixel(side / 2, side / 2), size->at(side / 2, side / 2) | 0xFF000000u);
    }
}

// A file the decoders refuse gives a message, and no icon to save or edit:
// not even the icon of the picture extracted before it, which is no longer
// shown.
TEST_F(MultiSizeFormatTest, APictureThatCannotBeReadIsRefusedWithItsReason) {
    extract(test::dataPath("pictures/png/pngsuite/basn6a08.png"));
    ASSERT_FALSE(document.outputIcon.empty());
    const ByteBuffer bytes = bytesOf("hello world");
    const std::string path = test::writeTempFile("not-a-picture.png", bytes);
    const PictureResult refused = iconPictureOf(bytes.span(), kMultiSizes);
    ASSERT_FALSE(refused.ok());
    prompts.expectFileDialog(path).expectMessage(
        "无法从这个文件提取图标：" + faultText(refused.fault()), box::kIconExclamation, "警告");
    window.selectPictures();
    window.extractIcon();
    EXPECT_TRUE(prompts.done());
    EXPECT_TRUE(document.outputIcon.empty());
    EXPECT_TRUE(document.multiSize.empty());
    prompts.expectMessage("您还未进行提取！", box::kIconExclamation, "Pexor");
    window.openIconEditor();
    prompts.expectMessage("输出图标为空，不能被保存！", box::kIconExclamation, "警告");
    window.saveIcon();
    EXPECT_TRUE(prompts.done());
}

struct RefusedCase {
    const char* name;
    std::string path;
    std::string reason;
};

// A file the first preview drops (a PNG it can't read, an empty file, a
// non-picture, a file gone by the time it is read) still gives its reason at
// 提取, and leaves no icon: Save never writes the icon of the picture before.
TEST_F(MultiSizeFormatTest, APickedFileThePreviewDropsIsRefusedWithItsReason) {
    auto refusal = [](const ByteBuffer& bytes) {
        return faultText(iconPictureOf(bytes.span(), kMultiSizes).fault());
    };
    ByteBuffer png = test::readData("pictures/png/pngsuite/basn6a08.png");
    const ByteBuffer brokenPng = png.first(60);
    const std::string gone = test::tempFolder() + "/gone.png";
    const RefusedCase cases[] = {
        {"PNG cut short", test::writeTempFile("cut.png", brokenPng), refusal(brokenPng)},
        {"empty file", test::writeTempFile("empty.png", ByteBuffer()), refusal(ByteBuffer())},
        {"no picture", test::writeTempFile("words.png", bytesOf("hello world")),
         refusal(bytesOf("hello world"))},
        {"file gone", gone, mapWholeFileOrFault(gone).fault().message},
    };
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* preview = control<SurfaceWidget>(window, mainWindowNames::firstPicture);
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.reason.empty());
        extract(test::dataPath("pictures/png/pngsuite/basn6a08.png"));
        ASSERT_FALSE(document.outputIcon.empty());
        prompts.expectFileDialog(c.path);
        window.selectPictures();
        preview->repaint();  // where the preview drops what isn't a picture
        EXPECT_TRUE(preview->surface().backgroundPicture().empty());
        prompts.expectMessage("无法从这个文件提取图标：" + c.reason, box::kIconExclamation, "警告");
        window.extractIcon();
        EXPECT_TRUE(prompts.done());
        EXPECT_TRUE(document.outputIcon.empty());
        EXPECT_TRUE(document.multiSize.empty());
        const std::string saved = test::tempFolder() + "/never.ico";
        prompts.expectMessage("输出图标为空，不能被保存！", box::kIconExclamation, "警告");
        window.saveIcon();
        EXPECT_TRUE(prompts.done());
        EXPECT_FALSE(fileExists(saved));
    }
}

// Opens the editor on the extracted icon, paints one pixel of its 16 and
// confirms, as a user would.
void paintOnePixelInTheEditor(MainWindow& window) {
    QTimer::singleShot(0, &window, [&window] {
        auto* editor = window.findChild<MultiSizeEditor*>();
        ASSERT_NE(editor, nullptr);
        editor->selectSide(16);
        editor->toolEnvironment().colour = 0xFF123456u;
        QTest::mouseClick(&editor->canvas(), Qt::LeftButton, {}, QPoint(1, 1));
        editor->findChild<QPushButton*>("确定")->click();
    });
    window.openMultiSizeEditor();
}

// 退出, Esc and the close box ask before the edits of a multi-size icon that
// was never saved are lost; No keeps the window. Saved, or replaced by a
// classic extraction, the icon has nothing to lose and the window closes
// without a word.
TEST_F(MultiSizeFormatTest, QuittingWithUnsavedEditsAsksFirst) {
    window.show();
    extract(test::dataPath("pictures/png/pngsuite/basn6a08.png"));
    EXPECT_TRUE(window.mayQuit());  // extracted, not edited
    paintOnePixelInTheEditor(window);
    ASSERT_EQ(document.multiSize.model.find(16)->at(0, 0), 0xFF123456u);

    const std::string question = "图标已被编辑但尚未保存，确定要退出吗？";
    prompts.expectMessage(question, box::kYesNo | box::kIconQuestion, "Pexor", box::kResultNo);
    EXPECT_FALSE(window.mayQuit());
    prompts.expectMessage(question, box::kYesNo | box::kIconQuestion, "Pexor", box::kResultNo);
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_TRUE(window.isVisible());
    prompts.expectMessage(question, box::kYesNo | box::kIconQuestion, "Pexor", box::kResultNo);
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(prompts.done());
    prompts.expectMessage(question, box::kYesNo | box::kIconQuestion, "Pexor", box::kResultYes);
    EXPECT_TRUE(window.mayQuit());
    EXPECT_TRUE(prompts.done());

    // Opened again and confirmed without a stroke, the earlier edits are
    // still unsaved.
    QTimer::singleShot(0, &window, [this] {
        window.findChild<MultiSizeEditor*>()->findChild<QPushButton*>("确定")->click();
    });
    window.openMultiSizeEditor();
    prompts.expectMessage(question, box::kYesNo | box::kIconQuestion, "Pexor", box::kResultNo);
    EXPECT_FALSE(window.mayQuit());

    prompts.expectFileDialog(test::tempFolder() + "/edited.ico");
    window.saveIcon();
    EXPECT_TRUE(window.mayQuit());

    extract(test::dataPath("pictures/png/pngsuite/basn6a08.png"));
    paintOnePixelInTheEditor(window);
    control<QRadioButton>(window, mainWindowNames::singleLargeFormat)->setChecked(true);
    window.extractIcon();
    ASSERT_FALSE(document.outputIcon.empty());
    EXPECT_TRUE(window.close());
    EXPECT_TRUE(prompts.done());
}

}  // namespace
}  // namespace pexor

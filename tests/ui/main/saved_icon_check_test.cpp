// Save reads the written icon back through the program's ICO reader and
// compares it with the icon before it takes the file's place.
#include <QRadioButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/files.h"
#include "tests/support/controls.h"
#include "tests/support/fixtures.h"
#include "tests/support/scripted_prompts.h"
#include "ui/main/main_window.h"
#include "ui/main/main_window_names.h"

namespace pexor {
namespace {

namespace fs = std::filesystem;

constexpr int kFlagsWarning = 48;
constexpr const char* kMismatch = "保存的图标文件校验失败，原有文件未被改动，请重新保存。";

struct SavedIconCheckTest : testing::Test {
    IconDocument document;
    test::ScriptedPrompts prompts;
    MainWindow window{document, prompts};
    std::string folder;

    void SetUp() override {
        window.runCreationHandler();
        test::control<QRadioButton>(window, mainWindowNames::pairFormat)->setChecked(true);
        const std::string picture =
            test::writeTempFile("check.bmp", test::makeBmp24(40, 30, test::patternPixel));
        prompts.expectMessage("即将打开欲转换为16x16格式的图像文件。", 64, "打开文件")
            .expectFileDialog(picture)
            .expectMessage("即将打开欲转换为32x32格式的图像文件。", 64, "打开文件")
            .expectFileDialog(picture);
        window.selectPictures();
        window.extractIcon();
        folder = test::tempFolder() + "/saved-check-" +
                 testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    std::size_t filesInFolder() const {
        return std::size_t(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
    }
};

TEST_F(SavedIconCheckTest, AnIconThatReadsBackWholeReplacesTheFile) {
    const std::string path = folder + "/icon.ico";
    ASSERT_TRUE(writeWholeFile(path, ByteBuffer::fromString("the earlier file")).ok());
    const ByteBuffer icon = document.outputIcon;
    prompts.expectFileDialog(path);
    window.saveIcon();
    EXPECT_TRUE(prompts.done());
    EXPECT_TRUE(readWholeFileOrFault(path).value() == icon);
    EXPECT_TRUE(document.outputIcon.empty());
    EXPECT_EQ(filesInFolder(), 1u);
}

// The bytes to be written no longer being the icon stands for any fault
// between the model and the disk: the check catches it, says so, and leaves
// both the earlier file and the icon.
TEST_F(SavedIconCheckTest, AnIconThatReadsBackWrongLeavesTheEarlierFile) {
    const struct {
        const char* name;
        std::size_t position;  // a byte of the file, from 1
    } cases[] = {
        {"a pixel of the 16x16 image", 79 + 100},
        {"a mask byte of the 32x32 image", 4150 - 5},
        {"the image count", 5},
    };
    const ByteBuffer good = document.outputIcon;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder + "/icon.ico";
        ASSERT_TRUE(writeWholeFile(path, ByteBuffer::fromString("the earlier file")).ok());
        document.outputIcon =
            good.replaced(c.position, 1, ByteBuffer{std::uint8_t(good.at(c.position) ^ 0x5A)});
        const ByteBuffer wrong = document.outputIcon;
        prompts.expectFileDialog(path).expectMessage(kMismatch, kFlagsWarning, "警告");
        window.saveIcon();
        EXPECT_TRUE(prompts.done());
        EXPECT_TRUE(readWholeFileOrFault(path).value() ==
                    ByteBuffer::fromString("the earlier file"));
        EXPECT_TRUE(document.outputIcon == wrong);  // kept, to be saved again
        EXPECT_EQ(filesInFolder(), 1u);             // no temporary file left
    }
}

TEST_F(SavedIconCheckTest, ANewFileThatReadsBackWrongIsNotMade) {
    const std::string path = folder + "/new.ico";
    const ByteBuffer good = document.outputIcon;
    document.outputIcon = good.replaced(200, 1, ByteBuffer{std::uint8_t(good.at(200) ^ 0xFF)});
    prompts.expectFileDialog(path).expectMessage(kMismatch, kFlagsWarning, "警告");
    window.saveIcon();
    EXPECT_TRUE(prompts.done());
    EXPECT_FALSE(fileExists(path));
    EXPECT_EQ(filesInFolder(), 0u);
}

// The multi-size icon, written with the modern options, is checked the same
// way: its seven sizes read back whole, or the earlier file stays.
TEST_F(SavedIconCheckTest, TheMultiSizeIconIsCheckedToo) {
    test::control<QRadioButton>(window, mainWindowNames::multiSizeFormat)->setChecked(true);
    const std::string picture =
        test::writeTempFile("multi.bmp", test::makeBmp24(300, 200, test::patternPixel));
    prompts.expectFileDialog(picture);
    window.selectPictures();
    window.extractIcon();
    ASSERT_EQ(document.icon.sizes.size(), 7u);
    const ByteBuffer good = document.outputIcon;

    const std::string path = folder + "/multi.ico";
    ASSERT_TRUE(writeWholeFile(path, ByteBuffer::fromString("the earlier file")).ok());
    // A byte of the 16x16 entry's pixels, past the directory and its header.
    const std::size_t at = 6 + 16 * 7 + 40 + 101;
    document.outputIcon = good.replaced(at, 1, ByteBuffer{std::uint8_t(good.at(at) ^ 0x21)});
    prompts.expectFileDialog(path).expectMessage(kMismatch, kFlagsWarning, "警告");
    window.saveIcon();
    EXPECT_TRUE(prompts.done());
    EXPECT_TRUE(readWholeFileOrFault(path).value() == ByteBuffer::fromString("the earlier file"));

    document.outputIcon = good;
    prompts.expectFileDialog(path);
    window.saveIcon();
    EXPECT_TRUE(prompts.done());
    EXPECT_TRUE(readWholeFileOrFault(path).value() == good);
}

}  // namespace
}  // namespace pexor

// pexor-ico --classic against the real main window: the window chooses a
// format, loads the picture through its file dialog, extracts and saves;
// pexor-ico must write the very bytes it saved. Both run extractFormat on
// 84 x 84 previews, so a change to
// one path shows here as a difference.
#include <QRadioButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "base/files.h"
#include "cli/batch.h"
#include "tests/support/controls.h"
#include "tests/support/fixtures.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/test_data.h"
#include "ui/main/main_window.h"
#include "ui/main/main_window_names.h"

namespace pexor::cli {
namespace {

namespace fs = std::filesystem;

constexpr int kFlagsNotice = 64;

// What the window saves for the picture in the format of radio button
// `radio` (16, 32 or both sizes, one picture for both).
ByteBuffer savedByTheWindow(const std::string& picture, const char* radio,
                            const std::string& icon) {
    IconDocument document;
    test::ScriptedPrompts prompts;
    MainWindow window(document, prompts);
    window.runCreationHandler();
    test::control<QRadioButton>(window, radio)->setChecked(true);
    if (std::string(radio) == mainWindowNames::pairFormat) {
        prompts.expectMessage("即将打开欲转换为16x16格式的图像文件。", kFlagsNotice, "打开文件")
            .expectFileDialog(picture)
            .expectMessage("即将打开欲转换为32x32格式的图像文件。", kFlagsNotice, "打开文件")
            .expectFileDialog(picture);
    } else {
        prompts.expectFileDialog(picture);
    }
    window.selectPictures();
    window.extractIcon();
    prompts.expectFileDialog(icon);
    window.saveIcon();
    EXPECT_TRUE(prompts.done());
    return readWholeFileOrFault(icon).value();
}

TEST(PexorIcoClassic, WritesTheBytesTheWindowSaves) {
    const std::string dir = test::tempFolder() + "/classic";
    fs::remove_all(dir);
    fs::create_directories(dir);
    struct Format {
        const char* radio;
        const char* classic;
    };
    const Format formats[] = {{mainWindowNames::singleSmallFormat, "16"},
                              {mainWindowNames::singleLargeFormat, "32"},
                              {mainWindowNames::pairFormat, "both"}};
    // Photos decoded small (JPEG's DCT scaling, the row reducer), a picture
    // smaller than the preview, a non-square one and an icon with alpha.
    const char* pictures[] = {"jpeg/pillow/pil_sample_rgb.jpg", "bmpsuite/g/rgb24.bmp",
                              "png/pngsuite/basn6a08.png", "gif/pillow/hopper.gif",
                              "ico/mozilla/ico-partial-transparent-32bpp.ico"};
    for (const char* relative : pictures) {
        const std::string picture = dir + "/" + fs::path(relative).filename().string();
        fs::copy_file(test::dataPath(std::string("pictures/") + relative), picture,
                      fs::copy_options::overwrite_existing);
        for (const Format& f : formats) {
            SCOPED_TRACE(std::string(relative) + " " + f.classic);
            const ByteBuffer window = savedByTheWindow(picture, f.radio, dir + "/window.ico");
            ASSERT_FALSE(window.empty());
            std::ostringstream out, err;
            const std::vector<std::string> args{picture, "--classic", f.classic, "-o",
                                                dir + "/cli.ico"};
            std::istringstream in;
            ASSERT_EQ(runPexorIco(args, in, out, err), 0) << err.str();
            EXPECT_EQ(readWholeFileOrFault(dir + "/cli.ico").value(), window);
        }
    }
}

}  // namespace
}  // namespace pexor::cli

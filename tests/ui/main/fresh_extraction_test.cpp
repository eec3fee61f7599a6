// An extraction draws on icon surfaces cleared to the button face: what a
// picture gives never depends on what the surfaces showed before.
#include <QRadioButton>

#include <gtest/gtest.h>

#include <string>

#include "base/files.h"
#include "tests/support/controls.h"
#include "tests/support/fixtures.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/test_data.h"
#include "ui/main/main_window.h"
#include "ui/main/main_window_names.h"

namespace pexor {
namespace {

using test::control;

constexpr int kFlagsNotice = 64;

// A window in a format, whose commands the test runs as the user does.
struct Session {
    IconDocument document;
    test::ScriptedPrompts prompts;
    MainWindow window{document, prompts};
    const char* radio;

    explicit Session(const char* format) : radio(format) {
        window.runCreationHandler();
        control<QRadioButton>(window, radio)->setChecked(true);
    }
    // Loads the picture (as both pictures in the two-image format) and
    // extracts.
    void extract(const std::string& path) {
        if (std::string(radio) == mainWindowNames::pairFormat) {
            prompts.expectMessage("即将打开欲转换为16x16格式的图像文件。", kFlagsNotice, "打开文件")
                .expectFileDialog(path)
                .expectMessage("即将打开欲转换为32x32格式的图像文件。", kFlagsNotice, "打开文件")
                .expectFileDialog(path);
        } else {
            prompts.expectFileDialog(path);
        }
        window.selectPictures();
        window.extractIcon();
    }
    ByteBuffer save(const std::string& path) {
        prompts.expectFileDialog(path);
        window.saveIcon();
        EXPECT_TRUE(prompts.done());
        return readWholeFileOrFault(path).value();
    }
};

std::string corpus(const char* relative) {
    return test::dataPath(std::string("pictures/") + relative);
}

TEST(FreshExtraction, APictureWithTransparencyGivesTheSameIconAfterAnother) {
    // An opaque photo, then pictures whose transparent pixels would show
    // what the photo left on the surfaces.
    const std::string photo = corpus("jpeg/pillow/pil_sample_rgb.jpg");
    const char* transparent[] = {"png/pngsuite/basn6a08.png",
                                 "ico/mozilla/ico-partial-transparent-32bpp.ico"};
    for (const char* radio : {mainWindowNames::singleSmallFormat,
                              mainWindowNames::singleLargeFormat, mainWindowNames::pairFormat}) {
        for (const char* picture : transparent) {
            SCOPED_TRACE(std::string(radio) + " " + picture);
            Session first(radio);
            first.extract(corpus(picture));
            const ByteBuffer alone = first.save(test::tempFolder() + "/alone.ico");
            ASSERT_FALSE(alone.empty());

            Session after(radio);
            after.extract(photo);
            after.extract(corpus(picture));
            EXPECT_TRUE(after.document.outputIcon == alone);
            EXPECT_TRUE(after.save(test::tempFolder() + "/after.ico") == alone);
        }
    }
}

// The edited icon that the editor's OK left as an icon surface's background
// picture is gone too.
TEST(FreshExtraction, TheEditedIconUnderTheSurfaceIsGone) {
    const std::string picture = corpus("png/pngsuite/basn6a08.png");
    Session first(mainWindowNames::singleLargeFormat);
    first.extract(picture);
    const ByteBuffer alone = first.document.outputIcon;

    Session edited(mainWindowNames::singleLargeFormat);
    edited.extract(corpus("jpeg/pillow/pil_sample_rgb.jpg"));
    edited.window.showEditedIcon(32, edited.document.outputIcon);
    edited.extract(picture);
    EXPECT_TRUE(edited.document.outputIcon == alone);
}

}  // namespace
}  // namespace pexor

/*
 * Tests of the main window, driven as a user drives it. ScriptedPrompts holds the dialogs and
 * messages that each command is expected to show; they are queued before the command runs, and the
 * fixture's load and loadPair wrap selectPictures. Extracted icons are compared byte for byte with
 * blank icon templates into which the exact area average of a known pattern is spliced, and also
 * with the document's pixel blocks. Other tests cover the window's layout and accessible names,
 * the button colour the surfaces take, large mapped files, cancelled, empty and failing saves, and
 * clear.
 */
#include "ui/main/main_window.h"
#include "ui/main/main_window_names.h"

#include <QApplication>
#include <QBuffer>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/files.h"
#include "tests/support/classic_blank.h"
#include "tests/support/controls.h"
#include "tests/support/fixtures.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/test_data.h"
#include "widgets/html_view.h"
#include "widgets/surface_widget.h"

namespace pexor {
namespace {

using test::control;
using test::ScriptedPrompts;

constexpr int kFlagsWarning = 48;
constexpr int kFlagsNotice = 64;

struct MainWindowTest : testing::Test {
    IconDocument document;
    ScriptedPrompts prompts;
    MainWindow window{document, prompts};

    // The creation handler runs before every test body, so the controls the tests look up start in
    // the state the first test checks, with the first format chosen.
    void SetUp() override { window.runCreationHandler(); }

    void choose(QRadioButton* format) { format->setChecked(true); }

    // Loads pictures through the command, as the user does.
    void load(const std::string& path) {
        // The expectation is queued before the command, which answers the dialog it shows from
        // this queue.
        prompts.expectFileDialog(path);
        window.selectPictures();
    }
    void loadPair(const std::optional<std::string>& first,
                  const std::optional<std::string>& second) {
        // In the two-image format the command shows a notice before each of its two dialogs.
        // std::nullopt for either path stands for cancelling that dialog, as the pair test uses
        // it.
        prompts.expectMessage("即将打开欲转换为16x16格式的图像文件。", kFlagsNotice, "打开文件")
            .expectFileDialog(first)
            .expectMessage("即将打开欲转换为32x32格式的图像文件。", kFlagsNotice, "打开文件")
            .expectFileDialog(second);
        window.selectPictures();
    }
};

// The exact area average of a picture shrunk by whole factors, as a pixel
// block: rows bottom-up, blue-green-red.
PixelBlock areaAverage(int width, int height, int size) {
    // Worked: shrinking 64 x 32 to 16 gives fx = 4, fy = 2 and n = 8, so each target pixel is the
    // mean of a 4 x 2 block, rounded half up by (sum + 4) / 8. Shrinking to 32 gives fx = 2, fy =
    // 1 and n = 2. The result is exact only when width and height are whole multiples of size.
    const int fx = width / size, fy = height / size, n = fx * fy;
    std::vector<std::uint8_t> block;
    // ty counts down, so the first bytes belong to the bottom row. Channel 0, the low byte of
    // patternPixel, is pushed first as blue.
    for (int ty = size - 1; ty >= 0; --ty) {
        for (int tx = 0; tx < size; ++tx) {
            int sum[3] = {0, 0, 0};
            for (int y = ty * fy; y < (ty + 1) * fy; ++y)
                for (int x = tx * fx; x < (tx + 1) * fx; ++x)
                    for (int ch = 0; ch < 3; ++ch)
                        sum[ch] += (test::patternPixel(x, y) >> (8 * ch)) & 0xFF;
            for (int ch = 0; ch < 3; ++ch)
                block.push_back(static_cast<std::uint8_t>((sum[ch] + n / 2) / n));
        }
    }
    return PixelBlock(std::move(block));
}

// size × size pixels of one colour, three bytes each in blue, green, red order; 32 gives 3072
// bytes.
PixelBlock uniformBlock(int size, ColourValue c) {
    std::vector<std::uint8_t> block;
    for (int i = 0; i < size * size; ++i) {
        block.push_back(blueOf(c));
        block.push_back(greenOf(c));
        block.push_back(redOf(c));
    }
    return PixelBlock(std::move(block));
}

// 64 and 32 both divide evenly by 16 and by 32, so areaAverage can give the exact expected blocks
// for either size.
std::string picture64x32() {
    return test::writeTempFile("pattern64x32.bmp", test::makeBmp24(64, 32, test::patternPixel));
}

TEST_F(MainWindowTest, StartsWithEmptyPreviewsHiddenLabelsAndTheFirstFormat) {
    EXPECT_TRUE(control<QRadioButton>(window, mainWindowNames::singleSmallFormat)->isChecked());
    EXPECT_FALSE(control<QLabel>(window, mainWindowNames::smallIconLabel)->isVisibleTo(&window));
    EXPECT_FALSE(control<QLabel>(window, mainWindowNames::largeIconLabel)->isVisibleTo(&window));
    EXPECT_FALSE(window.htmlView().isEnabled());
    EXPECT_TRUE(control<SurfaceWidget>(window, mainWindowNames::firstPicture)
                    ->surface()
                    .backgroundPicture()
                    .empty());
    EXPECT_EQ(control<SurfaceWidget>(window, mainWindowNames::smallIcon)->surface().pixel(0, 0),
              argbOf(faceColour()));
    EXPECT_EQ(window.size(), QSize(kMainClientWidth, kMainClientHeightWithMultiSize));
    EXPECT_EQ(control<QRadioButton>(window, mainWindowNames::multiSizeFormat)->geometry(),
              QRect(6, 75, 102, 18));
    // Equal minimum and maximum sizes keep the window at one size, together with the missing
    // maximize button.
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(window.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(control<QPushButton>(window, mainWindowNames::clear)->text(),
              QStringLiteral("清    除"));
    EXPECT_EQ(control<QPushButton>(window, mainWindowNames::extract)->text(),
              QStringLiteral("提\u3000\u3000取"));
    EXPECT_EQ(control<QPushButton>(window, mainWindowNames::edit)->text(),
              QStringLiteral("编\u3000\u3000辑"));
    EXPECT_EQ(control<QRadioButton>(window, mainWindowNames::pairFormat)->geometry(),
              QRect(6, 57, 102, 18));
    EXPECT_EQ(control<QRadioButton>(window, mainWindowNames::pairFormat)->parentWidget(),
              static_cast<QWidget*>(control<QGroupBox>(window, mainWindowNames::formatGroup)));
    EXPECT_EQ(window.htmlView().geometry(), QRect(336, 13, 152, 189));
}

// Assistive tools read each control's text without its padding, and each
// picture surface by a name of its own.
TEST_F(MainWindowTest, ControlsAreNamedByTheirTextWithoutPadding) {
    EXPECT_EQ(control<QPushButton>(window, mainWindowNames::extract)->accessibleName(),
              QStringLiteral("提取"));
    EXPECT_EQ(control<QPushButton>(window, mainWindowNames::clear)->accessibleName(),
              QStringLiteral("清除"));
    EXPECT_EQ(control<QPushButton>(window, mainWindowNames::exit)->accessibleName(),
              QStringLiteral("退出"));
    for (QAbstractButton* b : window.findChildren<QAbstractButton*>()) {
        QString unpadded = b->text();
        unpadded.remove(QChar(0x3000)).remove(QChar(' '));
        EXPECT_EQ(b->accessibleName(), unpadded) << b->text().toStdString();
    }
    // The set keeps only distinct names, so a size of 4 means four different, non-empty names
    // across the surfaces.
    std::set<QString> names;
    for (SurfaceWidget* s : window.findChildren<SurfaceWidget*>()) {
        EXPECT_FALSE(s->accessibleName().isEmpty()) << s->objectName().toStdString();
        names.insert(s->accessibleName());
    }
    EXPECT_EQ(names.size(), 4u);
}

// As the editor's host, the window shows an edited icon on the surface of its
// size and leaves the other size as it is.
TEST_F(MainWindowTest, ShowsAnEditedIconOnTheSurfaceOfItsSize) {
    window.showEditedIcon(32, test::blank32());
    EXPECT_EQ(
        control<SurfaceWidget>(window, mainWindowNames::largeIcon)->surface().backgroundPicture(),
        test::blank32());
    EXPECT_TRUE(control<SurfaceWidget>(window, mainWindowNames::smallIcon)
                    ->surface()
                    .backgroundPicture()
                    .empty());
}

// A skin applied by the creation handler changes the button colour; the
// surfaces show the new one.
TEST(MainWindowCreation, SurfacesTakeTheButtonColourTheSkinSets) {
    IconDocument document;
    ScriptedPrompts prompts;
    // The application palette is global, so it is saved here and restored at the end; otherwise
    // the skin's colour would carry over into later tests.
    const QPalette before = QApplication::palette();
    installPaletteFaceColour();  // as start-up does
    MainWindow window(document, prompts);
    // This replaces the skin step that the creation handler runs. The Button role becomes 10, 200,
    // 30, which as opaque ARGB is 0xFF0AC81E (0x0A, 0xC8, 0x1E), the value expected below.
    window.applySkinStep = [] {
        QPalette p = QApplication::palette();
        p.setColor(QPalette::Button, QColor(10, 200, 30));
        QApplication::setPalette(p);
    };
    window.runCreationHandler();
    const std::uint32_t expected = 0xFF0AC81Eu;
    EXPECT_EQ(control<SurfaceWidget>(window, mainWindowNames::smallIcon)->surface().pixel(0, 0),
              expected);
    // A pixel away from the corner on another surface, so the new colour fills more than one spot.
    EXPECT_EQ(
        control<SurfaceWidget>(window, mainWindowNames::secondPicture)->surface().pixel(83, 83),
        expected);
    QApplication::setPalette(before);
}

TEST_F(MainWindowTest, EachFormatFillsItsTemplateWithTheAreaAverage) {
    const std::string path = picture64x32();
    // length is the size of the whole icon. at16 and at32 are the offsets where the template holds
    // a pixel block: 768 bytes (16 × 16 × 3) or 3072 bytes (32 × 32 × 3) are replaced there.
    const struct {
        const char* name;
        QRadioButton* format;
        std::size_t length;
        ByteBuffer templ;
        std::size_t at16, at32;  // 0: the format has no such image
        bool show16, show32;
    } cases[] = {
        {"16 only", control<QRadioButton>(window, mainWindowNames::singleSmallFormat), 894,
         test::blank16(), 63, 0, true, false},
        {"32 only", control<QRadioButton>(window, mainWindowNames::singleLargeFormat), 3262,
         test::blank32(), 0, 63, false, true},
        {"both", control<QRadioButton>(window, mainWindowNames::pairFormat), 4150,
         test::blankPair(), 79, 951, true, true},
    };
    // The cases share one window; each one chooses its format and loads the picture again before
    // extracting.
    for (const auto& c : cases) {
        choose(c.format);
        if (c.format == control<QRadioButton>(window, mainWindowNames::pairFormat))
            loadPair(path, path);
        else
            load(path);
        window.extractIcon();
        const ByteBuffer& icon = document.outputIcon;
        ASSERT_EQ(icon.size(), c.length) << c.name;
        ByteBuffer expected = c.templ;
        // A zero offset skips the splice, so the 16-only case never touches a 32 block, and the
        // 32-only case never touches a 16 block.
        if (c.at16) {
            expected = expected.replaced(c.at16, 768, areaAverage(64, 32, 16));
            EXPECT_EQ(document.pixels16(), areaAverage(64, 32, 16)) << c.name;
        }
        if (c.at32) {
            expected = expected.replaced(c.at32, 3072, areaAverage(64, 32, 32));
            EXPECT_EQ(document.pixels32(), areaAverage(64, 32, 32)) << c.name;
        }
        EXPECT_EQ(icon, expected) << c.name;
        EXPECT_EQ(control<SurfaceWidget>(window, mainWindowNames::smallIcon)->isVisibleTo(&window),
                  c.show16)
            << c.name;
        EXPECT_EQ(control<QLabel>(window, mainWindowNames::smallIconLabel)->isVisibleTo(&window),
                  c.show16)
            << c.name;
        EXPECT_EQ(control<SurfaceWidget>(window, mainWindowNames::largeIcon)->isVisibleTo(&window),
                  c.show32)
            << c.name;
        EXPECT_EQ(control<QLabel>(window, mainWindowNames::largeIconLabel)->isVisibleTo(&window),
                  c.show32)
            << c.name;
    }
}

// A second extraction from the same loaded picture must give identical bytes, so nothing the first
// one drew carries into the second.
TEST_F(MainWindowTest, ExtractingTwiceGivesTheSameBytes) {
    load(picture64x32());
    window.extractIcon();
    const ByteBuffer first = document.outputIcon;
    window.extractIcon();
    EXPECT_EQ(document.outputIcon, first);
}

// Whether the process has a file of this name mapped.
bool processMaps(const std::string& name) {
    // Each line of /proc/self/maps ends with the path of the mapped file, if there is one; the
    // match on "/" + name keeps a longer file name that merely ends in the same text from
    // counting.
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        if (line.ends_with("/" + name)) return true;
    }
    return false;
}

// A file of a megabyte or more is mapped rather than read into memory while
// its picture is shown: the same pattern enlarged sixteen times (1.5 MB)
// gives the icon the small file gives, and the mapping goes with the picture.
TEST_F(MainWindowTest, AMappedPictureFileGivesTheIconAReadOneGives) {
    // Each pattern pixel becomes a 16 x 16 block, so the file holds 1024 × 512 × 3 bytes, about
    // 1.5 MB. Shrunk to 16, n = 2048 and every sum is 256 times the small file's sum S, so (256S +
    // 1024) / 2048 equals (S + 4) / 8 exactly and the icons match.
    const std::string large =
        test::writeTempFile("pattern1024x512.bmp", test::makeBmp24(1024, 512, [](int x, int y) {
                                return test::patternPixel(x / 16, y / 16);
                            }));
    ASSERT_GE(std::filesystem::file_size(large), std::uintmax_t{1} << 20);
    load(large);
    EXPECT_TRUE(processMaps("pattern1024x512.bmp"));
    window.extractIcon();
    const PixelBlock fromLarge = document.pixels16();
    load(picture64x32());
    // Loading another picture drops the mapping of the large file.
    EXPECT_FALSE(processMaps("pattern1024x512.bmp"));
    window.extractIcon();
    EXPECT_EQ(fromLarge, document.pixels16());
    EXPECT_EQ(fromLarge, areaAverage(64, 32, 16));
}

TEST_F(MainWindowTest, PairWithoutASecondPictureTakesTheButtonFaceAsTheLargeImage) {
    const std::string path = picture64x32();
    // Both dialogs are cancelled first. The second round then picks a path in the first dialog and
    // cancels the second, whose settings the callback checks.
    choose(control<QRadioButton>(window, mainWindowNames::pairFormat));
    // Cancelling the first dialog still brings the second.
    loadPair(std::nullopt, std::nullopt);
    EXPECT_TRUE(control<SurfaceWidget>(window, mainWindowNames::firstPicture)
                    ->surface()
                    .backgroundPicture()
                    .empty());
    // The second dialog opens with the first chosen path in its name box.
    prompts.expectMessage("即将打开欲转换为16x16格式的图像文件。", kFlagsNotice, "打开文件")
        .expectFileDialog(path)
        .expectMessage("即将打开欲转换为32x32格式的图像文件。", kFlagsNotice, "打开文件")
        .expectFileDialog(std::nullopt, [&](const FileDialogSettings& s) {
            EXPECT_EQ(s.fileName, path);
            EXPECT_EQ(s.type, FileDialogSettings::Open);
            EXPECT_EQ(
                s.filter,
                "图像文件|*.bmp;*.dib;*.jpg;*.jpeg;*.jpe;*.jfif;*.ico;*.cur;*.gif;*.pcx;*.png;"
                "*.tif;*.tiff;*.webp;*.avif;*.svg|所有文件(*.*)|*.*");
        });
    window.selectPictures();
    window.extractIcon();
    // The same length as a full two-image icon, with the button face standing in for the missing
    // 32 image.
    ASSERT_EQ(document.outputIcon.size(), 4150u);
    EXPECT_EQ(document.pixels32(), uniformBlock(32, faceColour()));
    EXPECT_EQ(document.pixels16(), areaAverage(64, 32, 16));
}

TEST_F(MainWindowTest, TransparentIconPixelsBecomeOpaqueButtonFace) {
    // A 16x16 icon, red, with the left half of every row masked out.
    ByteBuffer icon = test::blank16().replaced(63, 768, uniformBlock(16, rgb(255, 0, 0)));
    for (int row = 0; row < 16; ++row)
        icon = icon.replaced(831 + static_cast<std::size_t>(row) * 4, 1, ByteBuffer{0xFF});
    load(test::writeTempFile("halfmasked.ico", icon));
    window.extractIcon();
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // 48 = 16 × 3 bytes per row; p + 2 holds red, p + 1 green, p blue. Rows are stored
            // bottom-up, which does not matter here, since every row has the same mask.
            const std::size_t p = static_cast<std::size_t>(y * 48 + x * 3) + 1;
            const ColourValue c = rgb(document.pixels16().at(p + 2), document.pixels16().at(p + 1),
                                      document.pixels16().at(p));
            ASSERT_EQ(c, x < 8 ? faceColour() : rgb(255, 0, 0)) << x << "," << y;
        }
    }
    // The mask of the extracted icon stays all zero: every pixel opaque.
    EXPECT_EQ(document.outputIcon.mid(831, 64), test::blank16().mid(831, 64));
}

TEST_F(MainWindowTest, RefusalsAndNotices) {
    // Each warning is queued right before the command that gives it: extract with no picture, save
    // with no icon, and the editor with nothing extracted.
    prompts.expectMessage("你还未载入图像文件！", kFlagsWarning, "警告");
    window.extractIcon();
    prompts.expectMessage("输出图标为空，不能被保存！", kFlagsWarning, "警告");
    window.saveIcon();
    prompts.expectMessage("您还未进行提取！", kFlagsWarning, "Pexor");
    window.openIconEditor();
    EXPECT_TRUE(document.outputIcon.empty());
    EXPECT_FALSE(control<SurfaceWidget>(window, mainWindowNames::smallIcon)
                     ->isHidden());  // nothing hidden by a refused extraction
}

// PNG and TIFF files, which the dialog offers, are shown and extracted like
// the other formats; the TIFF made from the PNG gives the same icon.
TEST_F(MainWindowTest, PngAndTiffPicturesAreExtracted) {
    load(test::dataPath("pictures/png/pngsuite/basn2c08.png"));
    window.extractIcon();
    const ByteBuffer fromPng = document.pixels16();
    ASSERT_EQ(fromPng.size(), 768u);
    EXPECT_NE(fromPng, uniformBlock(16, faceColour()));
    load(test::dataPath("pictures/tiff/rgb8-lzw.tif"));
    window.extractIcon();
    EXPECT_EQ(document.pixels16(), fromPng);
}

TEST_F(MainWindowTest, BytesThatAreNoPictureAreDroppedAtTheNextRepaint) {
    // Bytes that no reader decodes are still kept as the background picture right after the load.
    // They are dropped only when the surface paints, which needs the window shown and exposed.
    // After that, extraction refuses as if nothing had been loaded.
    load(test::writeTempFile("not-a-picture.png", ByteBuffer::fromString("\x89PNG\r\n\x1a\n....")));
    EXPECT_FALSE(control<SurfaceWidget>(window, mainWindowNames::firstPicture)
                     ->surface()
                     .backgroundPicture()
                     .empty());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    control<SurfaceWidget>(window, mainWindowNames::firstPicture)->repaint();
    EXPECT_TRUE(control<SurfaceWidget>(window, mainWindowNames::firstPicture)
                    ->surface()
                    .backgroundPicture()
                    .empty());
    prompts.expectMessage("你还未载入图像文件！", kFlagsWarning, "警告");
    window.extractIcon();
}

// Cancelling the save dialog loses nothing: the icon, its pixels for the
// editor and the pictures stay, and the next Save offers the dialog again.
TEST_F(MainWindowTest, CancelledSaveChangesNothing) {
    load(picture64x32());
    window.extractIcon();
    const ByteBuffer icon = document.outputIcon;
    const ByteBuffer pixels = document.pixels16();
    ASSERT_FALSE(icon.empty());
    // Two cancels in a row show that a cancel leaves Save ready to show its dialog again, with the
    // same empty name, ico filter and default extension each time.
    for (int attempt = 0; attempt < 2; ++attempt) {
        prompts.expectFileDialog(std::nullopt, [](const FileDialogSettings& s) {
            EXPECT_EQ(s.type, FileDialogSettings::Save);
            EXPECT_EQ(s.filter, "图标文件|*.ico");
            EXPECT_EQ(s.fileName, "");
            EXPECT_EQ(s.defaultExtension, "ico");
        });
        window.saveIcon();
        EXPECT_EQ(document.outputIcon, icon);
        EXPECT_EQ(document.pixels16(), pixels);
        EXPECT_FALSE(control<SurfaceWidget>(window, mainWindowNames::firstPicture)
                         ->surface()
                         .backgroundPicture()
                         .empty());
        EXPECT_TRUE(control<QLabel>(window, mainWindowNames::smallIconLabel)->isVisibleTo(&window));
    }
    const std::string target = test::tempFolder() + "/after-cancel.ico";
    prompts.expectFileDialog(target);
    window.saveIcon();
    EXPECT_EQ(readWholeFileOrFault(target).value(), icon);
}

TEST_F(MainWindowTest, ConfirmedSaveWritesTheIconAndResetsTheWindow) {
    // The two-image format, so the saved file holds both sizes; after the save, the reset empties
    // the document and the pictures.
    choose(control<QRadioButton>(window, mainWindowNames::pairFormat));
    loadPair(picture64x32(), picture64x32());
    window.extractIcon();
    const ByteBuffer icon = document.outputIcon;
    const std::string target = test::tempFolder() + "/saved.ico";
    prompts.expectFileDialog(target);
    window.saveIcon();
    EXPECT_EQ(readWholeFileOrFault(target).value(), icon);
    EXPECT_TRUE(document.outputIcon.empty());
    EXPECT_TRUE(document.pixels16().empty());
    EXPECT_TRUE(document.pixels32().empty());
    EXPECT_TRUE(control<SurfaceWidget>(window, mainWindowNames::firstPicture)
                    ->surface()
                    .backgroundPicture()
                    .empty());
    EXPECT_FALSE(control<QLabel>(window, mainWindowNames::smallIconLabel)->isVisibleTo(&window));
    EXPECT_TRUE(control<SurfaceWidget>(window, mainWindowNames::largeIcon)
                    ->isVisibleTo(&window));  // only the labels are hidden
    EXPECT_EQ(control<SurfaceWidget>(window, mainWindowNames::smallIcon)->surface().pixel(3, 3),
              argbOf(faceColour()));

    // An independent icon reader sees the extracted pixels, opaque.
    QByteArray data(reinterpret_cast<const char*>(icon.data()), static_cast<int>(icon.size()));
    QBuffer buffer(&data);
    // The reader reads the first image, expected to be 16 x 16. The block's rows are bottom-up, so
    // block row 15 - y is image row y, and every pixel must have alpha 255.
    QImageReader reader(&buffer, "ico");
    const QImage small = reader.read();
    ASSERT_EQ(small.size(), QSize(16, 16));
    const PixelBlock expected = areaAverage(64, 32, 16);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const std::size_t p = static_cast<std::size_t>((15 - y) * 48 + x * 3) + 1;
            ASSERT_EQ(small.pixel(x, y),
                      qRgba(expected.at(p + 2), expected.at(p + 1), expected.at(p), 255));
        }
    }
}

TEST_F(MainWindowTest, EmptyFileNameIsReportedAfterTheReset) {
    load(picture64x32());
    window.extractIcon();
    // An empty string, unlike std::nullopt, is a dialog closed with a blank name. The warning
    // comes after the window has already been reset, so the icon and its pixels are gone
    // afterwards.
    prompts.expectFileDialog(std::string())
        .expectMessage("文件名称不能为空！", kFlagsWarning, "警告");
    window.saveIcon();
    EXPECT_TRUE(document.outputIcon.empty());
    EXPECT_TRUE(document.pixels16().empty());
}

// Files in `folder` whose names begin with `prefix`: the icon and any
// temporary file left beside it.
std::vector<std::string> filesStartingWith(const std::string& folder, const std::string& prefix) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(prefix)) names.push_back(name);
    }
    return names;
}

// Lowers the largest file this process may write, as a full file system
// would stop it, for as long as it lives. Writes past the limit fail with
// EFBIG instead of raising SIGXFSZ. Works without privileges, and for root.
struct FileSizeLimit {
    // The limit and the SIGXFSZ handler in place before the constructor, both put back by the
    // destructor.
    rlimit saved{};
    void (*savedHandler)(int) = nullptr;
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved);
        // SIGXFSZ is ignored, so a write past the limit returns an error and does not end the
        // process.
        savedHandler = std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit is lowered and the hard limit is kept, so the destructor can raise
        // it again without privileges.
        const rlimit lowered{bytes, saved.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, savedHandler);
    }
};

TEST_F(MainWindowTest, FailedWritesWarnAndKeepTheIcon) {
    const std::string readOnly = test::tempFolder() + "/read-only";
    ::mkdir(readOnly.c_str(), 0555);
    const std::string existing = test::tempFolder() + "/existing.ico";
    ASSERT_TRUE(writeWholeFile(existing, ByteBuffer::fromString("old icon")).ok());
    ::chmod(existing.c_str(), 0444);
    // An icon already saved, on a file system that fills up while the new one
    // is written: the new bytes go to a temporary file that can't be
    // completed, so the old icon must stay whole and nothing be left beside it.
    const std::string fullFolder = test::tempFolder() + "/filling-up";
    ::mkdir(fullFolder.c_str(), 0755);
    const std::string saved = fullFolder + "/saved.ico";
    const ByteBuffer oldIcon = test::blank32();
    ASSERT_TRUE(writeWholeFile(saved, oldIcon).ok());
    // Root may write into read-only folders and files; a missing folder or a
    // full device fails for everyone. A small tmpfs would need privileges to
    // mount; a file size limit fails the write the same way for everyone.
    const bool root = ::geteuid() == 0;
    const struct {
        const char* name;
        std::string path;
        bool fails;
        rlim_t fileSizeLimit;  // 0: none
    } cases[] = {
        {"read-only folder", readOnly + "/icon.ico", !root, 0},
        {"folder vanished", test::tempFolder() + "/gone/icon.ico", true, 0},
        {"read-only file", existing, !root, 0},
        {"full disk", "/dev/full", true, 0},
        {"file system fills up over an existing icon", saved, true, 512},
    };
    for (const auto& c : cases) {
        // Each case loads and extracts again, because a save that succeeds resets the document.
        load(picture64x32());
        window.extractIcon();
        const ByteBuffer icon = document.outputIcon;
        prompts.expectFileDialog(c.path);
        if (c.fails)
            prompts.expectMessage("图标文件无法写入，请选择其他位置重新保存。", kFlagsWarning,
                                  "警告");
        {
            // The limit lives only in this inner scope, so it is lifted right after saveIcon,
            // before any later read or case.
            std::optional<FileSizeLimit> limit;
            if (c.fileSizeLimit != 0) limit.emplace(c.fileSizeLimit);
            window.saveIcon();
        }
        // A failed save keeps the icon for another try; a successful one empties it.
        EXPECT_EQ(document.outputIcon, c.fails ? icon : ByteBuffer()) << c.name;
    }
    if (!root) {
        EXPECT_EQ(readWholeFileOrFault(existing).value(), ByteBuffer::fromString("old icon"));
    }
    EXPECT_EQ(readWholeFileOrFault(saved).value(), oldIcon);
    // Only saved.ico itself is left, so no temporary file from the failed write remains beside it.
    EXPECT_EQ(filesStartingWith(fullFolder, "saved.ico"), std::vector<std::string>{"saved.ico"});
}

TEST_F(MainWindowTest, ClearEmptiesTheStateButNotTheFormatOrTheSurfacesVisibility) {
    choose(control<QRadioButton>(window, mainWindowNames::singleSmallFormat));
    load(picture64x32());
    window.extractIcon();
    // Clear empties the document, the pictures and the labels. Surface visibility follows the
    // format, which stays 16-only, so the small surface stays visible in the button face and the
    // large one stays hidden.
    window.clearAll();
    EXPECT_TRUE(document.outputIcon.empty());
    EXPECT_TRUE(document.pixels16().empty());
    EXPECT_TRUE(control<SurfaceWidget>(window, mainWindowNames::firstPicture)
                    ->surface()
                    .backgroundPicture()
                    .empty());
    EXPECT_FALSE(control<QLabel>(window, mainWindowNames::smallIconLabel)->isVisibleTo(&window));
    EXPECT_TRUE(control<SurfaceWidget>(window, mainWindowNames::smallIcon)->isVisibleTo(&window));
    EXPECT_FALSE(control<SurfaceWidget>(window, mainWindowNames::largeIcon)->isVisibleTo(&window));
    EXPECT_TRUE(control<QRadioButton>(window, mainWindowNames::singleSmallFormat)->isChecked());
    EXPECT_EQ(control<SurfaceWidget>(window, mainWindowNames::smallIcon)->surface().pixel(8, 8),
              argbOf(faceColour()));
}

}  // namespace
}  // namespace pexor

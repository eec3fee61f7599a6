// pexor-ico writing several formats at once (--format ico,icns,..., and
// app), --padding and the macOS grid.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/files.h"
#include "cli/batch.h"
#include "cli/format_squares.h"
#include "icon/modern_icon.h"
#include "output/macos_grid.h"
#include "scale/square_scale.h"
#include "tests/support/fixtures.h"
#include "tests/support/test_data.h"

namespace pexor::cli {
namespace {

namespace fs = std::filesystem;

std::string freshFolder(const std::string& name) {
    const std::string path = test::tempFolder() + "/several-" + name;
    fs::remove_all(path);
    fs::create_directories(path);
    return path;
}

struct Ran {
    int status = 0;
    std::string out;
    std::string err;
};
Ran run(std::vector<std::string> args, const std::string& input = {}) {
    std::istringstream in(input);
    std::ostringstream out, err;
    Ran r;
    r.status = runPexorIco(args, in, out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
}

// Every file under `folder`, by its path relative to it, with its bytes.
std::map<std::string, std::vector<std::uint8_t>> filesUnder(const std::string& folder) {
    std::map<std::string, std::vector<std::uint8_t>> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        const Result<ByteBuffer> read = readWholeFileOrFault(entry.path().string());
        EXPECT_TRUE(read.ok()) << entry.path();
        if (!read.ok()) continue;
        files[fs::relative(entry.path(), folder).string()] =
            std::vector<std::uint8_t>(read->span().begin(), read->span().end());
    }
    return files;
}

// The picture of 32 x 32 with half-transparent parts, copied to `folder`.
std::string picture(const std::string& folder) {
    const std::string path = folder + "/logo.png";
    fs::copy_file(test::dataPath("pictures/png/pngsuite/basn6a08.png"), path,
                  fs::copy_options::overwrite_existing);
    return path;
}

// What a format writes alone for the picture, each file by its path in the
// format's folder.
std::map<std::string, std::vector<std::uint8_t>> alone(const std::string& format,
                                                       const std::string& source,
                                                       std::string* printed = nullptr) {
    const std::string folder = freshFolder("alone-" + format);
    const Ran r = run({source, "--format", format, "-o", folder + "/"});
    EXPECT_EQ(r.status, 0) << r.err;
    if (printed != nullptr) *printed = r.out;
    return filesUnder(folder);
}

// A list writes, byte for byte, exactly what each of its formats writes
// alone into the folder (the one-file formats as NAME.ico, NAME.icns), and
// prints what they print.
TEST(PexorIcoSeveralFormats, AListWritesExactlyTheUnionOfEachFormatsFiles) {
    const std::string folder = freshFolder("list");
    const std::string source = picture(freshFolder("list-picture"));
    std::map<std::string, std::vector<std::uint8_t>> want;
    std::string wantPrinted;
    std::string list;
    for (const output::OutputFormatRow& row : output::outputFormats()) {
        std::string printed;
        for (auto& [path, bytes] : alone(row.name, source, &printed)) {
            EXPECT_TRUE(want.emplace(path, std::move(bytes)).second) << path;
        }
        wantPrinted += printed;
        list += (list.empty() ? "" : ",") + std::string(row.name);
    }
    const Ran r = run({source, "--format", list, "-o", folder + "/"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, wantPrinted);
    const auto got = filesUnder(folder);
    ASSERT_GE(want.size(), 5u);
    EXPECT_EQ(got.size(), want.size());
    for (const auto& [path, bytes] : want) {
        const auto at = got.find(path);
        ASSERT_NE(at, got.end()) << path;
        EXPECT_TRUE(at->second == bytes) << path;
    }
}

// app writes each platform's set into its own folder, as that format writes
// it alone, and nothing else; the picture comes from standard input, which
// can be read only once.
TEST(PexorIcoSeveralFormats, AppWritesEachPlatformsFolderFromOnePictureRead) {
    const std::string source = picture(freshFolder("app-picture"));
    const Result<ByteBuffer> bytes = readWholeFileOrFault(source);
    ASSERT_TRUE(bytes.ok());
    const std::string input(bytes->span().begin(), bytes->span().end());
    const std::string folder = freshFolder("app");
    const Ran r = run({"-", "--format", "app", "--name", "logo", "-o", folder + "/"}, input);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto got = filesUnder(folder);

    std::map<std::string, std::vector<std::uint8_t>> want;
    std::set<std::string> platforms;
    for (const output::OutputFormatRow& row : output::outputFormats()) {
        if (row.appFolder == nullptr) continue;
        platforms.insert(row.appFolder);
        for (auto& [path, data] : alone(row.name, source))
            want[(fs::path(row.appFolder) / path).string()] = std::move(data);
    }
    EXPECT_EQ(platforms, (std::set<std::string>{"windows", "macos", "web", "linux", "ios",
                                                "android", "msix"}));
    ASSERT_TRUE(got.count("windows/logo.ico") && got.count("macos/logo.icns") &&
                got.count("web/site.webmanifest") &&
                got.count("linux/hicolor/512x512/apps/logo.png") &&
                got.count("ios/AppIcon.appiconset/Contents.json") &&
                got.count("android/res/mipmap-anydpi-v26/ic_launcher.xml") &&
                got.count("msix/Images/StoreLogo.scale-100.png"));
    EXPECT_EQ(got.size(), want.size());
    for (const auto& [path, data] : want) {
        const auto at = got.find(path);
        ASSERT_NE(at, got.end()) << path;
        EXPECT_TRUE(at->second == data) << path;
    }
}

// Two formats of a list that would write one file refuse the picture before
// it is read: here a picture that doesn't exist is refused for the clash,
// not for being missing, and nothing is written.
TEST(PexorIcoSeveralFormats, FormatsWritingOneFileAreRefusedBeforeThePictureIsRead) {
    const std::string folder = freshFolder("clash");
    const Ran r = run({folder + "/missing.png", "--format", "favicon,png,ico", "--name", "favicon",
                       "-o", folder + "/"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("--format favicon and ico would both write"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("favicon.ico"), std::string::npos) << r.err;
    EXPECT_TRUE(filesUnder(folder).empty());
}

// A picture of one opaque colour, `width` x `height`.
std::shared_ptr<Picture> plain(int width, int height, std::uint32_t colour) {
    auto p = std::make_shared<Picture>();
    p->width = width;
    p->height = height;
    p->pixels.assign(std::size_t(width) * std::size_t(height), colour);
    return p;
}

// --padding keeps a transparent margin of its share on each edge of every
// format's squares, the picture drawn at the inner side in the middle; a
// --size-file's square, the user's own art at its size, stays as it is.
TEST(PexorIcoSeveralFormats, PaddingLeavesAMarginButNotOnASizeFile) {
    Options options;
    options.targets = {{output::OutputFormat::Png, {16, 40}, ""},
                       {output::OutputFormat::Ico, {40, 64}, ""}};
    options.scale.padding = 0.25;
    const std::shared_ptr<Picture> red = plain(30, 30, 0xFFFF0000u);
    IconSize own = IconSize::fromPixels(64, std::vector<std::uint32_t>(64 * 64, 0xFF00FF00u));
    const std::vector<IconModel> icons = formatIcons(*red, options, {{64, own}}, 1);
    ASSERT_EQ(icons.size(), 2u);
    for (const IconModel& icon : icons) {
        for (const IconSize& size : icon.sizes) {
            SCOPED_TRACE(size.side);
            ASSERT_TRUE(size.valid());
            if (size.side == 64) {
                EXPECT_EQ(size.pixels, own.pixels);
                continue;
            }
            const int inner = paddedSide(size.side, 0.25);
            const int at = (size.side - inner) / 2;
            ASSERT_LT(inner, size.side);
            for (int y = 0; y < size.side; ++y) {
                for (int x = 0; x < size.side; ++x) {
                    const bool inside = x >= at && x < at + inner && y >= at && y < at + inner;
                    ASSERT_EQ(size.at(x, y), inside ? 0xFFFF0000u : 0u) << x << "," << y;
                }
            }
        }
    }
}

// The macOS grid: the picture inside the central 824 of 1024 at every size
// (a margin of 100/1024 of the side), only for the Apple icon of a list.
// Rounded: on a plate of the background, transparent beyond its corners,
// anti-aliased along them, the picture clipped to it.
TEST(PexorIcoSeveralFormats, TheMacosGridKeepsItsMarginAndRoundsItsPlate) {
    // A picture transparent in its left half shows the plate there.
    auto picture = plain(64, 64, 0xFF0000FFu);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 32; ++x) picture->pixels[std::size_t(y * 64 + x)] = 0;
    }
    picture->hasTransparency = true;
    for (const output::MacosGrid grid : {output::MacosGrid::Plain, output::MacosGrid::Rounded}) {
        SCOPED_TRACE(grid == output::MacosGrid::Plain ? "plain" : "rounded");
        Options options;
        options.targets = {{output::OutputFormat::Icns, {16, 32, 128, 1024}, ""},
                           {output::OutputFormat::Png, {1024}, ""}};
        options.macosGrid = grid;
        options.scale.filter = ScaleFilter::Box;  // no ringing at the halves' edge
        options.background = 0xFF336699u;
        const std::vector<IconModel> icons = formatIcons(*picture, options, {}, 1);
        ASSERT_EQ(icons.size(), 2u);
        // The png of a list isn't on the grid: the picture spans it.
        EXPECT_EQ(icons[1].sizes.at(0).at(1023, 0), 0xFF0000FFu);
        for (const IconSize& size : icons[0].sizes) {
            SCOPED_TRACE(size.side);
            const int box = output::macosGridBox(size.side);
            const int at = (size.side - box) / 2;
            if (size.side == 1024) EXPECT_EQ(box, 824);
            EXPECT_EQ(at, int(std::lround(size.side * 100.0 / 1024)));
            bool softCorner = false;
            for (int y = 0; y < size.side; ++y) {
                for (int x = 0; x < size.side; ++x) {
                    const bool inside = x >= at && x < at + box && y >= at && y < at + box;
                    const std::uint32_t pixel = size.at(x, y);
                    if (!inside) {
                        ASSERT_EQ(pixel, 0u) << x << "," << y;
                        continue;
                    }
                    const int alpha = int(pixel >> 24);
                    softCorner |= alpha > 0 && alpha < 255;
                }
            }
            const int middle = at + box / 2;
            const int right = at + box * 3 / 4;
            const int left = at + box / 4;
            EXPECT_EQ(size.at(right, middle), 0xFF0000FFu);
            if (grid == output::MacosGrid::Plain) {
                EXPECT_EQ(size.at(left, middle), 0u);
                EXPECT_EQ(size.at(at + box - 1, at), 0xFF0000FFu);
                continue;
            }
            // The plate's colour under the transparent half, its straight
            // edges full, its corners cut away and softened.
            EXPECT_EQ(size.at(left, middle), 0xFF336699u);
            EXPECT_EQ(size.at(at, middle), 0xFF336699u);
            EXPECT_EQ(size.at(at + box - 1, middle), 0xFF0000FFu);
            if (size.side >= 32) {
                EXPECT_EQ(size.at(at, at), 0u);
                EXPECT_EQ(size.at(at + box - 1, at + box - 1), 0u);
                EXPECT_TRUE(softCorner);
            }
        }
    }
}

}  // namespace
}  // namespace pexor::cli

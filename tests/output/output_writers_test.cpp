// Each output format's writer, its files read back by readers we did not
// write: Pillow (Debian's python3-pil), libicns's icns2png and Python's json.
// A test whose reader is missing is skipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "icon/modern_icon.h"
#include "output/output_table.h"
#include "output/writers.h"
#include "scale/square_scale.h"
#include "tests/support/debian_python.h"
#include "tests/support/fixtures.h"

namespace pexor::output {
namespace {

namespace fs = std::filesystem;

// The interpreter every check script runs under; Pillow must be installed for this interpreter for
// the Pillow checks to run.
constexpr const char* kPython = test::kDebianPython;

// Removes and recreates the folder, so files left by an earlier run cannot satisfy a script's glob
// or expect file.
std::string freshFolder(const std::string& name) {
    const std::string path = test::tempFolder() + "/output-" + name;
    fs::remove_all(path);
    fs::create_directories(path);
    return path;
}

using test::havePillow;

using Ran = test::CommandRun;
using test::runCommand;

// A picture whose every pixel differs from its neighbours in colour and
// alpha, alpha 0 and 255 included, so a reader that drops, reorders or
// premultiplies anything is caught.
std::vector<std::uint32_t> pattern(int side) {
    // Alpha is (37x + 11y) % 256, which gives 0 at (0, 0) and 255 at (6, 3). Red adds the side, so
    // two sides differ at the same spot and a reader that swaps sizes is caught.
    std::vector<std::uint32_t> pixels(std::size_t(side) * std::size_t(side));
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const std::uint32_t a = std::uint32_t((x * 37 + y * 11) % 256);
            const std::uint32_t r = std::uint32_t((x * 7 + side) % 256);
            const std::uint32_t g = std::uint32_t((y * 13) % 256);
            const std::uint32_t b = std::uint32_t((x ^ y) % 256);
            // Packed as alpha, red, green, blue from the top byte down, the order IconSize pixels
            // use throughout.
            pixels[std::size_t(y) * std::size_t(side) + std::size_t(x)] =
                (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    return pixels;
}

// One IconSize per side, in the order given, filled with the pattern; the name becomes the stem of
// every written file name.
OutputRequest requestOf(std::span<const int> sides, const std::string& name = "app") {
    OutputRequest request;
    request.name = name;
    for (int side : sides) request.icon.sizes.push_back(IconSize::fromPixels(side, pattern(side)));
    return request;
}

// Creates the parent folders first, since writer paths such as hicolor/16x16/apps/ are nested.
void writeFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Writes the files under `folder`, and each side's pixels as RGBA bytes
// (what Pillow's tobytes() gives for an RGBA image) as expect-SIDE.rgba.
void lay(const std::string& folder, const Output& output, const OutputRequest& request) {
    for (const OutputFile& f : output.files) writeFile(folder + "/" + f.path, f.bytes.span());
    for (const IconSize& image : request.icon.sizes) {
        std::vector<std::uint8_t> rgba;
        for (std::uint32_t p : image.pixels) {
            // Reorders each word into bytes R, G, B, A so the file compares byte for byte with
            // Pillow's RGBA tobytes().
            rgba.insert(rgba.end(), {std::uint8_t(p >> 16), std::uint8_t(p >> 8), std::uint8_t(p),
                                     std::uint8_t(p >> 24)});
        }
        writeFile(folder + "/expect-" + std::to_string(image.side) + ".rgba", rgba);
    }
}

// Runs a Python script in `folder`; its lines out.
std::set<std::string> pythonLines(const std::string& folder, const std::string& script) {
    const std::string path = folder + "/check.py";
    std::ofstream(path) << script;
    // Runs inside the folder so the script's relative names resolve; stderr is merged so a Python
    // traceback appears in the failure message.
    const Ran r = runCommand("cd '" + folder + "' && " + kPython + " check.py 2>&1");
    EXPECT_EQ(r.status, 0) << r.out;
    // A set makes the comparison ignore order, which glob and Pillow's size lists do not fix, and
    // merges duplicate lines.
    std::set<std::string> lines;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);) lines.insert(line);
    return lines;
}

// "same SIDE" for each side whose pixels the reader gave exactly as made.
std::set<std::string> sameLines(std::span<const int> sides) {
    std::set<std::string> lines;
    for (int side : sides) lines.insert("same " + std::to_string(side));
    return lines;
}

std::vector<std::string> pathsOf(const Output& output) {
    std::vector<std::string> paths;
    for (const OutputFile& f : output.files) paths.push_back(f.path);
    return paths;
}

// An icon theme takes a vector picture as it came into its scalable folder,
// and only a vector one.
TEST(OutputFormats, HicolorCopiesAnSvgPictureIntoTheScalableFolder) {
    // Six bytes, not a real drawing: the writer copies the bytes as given, and only pictureFormat
    // decides whether the copy is made.
    const std::vector<std::uint8_t> svg{'<', 's', 'v', 'g', '/', '>'};
    for (const PictureFormat format : {PictureFormat::Svg, PictureFormat::Png}) {
        OutputRequest request = requestOf(std::vector<int>{16, 32});
        request.pictureFormat = format;
        request.pictureBytes = svg;
        const Result<Output> result = outputFormatRow(OutputFormat::Hicolor).write(request);
        ASSERT_TRUE(result.ok()) << result.fault().message;
        const Output& output = result.value();
        const bool vector = format == PictureFormat::Svg;
        // Two PNGs for the two sides, plus the SVG copy as the last file for a vector picture
        // only.
        ASSERT_EQ(output.files.size(), vector ? 3u : 2u);
        if (vector) {
            EXPECT_EQ(output.files.back().path, "hicolor/scalable/apps/app.svg");
            const auto& bytes = output.files.back().bytes;
            EXPECT_TRUE(std::ranges::equal(bytes.span(), svg));
        }
    }
}

TEST(OutputFormats, TheTableNamesEachFormatAndItsFilesBeforeTheyAreWritten) {
    // Every format name, joined in table order, as shown in the usage text.
    EXPECT_EQ(outputFormatNames(), "ico, icns, png, favicon, hicolor, ios, android or msix");
    for (const OutputFormatRow& row : outputFormats()) {
        SCOPED_TRACE(row.name);
        // Name, format and row must round-trip, and the row found must be this same object, not a
        // copy.
        EXPECT_EQ(outputFormatNamed(row.name), row.format);
        EXPECT_EQ(&outputFormatRow(row.format), &row);
        for (const char* e : row.extensions) {
            EXPECT_EQ(outputFormatOfFile(std::string("dir/x") + e), row.format);
        }
        // Every default side can be made, and the writer writes exactly the
        // files the batch plans with (hicolor and favicon plan their copy of
        // the SVG too, written only for a vector picture).
        if (row.checkSides != nullptr) EXPECT_TRUE(row.checkSides(row.defaultSides).ok());
        // Each format must write its own default sides without a fault.
        const Result<Output> result = row.write(requestOf(row.defaultSides));
        ASSERT_TRUE(result.ok()) << result.fault().message;
        const Output& output = result.value();
        std::vector<std::string> planned = row.names("app", row.defaultSides);
        // The plan lists the SVG copy last; here no picture bytes are given, so nothing is written
        // for it and it is dropped from the comparison.
        if (row.format == OutputFormat::Hicolor) {
            EXPECT_EQ(planned.back(), "hicolor/scalable/apps/app.svg");
            planned.pop_back();
        }
        if (row.format == OutputFormat::Favicon) {
            EXPECT_EQ(planned.back(), "favicon.svg");
            planned.pop_back();
        }
        // The files of pictures not given here (iOS's dark and tinted
        // appearances, an Android background picture) are planned too;
        // Android's background colour is written only without the picture.
        const auto givenElsewhere = [](const std::string& path) {
            return path.find("-Dark-") != std::string::npos ||
                   path.find("-Tinted-") != std::string::npos ||
                   path.ends_with("/ic_launcher_background.png");
        };
        // Paths that other inputs would supply are dropped from the plan before comparing.
        std::erase_if(planned, givenElsewhere);
        // The comparison is ordered: the writer must emit files in the same order the plan names
        // them.
        EXPECT_EQ(pathsOf(output), planned);
        // oneFile must say exactly whether the writer emits a single file.
        EXPECT_EQ(row.oneFile, output.files.size() == 1);
    }
    // Extension matching ignores case. A .png file names no format, since PNG output writes
    // several files named by side.
    EXPECT_EQ(outputFormatOfFile("X.ICNS"), OutputFormat::Icns);
    EXPECT_EQ(outputFormatOfFile("x.png"), std::nullopt);
    EXPECT_EQ(outputFormatNamed("svg"), std::nullopt);
}

TEST(OutputFormats, EachFormatRefusesTheSidesItCannotHold) {
    struct Case {
        OutputFormat format;
        std::vector<int> sides;
        bool ok;
    };
    // ICO holds 1 to 256, PNG 1 to 1024, and ICNS only sides with an entry type, so 48 is refused;
    // side 0 is refused by hicolor.
    const Case cases[] = {
        {OutputFormat::Ico, {1, 256}, true},    {OutputFormat::Ico, {16, 257}, false},
        {OutputFormat::Icns, {16, 1024}, true}, {OutputFormat::Icns, {48}, false},
        {OutputFormat::Png, {1, 1024}, true},   {OutputFormat::Png, {1025}, false},
        {OutputFormat::Hicolor, {0}, false},
    };
    for (const Case& c : cases) {
        const OutputFormatRow& row = outputFormatRow(c.format);
        // The message names the last side, which in each failing case is the offending one.
        EXPECT_EQ(row.checkSides(c.sides).ok(), c.ok) << row.name << " " << c.sides.back();
    }
    // Favicon has no side check; its writer reports a missing fixed size itself.
    EXPECT_EQ(outputFormatRow(OutputFormat::Favicon).checkSides, nullptr);
}

TEST(IcoOutput, WritesTheBytesOfTheMultiSizeIcon) {
    // The same squares as modernIcon scales, from a picture of its own.
    Picture picture;
    // pattern(40) gives 40 x 40 pixels in rows; resizing to 1200 keeps the first 30 rows, a valid
    // 40 x 30 picture.
    picture.width = 40;
    picture.height = 30;
    picture.pixels = pattern(40);
    picture.pixels.resize(40 * 30);
    const std::vector<int> sides(kModernSides.begin(), kModernSides.end());
    OutputRequest request;
    request.name = "photo";
    std::vector<std::vector<std::uint32_t>> squares = squareImages(picture, sides);
    ASSERT_EQ(squares.size(), sides.size());
    for (std::size_t i = 0; i < sides.size(); ++i)
        request.icon.sizes.push_back(IconSize::fromPixels(sides[i], squares[i]));
    const Output output = writeIcoOutput(request).value();
    ASSERT_EQ(output.files.size(), 1u);
    EXPECT_EQ(output.files[0].path, "photo.ico");
    // The ICO writer's file must be byte for byte what modernIcon makes from the same picture and
    // sides.
    EXPECT_EQ(output.files[0].bytes, modernIcon(picture, sides).value());
}

TEST(IcnsOutput, PillowReadsEverySizeAndIcns2pngListsEveryEntry) {
    const std::vector<int> sides(outputFormatRow(OutputFormat::Icns).defaultSides.begin(),
                                 outputFormatRow(OutputFormat::Icns).defaultSides.end());
    const OutputRequest request = requestOf(sides);
    const Result<Output> result = writeIcnsOutput(request);
    ASSERT_TRUE(result.ok()) << result.fault().message;
    const Output& output = result.value();
    // The whole icon goes into one file named after the request.
    ASSERT_EQ(pathsOf(output), std::vector<std::string>{"app.icns"});
    const std::string folder = freshFolder("icns");
    lay(folder, output, request);

    // The header's big-endian length is the file's.
    const std::span<const std::uint8_t> bytes = output.files[0].bytes.span();
    // The first four bytes are the type tag; the next four give the file's length, most
    // significant byte first.
    ASSERT_GE(bytes.size(), 8u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "icns");
    EXPECT_EQ(std::size_t(bytes[4]) << 24 | std::size_t(bytes[5]) << 16 |
                  std::size_t(bytes[6]) << 8 | bytes[7],
              bytes.size());

    // Without Pillow only the Pillow half is skipped; GTEST_SKIP ends the test, so the icns2png
    // half is skipped as well.
    if (!havePillow()) {
        GTEST_SKIP() << "python3-pil is not installed";
    } else {
        // Pillow names 1024 as 512 at scale 2 (ic10), and the @2x types
        // likewise; it reads 16 and 32 at 1x from is32 and il32 with their
        // masks, and lists neither 64 nor any other size at 1x (ic12 is 64
        // as 32 at scale 2).
        const std::set<std::string> lines = pythonLines(folder, R"(
from PIL import Image
im = Image.open("app.icns")
for w, h, scale in im.info["sizes"]:
    side = w * scale
    if side in (16, 32) and scale == 1:
        side = "%d from %s" % (w, "is32" if w == 16 else "il32")
    px = im.icns.getimage((w, h, scale)).convert("RGBA")
    n = w * scale
    same = px.size == (n, n) and px.tobytes() == open("expect-%d.rgba" % n, "rb").read()
    print(("same " if same else "differs ") + str(side))
)");
        // 16 only from is32; 32 from il32 and as 16@2x.
        std::set<std::string> want = sameLines(sides);
        // Side 16 appears only through its bitmap entry, so the plain line is swapped for the two
        // from-bitmap lines.
        want.erase("same 16");
        want.insert({"same 16 from is32", "same 32 from il32"});
        EXPECT_EQ(lines, want);
    }

    if (!fs::exists("/usr/bin/icns2png")) GTEST_SKIP() << "icnsutils is not installed";
    const Ran listed = runCommand("icns2png -l '" + folder + "/app.icns' 2>&1");
    // 16 and 32 as bitmaps with their masks, 32 again as 16@2x, 64 only as
    // 32@2x, 256 and 512 again as the @2x of half; no PNG of 16, 32 or 64
    // at 1x.
    for (const char* type : {"is32", "s8mk", "il32", "l8mk", "ic07", "ic08", "ic09", "ic10", "ic11",
                             "ic12", "ic13", "ic14"}) {
        // icns2png prints each type in single quotes, so the quotes keep a type from matching
        // inside another word.
        EXPECT_NE(listed.out.find(std::string("'") + type + "'"), std::string::npos) << type;
    }
    for (const char* type : {"icp4", "icp5", "icp6"})
        EXPECT_EQ(listed.out.find(type), std::string::npos) << type;
    // Twelve entries in all: the eight PNG types plus the two bitmaps and their two masks.
    EXPECT_NE(listed.out.find("12 elements total"), std::string::npos) << listed.out;
    // icns2png decodes the PNGs of the types it knows: 256, 512 and 1024.
    const Ran extracted =
        runCommand("cd '" + folder + "' && icns2png -x app.icns >/dev/null 2>&1; echo $?");
    EXPECT_EQ(extracted.out, "0\n");
    if (!havePillow()) return;
    const std::set<std::string> lines = pythonLines(folder, R"(
from PIL import Image
for side in (256, 512, 1024):
    px = Image.open("app_%dx%dx32.png" % (side, side)).convert("RGBA")
    print(("same " if px.tobytes() == open("expect-%d.rgba" % side, "rb").read() else "differs ") + str(side))
)");
    EXPECT_EQ(lines, sameLines(std::vector<int>{256, 512, 1024}));
}

TEST(IcnsOutput, RefusesASideWithNoEntryType) {
    // 48 has no ICNS entry type, so the whole write fails, not just that side.
    const int sides[] = {16, 48};
    const Result<Output> output = writeIcnsOutput(requestOf(sides));
    ASSERT_FALSE(output.ok());
    // The fault names the side that has no entry type.
    EXPECT_NE(output.fault().message.find("48"), std::string::npos) << output.fault().message;
}

TEST(PngOutput, PillowReadsEachFileAtItsSide) {
    const int sides[] = {1, 16, 100, 1024};
    const OutputRequest request = requestOf(sides, "tool");
    const Result<Output> result = writePngOutput(request);
    ASSERT_TRUE(result.ok()) << result.fault().message;
    const Output& output = result.value();
    // One file per side, named name-SIDE.png, in the order the sides were given.
    EXPECT_EQ(pathsOf(output), (std::vector<std::string>{"tool-1.png", "tool-16.png",
                                                         "tool-100.png", "tool-1024.png"}));
    if (!havePillow()) GTEST_SKIP() << "python3-pil is not installed";
    const std::string folder = freshFolder("png");
    lay(folder, output, request);
    // The script reads the side back from each file name after the five-character "tool-" prefix.
    const std::set<std::string> lines = pythonLines(folder, R"(
import glob
from PIL import Image
for name in glob.glob("tool-*.png"):
    side = int(name[5:-4])
    im = Image.open(name)
    same = im.format == "PNG" and im.mode == "RGBA" and im.size == (side, side) and \
        im.tobytes() == open("expect-%d.rgba" % side, "rb").read()
    print(("same " if same else "differs ") + str(side))
)");
    EXPECT_EQ(lines, sameLines(sides));
}

// The favicon row's default sides; the writer expects each of them.
std::vector<int> faviconSides() {
    const OutputFormatRow& row = outputFormatRow(OutputFormat::Favicon);
    return {row.defaultSides.begin(), row.defaultSides.end()};
}

TEST(FaviconOutput, WritesWhatASiteRootWantsAndTheLinksToIt) {
    // A UTF-8 name with double quotes must survive JSON escaping and read back unchanged from the
    // manifest.
    OutputRequest request = requestOf(faviconSides(), "Caf\xc3\xa9 \"App\"");
    // Colours are stored with alpha in the top byte; the manifest writes only the lower-case RGB
    // hex, #336699 and #aa3300.
    request.background = 0xFF336699u;
    request.theme = 0xFFAA3300u;
    const Result<Output> result = writeFaviconOutput(request);
    ASSERT_TRUE(result.ok()) << result.fault().message;
    const Output& output = result.value();
    EXPECT_EQ(pathsOf(output),
              (std::vector<std::string>{"favicon.ico", "favicon-96x96.png", "apple-touch-icon.png",
                                        "icon-192.png", "icon-512.png", "icon-maskable-192.png",
                                        "icon-maskable-512.png", "site.webmanifest"}));
    // The printed lines use root-relative links; the favicon.ico line names 32 x 32.
    EXPECT_EQ(output.printed,
              "<link rel=\"icon\" href=\"/favicon.ico\" sizes=\"32x32\">\n"
              "<link rel=\"icon\" type=\"image/png\" href=\"/favicon-96x96.png\" "
              "sizes=\"96x96\">\n"
              "<link rel=\"apple-touch-icon\" href=\"/apple-touch-icon.png\">\n"
              "<link rel=\"manifest\" href=\"/site.webmanifest\">\n");
    if (!havePillow()) GTEST_SKIP() << "python3-pil is not installed";
    const std::string folder = freshFolder("favicon");
    lay(folder, output, request);
    // The touch icon is the 180 square over #336699, each channel
    // c * a + background * (255 - a), rounded, and opaque. A maskable icon
    // of S is opaque #336699 with the picture's square of N (108 of 192, 288
    // of 512: the largest whose corners lie in the central circle of
    // 0.8 S, centred with equal margins) over it in the middle.
    const std::set<std::string> lines = pythonLines(folder, R"(
import json, math
from PIL import Image
bg = (0x33, 0x66, 0x99)
def over(want, got, i, j):
    a = want[i + 3]
    return max([abs(got[j + c] - (want[i + c] * a + bg[c] * (255 - a)) / 255) for c in range(3)] +
               [255 - got[j + 3]])
ico = Image.open("favicon.ico")
print("ico sizes " + " ".join(str(w) for w, h in sorted(ico.info["sizes"])))
for w, h in sorted(ico.info["sizes"]):
    px = ico.ico.getimage((w, h)).convert("RGBA")
    print(("same " if px.tobytes() == open("expect-%d.rgba" % w, "rb").read() else "differs ") + str(w))
small = Image.open("favicon-96x96.png")
print(("same " if small.format == "PNG" and small.size == (96, 96) and
       small.convert("RGBA").tobytes() == open("expect-96.rgba", "rb").read() else "differs ") + "96")
touch = Image.open("apple-touch-icon.png").convert("RGBA")
want = open("expect-180.rgba", "rb").read()
worst = max(over(want, touch.tobytes(), i, i) for i in range(0, len(want), 4))
print("touch %dx%d within %d" % (touch.size[0], touch.size[1], round(worst + 0.49)))

manifest = json.loads(open("site.webmanifest", encoding="utf-8").read())
for key in ["name", "short_name", "start_url", "display", "background_color", "theme_color"]:
    print(key + " " + manifest[key])
for icon in manifest["icons"]:
    im = Image.open(icon["src"].lstrip("/"))
    side = int(icon["sizes"].split("x")[0])
    got = im.convert("RGBA").tobytes()
    ok = icon["type"] == "image/png" and im.format == "PNG" and im.size == (side, side) and \
        icon["sizes"] == "%dx%d" % (side, side)
    if icon["purpose"] == "any":
        ok = ok and got == open("expect-%d.rgba" % side, "rb").read()
    elif icon["purpose"] == "maskable":
        inner = {192: 108, 512: 288}[side]
        want = open("expect-%d.rgba" % inner, "rb").read()
        start = (side - inner) // 2
        worst = 0
        for y in range(side):
            for x in range(side):
                j = 4 * (y * side + x)
                if start <= x < start + inner and start <= y < start + inner:
                    worst = max(worst, over(want, got, 4 * ((y - start) * inner + x - start), j))
                else:
                    worst = max(worst, max(abs(got[j + c] - bg[c]) for c in range(3)),
                                255 - got[j + 3])
        # The picture's square within the safe circle, its corners included.
        corner = math.hypot(start - side / 2, start - side / 2)
        ok = ok and worst <= 1 and corner <= 0.4 * side
    print(("%s icon " % icon["purpose"] if ok else "wrong icon ") + icon["src"])
)");
    // favicon.ico holds only 16, 32 and 48. The touch icon may differ from the blended value by at
    // most one level per channel.
    const std::set<std::string> want = {"ico sizes 16 32 48",
                                        "same 16",
                                        "same 32",
                                        "same 48",
                                        "same 96",
                                        "touch 180x180 within 1",
                                        "name Caf\xc3\xa9 \"App\"",
                                        "short_name Caf\xc3\xa9 \"App\"",
                                        "start_url /",
                                        "display standalone",
                                        "background_color #336699",
                                        "theme_color #aa3300",
                                        "any icon /icon-192.png",
                                        "any icon /icon-512.png",
                                        "maskable icon /icon-maskable-192.png",
                                        "maskable icon /icon-maskable-512.png"};
    EXPECT_EQ(lines, want);
}

// A maskable icon's picture is the largest square whose corners lie within
// the safe circle, centred with equal margins.
TEST(FaviconOutput, TheMaskablePictureIsTheLargestSquareInTheSafeCircle) {
    // Equal margins need an even difference between side and inner. The corner lies half * sqrt(2)
    // from the centre and must be within 0.4 * side. For 192: 54 * 1.414 = 76.4 <= 76.8, while 110
    // gives 77.8.
    const auto inCircle = [](int side, int inner) {
        if ((side - inner) % 2 != 0) return false;
        const double half = inner / 2.0;
        return std::sqrt(2 * half * half) <= 0.4 * side;
    };
    // Sides 1 and 5 may leave no room for any square, so the circle check applies only when inner
    // is positive.
    for (const int side : {192, 512, 1, 5, 100, 1024}) {
        const int inner = maskableInnerSide(side);
        SCOPED_TRACE(side);
        if (inner > 0) EXPECT_TRUE(inCircle(side, inner));
        // Neither of the next two sizes up may fit; with both checked, a parity shift cannot hide
        // a square that is too small.
        EXPECT_FALSE(inCircle(side, inner + 1));
        EXPECT_FALSE(inCircle(side, inner + 2));
    }
    EXPECT_EQ(maskableInnerSide(192), 108);
    // 144 * 1.414 = 203.6 fits within 204.8, while 290 gives 205.1, so 288 is the largest for 512.
    EXPECT_EQ(maskableInnerSide(512), 288);
}

// favicon.svg and its <link> line come with a vector picture only, the
// picture's bytes as they were read.
TEST(FaviconOutput, CopiesAnSvgPictureAsItIs) {
    const std::string text =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 4 4\"><rect width=\"4\" "
        "height=\"4\" fill=\"#c00\"/></svg>\n";
    const std::vector<std::uint8_t> svg(text.begin(), text.end());
    // The exact line the writer must print for a vector picture.
    const std::string link = "<link rel=\"icon\" type=\"image/svg+xml\" href=\"/favicon.svg\">\n";
    for (const PictureFormat format : {PictureFormat::Svg, PictureFormat::Png}) {
        SCOPED_TRACE(int(format));
        OutputRequest request = requestOf(faviconSides());
        request.pictureFormat = format;
        request.pictureBytes = svg;
        const Result<Output> result = writeFaviconOutput(request);
        ASSERT_TRUE(result.ok()) << result.fault().message;
        const Output& output = result.value();
        const bool vector = format == PictureFormat::Svg;
        const std::vector<std::string> paths = pathsOf(output);
        // The SVG copy appears once for a vector picture and never for a raster one.
        EXPECT_EQ(std::count(paths.begin(), paths.end(), "favicon.svg"), vector ? 1 : 0);
        EXPECT_EQ(output.printed.find(link) != std::string::npos, vector) << output.printed;
        if (vector) {
            EXPECT_EQ(output.files.back().path, "favicon.svg");
            EXPECT_TRUE(std::ranges::equal(output.files.back().bytes.span(), svg));
            // The SVG's line follows favicon.ico's, so that a browser that
            // takes SVG prefers it.
            EXPECT_EQ(output.printed.find(link), output.printed.find('\n') + 1);
        }
    }
}

TEST(FaviconOutput, SaysWhichSizeIsMissing) {
    // Each of these is among the favicon's default sides; one is removed per pass.
    for (const int gone : {16, 96, 180, 288, 512}) {
        std::vector<int> sides = faviconSides();
        sides.erase(std::find(sides.begin(), sides.end(), gone));
        const Result<Output> output = writeFaviconOutput(requestOf(sides));
        ASSERT_FALSE(output.ok()) << gone;
        // The message is compared whole and names the removed side.
        EXPECT_EQ(output.fault().message,
                  "the favicon's size " + std::to_string(gone) + " is missing");
    }
}

TEST(HicolorOutput, WritesATheme) {
    // 22 is not among hicolor's default sides and is accepted here, so odd theme sizes pass
    // through.
    const int sides[] = {16, 22, 512};
    OutputRequest request = requestOf(sides, "org.example.App");
    const std::uint8_t picture[] = {'<', 's', 'v', 'g', '/', '>'};
    // The bytes look like SVG, yet with a PNG format no scalable copy is made.
    request.pictureFormat = PictureFormat::Png;  // no vector picture: no scalable copy
    request.pictureBytes = picture;
    const Result<Output> result = writeHicolorOutput(request);
    ASSERT_TRUE(result.ok()) << result.fault().message;
    const Output& output = result.value();
    // One PNG per side under hicolor/SIDExSIDE/apps/, named after the request.
    EXPECT_EQ(pathsOf(output),
              (std::vector<std::string>{"hicolor/16x16/apps/org.example.App.png",
                                        "hicolor/22x22/apps/org.example.App.png",
                                        "hicolor/512x512/apps/org.example.App.png"}));
    if (!havePillow()) GTEST_SKIP() << "python3-pil is not installed";
    const std::string folder = freshFolder("hicolor");
    lay(folder, output, request);
    // The side is parsed from the folder name, such as 22 from 22x22.
    const std::set<std::string> lines = pythonLines(folder, R"(
import glob
from PIL import Image
for name in glob.glob("hicolor/*/apps/org.example.App.png"):
    side = int(name.split("/")[1].split("x")[0])
    same = Image.open(name).convert("RGBA").tobytes() == open("expect-%d.rgba" % side, "rb").read()
    print(("same " if same else "differs ") + str(side))
)");
    EXPECT_EQ(lines, sameLines(sides));
}

}  // namespace
}  // namespace pexor::output

// The platforms' icon sets (iOS, Android, the Microsoft Store), read back by
// readers we did not write: Python's json and xml, Pillow (python3-pil) and
// the Android SDK's aapt. A test whose reader is missing is skipped.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "output/output_table.h"
#include "output/writers.h"
#include "tests/support/debian_python.h"
#include "tests/support/fixtures.h"

namespace pexor::output {
namespace {

namespace fs = std::filesystem;

// Builds icon requests from made-up pictures, runs each platform's writer on them and checks what
// it wrote with outside readers. requestOf fills a request with one picture per default side of
// the format, made by solid or roundLogo. The writer's Result<Output> is written to disk by laid.
// pythonLines then runs a script in that folder and collects what it prints as a set of lines,
// which each test compares whole with an expected set, so order and repeated lines do not count.
// Tests skip when Pillow, aapt or the framework resources are not installed.
constexpr const char* kPython = test::kDebianPython;
// AaptPackagesTheResources checks that both of these files exist before it runs, and skips
// otherwise.
constexpr const char* kAapt = "/usr/bin/aapt";
constexpr const char* kFrameworkRes = "/usr/share/android-framework-res/framework-res.apk";

using test::havePillow;

using Ran = test::CommandRun;
using test::runCommand;

// The files written under a fresh folder.
std::string laid(const std::string& name, const Output& output) {
    // Each caller passes its own name, so the iOS, Android, aapt and MSIX outputs land in separate
    // folders.
    const std::string folder = test::tempFolder() + "/platform-" + name;
    // Removing the folder first clears an earlier run, so the folder holds only this output's
    // files.
    fs::remove_all(folder);
    for (const OutputFile& f : output.files) {
        const fs::path path = fs::path(folder) / f.path;
        // Output paths may have subfolders, such as res/mipmap-mdpi/ or Images/, which must exist
        // before the file is opened.
        fs::create_directories(path.parent_path());
        // Binary mode writes the PNG bytes unchanged; the temporary stream is closed at the end of
        // the statement, so the file is complete before any reader opens it.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(f.bytes.data()), std::streamsize(f.bytes.size()));
    }
    return folder;
}

// A Python script's lines of output, run in `folder`.
std::set<std::string> pythonLines(const std::string& folder, const std::string& script) {
    // The temporary stream flushes and closes here, before the command runs the script.
    std::ofstream(folder + "/check.py") << script;
    // 2>&1 puts a Python traceback into r.out, so a failing script shows its error in the failure
    // message.
    const Ran r = runCommand("cd '" + folder + "' && " + kPython + " check.py 2>&1");
    // This is EXPECT rather than ASSERT because the function returns a value. A failed run still
    // returns whatever it printed, so the later set comparison shows that output too.
    EXPECT_EQ(r.status, 0) << r.out;
    std::set<std::string> lines;
    std::istringstream in(r.out);
    // Storing lines in a set drops their order and merges duplicates.
    for (std::string line; std::getline(in, line);) lines.insert(line);
    return lines;
}

// Paths keep the writer's order, and the iOS test compares them as a vector, so order matters
// there.
std::vector<std::string> pathsOf(const Output& output) {
    std::vector<std::string> paths;
    for (const OutputFile& f : output.files) paths.push_back(f.path);
    return paths;
}

// A square whose pixels are `inside` within its inscribed circle and
// transparent outside it, as a round logo is.
IconSize disc(int side, std::uint32_t inside) {
    // Zero is a fully transparent pixel: alpha sits in the top byte, as 0xFF336699 later reading
    // back as (51, 102, 153, 255) shows.
    std::vector<std::uint32_t> pixels(std::size_t(side) * std::size_t(side), 0u);
    const double r = side / 2.0;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // Each test uses the pixel's centre. For side 4, r = 2: pixel (0,0) has dx = dy =
            // -1.5, so 4.5 > 4 and it stays transparent; pixel (1,1) gives 0.5 ≤ 4 and is filled.
            const double dx = x + 0.5 - r, dy = y + 0.5 - r;
            if (dx * dx + dy * dy <= r * r) pixels[std::size_t(y * side + x)] = inside;
        }
    }
    return IconSize::fromPixels(side, std::move(pixels));
}

// A request of the format's default sides, each square made by `make`.
OutputRequest requestOf(OutputFormat format, IconSize (*make)(int side)) {
    OutputRequest request;
    request.name = "app";
    // One picture per default side, in the row's order; the missing-size test relies on the last
    // one pushed being the row's last side.
    for (int side : outputFormatRow(format).defaultSides) request.icon.sizes.push_back(make(side));
    return request;
}

// Opaque everywhere, because the alpha byte is 0xFF.
IconSize solid(int side) {
    return IconSize::fromPixels(side,
                                std::vector<std::uint32_t>(std::size_t(side) * side, 0xFF20A040u));
}
IconSize roundLogo(int side) {
    return disc(side, 0xFF20A040u);
}

// Apple's asset catalog: Contents.json's images with the keys Apple
// documents (filename, idiom, scale, size; platform for the universal
// icon; appearances for dark and tinted), each file at size x scale
// pixels, the light icons opaque, the dark and tinted ones transparent
// where their picture is.
TEST(IosOutput, ContentsJsonNamesEachImageAtItsSizeAndTheLightOnesAreOpaque) {
    // Prints one line per images entry: idiom, platform or "-", size, scale or "-", appearance
    // ("light" when none is given), the other keys sorted, whether the pixel side equals points ×
    // scale, and how opaque the image is. For example, 83.5x83.5 at 2x needs 167 pixels. An
    // appearances list that is not exactly one luminosity entry is printed as bad.
    const std::string script = R"(
import json
from PIL import Image
doc = json.load(open("AppIcon.appiconset/Contents.json"))
print("info", doc["info"]["author"], doc["info"]["version"], sorted(doc.keys()))
for e in doc["images"]:
    look = e.get("appearances", [{"value": "light"}])[0]
    if "appearances" in e and e["appearances"] != [{"appearance": "luminosity", "value": look["value"]}]:
        print("bad appearances", e)
    keys = sorted(k for k in e if k != "appearances")
    points = float(e["size"].split("x")[0])
    scale = int(e.get("scale", "1x")[:-1])
    im = Image.open("AppIcon.appiconset/" + e["filename"]).convert("RGBA")
    side = round(points * scale)
    lo, hi = im.getchannel("A").getextrema()
    alpha = "opaque" if lo == 255 else "clear" if lo == 0 else "partly"
    print(e["idiom"], e.get("platform", "-"), e["size"], e.get("scale", "-"), look["value"],
          ",".join(keys), "right" if im.size == (side, side) else "wrong %r" % (im.size,), alpha)
)";
    // The skip comes before any writing, since the script imports PIL.
    if (!havePillow()) GTEST_SKIP() << "python3-pil is not installed";
    // The picture of every appearance has transparent corners.
    const auto roundAny = [](OtherPicture, int side) -> Result<IconSize> {
        return disc(side, 0xFF102030u);
    };
    // false uses the format's default sides, giving the single universal icon; true swaps in
    // iosClassicSides for Apple's per-device list.
    for (const bool all : {false, true}) {
        SCOPED_TRACE(all ? "classic" : "single");
        OutputRequest request = requestOf(OutputFormat::Ios, roundLogo);
        if (all) {
            // Clearing first keeps the default sides from mixing with the classic ones.
            request.icon.sizes.clear();
            for (int side : iosClassicSides()) request.icon.sizes.push_back(roundLogo(side));
        }
        request.others = {OtherPicture::Dark, OtherPicture::Tinted};
        request.otherSquare = roundAny;
        const Result<Output> result = writeIosOutput(request);
        ASSERT_TRUE(result.ok()) << result.fault().message;
        // The writer must name its files as iosNames does for these sides, in the same order.
        EXPECT_EQ(pathsOf(result.value()), iosNames("app", request.icon.sides()));
        const std::set<std::string> lines = pythonLines(laid("ios", result.value()), script);

        std::set<std::string> want{"info pexor 1 ['images', 'info']"};
        // The universal entry carries platform "ios" and no scale key, so its scale prints as "-".
        const std::string single = "universal ios 1024x1024 - ";
        if (!all) {
            want.insert(single + "light filename,idiom,platform,size right opaque");
            want.insert(single + "dark filename,idiom,platform,size right clear");
            want.insert(single + "tinted filename,idiom,platform,size right clear");
        } else {
            // Apple's classic list: idiom, points and scale.
            const char* classic[] = {
                "iphone - 20x20 2x", "iphone - 20x20 3x",   "iphone - 29x29 2x",
                "iphone - 29x29 3x", "iphone - 40x40 2x",   "iphone - 40x40 3x",
                "iphone - 60x60 2x", "iphone - 60x60 3x",   "ipad - 20x20 1x",
                "ipad - 20x20 2x",   "ipad - 29x29 1x",     "ipad - 29x29 2x",
                "ipad - 40x40 1x",   "ipad - 40x40 2x",     "ipad - 76x76 1x",
                "ipad - 76x76 2x",   "ipad - 83.5x83.5 2x",
            };
            // Each classic entry gives three lines that differ only in the appearance and the
            // expected opacity.
            for (const char* e : classic) {
                want.insert(std::string(e) + " light filename,idiom,scale,size right opaque");
                want.insert(std::string(e) + " dark filename,idiom,scale,size right clear");
                want.insert(std::string(e) + " tinted filename,idiom,scale,size right clear");
            }
            // The marketing icon is expected in light only, with no dark or tinted line.
            want.insert(
                "ios-marketing - 1024x1024 1x light filename,idiom,scale,size right opaque");
        }
        EXPECT_EQ(lines, want);
    }
}

// A writer says which size it lacks, and another picture's fault reaches
// the user as it came.
TEST(PlatformOutputs, SayWhatIsMissingAndPassOnAPicturesFault) {
    // Each writer must name the side it lacks in its fault message.
    for (const OutputFormat format :
         {OutputFormat::Ios, OutputFormat::Android, OutputFormat::Msix}) {
        const OutputFormatRow& row = outputFormatRow(format);
        OutputRequest request = requestOf(format, solid);
        const int dropped = row.defaultSides.back();
        // requestOf pushed the sides in order, so pop_back removes exactly the picture for
        // `dropped`.
        request.icon.sizes.pop_back();
        const Result<Output> result = row.write(request);
        ASSERT_FALSE(result.ok()) << row.name;
        // Only a substring is checked, so a writer may add context around "size N is missing".
        EXPECT_NE(result.fault().message.find("size " + std::to_string(dropped) + " is missing"),
                  std::string::npos)
            << result.fault().message;
    }
    // Fails for every picture and side. The writer must return this Fault with the same kind and
    // message.
    const auto missing = [](OtherPicture, int) -> Result<IconSize> {
        return Fault{FaultKind::Missing, "--tinted-file t.png: no such file"};
    };
    // The iOS tinted picture and the Android monochrome layer both go through otherSquare.
    for (const auto& [format, picture] :
         {std::pair{OutputFormat::Ios, OtherPicture::Tinted},
          std::pair{OutputFormat::Android, OtherPicture::Monochrome}}) {
        OutputRequest request = requestOf(format, solid);
        request.others = {picture};
        request.otherSquare = missing;
        const Result<Output> result = outputFormatRow(format).write(request);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.fault().kind, FaultKind::Missing);
        EXPECT_EQ(result.fault().message, "--tinted-file t.png: no such file");
    }
}

// Each density's launcher icons and adaptive layers: the round logo's
// foreground lies within the 66 dp safe circle of its 108 dp layer, the
// monochrome layer is its shape in white, the store icon is opaque, and
// the adaptive icon's XML names its three layers.
TEST(AndroidOutput, TheForegroundStaysInTheSafeZoneAndTheLayersAreWhatTheXmlNames) {
    if (!havePillow()) GTEST_SKIP() << "python3-pil is not installed";
    OutputRequest request = requestOf(OutputFormat::Android, roundLogo);
    // This colour must reach the values XML as "#336699" and show as (51, 102, 153, 255) in the
    // store icon's transparent corner.
    request.background = 0xFF336699u;
    const Result<Output> result = writeAndroidOutput(request);
    ASSERT_TRUE(result.ok()) << result.fault().message;
    // Per density, the legacy side is 48 × scale and the layer 108 × scale. dp is pixels per dp:
    // at xxxhdpi the layer is 432, dp = 4, a pixel counts as outside past 133 px from the centre
    // and must be opaque inside 120 px. A monochrome pixel must be white with the foreground's
    // alpha, or all zero where the foreground is clear.
    const std::set<std::string> lines = pythonLines(laid("android", result.value()), R"(
import xml.etree.ElementTree as ET
from PIL import Image
A = "{http://schemas.android.com/apk/res/android}drawable"
for folder, legacy, layer in [("mdpi", 48, 108), ("hdpi", 72, 162), ("xhdpi", 96, 216),
                              ("xxhdpi", 144, 324), ("xxxhdpi", 192, 432)]:
    d = "res/mipmap-%s/" % folder
    sq = Image.open(d + "ic_launcher.png").convert("RGBA")
    rd = Image.open(d + "ic_launcher_round.png").convert("RGBA")
    fg = Image.open(d + "ic_launcher_foreground.png").convert("RGBA")
    mono = Image.open(d + "ic_launcher_monochrome.png").convert("RGBA")
    dp = layer / 108.0
    c = layer / 2.0
    # Outside the 66 dp safe circle (one pixel's grace) nothing shows; within
    # 30 dp the logo is whole.
    outside = inside = 0
    for y in range(layer):
        for x in range(layer):
            r = ((x + 0.5 - c) ** 2 + (y + 0.5 - c) ** 2) ** 0.5
            a = fg.getpixel((x, y))[3]
            if r > 33 * dp + 1 and a != 0: outside += 1
            if r < 30 * dp and a != 255: inside += 1
    shape = all(m == ((255, 255, 255, f[3]) if f[3] else (0, 0, 0, 0))
                for m, f in zip(mono.getdata(), fg.getdata()))
    print(folder, sq.size == (legacy, legacy), rd.size == (legacy, legacy),
          fg.size == mono.size == (layer, layer), "outside", outside, "inside", inside,
          "shape" if shape else "not shape", "round corner", rd.getpixel((0, 0))[3],
          "centre", rd.getpixel((legacy // 2, legacy // 2))[3])
for name in ("ic_launcher", "ic_launcher_round"):
    root = ET.parse("res/mipmap-anydpi-v26/%s.xml" % name).getroot()
    print(name, root.tag, [(e.tag, e.get(A)) for e in root])
colour = ET.parse("res/values/ic_launcher_background.xml").getroot()
print(colour.tag, [(e.tag, e.get("name"), e.text) for e in colour])
store = Image.open("ic_launcher-playstore.png").convert("RGBA")
print("store", store.size, store.getchannel("A").getextrema(), store.getpixel((0, 0)))
)");
    std::set<std::string> want;
    for (const char* folder : {"mdpi", "hdpi", "xhdpi", "xxhdpi", "xxxhdpi"}) {
        // Every density is expected to have the right sizes, no stray or missing foreground
        // pixels, the monochrome shape, and a round icon clear at its corner and opaque at its
        // centre.
        want.insert(std::string(folder) +
                    " True True True outside 0 inside 0 shape round corner 0 centre 255");
    }
    const std::string layers =
        "adaptive-icon [('background', '@color/ic_launcher_background'), ('foreground', "
        "'@mipmap/ic_launcher_foreground'), ('monochrome', '@mipmap/ic_launcher_monochrome')]";
    want.insert("ic_launcher " + layers);
    want.insert("ic_launcher_round " + layers);
    // The background colour resource is expected exactly once, named to match the adaptive icon's
    // @color reference.
    want.insert("resources [('color', 'ic_launcher_background', '#336699')]");
    // The logo's transparent corner shows the background colour.
    want.insert("store (512, 512) (255, 255) (51, 102, 153, 255)");
    EXPECT_EQ(lines, want);
}

// aapt, the Android SDK's resource packager, takes the res/ folder with
// either background, with the framework's resources Debian packages.
TEST(AndroidOutput, AaptPackagesTheResources) {
    if (!fs::exists(kAapt) || !fs::exists(kFrameworkRes))
        GTEST_SKIP() << "aapt or android-framework-res is not installed";
    // false runs with the default colour background; true supplies background and monochrome
    // pictures through the callback, so both layer forms must package.
    for (const bool picture : {false, true}) {
        SCOPED_TRACE(picture ? "background picture" : "background colour");
        OutputRequest request = requestOf(OutputFormat::Android, roundLogo);
        if (picture) {
            request.others = {OtherPicture::AndroidBackground, OtherPicture::Monochrome};
            request.otherSquare = [](OtherPicture, int side) -> Result<IconSize> {
                return solid(side);
            };
        }
        const Result<Output> result = writeAndroidOutput(request);
        ASSERT_TRUE(result.ok()) << result.fault().message;
        const std::string folder = laid("aapt", result.value());
        // This small manifest points android:icon and android:roundIcon at the mipmaps, so aapt
        // has to resolve those references.
        std::ofstream(folder + "/AndroidManifest.xml")
            << "<manifest xmlns:android=\"http://schemas.android.com/apk/res/android\" "
               "package=\"org.example.app\">\n"
               "  <application android:icon=\"@mipmap/ic_launcher\" "
               "android:roundIcon=\"@mipmap/ic_launcher_round\"/>\n</manifest>\n";
        // -f overwrites, -M names the manifest, -S the resource folder, -I the framework resources
        // to link against, and -F the APK to write.
        const Ran packed = runCommand("cd '" + folder + "' && " + kAapt +
                                      " package -f -M AndroidManifest.xml -S res -I " +
                                      kFrameworkRes + " -F out.apk 2>&1");
        EXPECT_EQ(packed.status, 0) << packed.out;
        EXPECT_TRUE(fs::exists(folder + "/out.apk"));
        // The package holds the adaptive icon under its API 26 folder.
        const Ran listed = runCommand(std::string(kAapt) + " list '" + folder + "/out.apk'");
        // aapt list prints one line per packaged entry, so a substring search finds the adaptive
        // icon XML.
        EXPECT_NE(listed.out.find("res/mipmap-anydpi-v26/ic_launcher.xml"), std::string::npos)
            << listed.out;
    }
}

// Microsoft's names and sizes of an app package's visual assets.
TEST(MsixOutput, WritesEachAssetUnderMicrosoftsNameAtItsSize) {
    struct Asset {
        std::string name;
        int width;
        int height;
    };
    // A scale-N side is the base side × N/100, rounded half up. For example, 150 × 1.25 = 187.5 →
    // 188, 71 × 1.5 = 106.5 → 107, and 310 × 1.25 = 387.5 → 388.
    std::vector<Asset> want = {
        {"Square44x44Logo.scale-100.png", 44, 44},
        {"Square44x44Logo.scale-125.png", 55, 55},
        {"Square44x44Logo.scale-150.png", 66, 66},
        {"Square44x44Logo.scale-200.png", 88, 88},
        {"Square44x44Logo.scale-400.png", 176, 176},
        {"Square150x150Logo.scale-100.png", 150, 150},
        {"Square150x150Logo.scale-125.png", 188, 188},
        {"Square150x150Logo.scale-150.png", 225, 225},
        {"Square150x150Logo.scale-200.png", 300, 300},
        {"Square150x150Logo.scale-400.png", 600, 600},
        {"Wide310x150Logo.scale-100.png", 310, 150},
        {"Wide310x150Logo.scale-125.png", 388, 188},
        {"Wide310x150Logo.scale-150.png", 465, 225},
        {"Wide310x150Logo.scale-200.png", 620, 300},
        {"Wide310x150Logo.scale-400.png", 1240, 600},
        {"SmallTile.scale-100.png", 71, 71},
        {"SmallTile.scale-125.png", 89, 89},
        {"SmallTile.scale-150.png", 107, 107},
        {"SmallTile.scale-200.png", 142, 142},
        {"SmallTile.scale-400.png", 284, 284},
        {"LargeTile.scale-100.png", 310, 310},
        {"LargeTile.scale-125.png", 388, 388},
        {"LargeTile.scale-150.png", 465, 465},
        {"LargeTile.scale-200.png", 620, 620},
        {"LargeTile.scale-400.png", 1240, 1240},
        {"StoreLogo.scale-100.png", 50, 50},
        {"StoreLogo.scale-125.png", 63, 63},
        {"StoreLogo.scale-150.png", 75, 75},
        {"StoreLogo.scale-200.png", 100, 100},
        {"StoreLogo.scale-400.png", 200, 200},
    };
    // 14 target sizes × 3 forms add 42 square assets to the 30 above, 72 in all.
    for (int size : {16, 20, 24, 30, 32, 36, 40, 48, 60, 64, 72, 80, 96, 256}) {
        for (const char* form : {"", "_altform-unplated", "_altform-lightunplated"}) {
            want.push_back(
                {"Square44x44Logo.targetsize-" + std::to_string(size) + form + ".png", size, size});
        }
    }
    const Result<Output> result = writeMsixOutput(requestOf(OutputFormat::Msix, solid));
    ASSERT_TRUE(result.ok()) << result.fault().message;
    std::set<std::string> names, expected;
    // The set comparison ignores order; the count check below also catches a path written twice,
    // which the set would merge.
    for (const std::string& path : pathsOf(result.value())) names.insert(path);
    for (const Asset& a : want) expected.insert("Images/" + a.name);
    EXPECT_EQ(names, expected);
    EXPECT_EQ(result.value().files.size(), want.size());

    // The skip comes after the name checks, so those still run without Pillow.
    if (!havePillow()) GTEST_SKIP() << "python3-pil is not installed";
    std::string table;
    // Each asset becomes a Python tuple line, spliced into the script's list literal.
    for (const Asset& a : want) {
        table += "(\"" + a.name + "\", " + std::to_string(a.width) + ", " +
                 std::to_string(a.height) + "),\n";
    }
    // Every file at its size; a wide tile's picture is its square in the
    // middle, transparent either side.
    const std::set<std::string> lines = pythonLines(laid("msix", result.value()), R"(
from PIL import Image
for name, w, h in [
)" + table + R"(]:
    im = Image.open("Images/" + name).convert("RGBA")
    ok = im.size == (w, h)
    if w != h:
        left = (w - h) // 2
        ok = ok and im.getpixel((left - 1, h // 2))[3] == 0 and im.getpixel((left, h // 2))[3] == 255 \
            and im.getpixel((left + h - 1, h // 2))[3] == 255 and im.getpixel((left + h, h // 2))[3] == 0
    if not ok: print("wrong", name, im.size)
print("checked")
)");
    // The script prints "wrong" for each bad file, so only "checked" means every file passed.
    EXPECT_EQ(lines, std::set<std::string>{"checked"});
}

}  // namespace
}  // namespace pexor::output

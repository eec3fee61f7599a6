// pexor-ico's output formats through the batch: --size-file, --png, the
// files a batch plans and refuses, and the built program end to end.
#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/files.h"
#include "cli/batch.h"
#include "icon/ico_writer.h"
#include "icon/modern_icon.h"
#include "picture/colour.h"
#include "picture/decode.h"
#include "scale/square_scale.h"
#include "tests/support/debian_python.h"
#include "tests/support/fixtures.h"
#include "tests/support/test_data.h"

namespace pexor::cli {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPython = test::kDebianPython;

// Deletes whatever an earlier run left in the folder before recreating it, so stale files can't
// satisfy the fs::exists checks or cause collisions; e.g. "collide" becomes
// tempFolder()/outputs-collide.
std::string freshFolder(const std::string& name) {
    const std::string path = test::tempFolder() + "/outputs-" + name;
    fs::remove_all(path);
    fs::create_directories(path);
    return path;
}

// Creates any subfolders that the name needs: "sub/a.png" makes folder/sub first. Overwriting lets
// a name be copied again within one test.
std::string copyPicture(const std::string& folder, const std::string& relative,
                        const std::string& name) {
    const std::string path = folder + "/" + name;
    fs::create_directories(fs::path(path).parent_path());
    fs::copy_file(test::dataPath("pictures/" + relative), path,
                  fs::copy_options::overwrite_existing);
    return path;
}

// For run, status is what runPexorIco returned. For runShell, it is pclose's raw wait status, and
// err is filled only when popen itself fails.
struct Ran {
    int status = 0;
    std::string out;
    std::string err;
};
// Drives the command line in the same process. The input string serves as standard input, so a "-"
// argument reads these bytes.
Ran run(std::vector<std::string> args, const std::string& input = {}) {
    std::istringstream in(input);
    std::ostringstream out, err;
    Ran r;
    r.status = runPexorIco(args, in, out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
}

// Captures only the command's standard output. Callers append 2>&1 where error text matters. The
// status is 0 only on a clean exit, because pclose returns a wait status rather than the plain
// exit code.
Ran runShell(const std::string& command) {
    Ran r;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return {-1, "", "popen failed"};
    char buffer[4096];
    // Reads until fread returns 0, which happens at end of stream or on error.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        r.out.append(buffer, n);
    r.status = ::pclose(pipe);
    return r;
}

using test::havePillow;

// A failed read is recorded as a test failure, and an empty buffer is returned instead of
// aborting. Any comparison that follows then fails visibly rather than crashing.
ByteBuffer readFile(const std::string& path) {
    Result<ByteBuffer> read = readWholeFileOrFault(path);
    EXPECT_TRUE(read.ok()) << path;
    return read.ok() ? read.take() : ByteBuffer();
}

// A hand-made picture: each pixel its own colour, some half transparent.
std::vector<std::uint32_t> handMade(int side) {
    // Rows then columns, matching the 0xAARRGGBB order of the pixels that pixelsOf and
    // entryByPillow return.
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // Every third diagonal is half transparent: (0,0) and (1,2) get alpha 0x80, while
            // (1,0) is opaque. Red is x*15, green y*15 and blue x*y mod 256.
            const std::uint32_t a = (x + y) % 3 == 0 ? 0x80u : 0xFFu;
            pixels.push_back(a << 24 | std::uint32_t(x * 15) << 16 | std::uint32_t(y * 15) << 8 |
                             std::uint32_t((x * y) % 256));
        }
    }
    return pixels;
}

// Writes hand-<side>.png. The .value() call assumes the PNG encoding succeeds, and the write's
// result is only expected, not asserted.
std::string writeHandMade(const std::string& folder, int side) {
    const std::string path = folder + "/hand-" + std::to_string(side) + ".png";
    const std::vector<std::uint8_t> png = encodePngRgba(side, handMade(side)).value();
    EXPECT_TRUE(replaceFileAtomically(path, ByteBuffer(png)).ok());
    return path;
}

// The pixels as 0xAARRGGBB, straight alpha.
std::vector<std::uint32_t> pixelsOf(const QImage& image) {
    // Converting to non-premultiplied ARGB32 lets the words compare directly with 0xAARRGGBB
    // vectors. Copying width words per row skips any padding at the end of a scanline.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < argb.height(); ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(argb.constScanLine(y));
        pixels.insert(pixels.end(), row, row + argb.width());
    }
    return pixels;
}

// Each entry of an icon file as Qt reads it, by side.
std::map<int, std::vector<std::uint32_t>> entriesByQt(const ByteBuffer& icon) {
    // Entries are keyed by width, so two entries of one side collapse into one. Callers check the
    // entry count to catch that.
    QByteArray data(reinterpret_cast<const char*>(icon.data()), int(icon.size()));
    QBuffer buffer(&data);
    QImageReader reader(&buffer, "ico");
    std::map<int, std::vector<std::uint32_t>> entries;
    for (int i = 0; i < reader.imageCount(); ++i) {
        // Stops at the first entry Qt can't seek to, so the map may hold fewer entries than
        // imageCount reports.
        if (!reader.jumpToImage(i)) break;
        const QImage image = reader.read();
        EXPECT_EQ(image.width(), image.height());
        entries[image.width()] = pixelsOf(image);
    }
    return entries;
}

// Whether every ICONDIRENTRY's data starts with the PNG signature.
bool everyEntryIsPng(const ByteBuffer& icon) {
    // Reads the ICONDIR by hand. The entry count is the little-endian word at bytes 4–5. The
    // 16-byte entries follow the 6-byte header, each holding its data offset in bytes 12–15. For
    // example, entry 1 starts at byte 22, so its offset is bytes 34–37.
    const std::span<const std::uint8_t> b = icon.span();
    if (b.size() < 6) return false;
    const std::size_t count = b[4] | std::size_t(b[5]) << 8;
    if (b.size() < 6 + 16 * count) return false;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t e = 6 + 16 * i;
        const std::size_t offset = b[e + 12] | std::size_t(b[e + 13]) << 8 |
                                   std::size_t(b[e + 14]) << 16 | std::size_t(b[e + 15]) << 24;
        static const std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        // Checks that eight bytes fit after the offset before comparing, so a bad offset returns
        // false instead of reading past the buffer.
        if (offset + 8 > b.size() || !std::equal(kSignature, kSignature + 8, b.begin() + offset)) {
            return false;
        }
    }
    // A file with no entries counts as not all PNG.
    return count > 0;
}

// One entry of an icon file as Pillow reads it (exactly, where Qt's ICO
// reader premultiplies a 32-bit entry's colours on the way); empty when
// Pillow can't.
std::vector<std::uint32_t> entryByPillow(const std::string& icon, int side) {
    // The raw file is removed first so a file left by an earlier case can't pass as this call's
    // output. Whether the file exists afterwards is the only sign that Python succeeded, since the
    // shell's status and output are ignored.
    const std::string raw = icon + "." + std::to_string(side) + ".rgba";
    fs::remove(raw);
    runShell(std::string(kPython) + " -c \"from PIL import Image\nim = Image.open('" + icon +
             "')\nopen('" + raw + "', 'wb').write(im.ico.getimage((" + std::to_string(side) + ", " +
             std::to_string(side) + ")).convert('RGBA').tobytes())\" 2>&1");
    std::vector<std::uint32_t> pixels;
    if (!fs::exists(raw)) return pixels;
    const ByteBuffer bytes = readFile(raw);
    // Pillow writes bytes in R, G, B, A order. Each group of four is repacked as A<<24 | R<<16 |
    // G<<8 | B.
    for (std::size_t i = 0; i + 3 < bytes.size(); i += 4) {
        const std::span<const std::uint8_t> b = bytes.span();
        pixels.push_back(std::uint32_t(b[i + 3]) << 24 | std::uint32_t(b[i]) << 16 |
                         std::uint32_t(b[i + 1]) << 8 | b[i + 2]);
    }
    return pixels;
}

TEST(PexorIcoSizeFile, PutsTheHandMadePictureInExactlyItsEntry) {
    const std::string dir = freshFolder("size-file");
    const std::string picture = copyPicture(dir, "png/pngsuite/basn6a08.png", "photo.png");
    const std::string hand16 = writeHandMade(dir, 16);
    const std::string hand20 = writeHandMade(dir, 20);

    // What 16 becomes when the hand-made picture is not 16: the same
    // scaling as any picture, for that one side.
    const ByteBuffer hand20Bytes = readFile(hand20);
    // The expected 16 entry for the 20-pixel size file is the ordinary square scaling of that
    // picture to 16, computed here by the same scaler.
    const PictureResult decoded20 = decodePicture(hand20Bytes.span());
    ASSERT_TRUE(decoded20.ok());
    const int sixteen[] = {16};
    const std::vector<std::uint32_t> scaled20 = squareImages(*decoded20.value(), sixteen).at(0);

    // A baseline icon without --size-file. The with-file icons must match its 32 entry exactly.
    ASSERT_EQ(run({picture, "--sizes", "16,32", "-o", dir + "/plain.ico"}).status, 0);
    const auto plain = entriesByQt(readFile(dir + "/plain.ico"));
    ASSERT_EQ(plain.size(), 2u);
    // The trailing slash marks -o as a folder, and the png format names each file
    // <picture>-<side>.png inside it.
    ASSERT_EQ(run({picture, "--format", "png", "--sizes", "16,32", "-o", dir + "/plain/"}).status,
              0);
    const std::vector<std::uint32_t> plainPng32 =
        pixelsOf(QImage(QString::fromStdString(dir + "/plain/photo-32.png")));
    // Asked once. Without Pillow, only the Pillow comparison is skipped; the Qt and PNG checks
    // still run.
    const bool pillow = havePillow();

    struct Case {
        const char* name;
        std::string handFile;
        std::vector<std::uint32_t> want16;
    };
    const Case cases[] = {
        {"the entry's size: the pixels as they are", hand16, handMade(16)},
        {"another size: scaled to the entry", hand20, scaled20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case writes over the same with.ico.
        const std::string ico = dir + "/with.ico";
        const Ran r =
            run({picture, "--sizes", "16,32", "--size-file", "16=" + c.handFile, "-o", ico});
        ASSERT_EQ(r.status, 0) << r.err;
        const auto entries = entriesByQt(readFile(ico));
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_EQ(entries.at(32), plain.at(32));  // the other entry as without it
        // Compared through Pillow rather than Qt, because the hand-made pixels are partly half
        // transparent and Qt's premultiplying would alter them.
        if (pillow) EXPECT_EQ(entryByPillow(ico, 16), c.want16);

        const std::string pngs = dir + "/pngs/";
        const Ran p = run({picture, "--format", "png", "--sizes", "16,32", "--size-file",
                           "16=" + c.handFile, "-o", pngs});
        ASSERT_EQ(p.status, 0) << p.err;
        EXPECT_EQ(pixelsOf(QImage(QString::fromStdString(pngs + "photo-16.png"))), c.want16);
        EXPECT_EQ(pixelsOf(QImage(QString::fromStdString(pngs + "photo-32.png"))), plainPng32);
    }

    // A size file that can't be read refuses the picture and says which.
    const Ran missing =
        run({picture, "--size-file", "16=" + dir + "/none.png", "-o", dir + "/none.ico"});
    // A refused picture gives status 1, the error names the option with its value, and no icon
    // file is created.
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("--size-file 16=" + dir + "/none.png: "), std::string::npos)
        << missing.err;
    EXPECT_FALSE(fs::exists(dir + "/none.ico"));
}

// The platforms' sets take a --size-file wherever its side appears and
// each other picture in its own layer; an other picture that can't be read
// refuses the picture, naming its option, and writes nothing.
TEST(PexorIcoPlatforms, SizeFilesAndOtherPicturesLandWhereTheyBelong) {
    // Both tests run on one copied logo, so differences in output come only from the options.
    const std::string dir = freshFolder("platforms");
    const std::string picture = copyPicture(dir, "png/pngsuite/basn6a08.png", "logo.png");
    const std::string hand40 = writeHandMade(dir, 40);
    const std::string hand48 = writeHandMade(dir, 48);
    const std::string hand66 = writeHandMade(dir, 66);
    const auto png = [](const std::string& path) {
        return pixelsOf(QImage(QString::fromStdString(path)));
    };

    // 40 is iPhone's 20@2x, iPad's 20@2x and iPad's 40@1x; the light icons
    // lie on --background.
    const Ran ios = run({picture, "--format", "ios", "--ios-all-sizes", "--size-file",
                         "40=" + hand40, "--background", "black", "-o", dir + "/ios/"});
    // The hand-made 40 carries half-transparent pixels. Each of the three 40-pixel files must
    // equal it blended over black, since --background black is given.
    ASSERT_EQ(ios.status, 0) << ios.err;
    std::vector<std::uint32_t> onBlack = handMade(40);
    for (std::uint32_t& p : onBlack) p = blendOver(p, 0xFF000000u);
    for (const char* name :
         {"AppIcon-20@2x.png", "AppIcon-20@2x~ipad.png", "AppIcon-40@1x~ipad.png"})
        EXPECT_EQ(png(dir + "/ios/AppIcon.appiconset/" + name), onBlack) << name;
    // The 20@1x iPad icon is 20 pixels, not 40, so it is only checked to exist and decode, not
    // compared.
    EXPECT_NE(png(dir + "/ios/AppIcon.appiconset/AppIcon-20@1x~ipad.png").size(), 0u);

    // The mdpi launcher icon is the 48 given; the monochrome picture fills
    // the central 66 of the mdpi layer's 108, as it is.
    const Ran android = run({picture, "--format", "android", "--size-file", "48=" + hand48,
                             "--monochrome-file", hand66, "-o", dir + "/android/"});
    // The mdpi launcher at 48 must be the hand-made 48 exactly, with no blending or scaling.
    ASSERT_EQ(android.status, 0) << android.err;
    EXPECT_EQ(png(dir + "/android/res/mipmap-mdpi/ic_launcher.png"), handMade(48));
    const std::vector<std::uint32_t> layer =
        png(dir + "/android/res/mipmap-mdpi/ic_launcher_monochrome.png");
    ASSERT_EQ(layer.size(), 108u * 108u);
    std::vector<std::uint32_t> centre;
    // The 66 sits centred in 108 with (108 - 66) / 2 = 21 pixels on each side. Rows and columns 21
    // to 86 are taken.
    for (int y = 21; y < 87; ++y)
        centre.insert(centre.end(), layer.begin() + y * 108 + 21, layer.begin() + y * 108 + 87);
    EXPECT_EQ(centre, handMade(66));
    // The corner, outside the 66, is fully transparent zero.
    EXPECT_EQ(layer[0], 0u);

    const Ran missing = run(
        {picture, "--format", "ios", "--tinted-file", dir + "/none.png", "-o", dir + "/refused/"});
    // A missing --tinted-file refuses the picture with status 1 and the option named.
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("--tinted-file " + dir + "/none.png: "), std::string::npos)
        << missing.err;
    // Refusal happens before writing, so not even the appiconset folder exists.
    EXPECT_FALSE(fs::exists(dir + "/refused/AppIcon.appiconset"));
}

TEST(PexorIcoPngEntries, EveryEntryIsAPngOfTheSamePixels) {
    const std::string dir = freshFolder("png-entries");
    const std::string picture = copyPicture(dir, "png/pngsuite/basn6a08.png", "photo.png");
    // With no --png, the default icon holds bitmap entries. It serves as the reference for the
    // PNG-entry icon.
    ASSERT_EQ(run({picture, "-o", dir + "/dib.ico"}).status, 0);
    const Ran r = run({picture, "--png", "-o", dir + "/png.ico"});
    ASSERT_EQ(r.status, 0) << r.err;
    const ByteBuffer dib = readFile(dir + "/dib.ico");
    const ByteBuffer png = readFile(dir + "/png.ico");
    EXPECT_FALSE(everyEntryIsPng(dib));
    EXPECT_TRUE(everyEntryIsPng(png));
    // Qt reads every entry at its size; the 256 entry, a PNG in both, is
    // the same.
    const auto fromDib = entriesByQt(dib);
    const auto fromPng = entriesByQt(png);
    // Seven sides, one map key each. Equal keys would have merged and lowered this count.
    ASSERT_EQ(fromPng.size(), 7u);
    for (const auto& [side, pixels] : fromPng) {
        EXPECT_EQ(pixels.size(), std::size_t(side) * std::size_t(side)) << side;
    }
    EXPECT_EQ(fromPng.at(256), fromDib.at(256));

    // Pillow reads both exactly: the same pixels in every entry.
    if (!havePillow()) GTEST_SKIP() << "python3-pil is not installed";
    // Pillow, unlike Qt, reads 32-bit bitmap entries without premultiplying. So every side, not
    // just 256, must match between the two files.
    for (int side : kModernSides) {
        const std::vector<std::uint32_t> want = entryByPillow(dir + "/dib.ico", side);
        EXPECT_EQ(want.size(), std::size_t(side) * std::size_t(side)) << side;
        EXPECT_EQ(entryByPillow(dir + "/png.ico", side), want) << side;
    }
    // Prints each size the icon declares next to the width Pillow decodes for it. This shows every
    // entry reads back at its declared size.
    const Ran pillow =
        runShell(std::string(kPython) + " -c \"\nfrom PIL import Image\n" + "im = Image.open('" +
                 dir + "/png.ico')\n" + "for s in sorted(im.info['sizes']):\n" +
                 "    print(s[0], im.ico.getimage(s).size[0])\n\"");
    EXPECT_EQ(pillow.out, "16 16\n24 24\n32 32\n48 48\n64 64\n128 128\n256 256\n");
}

// Each case has two pictures. One is written and the other is refused, with the reason naming the
// conflicting file.
TEST(PexorIcoOutputs, ABatchRefusesAPictureWhoseFilesAnotherWritesOrThatWouldOverwriteAnInput) {
    const std::string dir = freshFolder("collide");
    const std::string a = copyPicture(dir, "png/pngsuite/basn6a08.png", "a.png");
    const std::string b = copyPicture(dir, "png/pngsuite/basn2c08.png", "b.png");
    // The same file name in another folder, so its png and hicolor output names equal a.png's.
    const std::string sameName = copyPicture(dir, "png/pngsuite/basn2c08.png", "sub/a.png");
    const std::string out = dir + "/out/";
    // A picture already in the output folder under a name a's files take.
    const std::string inOut = copyPicture(dir, "png/pngsuite/basn2c08.png", "out/a-16.png");

    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::set<std::string> refused;  // the pictures
        std::string reason;
    };
    // In the first three cases the earlier picture wins and the later one is refused. In the last
    // case the input is protected, so a is refused.
    const Case cases[] = {
        {"png: two pictures of one name",
         {a, sameName, "--format", "png", "-o", dir + "/pngs/"},
         {sameName},
         "its file " + dir + "/pngs/a-16.png is made already from " + a + " in this run"},
        {"favicon: the same names for every picture",
         {a, b, "--format", "favicon", "-o", dir + "/site/"},
         {b},
         "its file " + dir + "/site/favicon.ico is made already from " + a + " in this run"},
        {"hicolor: two pictures of one name",
         {a, sameName, "--format", "hicolor", "-o", dir + "/theme/"},
         {sameName},
         "its file " + dir + "/theme/hicolor/16x16/apps/a.png is made already from " + a +
             " in this run"},
        {"png: a file would overwrite a picture given",
         {a, inOut, "--format", "png", "-o", out},
         {a},
         "its file " + out + "a-16.png would overwrite a picture given as input"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Ran r = run(c.args);
        EXPECT_EQ(r.status, 1);
        for (const std::string& picture : c.refused) {
            EXPECT_NE(r.err.find("pexor-ico: " + picture + ": " + c.reason + "\n"),
                      std::string::npos)
                << r.err;
        }
        // The batch counts pictures, each picture's files together.
        EXPECT_NE(r.err.find("pexor-ico: 1 picture written, 1 picture refused\n"),
                  std::string::npos)
            << r.err;
    }
    // The first case's accepted picture wrote all its files, including its largest.
    EXPECT_TRUE(fs::exists(dir + "/pngs/a-512.png"));
    // The input that a's files would have overwritten is byte for byte unchanged.
    EXPECT_EQ(readFile(inOut), readFile(test::dataPath("pictures/png/pngsuite/basn2c08.png")));
}

TEST(PexorIcoOutputs, WritesAThemeTreeAndCountsItsFiles) {
    const std::string dir = freshFolder("theme");
    const std::string a = copyPicture(dir, "png/pngsuite/basn6a08.png", "a.png");
    const Ran r = run({a, "--format", "hicolor", "--sizes", "16,48", "--name", "org.example.A",
                       "-o", dir + "/share/icons", "-v"});
    // share/icons doesn't exist and has no '/': it is no folder.
    EXPECT_EQ(r.status, 2);
    fs::create_directories(dir + "/share/icons");
    const Ran ok = run({a, "--format", "hicolor", "--sizes", "16,48", "--name", "org.example.A",
                        "-o", dir + "/share/icons", "-v"});
    ASSERT_EQ(ok.status, 0) << ok.err;
    std::set<std::string> files;
    // Collects every regular file relative to the output folder, so an extra file anywhere in the
    // tree fails the set comparison.
    for (const auto& e : fs::recursive_directory_iterator(dir + "/share/icons")) {
        if (e.is_regular_file()) files.insert(fs::relative(e.path(), dir + "/share/icons"));
    }
    EXPECT_EQ(files, (std::set<std::string>{"hicolor/16x16/apps/org.example.A.png",
                                            "hicolor/48x48/apps/org.example.A.png"}));
    EXPECT_EQ(
        QImage(QString::fromStdString(dir + "/share/icons/hicolor/48x48/apps/org.example.A.png"))
            .size(),
        QSize(48, 48));
    // -v reports the file and size counts on standard output.
    EXPECT_NE(ok.out.find(": 2 files, 2 sizes, "), std::string::npos) << ok.out;
}

TEST(PexorIcoOutputs, APictureFromStandardInputTakesItsFilesNameFromName) {
    const std::string dir = freshFolder("input");
    const ByteBuffer picture = readFile(test::dataPath("pictures/png/pngsuite/basn6a08.png"));
    const std::string bytes(picture.span().begin(), picture.span().end());
    // The picture's bytes arrive as standard input. --name supplies the name that a file path
    // would otherwise give, and 600 checks a side beyond the source's own.
    const Ran r = run(
        {"-", "--format", "png", "--sizes", "16,600", "--name", "piped", "-o", dir + "/"}, bytes);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(QImage(QString::fromStdString(dir + "/piped-16.png")).size(), QSize(16, 16));
    EXPECT_EQ(QImage(QString::fromStdString(dir + "/piped-600.png")).size(), QSize(600, 600));
    // --png reaches the favicon's ICO too.
    const Ran favicon =
        run({"-", "--format", "favicon", "--png", "--name", "site", "-o", dir + "/site/"}, bytes);
    ASSERT_EQ(favicon.status, 0) << favicon.err;
    const ByteBuffer ico = readFile(dir + "/site/favicon.ico");
    EXPECT_TRUE(everyEntryIsPng(ico));
    const auto entries = entriesByQt(ico);
    // The favicon's ICO has three entries, one of them 48.
    EXPECT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries.count(48), 1u);
}

TEST(PexorIcoOutputs, TheBuiltProgramWritesAFaviconSetAndAnAppleIconToAPipe) {
    // PEXOR_BINARY_DIR comes from the build. The end-to-end part is skipped when the program isn't
    // there.
    const std::string program = std::string(PEXOR_BINARY_DIR) + "/pexor-ico";
    if (!fs::exists(program)) GTEST_SKIP() << "pexor-ico is not built";
    const std::string dir = freshFolder("end-to-end");
    const std::string a = copyPicture(dir, "png/pngsuite/basn6a08.png", "a.png");

    // Paths are single-quoted for the shell. With 2>&1, any stderr text would land in out and
    // break the exact match of the link tags.
    const Ran favicon = runShell("'" + program + "' '" + a + "' --format favicon -o '" + dir +
                                 "/site/' --background '#ff0000' 2>&1");
    EXPECT_EQ(favicon.status, 0) << favicon.out;
    EXPECT_EQ(favicon.out,
              "<link rel=\"icon\" href=\"/favicon.ico\" sizes=\"32x32\">\n"
              "<link rel=\"icon\" type=\"image/png\" href=\"/favicon-96x96.png\" "
              "sizes=\"96x96\">\n"
              "<link rel=\"apple-touch-icon\" href=\"/apple-touch-icon.png\">\n"
              "<link rel=\"manifest\" href=\"/site.webmanifest\">\n");
    std::set<std::string> files;
    // Lists only the site folder's top level and requires exactly these names, so any extra file
    // fails.
    for (const auto& e : fs::directory_iterator(dir + "/site")) files.insert(e.path().filename());
    EXPECT_EQ(files,
              (std::set<std::string>{"favicon.ico", "favicon-96x96.png", "apple-touch-icon.png",
                                     "icon-192.png", "icon-512.png", "icon-maskable-192.png",
                                     "icon-maskable-512.png", "site.webmanifest"}));
    // The manifest is JSON to Python's reader and names files that are there.
    if (fs::exists(kPython)) {
        // Prints the manifest's colours and, for each icon, its fields and whether its src, joined
        // to the site folder, names an existing file.
        const Ran json =
            runShell(std::string(kPython) + " -c \"import json, os\nm = json.load(open('" + dir +
                     "/site/site.webmanifest'))\nprint(m['name'], m['background_color'], "
                     "m['theme_color'])\nfor i in m['icons']:\n"
                     "    print(i['src'], i['sizes'], i['type'], i['purpose'], os.path.exists('" +
                     dir + "/site' + i['src']))\"");
        EXPECT_EQ(json.out,
                  "a #ff0000 #ff0000\n"
                  "/icon-192.png 192x192 image/png any True\n"
                  "/icon-512.png 512x512 image/png any True\n"
                  "/icon-maskable-192.png 192x192 image/png maskable True\n"
                  "/icon-maskable-512.png 512x512 image/png maskable True\n");
    }
    // The touch and maskable icons are opaque: the red shows where the
    // picture is clear, and around a maskable icon's picture.
    for (const auto& [name, side] : {std::pair{"apple-touch-icon.png", 180},
                                     {"icon-maskable-192.png", 192},
                                     {"icon-maskable-512.png", 512}}) {
        const QImage icon(QString::fromStdString(dir + "/site/" + name));
        EXPECT_EQ(icon.size(), QSize(side, side)) << name;
        bool opaque = true;
        // Every pixel's alpha must be 0xFF.
        for (std::uint32_t p : pixelsOf(icon)) opaque = opaque && (p >> 24) == 0xFF;
        EXPECT_TRUE(opaque) << name;
        // Only the maskable icons are checked at the corner, where the padding around the picture
        // shows the red background.
        if (side != 180) EXPECT_EQ(icon.pixel(0, 0), 0xFFFF0000u) << name;
    }

    // With -o -, the icns goes to standard output, which is redirected into a.icns. echo $? then
    // prints pexor-ico's own exit status, since the redirection belongs to that command.
    const Ran icns =
        runShell("'" + program + "' '" + a + "' -o - --format icns --sizes 16,1024 > '" + dir +
                 "/a.icns'; echo $?");
    EXPECT_EQ(icns.out, "0\n");
    if (!fs::exists("/usr/bin/icns2png")) GTEST_SKIP() << "icnsutils is not installed";
    // icns2png -l lists each element with its type code; stderr is merged so a failure message
    // shows in the assertion output.
    const Ran listed = runShell("icns2png -l '" + dir + "/a.icns' 2>&1");
    // 16 as a bitmap and its mask, 1024 as a PNG.
    EXPECT_NE(listed.out.find("'is32'"), std::string::npos) << listed.out;
    EXPECT_NE(listed.out.find("'s8mk'"), std::string::npos) << listed.out;
    EXPECT_NE(listed.out.find("'ic10' 1024x1024 32-bit icon"), std::string::npos) << listed.out;
    EXPECT_NE(listed.out.find("3 elements total"), std::string::npos) << listed.out;
}

}  // namespace
}  // namespace pexor::cli

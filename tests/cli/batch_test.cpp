#include "cli/batch.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli/decoded_picture.h"
#include "cli/standard_input.h"

#include "base/files.h"
#include "icon/modern_icon.h"
#include "picture/decode.h"
#include "picture/library_names.h"
#include "picture/orientation.h"
#include "tests/support/fixtures.h"
#include "tests/support/test_data.h"

namespace pexor::cli {
namespace {

namespace fs = std::filesystem;

// A new empty folder for one test.
std::string freshFolder(const std::string& name) {
    const std::string path = test::tempFolder() + "/" + name;
    fs::remove_all(path);
    fs::create_directories(path);
    return path;
}

std::string copyInto(const std::string& folder, const std::string& relative,
                     const std::string& name) {
    const std::string path = folder + "/" + name;
    fs::copy_file(test::dataPath("pictures/" + relative), path,
                  fs::copy_options::overwrite_existing);
    return path;
}

std::set<std::string> filesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

struct Ran {
    int status = 0;
    std::string out;
    std::string err;
};
Ran run(std::vector<std::string> args, Terminals terminals = {}, const std::string& input = {}) {
    std::istringstream in(input);
    std::ostringstream out, err;
    Ran r;
    r.status = runPexorIco(args, in, out, err, terminals);
    r.out = out.str();
    r.err = err.str();
    return r;
}

// Every image of an icon file as Qt's ICO reader gives it.
std::vector<QImage> readWithQt(const ByteBuffer& icon) {
    QByteArray data(reinterpret_cast<const char*>(icon.data()), int(icon.size()));
    QBuffer buffer(&data);
    QImageReader reader(&buffer, "ico");
    std::vector<QImage> images;
    const int count = reader.imageCount();
    for (int i = 0; i < count; ++i) {
        if (!reader.jumpToImage(i)) break;
        images.push_back(reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
    return images;
}

TEST(PexorIcoNaming, NamesAnIconAfterItsPicture) {
    const std::pair<const char*, const char*> cases[] = {
        {"photo.jpeg", "photo"},        {"dir/photo.png", "photo"}, {"a.b.c.tif", "a.b.c"},
        {"noextension", "noextension"}, {".hidden", ".hidden"},     {"icon.ico", "icon"},
    };
    for (const auto& [picture, name] : cases) EXPECT_EQ(pictureName(picture), name) << picture;
}

TEST(PexorIcoNaming, PlansWhereEachIconGoesAndRefusesWhatWouldOverwriteAPicture) {
    const std::string dir = freshFolder("plan");
    const std::string a = copyInto(dir, "png/pngsuite/basn6a08.png", "a.png");
    const std::string b = copyInto(dir, "png/pngsuite/basn2c08.png", "b.png");
    const std::string ico = copyInto(dir, "ico/mozilla/ico-partial-transparent-32bpp.ico", "c.ico");
    fs::create_directories(dir + "/out");

    struct Case {
        const char* name;
        std::vector<std::string> pictures;
        std::string output;
        std::vector<std::string> icons;    // of the jobs, in order
        std::vector<std::string> refused;  // pictures
    };
    const Case cases[] = {
        {"beside each picture", {a, b}, "", {dir + "/a.ico", dir + "/b.ico"}, {}},
        {"into a folder", {a, b}, dir + "/out/", {dir + "/out/a.ico", dir + "/out/b.ico"}, {}},
        {"an existing folder without /", {a}, dir + "/out", {dir + "/out/a.ico"}, {}},
        {"one named icon", {a}, dir + "/named.ico", {dir + "/named.ico"}, {}},
        {"an icon beside itself", {ico, a}, "", {dir + "/a.ico"}, {ico}},
        {"-o naming the picture", {a}, a, {}, {a}},
        {"-o naming the picture another way", {a}, dir + "/../plan/./a.png", {}, {a}},
        {"-o naming another picture", {b, a}, dir + "/", {dir + "/b.ico", dir + "/a.ico"}, {}},
        {"two pictures, one icon name",
         {a, dir + "/sub/a.gif"},
         dir + "/out/",
         {dir + "/out/a.ico"},
         {dir + "/sub/a.gif"}},
        {"a picture given twice", {a, a}, "", {dir + "/a.ico"}, {a}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Options options;
        options.pictures = c.pictures;
        options.output = c.output;
        options.sides.assign(kModernSides.begin(), kModernSides.end());
        const Plan plan = planOutputs(options);
        std::vector<std::string> icons, refused;
        for (const Job& j : plan.jobs)
            icons.push_back(fs::path(j.icon).lexically_normal().string());
        for (const Refusal& r : plan.refusals) refused.push_back(r.picture);
        std::vector<std::string> wantIcons;
        for (const std::string& i : c.icons)
            wantIcons.push_back(fs::path(i).lexically_normal().string());
        EXPECT_EQ(icons, wantIcons);
        EXPECT_EQ(refused, c.refused);
    }
}

// The default run: seven square 32-bit entries, 256 as PNG, each read back
// by Qt's ICO reader at its size, nothing printed.
TEST(PexorIco, DefaultRunWritesSevenEntriesQtReadsBack) {
    const std::string dir = freshFolder("default");
    const std::string picture = copyInto(dir, "png/pngsuite/basn6a08.png", "p.png");
    const Ran r = run({picture});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(filesIn(dir), (std::set<std::string>{"p.png", "p.ico"}));
    const ByteBuffer icon = readWholeFileOrFault(dir + "/p.ico").value();
    const std::vector<QImage> images = readWithQt(icon);
    ASSERT_EQ(images.size(), kModernSides.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        const int side = kModernSides[i];
        EXPECT_EQ(images[i].size(), QSize(side, side));
        EXPECT_EQ(icon.readLe16(6 + 16 * i + 6 + 1), 32u);  // bit count
        // Qt's pixels are ours: the entry's colour and alpha as written.
        const std::uint32_t offset = icon.readLe32(6 + 16 * i + 12 + 1);
        if (side == 256) {
            EXPECT_EQ(icon.at(offset + 2), 'P');
            continue;
        }
        const std::size_t rowBytes = std::size_t(side) * 4;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const std::size_t at =
                    offset + 40 + std::size_t(side - 1 - y) * rowBytes + std::size_t(x) * 4 + 1;
                // Qt keeps the pixels premultiplied: compared so.
                const QRgb want = qPremultiply(
                    qRgba(icon.at(at + 2), icon.at(at + 1), icon.at(at), icon.at(at + 3)));
                const QRgb got = reinterpret_cast<const QRgb*>(images[i].constScanLine(y))[x];
                ASSERT_EQ(qAlpha(got), qAlpha(want)) << side << ": " << x << "," << y;
                ASSERT_NEAR(qRed(got), qRed(want), 1) << side << ": " << x << "," << y;
                ASSERT_NEAR(qGreen(got), qGreen(want), 1) << side << ": " << x << "," << y;
                ASSERT_NEAR(qBlue(got), qBlue(want), 1) << side << ": " << x << "," << y;
            }
    }
}

TEST(PexorIco, SizesPicksTheEntries) {
    const std::string dir = freshFolder("sizes");
    const std::string picture = copyInto(dir, "jpeg/pillow/pil_sample_rgb.jpg", "h.jpg");
    ASSERT_EQ(run({picture, "--sizes", "256,1,48,17", "-o", dir + "/h.ico"}).status, 0);
    const std::vector<QImage> images = readWithQt(readWholeFileOrFault(dir + "/h.ico").value());
    ASSERT_EQ(images.size(), 4u);
    const int want[] = {1, 17, 48, 256};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(images[i].size(), QSize(want[i], want[i]));
}

// An icon file of solid square images, 24-bit bitmaps with an empty mask,
// one a side, each of its colour.
std::vector<std::uint8_t> solidIconFile(const std::vector<std::pair<int, std::uint32_t>>& images) {
    std::vector<std::uint8_t> v;
    const auto u8 = [&](unsigned x) { v.push_back(std::uint8_t(x)); };
    const auto le16 = [&](unsigned x) { u8(x), u8(x >> 8); };
    const auto le32 = [&](std::uint32_t x) { le16(x & 0xFFFF), le16(x >> 16); };
    const auto rowBytes = [](int side, int bits) {
        return std::uint32_t((side * bits + 31) / 32 * 4);
    };
    le16(0), le16(1), le16(unsigned(images.size()));
    std::uint32_t offset = std::uint32_t(6 + 16 * images.size());
    for (const auto& [side, colour] : images) {
        const std::uint32_t size =
            40 + (rowBytes(side, 24) + rowBytes(side, 1)) * std::uint32_t(side);
        u8(side & 0xFF), u8(side & 0xFF), u8(0), u8(0), le16(1), le16(24), le32(size), le32(offset);
        offset += size;
    }
    for (const auto& [side, colour] : images) {
        le32(40), le32(std::uint32_t(side)), le32(std::uint32_t(side * 2)), le16(1), le16(24);
        for (int i = 0; i < 6; ++i) le32(0);
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) u8(colour), u8(colour >> 8), u8(colour >> 16);
            for (std::uint32_t pad = std::uint32_t(side) * 3; pad < rowBytes(side, 24); ++pad)
                u8(0);
        }
        for (std::uint32_t i = 0; i < rowBytes(side, 1) * std::uint32_t(side); ++i) u8(0);
    }
    return v;
}

// Made from an icon file that holds several sizes, each entry of the icon
// comes from the file's image of that size (the smallest at least as large),
// not from the one image the window shows enlarged.
TEST(PexorIco, EachEntryComesFromTheIconFilesBestImage) {
    const std::string dir = freshFolder("icon-sizes");
    const std::vector<std::pair<int, std::uint32_t>> images = {
        {256, 0xFF102030u}, {48, 0xFF405060u}, {32, 0xFF708090u}, {16, 0xFFA0B0C0u}};
    const std::string picture = dir + "/sizes.ico";
    {
        const auto bytes = solidIconFile(images);
        std::ofstream(picture, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    struct Case {
        int side;
        std::uint32_t colour;
    };
    const Case cases[] = {{16, 0xFFA0B0C0u}, {24, 0xFF708090u}, {32, 0xFF708090u},
                          {48, 0xFF405060u}, {64, 0xFF102030u}, {256, 0xFF102030u}};
    const Ran r = run({picture, "--sizes", "16,24,32,48,64,256", "-o", dir + "/out.ico"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<QImage> got = readWithQt(readWholeFileOrFault(dir + "/out.ico").value());
    ASSERT_EQ(got.size(), std::size(cases));
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(cases[i].side);
        ASSERT_EQ(got[i].size(), QSize(cases[i].side, cases[i].side));
        for (const QPoint at : {QPoint(0, 0), QPoint(cases[i].side / 2, cases[i].side / 2)}) {
            EXPECT_EQ(got[i].pixel(at), cases[i].colour);
        }
    }
}

// The picture's transparency reaches the icon from every format that has
// it; the window's own decode still shows a GIF and a BMP opaque.
TEST(PexorIco, KeepsTheAlphaOfEachFormat) {
    struct Case {
        const char* file;
        bool windowOpaque;  // the window's decode shows it opaque
    };
    const Case cases[] = {
        {"png/pngsuite/basn6a08.png", false},
        {"tiff/rgba8-unassociated-lzw.tif", false},
        {"ico/mozilla/ico-partial-transparent-32bpp.ico", false},
        {"ico/mozilla/pointer.cur", false},
        {"bmpsuite/q/rgba32-1.bmp", true},
        {"gif/pygif/transparent.gif", true},
    };
    const std::string dir = freshFolder("alpha");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string picture = copyInto(dir, c.file, fs::path(c.file).filename().string());
        const std::string iconPath = dir + "/out.ico";
        const Ran r = run({picture, "-o", iconPath, "--sizes", "32"});
        ASSERT_EQ(r.status, 0) << r.err;
        const std::vector<QImage> images = readWithQt(readWholeFileOrFault(iconPath).value());
        ASSERT_EQ(images.size(), 1u);
        int clear = 0, opaque = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                clear += qAlpha(images[0].pixel(x, y)) == 0;
                opaque += qAlpha(images[0].pixel(x, y)) == 255;
            }
        EXPECT_GT(clear, 0);
        EXPECT_GT(opaque, 0);
        const PictureResult window =
            decodePicture(test::readData("pictures/" + std::string(c.file)).span());
        ASSERT_TRUE(window.ok());
        bool allOpaque = true;
        for (std::uint32_t p : window.value()->pixels) allOpaque = allOpaque && (p >> 24) == 255;
        EXPECT_EQ(allOpaque, c.windowOpaque);
    }
}

// A picture that is refused is named with its fault's kind and message, no
// icon (or temporary file) is left for it, and the others are still made.
TEST(PexorIco, RefusedPicturesAreNamedAndLeaveNoFile) {
    const std::string dir = freshFolder("refused");
    const std::string good = copyInto(dir, "png/pngsuite/basn2c08.png", "good.png");
    ByteBuffer png = readWholeFileOrFault(good).value();
    const std::string cut = test::writeTempFile("refused/cut.png", png.first(png.size() / 3));
    const std::string text =
        test::writeTempFile("refused/notes.txt", ByteBuffer::fromString("hello, icons"));
    const std::string empty = test::writeTempFile("refused/empty.gif", ByteBuffer());
    const std::string missing = dir + "/missing.png";
    const std::string fifo = dir + "/pipe.png";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string out = dir + "/out/";

    struct Case {
        std::string picture;
        const char* says;
    };
    const Case cases[] = {
        {cut, ": Truncated: PNG"},
        {text, ": NotAPicture: not a picture format we read"},
        {empty, ": NotAPicture: empty file"},
        {missing, ": cannot open: No such file or directory"},
        {dir, ": is a folder"},
        {fifo, ": is not a regular file"},
    };
    for (const std::vector<std::string>& flags :
         {std::vector<std::string>{}, std::vector<std::string>{"--classic", "both"}}) {
        std::vector<std::string> args{cut, good, text, empty, missing, dir, fifo, "-o", out};
        args.insert(args.end(), flags.begin(), flags.end());
        fs::remove_all(out);
        const Ran r = run(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        for (const Case& c : cases) {
            EXPECT_NE(r.err.find("pexor-ico: " + c.picture + c.says), std::string::npos)
                << c.picture << " in\n"
                << r.err;
        }
        EXPECT_EQ(filesIn(out), std::set<std::string>{"good.ico"}) << testing::PrintToString(flags);
    }
}

// An icon that can't be written is named with the system's reason, and the
// run fails.
TEST(PexorIco, IconThatCantBeWrittenSaysWhy) {
    const std::string dir = freshFolder("unwritable");
    const std::string picture = copyInto(dir, "png/pngsuite/basn2c08.png", "p.png");
    const std::string icon = dir + "/no-such-folder/p.ico";
    const Ran r = run({picture, "-o", icon});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot write " + icon + ": No such file or directory"), std::string::npos)
        << r.err;
    EXPECT_EQ(filesIn(dir), std::set<std::string>{"p.png"});
}

// An input named as the output is refused and left as it was.
TEST(PexorIco, NeverOverwritesAnInput) {
    const std::string dir = freshFolder("input");
    const std::string ico = copyInto(dir, "ico/mozilla/ico-partial-transparent-32bpp.ico", "x.ico");
    const ByteBuffer before = readWholeFileOrFault(ico).value();
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{ico}, std::vector<std::string>{ico, "-o", ico},
          std::vector<std::string>{ico, "-o", dir + "/"},
          std::vector<std::string>{ico, "--classic", "16"}}) {
        const Ran r = run(args);
        EXPECT_EQ(r.status, 1) << testing::PrintToString(args);
        EXPECT_NE(r.err.find("would overwrite a picture given as input"), std::string::npos);
        EXPECT_EQ(readWholeFileOrFault(ico).value(), before);
        EXPECT_EQ(filesIn(dir), std::set<std::string>{"x.ico"});
    }
}

TEST(PexorIco, ExitStatusAndOutputOfHelpVersionUsageAndVerbose) {
    const std::string dir = freshFolder("status");
    const std::string picture = copyInto(dir, "png/pngsuite/basn2c08.png", "p.png");
    const Ran help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out, helpText());
    const Ran version = run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, versionText());
    const Ran usage = run({picture, "--sizes", "300"});
    EXPECT_EQ(usage.status, 2);
    EXPECT_NE(usage.err.find("Try 'pexor-ico --help'"), std::string::npos);
    EXPECT_EQ(filesIn(dir), std::set<std::string>{"p.png"});
    const Ran verbose = run({picture, "-v", "--classic", "both"});
    EXPECT_EQ(verbose.status, 0);
    EXPECT_EQ(verbose.out, dir + "/p.ico: 2 sizes, 4150 bytes, from " + picture + "\n");
    EXPECT_EQ(verbose.err, "");
}

// Pictures made on several threads make the bytes one thread makes.
TEST(PexorIco, ABatchOnSeveralThreadsMakesWhatOneThreadMakes) {
    const std::string dir = freshFolder("threads");
    std::vector<std::string> pictures;
    for (const char* file :
         {"png/pngsuite/basn6a08.png", "png/pngsuite/basn2c08.png",
          "jpeg/pillow/pil_sample_rgb.jpg", "gif/pillow/hopper.gif", "bmpsuite/g/rgb24.bmp",
          "pcx/kryptan-pcx/gmarbles.pcx", "tiff/rgb8-lzw.tif", "ico/pillow/python.ico"}) {
        const fs::path p(file);
        pictures.push_back(copyInto(dir, file,
                                    p.stem().string() + "-" + p.parent_path().filename().string() +
                                        p.extension().string()));
    }
    auto make = [&](const char* jobs) {
        std::vector<std::string> args = pictures;
        args.insert(args.end(), {"-o", dir + "/out" + jobs + "/", "-j", jobs});
        EXPECT_EQ(run(args).status, 0);
        std::vector<ByteBuffer> icons;
        for (const std::string& p : pictures)
            icons.push_back(
                readWholeFileOrFault(dir + "/out" + jobs + "/" + pictureName(p) + ".ico").value());
        return icons;
    };
    const std::vector<ByteBuffer> one = make("1");
    const std::vector<ByteBuffer> three = make("3");
    for (std::size_t i = 0; i < one.size(); ++i) {
        EXPECT_FALSE(one[i].empty()) << pictures[i];
        EXPECT_EQ(one[i], three[i]) << pictures[i];
    }
}

// Each finished job is counted once, in order, whatever thread finished
// it: the count a terminal's progress line shows; a refusal reaches the
// callback with its reason as its job finishes.
TEST(PexorIco, CountsEveryFinishedJobOnceForTheProgressLine) {
    const std::string dir = freshFolder("progress");
    std::vector<Job> jobs;
    for (int i = 0; i < 9; ++i) {
        const std::string picture =
            copyInto(dir, "png/pngsuite/basn2c08.png", "p" + std::to_string(i) + ".png");
        jobs.push_back({picture, dir + "/p" + std::to_string(i) + ".ico", "icon", {}});
    }
    jobs.push_back({dir + "/missing.png", dir + "/missing.ico", "missing", {}});
    Options options;
    options.sides = {16, 32};
    std::vector<std::size_t> counts;
    std::vector<std::string> refused;  // as the callback is told
    const std::vector<Outcome> outcomes =
        runJobs(jobs, options, 3, [&](std::size_t finished, const Job& job, const Outcome& o) {
            counts.push_back(finished);
            if (!o.written) refused.push_back(job.picture + ": " + o.reason);
        });
    ASSERT_EQ(counts.size(), jobs.size());
    for (std::size_t i = 0; i < counts.size(); ++i) EXPECT_EQ(counts[i], i + 1);
    for (std::size_t i = 0; i + 1 < outcomes.size(); ++i) EXPECT_TRUE(outcomes[i].written) << i;
    EXPECT_FALSE(outcomes.back().written);
    EXPECT_EQ(refused, std::vector<std::string>{dir + "/missing.png: " + outcomes.back().reason});
}

// A batch on more than one thread starts on its largest files, so that a
// large picture given last doesn't leave the other threads idle at the end;
// on one thread it goes in the order given.
TEST(PexorIco, ThreadsTakeTheLargestPicturesFirst) {
    const std::string dir = freshFolder("order");
    const auto file = [&](const char* name, std::size_t bytes) {
        const std::string path = dir + "/" + name;
        EXPECT_TRUE(writeWholeFile(path, ByteBuffer(std::vector<std::uint8_t>(bytes, 0x42))).ok());
        return path;
    };
    const std::vector<Job> jobs = {
        {file("small", 10), "", "", {}},        // 0
        {dir + "/missing", "", "", {}},         // 1: counts as empty
        {file("large", 3000), "", "", {}},      // 2
        {file("medium", 200), "", "", {}},      // 3
        {file("large-too", 3000), "", "", {}},  // 4: as large as 2, given after it
        {"-", "", "", {}},                      // 5: standard input
    };
    EXPECT_EQ(handOutOrder(jobs, 2), (std::vector<std::size_t>{2, 4, 3, 0, 1, 5}));
    EXPECT_EQ(handOutOrder(jobs, 1), (std::vector<std::size_t>{0, 1, 2, 3, 4, 5}));
}

// Whatever order the threads take them in, the list -v prints names the
// icons in the order of the pictures given.
TEST(PexorIco, TheVerboseListKeepsThePicturesOrder) {
    const std::string dir = freshFolder("verbose-order");
    const std::string small = copyInto(dir, "png/pngsuite/basn2c08.png", "a-small.png");
    const std::string large = copyInto(dir, "jpeg/pillow/pil_sample_rgb.jpg", "b-large.jpg");
    ASSERT_LT(fs::file_size(small), fs::file_size(large));
    for (const char* threads : {"1", "2"}) {
        SCOPED_TRACE(threads);
        const std::string out = dir + "/out" + threads + "/";
        const Ran ran = run({small, large, "-v", "--sizes=16", "-j", threads, "-o", out});
        EXPECT_EQ(ran.status, 0) << ran.err;
        const std::size_t first = ran.out.find("a-small.ico");
        const std::size_t second = ran.out.find("b-large.ico");
        ASSERT_NE(first, std::string::npos) << ran.out;
        ASSERT_NE(second, std::string::npos) << ran.out;
        EXPECT_LT(first, second) << ran.out;
    }
}

// The installed program is this function behind argv.
TEST(PexorIco, TheBuiltProgramRunsTheSameCommand) {
    const std::string dir = freshFolder("program");
    const std::string picture = copyInto(dir, "png/pngsuite/basn6a08.png", "p.png");
    const std::string program = std::string(PEXOR_BINARY_DIR) + "/pexor-ico";
    const std::string command =
        "'" + program + "' '" + picture + "' -o '" + dir + "/made.ico' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[256];
    std::string printed;
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) printed += buffer;
    EXPECT_EQ(::pclose(pipe), 0);
    EXPECT_EQ(printed, "");
    ASSERT_EQ(run({picture, "-o", dir + "/direct.ico"}).status, 0);
    EXPECT_EQ(readWholeFileOrFault(dir + "/made.ico").value(),
              readWholeFileOrFault(dir + "/direct.ico").value());
    EXPECT_EQ(::system(("'" + program + "' --sizes 0 '" + picture + "' 2>/dev/null").c_str()) >> 8,
              2);
}

std::string asString(const ByteBuffer& bytes) {
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// The built pexor-ico run by the shell: `before` goes ahead of the program
// (a pipe into it), `arguments` after it; standard output is kept byte for
// byte, standard error apart.
Ran runProgram(const std::string& arguments, const std::string& before = "") {
    const std::string program = std::string(PEXOR_BINARY_DIR) + "/pexor-ico";
    const std::string errors = test::tempFolder() + "/program-stderr.txt";
    const std::string command = before + "'" + program + "' " + arguments + " 2>'" + errors + "'";
    Ran r;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return {-1, "", "popen failed"};
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        r.out.append(buffer, n);
    const int status = ::pclose(pipe);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.err = asString(readWholeFileOrFault(errors).value());
    return r;
}

// Files that each need their format's library as soon as they are decoded:
// drawing.svg, clip.avif (its ftyp box alone), scan.tif and still.webp
// (their signatures alone), which the libraries then refuse.
void writeLibraryPictures(const std::string& dir) {
    std::ofstream(dir + "/drawing.svg")
        << "<svg xmlns='http://www.w3.org/2000/svg' width='8' height='8'/>";
    const std::uint8_t ftyp[] = {0, 0, 0, 24, 'f', 't', 'y', 'p', 'a', 'v', 'i', 'f',
                                 0, 0, 0, 0,  'a', 'v', 'i', 'f', 'm', 'i', 'f', '1'};
    std::ofstream(dir + "/clip.avif", std::ios::binary)
        .write(reinterpret_cast<const char*>(ftyp), sizeof ftyp);
    std::ofstream(dir + "/scan.tif", std::ios::binary) << std::string("II*\0\x08\0\0\0", 8);
    std::ofstream(dir + "/still.webp", std::ios::binary) << std::string("RIFF\x04\0\0\0WEBP", 12);
}

// The libraries of SVG, AVIF, TIFF and WebP pictures are opened when such a
// picture is decoded, not linked: where they can't be loaded (here a file of
// their name that is no library, found first through LD_LIBRARY_PATH), the
// program still starts, refuses those pictures naming the library, and makes
// the rest.
TEST(PexorIco, PicturesWhoseLibraryCantBeLoadedAreRefusedNamingIt) {
    const std::string dir = freshFolder("no-libraries");
    const std::string libraries = dir + "/libraries";
    fs::create_directories(libraries);
    writeLibraryPictures(dir);
    const std::string jpeg = copyInto(dir, "jpeg/libjpeg-turbo/testorig.jpg", "photo.jpg");
    const struct {
        const char* picture;
        const char* format;
        std::string library;
    } cases[] = {
        {"drawing.svg", "SVG", builtSvgLibraryNames().rsvg},
        {"clip.avif", "AVIF", builtAvifLibraryName()},
        {"scan.tif", "TIFF", builtTiffLibraryName()},
        {"still.webp", "WebP", builtWebpLibraryNames().webp},
    };
    std::string pictures;
    for (const auto& c : cases) {
        std::ofstream(libraries + "/" + c.library) << "not a library";
        pictures += "'" + dir + "/" + c.picture + "' ";
    }

    const Ran r = runProgram(pictures + "'" + jpeg + "' -o '" + dir + "/icons/'",
                             "LD_LIBRARY_PATH='" + libraries + "' ");
    EXPECT_EQ(r.status, 1) << r.err;
    for (const auto& c : cases) {
        EXPECT_NE(
            r.err.find(std::string(c.picture) + ": Unsupported: " + c.format + " pictures need " +
                       c.library + ", which could not be loaded: " + libraries + "/" + c.library),
            std::string::npos)
            << c.picture << "\n"
            << r.err;
    }
    EXPECT_EQ(filesIn(dir + "/icons"), std::set<std::string>{"photo.ico"});
}

// Only decoding opens the libraries of SVG, AVIF, TIFF and WebP pictures: a
// file of no format, which every sniff of the table looks at, opens none,
// while a picture of each format opens its own and no other's (the dynamic
// linker's log of the files it loads).
TEST(PexorIco, SniffingOpensNoLibraryDecodingDoes) {
    const std::string dir = freshFolder("sniff-loads-nothing");
    std::ofstream(dir + "/notes.txt") << "plain text, no picture";
    writeLibraryPictures(dir);
    // The dynamic linker's log of one run on the picture.
    const auto loaded = [&](const std::string& picture) {
        return runProgram("'" + dir + "/" + picture + "' -o '" + dir + "/icons/'",
                          "LD_DEBUG=files ")
            .err;
    };
    const auto opens = [](const std::string& log, const std::string& library) {
        return log.find("file=" + library + " ") != std::string::npos;
    };
    const struct {
        const char* picture;
        std::string library;
        std::string brings;  // another format's library that this one needs
    } pictures[] = {
        {"drawing.svg", builtSvgLibraryNames().rsvg, ""},
        {"clip.avif", builtAvifLibraryName(), ""},
        {"scan.tif", builtTiffLibraryName(), builtWebpLibraryNames().webp},
        {"still.webp", builtWebpLibraryNames().webp, ""},
    };
    const std::string none = loaded("notes.txt");
    for (const auto& p : pictures) {
        EXPECT_FALSE(opens(none, p.library)) << p.library;
        const std::string log = loaded(p.picture);
        EXPECT_TRUE(opens(log, p.library)) << p.picture;
        for (const auto& other : pictures) {
            if (&other == &p || other.library == p.brings) continue;
            EXPECT_FALSE(opens(log, other.library)) << p.picture << " " << other.library;
        }
    }
}

// A stream is read to its end, held to the bound as a file is: a pipe, a
// FIFO, /dev/zero (refused once past the bound, not read for ever).
TEST(PexorIcoStandardInput, ReadsAStreamToItsEndWithinTheBound) {
    const std::string dir = freshFolder("stream");
    // More than a pipe's buffer and several pieces of the read.
    std::vector<std::uint8_t> varied(300 * 1024);
    for (std::size_t i = 0; i < varied.size(); ++i) varied[i] = std::uint8_t(i * 7 + i / 251);
    const ByteBuffer picture(varied);
    const std::string fifo = dir + "/fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const std::string pipeName = "/dev/fd/" + std::to_string(pipeEnds[0]);

    struct Case {
        const char* name;
        std::string path;    // read through an ifstream
        std::string writer;  // where a thread writes `picture`, if anywhere
        std::string text;    // or a string stream of this
        std::size_t maxBytes;
        bool tooLarge;
    };
    const std::string text = "icons from standard input";
    const Case cases[] = {
        {"a string", "", "", text, text.size(), false},
        {"a string past the bound", "", "", text, text.size() - 1, true},
        {"nothing", "", "", "", 16, false},
        {"a pipe", pipeName, "pipe", "", kMaxWholeFileBytes, false},
        {"a FIFO", fifo, fifo, "", kMaxWholeFileBytes, false},
        {"/dev/zero", "/dev/zero", "", "", std::size_t(3) << 20, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::thread writer;
        if (c.writer == "pipe") {
            writer = std::thread([&] {
                EXPECT_EQ(::write(pipeEnds[1], picture.data(), picture.size()),
                          ssize_t(picture.size()));
                ::close(pipeEnds[1]);
            });
        } else if (!c.writer.empty()) {
            writer = std::thread([&] { EXPECT_TRUE(writeWholeFile(c.writer, picture).ok()); });
        }
        std::ifstream file;
        std::istringstream string(c.text);
        if (!c.path.empty()) file.open(c.path, std::ios::binary);
        const Result<ByteBuffer> read = readStream(
            c.path.empty() ? static_cast<std::istream&>(string) : static_cast<std::istream&>(file),
            c.maxBytes);
        if (writer.joinable()) writer.join();
        if (c.tooLarge) {
            ASSERT_FALSE(read.ok());
            EXPECT_EQ(read.fault().kind, FaultKind::TooLarge);
            continue;
        }
        ASSERT_TRUE(read.ok()) << read.fault().message;
        EXPECT_EQ(read.value(), c.path.empty() ? ByteBuffer::fromString(c.text) : picture);
    }
    ::close(pipeEnds[0]);
}

// A damaged picture is refused, naming its fault and the way to make it
// anyway; with --allow-truncated its icon is made with a warning.
TEST(PexorIcoDamage, RefusesADamagedPictureUnlessAllowed) {
    auto picture = std::make_shared<Picture>();
    picture->width = 3;
    picture->height = 2;
    for (int i = 0; i < 6; ++i) picture->pixels.push_back(test::patternPixel(i % 3, i / 3));
    const Fault fault{FaultKind::Truncated, "image data cut short", PictureFormat::Jpeg};
    const std::string printed = printedFault(fault);
    EXPECT_EQ(printed.rfind("Truncated: ", 0), 0u) << printed;

    Options options;
    options.sides = {16, 32};
    const ByteBuffer whole = modernIcon(*picture, options.sides).value();
    ASSERT_FALSE(whole.empty());
    EXPECT_EQ(judgeDamage(picture->damage, false).refusal, "");
    EXPECT_EQ(judgeDamage(picture->damage, true).warning, "");
    const Result<Made> undamaged = iconOfPicture(picture, options);
    ASSERT_TRUE(undamaged.ok());
    EXPECT_EQ(undamaged->files.at(0).bytes, whole);
    EXPECT_EQ(undamaged->warning, "");

    picture->damage = fault;
    for (const bool allow : {false, true}) {
        SCOPED_TRACE(allow);
        const DamageVerdict verdict = judgeDamage(picture->damage, allow);
        options.allowTruncated = allow;
        const Result<Made> made = iconOfPicture(picture, options);
        if (allow) {
            EXPECT_EQ(verdict.refusal, "");
            EXPECT_EQ(verdict.warning.rfind(printed, 0), 0u) << verdict.warning;
            ASSERT_TRUE(made.ok());
            EXPECT_EQ(made->files.at(0).bytes, whole);
            EXPECT_EQ(made->warning, verdict.warning);
        } else {
            EXPECT_EQ(verdict.refusal, printed + "; use --allow-truncated to make the icon anyway");
            EXPECT_EQ(verdict.warning, "");
            ASSERT_FALSE(made.ok());
            EXPECT_EQ(made.fault().kind, FaultKind::Truncated);
            EXPECT_EQ(made.fault().message, verdict.refusal);
        }
    }
}

// A picture stored turned is turned upright before it is scaled, unless
// --keep-orientation; an upright one is used as it is, not copied. The
// options' filter reaches the icon.
TEST(PexorIcoOrientation, TurnsThePictureUprightUnlessKept) {
    auto turned = std::make_shared<Picture>();
    turned->width = 3;
    turned->height = 2;
    for (int i = 0; i < 6; ++i) turned->pixels.push_back(test::patternPixel(i % 3, i / 3));
    turned->orientation = 6;
    auto upright = std::make_shared<Picture>(*turned);
    upright->orientation = 1;

    const std::shared_ptr<const Picture> made = orientedPicture(turned, false);
    EXPECT_EQ(made->orientation, 1);
    EXPECT_EQ(made->pixels, uprightPicture(*turned).pixels);
    EXPECT_EQ(orientedPicture(turned, true), turned);
    EXPECT_EQ(orientedPicture(upright, false), upright);

    Options options;
    options.sides = {16, 48};
    options.scale = {ScaleFilter::Nearest, true};
    EXPECT_EQ(iconOfPicture(turned, options).value().files.at(0).bytes,
              modernIcon(uprightPicture(*turned), options.sides, options.scale).value());
    options.keepOrientation = true;
    EXPECT_EQ(iconOfPicture(turned, options).value().files.at(0).bytes,
              modernIcon(*turned, options.sides, options.scale).value());
}

// "-" reads the picture from standard input and "-o -" writes the icon to
// standard output: the bytes the file makes. Verbose lines then go to
// standard error; a terminal as standard output is refused.
TEST(PexorIco, StandardInputToStandardOutput) {
    const std::string dir = freshFolder("stdio");
    const std::string picture = copyInto(dir, "png/pngsuite/basn6a08.png", "p.png");
    ASSERT_EQ(run({picture, "-o", dir + "/p.ico"}).status, 0);
    const std::string icon = asString(readWholeFileOrFault(dir + "/p.ico").value());
    const std::string input = asString(readWholeFileOrFault(picture).value());

    const Ran piped = run({"-", "-o", "-"}, {}, input);
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.out, icon);
    EXPECT_EQ(piped.err, "");

    const Ran verbose = run({"-v", "-", "-o-", "--sizes=16"}, {}, input);
    EXPECT_EQ(verbose.status, 0);
    EXPECT_EQ(verbose.err, "-: 1 size, " + std::to_string(verbose.out.size()) + " bytes, from -\n");

    const Ran toFile = run({"-", "-o", dir + "/in.ico"}, {}, input);
    EXPECT_EQ(toFile.status, 0);
    EXPECT_EQ(asString(readWholeFileOrFault(dir + "/in.ico").value()), icon);

    const Ran empty = run({"-", "-o", "-"});
    EXPECT_EQ(empty.status, 1);
    EXPECT_EQ(empty.err, "pexor-ico: -: NotAPicture: empty file\n");

    const Ran terminal = run({"-", "-o", "-"}, {.out = true}, input);
    EXPECT_EQ(terminal.status, 2);
    EXPECT_EQ(terminal.out, "");
    EXPECT_NE(terminal.err.find("will not write an icon to a terminal"), std::string::npos);
}

// Refusals come as they happen, those found before reading first; a batch
// ends with a line counting icons and refusals, a single picture has none.
// On a terminal a batch of more than 4 pictures shows its progress, erased
// before that line.
TEST(PexorIco, ABatchReportsRefusalsAndEndsWithACount) {
    const std::string dir = freshFolder("report");
    std::vector<std::string> good;
    for (int i = 0; i < 5; ++i)
        good.push_back(
            copyInto(dir, "png/pngsuite/basn2c08.png", "g" + std::to_string(i) + ".png"));
    const std::string missing = dir + "/missing.png";
    const std::string noFile =
        "pexor-ico: " + missing + ": cannot open: No such file or directory\n";
    const std::string twice = "pexor-ico: " + good[0] + ": its icon " + dir +
                              "/out/g0.ico is made already from " + good[0] + " in this run\n";
    struct Case {
        const char* name;
        std::vector<std::string> pictures;
        bool terminal;
        std::string err;  // without the progress line
        int status;
        bool blockFirstIcon = false;  // a folder where the first icon would go
    };
    const Case cases[] = {
        {"one picture", {good[0]}, true, "", 0},
        {"one refused picture", {missing}, false, noFile, 1},
        {"two pictures",
         {good[0], good[1]},
         false,
         "pexor-ico: 2 icons written, 0 pictures refused\n",
         0},
        {"one of two refused",
         {missing, good[0]},
         false,
         noFile + "pexor-ico: 1 icon written, 1 picture refused\n",
         1},
        {"refused before reading, then while making",
         {missing, good[0], good[0]},
         false,
         twice + noFile + "pexor-ico: 1 icon written, 2 pictures refused\n",
         1},
        {"four on a terminal",
         {good[0], good[1], good[2], good[3]},
         true,
         "pexor-ico: 4 icons written, 0 pictures refused\n",
         0},
        {"five, not on a terminal", good, false, "pexor-ico: 5 icons written, 0 pictures refused\n",
         0},
        {"five on a terminal", good, true, "pexor-ico: 5 icons written, 0 pictures refused\n", 0},
        {"an icon not written",
         {good[1], good[0]},
         false,
         "pexor-ico: " + good[1] + ": cannot write " + dir +
             "/out/g1.ico: Is a directory\npexor-ico: 1 icon written, 0 pictures refused, 1 icon "
             "not written\n",
         1,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir + "/out");
        if (c.blockFirstIcon)
            fs::create_directories(dir + "/out/" + pictureName(c.pictures[0]) + ".ico");
        std::vector<std::string> args = c.pictures;
        args.insert(args.end(), {"-o", dir + "/out/", "-j", "2"});
        const Ran r = run(args, {.err = c.terminal});
        EXPECT_EQ(r.status, c.status);
        const bool progress = c.terminal && c.pictures.size() > 4;
        if (!progress) {
            EXPECT_EQ(r.err, c.err);
            continue;
        }
        std::string want;
        for (std::size_t n = 1; n <= c.pictures.size(); ++n)
            want += "\rpexor-ico: " + std::to_string(n) + " of " +
                    std::to_string(c.pictures.size()) + " pictures";
        EXPECT_EQ(r.err, want + "\r\033[K" + c.err);
    }
}

// The built program: a picture piped in makes on standard output the icon
// its file makes; a batch with a bad picture fails, names it and counts
// last; an existing folder named without / takes the icons.
TEST(PexorIco, TheBuiltProgramReadsPipesAndReportsBatches) {
    const std::string dir = freshFolder("program-batch");
    const std::string a = copyInto(dir, "png/pngsuite/basn6a08.png", "a.png");
    const std::string b = copyInto(dir, "jpeg/pillow/pil_sample_rgb.jpg", "b.jpg");
    const std::string bad =
        test::writeTempFile("program-batch/bad.png", ByteBuffer::fromString("no picture"));
    fs::create_directories(dir + "/icons");

    const Ran file = runProgram("'" + b + "' -o '" + dir + "/b.ico'");
    ASSERT_EQ(file.status, 0) << file.err;
    const Ran piped = runProgram("- -o -", "cat '" + b + "' | ");
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.err, "");
    EXPECT_EQ(piped.out, asString(readWholeFileOrFault(dir + "/b.ico").value()));

    const Ran batch = runProgram("'" + a + "' '" + bad + "' '" + b + "' -o '" + dir + "/icons'");
    EXPECT_EQ(batch.status, 1);
    EXPECT_EQ(batch.out, "");
    EXPECT_EQ(batch.err, "pexor-ico: " + bad + ": NotAPicture: not a picture format we read\n" +
                             "pexor-ico: 2 icons written, 1 picture refused\n");
    EXPECT_EQ(filesIn(dir + "/icons"), (std::set<std::string>{"a.ico", "b.ico"}));
}

}  // namespace
}  // namespace pexor::cli

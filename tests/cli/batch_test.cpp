#include "cli/batch.h"

#include <sys/stat.h>

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "icon/modern_icon.h"
#include "runtime/base/files.h"
#include "runtime/picture/decode.h"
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
Ran run(std::vector<std::string> args, bool terminal = false) {
    std::ostringstream out, err;
    Ran r;
    r.status = runPexorIco(args, out, err, terminal);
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
        {"photo.jpeg", "photo.ico"}, {"dir/photo.png", "photo.ico"},
        {"a.b.c.tif", "a.b.c.ico"},  {"noextension", "noextension.ico"},
        {".hidden", ".hidden.ico"},  {"icon.ico", "icon.ico"},
    };
    for (const auto& [picture, icon] : cases) EXPECT_EQ(iconName(picture), icon) << picture;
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
        const Plan plan = planIcons(c.pictures, c.output);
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
    const ByteBuffer icon = readWholeFile(dir + "/p.ico");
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
    const std::vector<QImage> images = readWithQt(readWholeFile(dir + "/h.ico"));
    ASSERT_EQ(images.size(), 4u);
    const int want[] = {1, 17, 48, 256};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(images[i].size(), QSize(want[i], want[i]));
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
        const std::vector<QImage> images = readWithQt(readWholeFile(iconPath));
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
        for (std::uint32_t p : window.picture->pixels) allOpaque = allOpaque && (p >> 24) == 255;
        EXPECT_EQ(allOpaque, c.windowOpaque);
    }
}

// A picture that is refused is named with its fault's kind and message, no
// icon (or temporary file) is left for it, and the others are still made.
TEST(PexorIco, RefusedPicturesAreNamedAndLeaveNoFile) {
    const std::string dir = freshFolder("refused");
    const std::string good = copyInto(dir, "png/pngsuite/basn2c08.png", "good.png");
    ByteBuffer png = readWholeFile(good);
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
        {fifo, ": is no regular file"},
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
    const ByteBuffer before = readWholeFile(ico);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{ico}, std::vector<std::string>{ico, "-o", ico},
          std::vector<std::string>{ico, "-o", dir + "/"},
          std::vector<std::string>{ico, "--classic", "16"}}) {
        const Ran r = run(args);
        EXPECT_EQ(r.status, 1) << testing::PrintToString(args);
        EXPECT_NE(r.err.find("would overwrite a picture given as input"), std::string::npos);
        EXPECT_EQ(readWholeFile(ico), before);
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
            icons.push_back(readWholeFile(dir + "/out" + jobs + "/" + iconName(p)));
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
// it: the count a terminal's progress line shows. A batch on a terminal that
// ends within a second prints no progress line at all.
TEST(PexorIco, CountsEveryFinishedJobOnceForTheProgressLine) {
    const std::string dir = freshFolder("progress");
    std::vector<Job> jobs;
    for (int i = 0; i < 9; ++i) {
        const std::string picture =
            copyInto(dir, "png/pngsuite/basn2c08.png", "p" + std::to_string(i) + ".png");
        jobs.push_back({picture, dir + "/p" + std::to_string(i) + ".ico"});
    }
    jobs.push_back({dir + "/missing.png", dir + "/missing.ico"});
    Options options;
    options.sides = {16, 32};
    std::vector<std::size_t> counts;
    const std::vector<Outcome> outcomes =
        runJobs(jobs, options, 3, [&](std::size_t finished) { counts.push_back(finished); });
    ASSERT_EQ(counts.size(), jobs.size());
    for (std::size_t i = 0; i < counts.size(); ++i) EXPECT_EQ(counts[i], i + 1);
    for (std::size_t i = 0; i + 1 < outcomes.size(); ++i) EXPECT_TRUE(outcomes[i].written) << i;
    EXPECT_FALSE(outcomes.back().written);

    const Ran quick = run({jobs[0].picture, jobs[1].picture, "-o", dir + "/quick/"}, true);
    EXPECT_EQ(quick.status, 0);
    EXPECT_EQ(quick.err, "");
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
    EXPECT_EQ(readWholeFile(dir + "/made.ico"), readWholeFile(dir + "/direct.ico"));
    EXPECT_EQ(::system(("'" + program + "' --sizes 0 '" + picture + "' 2>/dev/null").c_str()) >> 8,
              2);
}

}  // namespace
}  // namespace pexor::cli

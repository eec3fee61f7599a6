// pexor-ico on pictures that describe their colours: converted to sRGB,
// kept with --keep-colours, a profile that can't be read warned of once, the
// classic icons left as the window makes them, and Little CMS opened only
// for a described picture.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/files.h"
#include "cli/batch.h"
#include "cli/options.h"
#include "picture/decode.h"
#include "picture/library_names.h"
#include "tests/picture/colour_files.h"
#include "tests/picture/png_files.h"
#include "tests/support/fixtures.h"

namespace pexor::cli {
namespace {

using test::Bytes;

std::string written(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}

// The twin of every picture: the same PNG without a description.
struct Pictures {
    std::string dir;
    std::string twin, p3, srgb, broken;
};

Pictures writePictures(const std::string& name) {
    Pictures p;
    p.dir = test::tempFolder() + "/" + name;
    std::filesystem::create_directories(p.dir);
    const Bytes png = test::writeNoisePng(64, 64, false);
    Bytes broken = test::displayP3Profile();
    broken.resize(80);
    p.twin = written(p.dir + "/twin.png", png);
    p.p3 = written(p.dir + "/p3.png",
                   test::withPngChunk(png, "iCCP", test::iccpData(test::displayP3Profile())));
    p.srgb = written(p.dir + "/srgb.png",
                     test::withPngChunk(png, "iCCP", test::iccpData(test::srgbProfile())));
    p.broken =
        written(p.dir + "/broken.png", test::withPngChunk(png, "iCCP", test::iccpData(broken)));
    return p;
}

Made made(const std::string& picture, bool keepColours, IconFormat classic = IconFormat::None) {
    Options options;
    options.sides = {16, 32, 48};
    options.keepColours = keepColours;
    options.classic = classic;
    Result<Made> result = makeIcon(picture, options);
    EXPECT_TRUE(result.ok()) << result.fault().message;
    return result.ok() ? result.take() : Made{};
}

// The largest channel difference between the 48 x 48 entries of two icons.
int mostApart(const Made& a, const Made& b) {
    DecodeHint hint;
    hint.keepAlpha = true;
    const PictureResult x = decodePicture(a.files.at(0).bytes.span(), hint);
    const PictureResult y = decodePicture(b.files.at(0).bytes.span(), hint);
    EXPECT_TRUE(x.ok() && y.ok());
    if (!x.ok() || !y.ok() || x.value()->pixels.size() != y.value()->pixels.size()) return -1;
    int most = 0;
    for (std::size_t i = 0; i < x.value()->pixels.size(); ++i) {
        for (int shift = 0; shift < 32; shift += 8) {
            most = std::max(most, std::abs(int(x.value()->pixels[i] >> shift & 0xFF) -
                                           int(y.value()->pixels[i] >> shift & 0xFF)));
        }
    }
    return most;
}

TEST(PexorIcoColours, DescribedColoursAreConvertedUnlessKept) {
    const Pictures p = writePictures("colours");
    const Made twin = made(p.twin, false);
    const Made p3 = made(p.p3, false);
    EXPECT_GT(mostApart(p3, twin), 20);
    EXPECT_EQ(p3.warning, "");
    // Kept, and sRGB's profile: the twin's icon to the byte.
    const Made kept = made(p.p3, true);
    EXPECT_EQ(kept.files.at(0).bytes, twin.files.at(0).bytes);
    EXPECT_EQ(kept.warning, "");
    EXPECT_EQ(made(p.srgb, false).files.at(0).bytes, twin.files.at(0).bytes);
    // A profile that can't be read: the stored numbers, and why.
    const Made broken = made(p.broken, false);
    EXPECT_EQ(broken.files.at(0).bytes, twin.files.at(0).bytes);
    EXPECT_EQ(broken.warning, "colour profile unreadable; colours kept as stored");
    EXPECT_EQ(made(p.broken, true).warning, "");
    // The window's classic icons don't convert.
    EXPECT_EQ(made(p.p3, false, IconFormat::Pair).files.at(0).bytes,
              made(p.twin, false, IconFormat::Pair).files.at(0).bytes);
}

TEST(PexorIcoColours, KeepColoursIsAnOptionNotOfTheClassicIcons) {
    const std::vector<std::string> args = {"a.png", "--keep-colours"};
    const Result<Options> parsed = parseArguments(args);
    ASSERT_TRUE(parsed.ok()) << parsed.fault().message;
    EXPECT_TRUE(parsed.value().keepColours);
    EXPECT_FALSE(parseArguments(std::vector<std::string>{"a.png"}).value().keepColours);
    const std::vector<std::string> classic = {"a.png", "--classic", "16", "--keep-colours"};
    const Result<Options> refused = parseArguments(classic);
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.fault().message.find("--keep-colours"), std::string::npos);
    EXPECT_NE(helpText().find("--keep-colours"), std::string::npos);
}

struct Ran {
    int status = -1;
    std::string err;
};

Ran run(const std::string& arguments, const std::string& before = "") {
    const std::string errors = test::tempFolder() + "/colour-stderr.txt";
    const std::string command = before + "'" + std::string(PEXOR_BINARY_DIR) + "/pexor-ico' " +
                                arguments + " >/dev/null 2>'" + errors + "'";
    const int status = std::system(command.c_str());
    Ran r;
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    const ByteBuffer err = readWholeFileOrFault(errors).value();
    r.err.assign(reinterpret_cast<const char*>(err.span().data()), err.span().size());
    return r;
}

// The program itself: one warning line for the profile it can't read; Little
// CMS opened for a described picture only (the dynamic linker's log).
TEST(PexorIcoColours, OneWarningLineAndLittleCmsOnlyWhenDescribed) {
    const Pictures p = writePictures("colour-runs");
    const Ran broken = run("'" + p.broken + "' -o '" + p.dir + "/broken.ico'");
    EXPECT_EQ(broken.status, 0) << broken.err;
    EXPECT_EQ(broken.err, "pexor-ico: " + p.broken +
                              ": warning: colour profile unreadable; colours kept as stored\n");

    const std::string lcms = "file=" + builtLcmsLibraryName() + " ";
    const Ran twin = run("'" + p.twin + "' -o '" + p.dir + "/twin.ico'", "LD_DEBUG=files ");
    EXPECT_EQ(twin.status, 0);
    EXPECT_EQ(twin.err.find(lcms), std::string::npos);
    const Ran p3 = run("'" + p.p3 + "' -o '" + p.dir + "/p3.ico'", "LD_DEBUG=files ");
    EXPECT_EQ(p3.status, 0);
    EXPECT_NE(p3.err.find(lcms), std::string::npos);
}

}  // namespace
}  // namespace pexor::cli

#include "cli/batch_bounds.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/files.h"
#include "cli/batch.h"
#include "cli/icon_file.h"
#include "cli/picture_need.h"
#include "cli/printed_name.h"
#include "picture/canvas.h"
#include "tests/cli/one_colour_gif.h"
#include "tests/support/fixtures.h"
#include "tests/support/test_data.h"

namespace pexor::cli {
namespace {

namespace fs = std::filesystem;

std::string freshFolder(const std::string& name) {
    const std::string path = test::tempFolder() + "/" + name;
    fs::remove_all(path);
    fs::create_directories(path);
    return path;
}

std::string writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    EXPECT_TRUE(
        writeWholeFile(path, ByteBuffer(ByteBuffer::Storage(bytes.begin(), bytes.end()))).ok());
    return path;
}

std::set<std::string> filesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

std::string program() {
    return std::string(PEXOR_BINARY_DIR) + "/pexor-ico";
}

// Runs the built pexor-ico with `args`, its output and errors to /dev/null.
pid_t startProgram(const std::vector<std::string>& args) {
    const pid_t child = ::fork();
    if (child == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        std::vector<char*> argv;
        const std::string name = program();
        argv.push_back(const_cast<char*>(name.c_str()));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        _exit(127);
    }
    return child;
}

TEST(PexorIcoThreads, NoMoreThanPicturesOrCoresUnlessFewerAreAsked) {
    const struct {
        int asked;
        std::size_t pictures;
        unsigned cores;
        int threads;
    } cases[] = {
        {999999, 100, 2, 2},                // no more than the cores
        {8, 3, 16, 3},                      // no more than the pictures
        {1, 100, 8, 1},                     // fewer when asked
        {4, 0, 4, 1},                       // at least one
        {0, 5, 4, 1},        {3, 5, 0, 1},  // cores unknown
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.asked << " asked, " << c.pictures << " pictures, "
                                        << c.cores << " cores");
        EXPECT_EQ(batchThreads(c.asked, c.pictures, c.cores), c.threads);
    }
}

// The threads a batch may keep at work whatever its pictures: what was
// asked, up to the cores. Those its pictures don't take are spare: a single
// picture on two cores has one thread to help decode it, and -j 1 none.
TEST(PexorIcoThreads, ThoseThePicturesDoNotTakeAreSpare) {
    const struct {
        const char* name;
        int asked;
        std::size_t pictures;
        unsigned cores;
        int spare;
    } cases[] = {
        {"one picture, two cores", 2, 1, 2, 1},
        {"one picture, -j 1", 1, 1, 2, 0},
        {"one picture, more asked than cores", 8, 1, 2, 1},
        {"as many pictures as cores", 2, 2, 2, 0},
        {"more pictures than cores", 2, 30, 2, 0},
        {"cores unknown", 4, 1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(allowedThreads(c.asked, c.cores) - batchThreads(c.asked, c.pictures, c.cores),
                  c.spare);
    }
}

// What the gate lets run side by side: two pictures go together when their
// needs fit the budget. A picture that is small to read but large to decode
// counts what it decodes to.
TEST(PexorIcoGate, PicturesGoTogetherWhenTheirFilesAndDecodingFit) {
    const std::string dir = freshFolder("gate");
    const std::string large = writeFile(dir + "/large.gif", test::oneColourGif(10000, 10000));
    const std::string small = test::dataPath("pictures/png/pngsuite/basn6a08.png");
    const Options options;  // the default sizes
    const struct {
        const char* name;
        std::string a, b;
        bool together;
    } cases[] = {
        {"two small pictures", small, small, true},
        {"a picture large to decode beside a small one", large, small, true},
        {"two pictures large to decode", large, large, false},
        {"standard input beside anything", kStandardStream, small, false},
        {"a missing file beside a large one", dir + "/missing.png", large, true},
    };
    EXPECT_LT(fs::file_size(large), std::uintmax_t(1) << 20);
    EXPECT_GE(pictureNeed(large, options), std::uint64_t(10000) * 10000 * 4);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint64_t needs = pictureNeed(c.a, options) + pictureNeed(c.b, options);
        EXPECT_EQ(needs <= kBatchBudgetBytes, c.together);
    }
}

TEST(PexorIcoNames, NamesWithControlCharactersArePrintedQuoted) {
    const struct {
        std::string name;
        std::string printed;
    } cases[] = {
        {"photo.png", "photo.png"},
        {"with space's.png", "with space's.png"},  // no control character: as it is
        {"caf\xC3\xA9.png", "caf\xC3\xA9.png"},
        {"a\nb.png", "$'a\\nb.png'"},
        {"\x1B[31mred.png", "$'\\e[31mred.png'"},
        {"tab\there's\\.png", "$'tab\\there\\'s\\\\.png'"},
        {std::string("nul\x01\x7F", 5), "$'nul\\x01\\x7F'"},
        {"cr\r.png", "$'cr\\r.png'"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(printedName(c.name), c.printed);
    }
    // Every message of a batch prints names so.
    const std::string dir = freshFolder("control names");
    const std::string missing = dir + "/a\nb\x1B.png";
    std::istringstream in;
    std::ostringstream out, err;
    const std::vector<std::string> args = {missing};
    EXPECT_EQ(runPexorIco(args, in, out, err), 1);
    const std::string printed = err.str();
    EXPECT_NE(printed.find(printedName(missing) + ": "), std::string::npos) << printed;
    EXPECT_EQ(printed.find('\x1B'), std::string::npos);
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1);
}

// An icon name of 255 bytes, the most a name may have, is written.
TEST(PexorIcoNames, AnIconOfTheLongestNameIsWritten) {
    const std::string dir = freshFolder("longest");
    const std::string stem(251, 'n');
    fs::copy_file(test::dataPath("pictures/png/pngsuite/basn6a08.png"), dir + "/" + stem + ".png");
    std::istringstream in;
    std::ostringstream out, err;
    const std::vector<std::string> args = {dir + "/" + stem + ".png"};
    EXPECT_EQ(runPexorIco(args, in, out, err), 0) << err.str();
    EXPECT_EQ(filesIn(dir), (std::set<std::string>{stem + ".png", stem + ".ico"}));
}

// -o onto a link whose file doesn't exist is refused: the link stays, and no
// file is made where it points.
TEST(PexorIcoOutput, ALinkToAMissingFileIsRefusedWithTheReason) {
    const std::string dir = freshFolder("dangling");
    fs::create_symlink(dir + "/elsewhere/made.ico", dir + "/link.ico");
    fs::create_directories(dir + "/elsewhere");
    fs::create_symlink("gone.ico", dir + "/elsewhere/made.ico");
    const std::string picture = test::dataPath("pictures/png/pngsuite/basn6a08.png");
    std::istringstream in;
    std::ostringstream out, err;
    const std::vector<std::string> args = {picture, "-o", dir + "/link.ico"};
    EXPECT_EQ(runPexorIco(args, in, out, err), 1);
    EXPECT_NE(err.str().find("symbolic link to a file that doesn't exist"), std::string::npos)
        << err.str();
    EXPECT_TRUE(fs::is_symlink(dir + "/link.ico"));
    EXPECT_FALSE(fs::exists(dir + "/elsewhere/gone.ico"));
    // A link to a file that exists is written through.
    writeFile(dir + "/elsewhere/gone.ico", {1, 2, 3});
    const Check through = writeIconFile(dir + "/link.ico", ByteBuffer::fromString("icon"));
    EXPECT_TRUE(through.ok()) << through.fault().message;
    EXPECT_EQ(readWholeFileOrFault(dir + "/elsewhere/gone.ico").value(),
              ByteBuffer::fromString("icon"));
    EXPECT_TRUE(fs::is_symlink(dir + "/link.ico"));
}

// A batch ended by SIGINT or SIGTERM leaves no temporary file, and ends with
// the signal's status.
TEST(PexorIcoSignals, AnInterruptedBatchLeavesNoTemporaryFile) {
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(strsignal(signal));
        const std::string dir = freshFolder("interrupted");
        std::vector<std::string> args = {"-j", "2"};
        for (int i = 0; i < 200; ++i) {
            const std::string name = dir + "/p" + std::to_string(i) + ".png";
            fs::copy_file(test::dataPath("pictures/png/pngsuite/basn6a08.png"), name);
            args.push_back(name);
        }
        const pid_t child = startProgram(args);
        // Once some icons are written, while others are.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (filesIn(dir).size() < 210 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ::kill(child, signal);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        if (WIFEXITED(status)) {
            // The batch ended first; nothing to see.
            GTEST_SKIP() << "the batch ended before the signal";
        }
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), signal);
        for (const std::string& name : filesIn(dir)) {
            const bool picture = name.ends_with(".png");
            const bool icon = name.ends_with(".ico");
            EXPECT_TRUE(picture || icon) << name;
            if (icon) EXPECT_GT(fs::file_size(dir + "/" + name), 0u) << name;
        }
    }
}

// Pictures small on disk but large to decode are held to the batch's budget
// whatever -j asks: the process's peak stays near the budget.
TEST(PexorIcoGate, ABatchOfPicturesLargeToDecodeStaysWithinTheBudget) {
    const std::string dir = freshFolder("large batch");
    const std::vector<std::uint8_t> gif = test::oneColourGif(10000, 10000);
    std::vector<std::string> args = {"-j", "8"};
    for (int i = 0; i < 2; ++i)
        args.push_back(writeFile(dir + "/g" + std::to_string(i) + ".gif", gif));
    const pid_t child = startProgram(args);
    int status = 0;
    struct rusage usage {};
    ASSERT_EQ(::wait4(child, &status, 0, &usage), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // ru_maxrss is in kilobytes. The process's own code and libraries, and
    // the icon being made, take the rest.
    const std::uint64_t peak = std::uint64_t(usage.ru_maxrss) * 1024;
    EXPECT_LE(peak, kBatchBudgetBytes + (std::uint64_t(128) << 20));
    EXPECT_EQ(filesIn(dir).size(), 4u);
}

}  // namespace
}  // namespace pexor::cli

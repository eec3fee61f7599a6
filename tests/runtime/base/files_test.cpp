#include "runtime/base/files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

namespace pexor {
namespace {

namespace fs = std::filesystem;

class ReadWholeFile : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("pexor-files-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }
    std::string path(const char* name) const { return (folder_ / name).string(); }

    fs::path folder_;
};

// Runs readWholeFile in a child, so that a read which never ends shows up as
// a failure here instead of hanging the suite. The child's exit code says
// whether it got the empty buffer.
enum class ChildRead { Empty, NotEmpty, TimedOut };
ChildRead readInChild(const std::string& path) {
    const pid_t child = ::fork();
    if (child == 0) _exit(readWholeFile(path).empty() ? 0 : 1);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return ChildRead::TimedOut;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ChildRead::Empty : ChildRead::NotEmpty;
}

TEST_F(ReadWholeFile, ReadsARegularFileWholeUpToItsBound) {
    const ByteBuffer hundred(std::vector<std::uint8_t>(100, 0x5A));
    ASSERT_TRUE(writeWholeFile(path("hundred"), hundred));
    EXPECT_EQ(readWholeFile(path("hundred")), hundred);
    EXPECT_EQ(readWholeFile(path("hundred"), 100), hundred);
    EXPECT_TRUE(readWholeFile(path("hundred"), 99).empty());
    EXPECT_TRUE(readWholeFile(path("missing")).empty());
}

// Large files are read in two halves at once: every byte must land where it
// belongs, whatever size the halves come out at. Each byte is a hash of its
// position, so a shifted or swapped half shows.
TEST_F(ReadWholeFile, ReadsLargeFilesByteForByte) {
    for (const std::size_t size :
         {std::size_t(8 << 20) - 1, std::size_t(8 << 20), std::size_t(20 << 20) + 12345}) {
        std::vector<std::uint8_t> bytes(size);
        for (std::size_t i = 0; i < size; ++i)
            bytes[i] = std::uint8_t((i * 2654435761u) >> 13 ^ i >> 21);
        const ByteBuffer file(bytes);
        ASSERT_TRUE(writeWholeFile(path("large"), file));
        const ByteBuffer read = readWholeFile(path("large"));
        ASSERT_EQ(read.size(), size);
        EXPECT_TRUE(read == file) << size << " bytes";
    }
}

// What a user can pick in a file dialog and that is no picture file: each
// gives the empty buffer at once, without waiting on a writer or reading
// without end.
TEST_F(ReadWholeFile, RefusesWhatIsNoRegularFileOrIsLargerThanTheBound) {
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
    // A sparse file past the bound: refused by its size, before any read.
    const int fd = ::open(path("sparse").c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, off_t(kMaxWholeFileBytes) + 1), 0);
    ::close(fd);

    const struct {
        const char* name;
        std::string path;
    } cases[] = {
        {"FIFO without a writer", path("fifo")},
        {"endless device", "/dev/zero"},
        {"random device", "/dev/urandom"},
        {"directory", folder_.string()},
        {"sparse file one byte past the bound", path("sparse")},
        // A regular file of stated size 0 that reads without end.
        {"/proc/self/pagemap", "/proc/self/pagemap"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(readInChild(c.path), ChildRead::Empty) << c.name;
    }
}

// A file that grows while it is read gives the bytes of the size seen at
// open, never more and never nothing: a writer in a child process, let go
// just before the read, appends 1 MB blocks as fast as it can, far past the
// bound.
TEST_F(ReadWholeFile, StopsAtTheSizeSeenAtOpenWhileTheFileGrows) {
    constexpr std::size_t kBound = std::size_t(32) << 20;
    const std::vector<std::uint8_t> block(std::size_t(1) << 20, 0x3C);
    ASSERT_TRUE(writeWholeFile(path("growing"), ByteBuffer(block)));
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    const pid_t writer = ::fork();
    if (writer == 0) {
        char c = 0;
        if (::read(go[0], &c, 1) != 1) _exit(1);
        const int fd = ::open(path("growing").c_str(), O_WRONLY | O_APPEND);
        for (int i = 0; fd >= 0 && i < 128; ++i) {
            if (::write(fd, block.data(), block.size()) < 0) break;
        }
        _exit(0);
    }
    ASSERT_EQ(::write(go[1], "g", 1), 1);
    const ByteBuffer read = readWholeFile(path("growing"), kBound);
    ::waitpid(writer, nullptr, 0);
    ::close(go[0]);
    ::close(go[1]);
    ASSERT_FALSE(read.empty());
    EXPECT_LE(read.size(), kBound);
    EXPECT_EQ(read.data()[read.size() - 1], 0x3C);
}

// A file the window need not wait for is whole on disk at once, and synced
// once, by the first syncDeferredWrites after it; one written for now is
// synced before it returns and never again.
TEST_F(ReadWholeFile, AFileReplacedAfterStartIsWholeAtOnceAndSyncedOnceLater) {
    syncDeferredWrites();  // whatever earlier tests left
    const ByteBuffer bytes = ByteBuffer::fromString("engine");
    ASSERT_TRUE(replaceFileAtomically(path("later"), bytes, Durability::AfterStart));
    ASSERT_TRUE(replaceFileAtomically(path("now"), bytes));
    EXPECT_EQ(readWholeFile(path("later")), bytes);
    EXPECT_EQ(readWholeFile(path("now")), bytes);
    EXPECT_EQ(syncDeferredWrites(), 1);
    EXPECT_EQ(syncDeferredWrites(), 0);
    // Nothing but the two files: no temporary file left.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 2);
}

}  // namespace
}  // namespace pexor

#include "base/files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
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

// Runs readWholeFileOrFault in a child, so that a read which never ends
// shows up as a failure here instead of hanging the suite. The child's exit
// code carries the fault's kind (0 for none), and says whether it read any
// bytes.
struct ChildRead {
    bool timedOut = false;
    std::optional<FaultKind> fault;
    bool empty = true;
};
ChildRead readInChild(const std::string& path) {
    const pid_t child = ::fork();
    if (child == 0) {
        const Result<ByteBuffer> read = readWholeFileOrFault(path);
        _exit(read.ok() ? (read->empty() ? 0 : 1) : (int(read.fault().kind) + 1) * 2);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return {true, std::nullopt, true};
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!WIFEXITED(status)) return {true, std::nullopt, true};
    const int code = WEXITSTATUS(status);
    if (code < 2) return {false, std::nullopt, code == 0};
    return {false, FaultKind(code / 2 - 1), code % 2 == 0};
}

TEST_F(ReadWholeFile, ReadsARegularFileWholeUpToItsBound) {
    const ByteBuffer hundred(std::vector<std::uint8_t>(100, 0x5A));
    ASSERT_TRUE(writeWholeFile(path("hundred"), hundred).ok());
    EXPECT_EQ(readWholeFileOrFault(path("hundred")).value(), hundred);
    EXPECT_EQ(readWholeFileOrFault(path("hundred"), 100).value(), hundred);
    const Result<ByteBuffer> over = readWholeFileOrFault(path("hundred"), 99);
    ASSERT_FALSE(over.ok());
    EXPECT_EQ(over.fault().kind, FaultKind::TooLarge);
    EXPECT_FALSE(readWholeFileOrFault(path("missing")).ok());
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
        ASSERT_TRUE(writeWholeFile(path("large"), file).ok());
        const ByteBuffer read = readWholeFileOrFault(path("large")).value();
        ASSERT_EQ(read.size(), size);
        EXPECT_TRUE(read == file) << size << " bytes";
    }
}

// What a user can pick in a file dialog and that is no picture file: each
// is refused at once with its fault, without waiting on a writer or reading
// without end, and pexor-ico prints the fault's text.
TEST_F(ReadWholeFile, SaysWhyItReadNothing) {
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
    // A sparse file past the bound: refused by its size, before any read.
    const int fd = ::open(path("sparse").c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, off_t(kMaxWholeFileBytes) + 1), 0);
    ::close(fd);
    ASSERT_TRUE(writeWholeFile(path("empty"), ByteBuffer()).ok());
    ASSERT_TRUE(writeWholeFile(path("locked"), ByteBuffer::fromString("secret")).ok());
    ASSERT_EQ(::chmod(path("locked").c_str(), 0), 0);
    // Root reads a file whatever its permission bits say.
    const bool locksHold = ::geteuid() != 0;

    struct Case {
        const char* name;
        std::string path;
        std::optional<FaultKind> fault;
        const char* text;  // as pexor-ico prints it
        bool readsBytes = false;
    };
    const Case cases[] = {
        {"missing file", path("missing"), FaultKind::Missing,
         "cannot open: No such file or directory"},
        {"folder on the path missing", path("gone/picture.png"), FaultKind::Missing,
         "cannot open: No such file or directory"},
        {"folder", folder_.string(), FaultKind::Folder, "is a folder, not a picture"},
        {"FIFO without a writer", path("fifo"), FaultKind::NotRegular, "is not a regular file"},
        {"endless device", "/dev/zero", FaultKind::NotRegular, "is not a regular file"},
        {"random device", "/dev/urandom", FaultKind::NotRegular, "is not a regular file"},
        {"sparse file one byte past the bound", path("sparse"), FaultKind::TooLarge,
         "TooLarge: file larger than 512 MB"},
        locksHold ? Case{"unreadable file", path("locked"), FaultKind::NoPermission,
                         "cannot open: Permission denied"}
                  : Case{"unreadable file, read by root", path("locked"), std::nullopt, "", true},
        // Empty is no fault: the bytes are empty.
        {"empty file", path("empty"), std::nullopt, ""},
        // A regular file of stated size 0 that reads without end: empty too.
        {"/proc/self/pagemap", "/proc/self/pagemap", std::nullopt, ""},
    };
    for (const auto& c : cases) {
        const ChildRead child = readInChild(c.path);
        ASSERT_FALSE(child.timedOut) << c.name;
        EXPECT_EQ(child.fault, c.fault) << c.name;
        EXPECT_EQ(child.empty, !c.readsBytes) << c.name;
        // The child came back at once, so the read is safe here too.
        const Result<ByteBuffer> read = readWholeFileOrFault(c.path);
        EXPECT_EQ(read.ok() ? "" : read.fault().message, c.text) << c.name;
    }
}

// A file that grows while it is read gives the bytes of the size seen at
// open, never more and never nothing: a writer in a child process, let go
// just before the read, appends 1 MB blocks as fast as it can, far past the
// bound.
TEST_F(ReadWholeFile, StopsAtTheSizeSeenAtOpenWhileTheFileGrows) {
    constexpr std::size_t kBound = std::size_t(32) << 20;
    const std::vector<std::uint8_t> block(std::size_t(1) << 20, 0x3C);
    ASSERT_TRUE(writeWholeFile(path("growing"), ByteBuffer(block)).ok());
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
    const ByteBuffer read = readWholeFileOrFault(path("growing"), kBound).value();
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
    ASSERT_TRUE(replaceFileAtomically(path("later"), bytes, Durability::AfterStart).ok());
    ASSERT_TRUE(replaceFileAtomically(path("now"), bytes).ok());
    EXPECT_EQ(readWholeFileOrFault(path("later")).value(), bytes);
    EXPECT_EQ(readWholeFileOrFault(path("now")).value(), bytes);
    EXPECT_EQ(syncDeferredWrites(), 1);
    EXPECT_EQ(syncDeferredWrites(), 0);
    // Nothing but the two files: no temporary file left.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 2);
}

}  // namespace
}  // namespace pexor

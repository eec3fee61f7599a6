/*
 * Checks that mapping a whole file gives the same bytes and the same faults as reading it, that a
 * mapped buffer's bytes are shared by its copies and outlive the buffer they came from, and that a
 * file cut short while mapped reads zeros past the cut rather than ending the process. The fixture
 * gives each test a fresh folder, writes patterned files into it, and removes it afterwards.
 */
#include "base/mapped_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <utility>

#include <gtest/gtest.h>

#include "base/files.h"

namespace pexor {
namespace {

namespace fs = std::filesystem;

class MapWholeFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the name keeps test processes running at once from sharing a folder.
        folder_ = fs::temp_directory_path() / ("pexor-mapped-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }
    std::string path(const std::string& name) const { return (folder_ / name).string(); }
    std::string written(const std::string& name, std::size_t size) const {
        ByteBuffer::Storage bytes(size);
        // The i / 4096 term shifts the pattern on each 4096-byte page, so bytes from the wrong
        // page don't match: byte 0 is 0, byte 4096 is (28672 + 1) & 0xFF = 1.
        for (std::size_t i = 0; i < size; ++i) bytes[i] = std::uint8_t(i * 7 + i / 4096);
        EXPECT_TRUE(writeWholeFile(path(name), ByteBuffer(std::move(bytes))).ok());
        return path(name);
    }

    fs::path folder_;
};

TEST_F(MapWholeFile, GivesWhatAReadGivesAndTheSameFaults) {
    constexpr std::size_t kMB = std::size_t(1) << 20;
    // An empty file, exactly one page, either side of 1 MiB, and a size ending 17 bytes into a
    // page.
    for (const std::size_t size : {std::size_t(0), std::size_t(4096), kMB - 1, kMB, 3 * kMB + 17}) {
        const std::string file = written("f" + std::to_string(size), size);
        const Result<ByteBuffer> mapped = mapWholeFileOrFault(file);
        const Result<ByteBuffer> read = readWholeFileOrFault(file);
        ASSERT_TRUE(mapped.ok()) << size;
        ASSERT_TRUE(read.ok()) << size;
        EXPECT_EQ(mapped->size(), size);
        EXPECT_EQ(mapped.value(), read.value()) << size;
    }
    const std::string fifo = path("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string large = written("large", 2 * kMB);
    // A missing path, a FIFO, a folder and a 2 MiB file read under a 1 MiB limit: both functions
    // must refuse each with the same kind and message.
    const struct {
        std::string path;
        std::size_t maxBytes;
    } refused[] = {{path("missing"), kMaxWholeFileBytes},
                   {fifo, kMaxWholeFileBytes},
                   {folder_.string(), kMaxWholeFileBytes},
                   {large, kMB}};
    for (const auto& c : refused) {
        const Result<ByteBuffer> mapped = mapWholeFileOrFault(c.path, c.maxBytes);
        const Result<ByteBuffer> read = readWholeFileOrFault(c.path, c.maxBytes);
        ASSERT_FALSE(mapped.ok()) << c.path;
        ASSERT_FALSE(read.ok()) << c.path;
        EXPECT_EQ(mapped.fault().kind, read.fault().kind) << c.path;
        EXPECT_EQ(mapped.fault().message, read.fault().message) << c.path;
    }
}

TEST_F(MapWholeFile, CopiesShareTheBytesAndOutliveTheOriginal) {
    const std::string file = written("shared", 2 << 20);
    const ByteBuffer read = readWholeFileOrFault(file).value();
    ByteBuffer copy;
    ByteBuffer moved;
    {
        ByteBuffer mapped = mapWholeFileOrFault(file).value();
        copy = mapped;
        // Equal data pointers show the copy shares the mapping's storage.
        EXPECT_EQ(copy.data(), mapped.data()) << "a mapped file's bytes are shared, not copied";
        moved = std::move(mapped);
        EXPECT_TRUE(mapped.empty());
    }
    // The mapping is kept alive only by copy and moved now, since mapped has gone out of scope.
    EXPECT_EQ(copy, read);
    EXPECT_EQ(moved, read);
    EXPECT_EQ(copy.mid(4097, 10), read.mid(4097, 10));
    EXPECT_EQ(copy.last(3), read.last(3));
    EXPECT_EQ(copy.readLe32(5000), read.readLe32(5000));
    EXPECT_EQ(copy.replaced(1, 2, ByteBuffer{1, 2}).first(3), (ByteBuffer{1, 2, read.at(3)}));
}

// Another program cutting the file short while it is mapped: the pages past
// the new end read as zeros instead of ending the process with SIGBUS.
TEST_F(MapWholeFile, AFileCutShortWhileMappedReadsAsZerosPastItsEnd) {
    // The cut at 100000 falls inside page 24 (100000 / 4096 is about 24.4), so every page checked
    // from 200000 on lies wholly past the new end.
    constexpr std::size_t kSize = std::size_t(3) << 20;
    const std::string file = written("cut", kSize);
    const ByteBuffer read = readWholeFileOrFault(file).value();
    // The body runs in a child process, so a SIGBUS fails the expectation instead of the test
    // runner; exit 3 means the truncate failed, exit 4 means the bytes differed.
    EXPECT_EXIT(
        {
            const ByteBuffer mapped = mapWholeFileOrFault(file).value();
            if (::truncate(file.c_str(), 100000) != 0) _exit(3);
            // Before the cut the bytes are the file's; from the page the
            // cut lies in on, what the kernel left there or zeros.
            bool same = mapped.at(99999) == read.at(99999);
            for (std::size_t at = 200000; at < kSize; at += 4096) same = same && mapped.at(at) == 0;
            same = same && mapped.at(kSize) == 0 && mapped.size() == kSize;
            _exit(same ? 0 : 4);
        },
        ::testing::ExitedWithCode(0), "");
}

// A negative descriptor or a zero length each give no mapping.
TEST(MappedFile, NothingToMapIsNoMapping) {
    EXPECT_EQ(MappedFile::map(-1, 4096), nullptr);
    EXPECT_EQ(MappedFile::map(0, 0), nullptr);
}

}  // namespace
}  // namespace pexor

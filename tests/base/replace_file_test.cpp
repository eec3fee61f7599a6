#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "base/files.h"
#include "base/temporary_names.h"

namespace pexor {
namespace {

namespace fs = std::filesystem;

class ReplaceFile : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("pexor-replace-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }
    std::string path(const std::string& name) const { return (folder_ / name).string(); }
    std::set<std::string> names() const {
        std::set<std::string> found;
        for (const auto& entry : fs::directory_iterator(folder_))
            found.insert(entry.path().filename().string());
        return found;
    }

    fs::path folder_;
};

// A new file, a file replaced, a name of the most bytes a name may have
// (the temporary name is short, whatever the target's), and a file reached
// through a link: each holds the new bytes, and nothing else is left in the
// folder.
TEST_F(ReplaceFile, WritesWholeFilesOfAnyNameAndLeavesNoTemporary) {
    const std::string longest(255, 'n');
    const ByteBuffer old = ByteBuffer::fromString("old bytes");
    const ByteBuffer made = ByteBuffer::fromString("new");
    const struct {
        const char* name;
        std::string file;
        bool existing;
        bool throughLink;
    } cases[] = {
        {"new file", "new.ico", false, false},
        {"replaced file", "old.ico", true, false},
        {"new file of a 255-byte name", longest, false, false},
        {"replaced file of a 255-byte name", longest, true, false},
        {"file reached through a link", "target.ico", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        std::set<std::string> expected = {c.file};
        if (c.existing) {
            ASSERT_TRUE(writeWholeFile(path(c.file), old).ok());
            ASSERT_EQ(::chmod(path(c.file).c_str(), 0640), 0);
        }
        std::string written = path(c.file);
        if (c.throughLink) {
            written = path("link.ico");
            fs::create_symlink(c.file, written);
            expected.insert("link.ico");
        }
        const Check replaced = replaceFileAtomically(written, made);
        ASSERT_TRUE(replaced.ok()) << replaced.fault().message;
        EXPECT_EQ(readWholeFileOrFault(path(c.file)).value(), made);
        EXPECT_EQ(names(), expected);
        if (c.throughLink) EXPECT_TRUE(fs::is_symlink(written));
        struct stat st {};
        ASSERT_EQ(::stat(path(c.file).c_str(), &st), 0);
        if (c.existing) EXPECT_EQ(st.st_mode & 0777, 0640u);
    }
}

// A check is handed the bytes the temporary file reads back; when it
// refuses, the earlier file stays as it was (or no file is made) and no
// temporary is left.
TEST_F(ReplaceFile, ACheckOfTheBytesReadBackDecidesWhetherTheyTakeThePlace) {
    const ByteBuffer old = ByteBuffer::fromString("old bytes");
    const ByteBuffer made = ByteBuffer::fromString("the new bytes");
    for (const bool existing : {true, false}) {
        for (const bool accept : {true, false}) {
            SCOPED_TRACE(testing::Message() << (existing ? "existing" : "new") << " file, "
                                            << (accept ? "accepted" : "refused"));
            fs::remove_all(folder_);
            fs::create_directories(folder_);
            if (existing) ASSERT_TRUE(writeWholeFile(path("f.ico"), old).ok());
            ByteBuffer seen;
            const Check written = replaceFileAtomically(path("f.ico"), made, Durability::Now,
                                                        [&](const ByteBuffer& readBack) {
                                                            seen = readBack;
                                                            return accept;
                                                        });
            EXPECT_EQ(seen, made);
            EXPECT_EQ(written.ok(), accept);
            if (!accept) {
                EXPECT_EQ(written.fault().kind, FaultKind::WriteError);
                EXPECT_EQ(written.fault().message, std::strerror(EBADMSG));
            }
            if (accept || existing) {
                EXPECT_EQ(names(), std::set<std::string>{"f.ico"});
                EXPECT_EQ(readWholeFileOrFault(path("f.ico")).value(), accept ? made : old);
            } else {
                EXPECT_TRUE(names().empty());
            }
        }
    }
}

// A name one byte past what a name may have is refused, with the reason.
TEST_F(ReplaceFile, SaysWhyANameTooLongIsNotWritten) {
    const Check tooLong =
        replaceFileAtomically(path(std::string(256, 'n')), ByteBuffer::fromString("x"));
    ASSERT_FALSE(tooLong.ok());
    EXPECT_EQ(tooLong.fault().kind, FaultKind::WriteError);
    EXPECT_EQ(tooLong.fault().message, std::strerror(ENAMETOOLONG));
    EXPECT_TRUE(names().empty());
}

// A named temporary file held in the table is removed when SIGINT or SIGTERM
// ends the process, which ends with the signal's status.
TEST_F(ReplaceFile, ASignalRemovesTheNamedTemporariesAndEndsTheProcess) {
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(strsignal(signal));
        const std::string temp = path(".pexor-signal");
        const std::string kept = path("kept");
        const pid_t child = ::fork();
        if (child == 0) {
            const int slot = rememberTemporaryName(temp.c_str());
            if (slot < 0 || !writeWholeFile(temp, ByteBuffer::fromString("half")).ok() ||
                !writeWholeFile(kept, ByteBuffer::fromString("whole")).ok())
                _exit(3);
            ::raise(signal);
            _exit(4);  // not reached: the signal ends the process
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), signal);
        EXPECT_FALSE(fileExists(temp));
        EXPECT_TRUE(fileExists(kept));
    }
}

// A name given back is no longer removed, and the table holds none after
// files are replaced.
TEST_F(ReplaceFile, NamesGivenBackAreForgotten) {
    const int before = temporaryNamesHeld();
    const int slot = rememberTemporaryName(path("a").c_str());
    ASSERT_GE(slot, 0);
    EXPECT_EQ(temporaryNamesHeld(), before + 1);
    forgetTemporaryName(slot);
    EXPECT_EQ(temporaryNamesHeld(), before);
    ASSERT_TRUE(replaceFileAtomically(path("b"), ByteBuffer::fromString("b")).ok());
    EXPECT_EQ(temporaryNamesHeld(), before);
}

}  // namespace
}  // namespace pexor

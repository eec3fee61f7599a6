#include "base/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <random>
#include <thread>
#include <vector>

#include "base/descriptor_io.h"
#include "base/fresh_buffer.h"
#include "base/mapped_file.h"
#include "base/temporary_names.h"
#include "base/two_halves.h"

namespace pexor {
namespace {

constexpr const char* kDosAttributeName = "user.DOSATTRIB";

// A large file is read as two halves at once, one on a second thread. Most of
// a read's time is the kernel clearing fresh pages and copying into them,
// which a second core halves; a small file isn't worth the thread.
constexpr std::size_t kTwoThreadReadBytes = std::size_t(8) << 20;

// The first n bytes of the file into `into`; the count read (fewer when the
// file turned out shorter), or kReadFailed.
std::size_t readFileSpan(int fd, std::uint8_t* into, std::size_t n) {
    if (n < kTwoThreadReadBytes) return preadAll(fd, into, n, 0);
    // The halves meet on a 2 MB boundary of memory, so that the two threads
    // don't fault in the same huge page.
    constexpr std::uintptr_t kHuge = std::uintptr_t{2} << 20;
    const auto start = reinterpret_cast<std::uintptr_t>(into);
    const std::size_t half = ((start + n / 2) & ~(kHuge - 1)) - start;
    std::size_t first = kReadFailed;
    std::size_t second = kReadFailed;
    runTwoHalves([&] { first = preadAll(fd, into, half, 0); },
                 [&] { second = preadAll(fd, into + half, n - half, half); });
    if (first == kReadFailed || second == kReadFailed) return kReadFailed;
    // A file cut short while it was read ends where the first gap is.
    return first < half ? first : half + second;
}

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace

std::string runDirectory() {
    static const std::string dir = [] {
        char buf[PATH_MAX];
        const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
        if (n <= 0) return std::string(".");
        return folderOf(std::string(buf, static_cast<std::size_t>(n)));
    }();
    return dir;
}

void enterRunDirectory() {
    if (::chdir(runDirectory().c_str()) != 0) {
        // Not fatal: every file the program writes is named from the run
        // directory, never from the current one.
    }
}

namespace {

// The kind of fault of an open that failed with `error`.
FaultKind openFault(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
            return FaultKind::Missing;
        case EACCES:
        case EPERM:
            return FaultKind::NoPermission;
        case ENXIO:  // a socket, or a device with nothing behind it
            return FaultKind::NotRegular;
        default:
            return FaultKind::CannotOpen;
    }
}

// Why an open file can't be read whole; its size when it can.
Check readableCheck(int fd, std::size_t maxBytes, std::size_t* size) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return fileReadFault(FaultKind::ReadError, errno, maxBytes);
    if (S_ISDIR(st.st_mode)) return fileReadFault(FaultKind::Folder, 0, maxBytes);
    // Only a regular file has an end that its size announces: a pipe, a
    // socket or a device such as /dev/zero could be read forever.
    if (!S_ISREG(st.st_mode) || st.st_size < 0)
        return fileReadFault(FaultKind::NotRegular, 0, maxBytes);
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes)
        return fileReadFault(FaultKind::TooLarge, 0, maxBytes);
    *size = static_cast<std::size_t>(st.st_size);
    return {};
}

// A write that failed with `error`.
Fault writeFault(int error) {
    return Fault{FaultKind::WriteError, std::generic_category().message(error)};
}

}  // namespace

Fault fileReadFault(FaultKind kind, int error, std::size_t maxBytes) {
    std::string text;
    switch (kind) {
        case FaultKind::Missing:
        case FaultKind::NoPermission:
        case FaultKind::CannotOpen:
            text = std::string("cannot open: ") + std::strerror(error);
            break;
        case FaultKind::Folder:
            text = "is a folder, not a picture";
            break;
        case FaultKind::NotRegular:
            text = "is not a regular file";
            break;
        case FaultKind::TooLarge:
            text = "TooLarge: file larger than " + std::to_string(maxBytes >> 20) + " MB";
            break;
        default:
            text = "cannot read the file";
            break;
    }
    return Fault{kind, std::move(text)};
}

ReadableFile::ReadableFile(const std::string& path, std::size_t maxBytes) : maxBytes_(maxBytes) {
    // Without O_NONBLOCK, opening a FIFO that has no writer waits for one,
    // and the window that asked would hang with it.
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd_ < 0) {
        const int error = errno;
        refusal_ = fileReadFault(openFault(error), error, maxBytes);
        return;
    }
    // Reads stop at the size seen here: a file that grows meanwhile, or one
    // such as /proc/self/pagemap that states size 0 and reads without end,
    // gives what its size promised at open, so neither the time nor the
    // memory of a read can pass the bound. A file that shrinks meanwhile
    // gives what was left.
    Check readable = readableCheck(fd_, maxBytes, &size_);
    if (!readable.ok()) {
        refusal_ = std::move(readable).fault();
        ::close(fd_);
        fd_ = -1;
    }
}

ReadableFile::~ReadableFile() {
    if (fd_ >= 0) ::close(fd_);
}

std::optional<std::size_t> ReadableFile::readAt(std::uint64_t offset, std::uint8_t* into,
                                                std::size_t n) const {
    if (fd_ < 0 || offset >= size_) return fd_ < 0 ? std::nullopt : std::optional<std::size_t>(0);
    const std::size_t got = preadAll(fd_, into, std::min<std::uint64_t>(n, size_ - offset),
                                     static_cast<std::size_t>(offset));
    if (got == kReadFailed) return std::nullopt;
    return got;
}

Result<ByteBuffer> readWholeFileOrFault(const std::string& path, std::size_t maxBytes) {
    return readWholeFileOrFault(ReadableFile(path, maxBytes));
}

Result<ByteBuffer> readWholeFileOrFault(const ReadableFile& file) {
    if (!file.ok()) return file.refusal();
    try {
        // One buffer of the size seen at open, left uncleared since the
        // read fills it.
        ByteBuffer::Storage bytes;
        const std::size_t size = file.size();
        bytes.reserve(size);
        prepareFreshBuffer(bytes.data(), size);
        bytes.resize(size);
        const std::size_t filled = readFileSpan(file.descriptor(), bytes.data(), size);
        if (filled == kReadFailed) return fileReadFault(FaultKind::ReadError);
        bytes.resize(filled);
        return ByteBuffer(std::move(bytes));
    } catch (const std::bad_alloc&) {
        // A file within the bound that still doesn't fit in memory is a file
        // that can't be read, not the end of the program.
        return fileReadFault(FaultKind::ReadError, ENOMEM);
    }
}

Result<ByteBuffer> mapWholeFileOrFault(const std::string& path, std::size_t maxBytes) {
    // Below this, copying costs less than setting up and tearing down a
    // mapping.
    constexpr std::size_t kSmallestMapped = std::size_t(1) << 20;
    const ReadableFile file(path, maxBytes);
    if (file.ok() && file.size() >= kSmallestMapped) {
        if (std::shared_ptr<const MappedFile> mapped =
                MappedFile::map(file.descriptor(), file.size())) {
            return ByteBuffer(std::move(mapped));
        }
    }
    return readWholeFileOrFault(file);
}

Check writeWholeFile(const std::string& path, std::initializer_list<const ByteBuffer*> buffers) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return writeFault(errno);
    int error = 0;
    for (const ByteBuffer* b : buffers) {
        if (!writeAll(fd, b->data(), b->size())) {
            error = errno;
            break;
        }
    }
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error != 0) return writeFault(error);
    return {};
}

Check writeWholeFile(const std::string& path, const ByteBuffer& bytes) {
    return writeWholeFile(path, {&bytes});
}

namespace {

// Files replaced with Durability::AfterStart, not yet synced.
std::vector<std::string>& deferredSyncs() {
    static std::vector<std::string> paths;
    return paths;
}

void syncPath(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | flags);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

int syncDeferredWrites() {
    std::vector<std::string> paths;
    paths.swap(deferredSyncs());
    for (const std::string& path : paths) {
        syncPath(path, 0);
        // The rename is durable once the folder is.
        const std::size_t slash = path.rfind('/');
        syncPath(slash == std::string::npos ? "."
                 : slash == 0               ? "/"
                                            : path.substr(0, slash),
                 O_DIRECTORY);
    }
    return static_cast<int>(paths.size());
}

namespace {

// A name in the folder for a file being written: ".pexor-" and six letters
// or digits, short whatever the name of the file it will replace, so that a
// name of 255 bytes can still be written.
std::string temporaryNameIn(const std::string& folder) {
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937_64 random{std::random_device{}() ^
                                        std::hash<std::thread::id>{}(std::this_thread::get_id())};
    std::string name = folder + "/.pexor-";
    for (int i = 0; i < 6; ++i) name += kLetters[random() % (sizeof kLetters - 1)];
    return name;
}

// Gives the temporary name a try at most this many times before giving up.
constexpr int kNameTries = 100;

// A fresh temporary name in the folder, held for the signal handler from
// before `make` creates a file of it until `finish` is done with it: `make`
// fails with errno EEXIST when the name is taken, and another name is tried,
// up to kNameTries of them. A finish that fails removes the file of that
// name. errno says why it failed.
bool throughTemporaryName(const std::string& folder, const std::function<bool(const char*)>& make,
                          const std::function<bool(const char*)>& finish) {
    for (int tries = 0; tries < kNameTries; ++tries) {
        const std::string temp = temporaryNameIn(folder);
        const int slot = rememberTemporaryName(temp.c_str());
        if (!make(temp.c_str())) {
            const int why = errno;
            forgetTemporaryName(slot);
            errno = why;
            if (why == EEXIST) continue;
            return false;
        }
        const bool ok = finish(temp.c_str());
        // The caller reports why the write failed; removing the temporary
        // file mustn't change that.
        const int why = errno;
        if (!ok) ::unlink(temp.c_str());
        forgetTemporaryName(slot);
        errno = why;
        return ok;
    }
    errno = EEXIST;
    return false;
}

// A name for an unnamed file (O_TMPFILE), through its /proc link.
bool linkUnnamed(int fd, const char* name) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name, AT_SYMLINK_FOLLOW) == 0;
}

// The file's bytes as they now read back, up to `size`; empty on a read error.
bool readBack(int fd, std::size_t size, ByteBuffer::Storage& out) {
    out.assign(size, 0);
    return preadAll(fd, out.data(), size, 0) == size;
}

bool writeAndSync(int fd, const ByteBuffer& bytes, mode_t mode, Durability durability,
                  const ReadBackCheck& check) {
    if (::fchmod(fd, mode) != 0) return false;
    if (!writeAll(fd, bytes.data(), bytes.size()) ||
        (durability == Durability::Now && ::fsync(fd) != 0))
        return false;
    if (!check) return true;
    ByteBuffer::Storage read;
    if (!readBack(fd, bytes.size(), read)) return false;
    if (!check(ByteBuffer(std::move(read)))) {
        errno = EBADMSG;
        return false;
    }
    return true;
}

struct FdCloser {
    int fd;
    ~FdCloser() {
        if (fd >= 0) ::close(fd);
    }
};

// Through a file that has no name until it is whole: nothing is left behind
// when the process ends, however it ends, while it is written. -1 with errno
// EOPNOTSUPP when the file system can't make such files.
int replaceThroughUnnamed(const std::string& folder, const std::string& target, bool exists,
                          const ByteBuffer& bytes, mode_t mode, Durability durability,
                          const ReadBackCheck& check) {
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0) {
        // Kernels and file systems without unnamed files say so in these ways.
        if (errno == EISDIR || errno == EOPNOTSUPP || errno == EINVAL) errno = EOPNOTSUPP;
        return -1;
    }
    const FdCloser closer{fd};
    if (!writeAndSync(fd, bytes, mode, durability, check)) return 0;
    // A new file is named at once; an existing one is replaced by renaming.
    if (!exists && linkUnnamed(fd, target.c_str())) return 1;
    if (!exists && errno != EEXIST) {
        // Without /proc the unnamed file can't be named: write a named one.
        if (errno == ENOENT) errno = EOPNOTSUPP;
        return errno == EOPNOTSUPP ? -1 : 0;
    }
    // The file, once written, gets a temporary name in the folder that a
    // signal removes, and is renamed over the target.
    return throughTemporaryName(
               folder, [fd](const char* name) { return linkUnnamed(fd, name); },
               [&target](const char* name) { return ::rename(name, target.c_str()) == 0; })
               ? 1
               : 0;
}

// Through a named temporary file, where unnamed ones can't be made. The
// name is held for the signal handler from before the file exists until
// after it is renamed or removed.
bool replaceThroughNamed(const std::string& folder, const std::string& target,
                         const ByteBuffer& bytes, mode_t mode, Durability durability,
                         const ReadBackCheck& check) {
    int fd = -1;
    return throughTemporaryName(
        folder,
        [&fd](const char* name) {
            fd = ::open(name, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            return fd >= 0;
        },
        [&](const char* name) {
            bool ok = writeAndSync(fd, bytes, mode, durability, check);
            ok = (::close(fd) == 0) && ok;
            return ok && ::rename(name, target.c_str()) == 0;
        });
}

}  // namespace

Check replaceFileAtomically(const std::string& path, const ByteBuffer& bytes, Durability durability,
                            const ReadBackCheck& check) {
    std::string target = path;
    mode_t mode = 0;
    struct stat st {};
    const bool exists = ::stat(path.c_str(), &st) == 0;
    if (exists) {
        // A device or pipe can't be replaced by renaming: write to it.
        if (!S_ISREG(st.st_mode)) return writeWholeFile(path, bytes);
        // A file the user may not write stays as it is.
        if (::access(path.c_str(), W_OK) != 0) return writeFault(errno);
        // Replace what a link points at, not the link.
        char real[PATH_MAX];
        if (::realpath(path.c_str(), real) != nullptr) target = real;
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    const std::string folder = folderOf(target);
    int done = replaceThroughUnnamed(folder, target, exists, bytes, mode, durability, check);
    if (done < 0)
        done = replaceThroughNamed(folder, target, bytes, mode, durability, check) ? 1 : 0;
    if (done != 1) return writeFault(errno);
    if (durability == Durability::AfterStart) deferredSyncs().push_back(target);
    return {};
}

bool fileExists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

bool setFileAttributes(const std::string& path, int attributes) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    mode_t mode = st.st_mode & 07777;
    if (attributes & kAttributeReadOnly)
        mode &= ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH);
    else
        mode |= S_IWUSR;
    const bool ok = ::chmod(path.c_str(), mode) == 0;
    const int dosBits = attributes & (kAttributeHidden | kAttributeSystem | kAttributeArchive);
    char value[16];
    const int len = std::snprintf(value, sizeof value, "0x%x", dosBits);
    ::setxattr(path.c_str(), kDosAttributeName, value, static_cast<std::size_t>(len), 0);
    return ok;
}

}  // namespace pexor

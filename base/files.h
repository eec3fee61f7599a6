#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>

#include "base/bytes.h"
#include "base/result.h"

namespace pexor {

// The executable's directory, without a trailing slash. Symbolic links to the
// executable are followed, so an installed program's run directory is the
// folder of the real file.
std::string runDirectory();
// Makes the run directory the current directory.
void enterRunDirectory();

// The largest file readWholeFileOrFault reads: a picture within the
// decoders' size cap is far smaller, so a larger file is refused before any
// of it is read.
inline constexpr std::size_t kMaxWholeFileBytes = std::size_t(512) << 20;

// The fault of a file that could not be read, of one of the file kinds
// (Missing, NoPermission, CannotOpen, Folder, NotRegular, TooLarge,
// ReadError), with what a person reads of it: "cannot open: " and the
// system's text of `error` for the three faults of opening, "is a folder,
// not a picture", "is not a regular file", "TooLarge: file larger than 512 MB"
// (maxBytes in MB) or "cannot read the file".
Fault fileReadFault(FaultKind kind, int error = 0, std::size_t maxBytes = kMaxWholeFileBytes);

// The file's bytes up to the size it had when opened, or the fault: a file
// that is not a regular file (a FIFO, a device, a folder) or whose size is
// larger than maxBytes is refused before a byte of it is read, and memory
// running out is a read error. Bytes added while it is read are left out,
// and a file that states size 0 (as /proc files do) reads as empty, so no
// read passes maxBytes. An empty file is no fault: it reads as the empty
// buffer.
Result<ByteBuffer> readWholeFileOrFault(const std::string& path,
                                        std::size_t maxBytes = kMaxWholeFileBytes);

// A file opened for reading in parts, held to the rules of
// readWholeFileOrFault: a regular file no larger than maxBytes, whose size
// is the one it had when opened. `refusal` is the fault when it isn't open.
class ReadableFile {
public:
    explicit ReadableFile(const std::string& path, std::size_t maxBytes = kMaxWholeFileBytes);
    ~ReadableFile();
    ReadableFile(const ReadableFile&) = delete;
    ReadableFile& operator=(const ReadableFile&) = delete;

    bool ok() const { return fd_ >= 0; }
    // Why it isn't open; only when not ok().
    const Fault& refusal() const { return refusal_; }
    std::size_t size() const { return size_; }
    int descriptor() const { return fd_; }
    // Up to n bytes from the offset on, fewer only at the end of the file;
    // nullopt when reading failed.
    std::optional<std::size_t> readAt(std::uint64_t offset, std::uint8_t* into,
                                      std::size_t n) const;

private:
    int fd_ = -1;
    std::size_t size_ = 0;
    std::size_t maxBytes_ = 0;
    Fault refusal_;
};

// The whole of a file opened so (from its start, whatever was read of it).
Result<ByteBuffer> readWholeFileOrFault(const ReadableFile& file);

// The same, for a reader that keeps the bytes on one thread: a file of 1 MB
// or more is mapped (MappedFile) instead of copied into fresh memory, which
// took a sixth of the window's time to show a large photograph. A batch
// reading on several threads copies instead: unmapping a file stops the
// other threads to flush their address translations.
Result<ByteBuffer> mapWholeFileOrFault(const std::string& path,
                                       std::size_t maxBytes = kMaxWholeFileBytes);

// Creates or truncates the file and writes the buffers in order; a
// WriteError, its message the system's text for why ("Permission denied"),
// unless every byte was written.
Check writeWholeFile(const std::string& path, std::initializer_list<const ByteBuffer*> buffers);
Check writeWholeFile(const std::string& path, const ByteBuffer& bytes);

// When a replaced file reaches the disk: before replaceFileAtomically
// returns, or once the program's window is on screen (syncDeferredWrites),
// for a file written at start that the window need not wait for.
enum class Durability { Now, AfterStart };

// Looks at the bytes the temporary file reads back before it takes the
// file's place: false leaves the file as it was.
using ReadBackCheck = std::function<bool(const ByteBuffer& readBack)>;

// Writes through a temporary file in the same folder that is renamed into
// place, so an existing file is either replaced whole or left as it was.
// With a check, the temporary file is read back and handed to it first; a
// check that refuses fails the replace as EBADMSG does ("Bad message"). (A
// device or pipe is written straight, unchecked: it can't be read back.) A
// failure is a WriteError whose message is the system's text for why.
Check replaceFileAtomically(const std::string& path, const ByteBuffer& bytes,
                            Durability durability = Durability::Now,
                            const ReadBackCheck& check = {});
// Syncs the files replaced with Durability::AfterStart so far, and their
// folders; returns how many files it synced.
int syncDeferredWrites();

// Any entry of that name counts, a directory too.
bool fileExists(const std::string& path);

// File attribute bits as the original platform numbers them.
inline constexpr int kAttributeReadOnly = 1;
inline constexpr int kAttributeHidden = 2;
inline constexpr int kAttributeSystem = 4;
inline constexpr int kAttributeArchive = 32;

// Read-only maps to the write permission bits. Hidden, system and archive are
// kept in the user.DOSATTRIB extended attribute (as Samba and Wine keep them)
// where the file system has one, and are otherwise dropped. Returns whether
// the permission change took; the extended attribute is best effort.
bool setFileAttributes(const std::string& path, int attributes);

}  // namespace pexor

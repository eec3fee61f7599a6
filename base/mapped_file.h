#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace pexor {

// A file's first `size` bytes mapped read-only into memory: its pages are
// the kernel's cached pages of the file, so nothing is copied and no fresh
// memory is taken. Shared by every buffer made from it, unmapped with the
// last.
//
// A mapped file that another program cuts short would end the process with
// SIGBUS at the first read past its new end. A handler guards every mapping
// instead: a page that is no longer in the file reads as zeros from there to
// the mapping's end, as bytes that changed while the file was read, and the
// mapping says it was cut.
class MappedFile {
public:
    // nullptr when the file can't be mapped (the caller reads it instead):
    // `size` is 0, mapping failed, or every guarded slot is taken.
    static std::shared_ptr<const MappedFile> map(int fd, std::size_t size);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    std::span<const std::uint8_t> bytes() const { return {start_, size_}; }
    // Whether the file turned out shorter than it was when mapped.
    bool cut() const;

private:
    MappedFile(const std::uint8_t* start, std::size_t size, int slot)
        : start_(start), size_(size), slot_(slot) {}

    const std::uint8_t* start_;
    std::size_t size_;
    int slot_;
};

}  // namespace pexor

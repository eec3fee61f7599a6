/*
 * Implements ByteBuffer's 1-based reads and derived buffers over a view that points either at its
 * own vector or at a shared mapped file. first, last, mid, replaced and joined each build fresh
 * owned storage, so their results never share a mapping. Copy and move keep view_ aimed at the
 * storage that now holds the bytes. Equality compares the viewed bytes, whatever owns them.
 */
#include "base/bytes.h"

#include <algorithm>

#include "base/mapped_file.h"

namespace pexor {

// A null file gives an empty view.
ByteBuffer::ByteBuffer(std::shared_ptr<const MappedFile> file)
    : file_(std::move(file)), view_(file_ ? file_->bytes() : std::span<const std::uint8_t>()) {}

// A copy of owned bytes views its own copy; a mapped file's bytes are shared.
ByteBuffer::ByteBuffer(const ByteBuffer& other)
    : bytes_(other.bytes_), file_(other.file_), view_(file_ ? other.view_ : bytes_) {}

ByteBuffer& ByteBuffer::operator=(const ByteBuffer& other) {
    // Copying into a temporary and then moving reuses the copy constructor's choice of view.
    if (this != &other) *this = ByteBuffer(other);
    return *this;
}

// A moved vector keeps its elements where they are, so the view stays true.
ByteBuffer::ByteBuffer(ByteBuffer&& other) noexcept
    : bytes_(std::move(other.bytes_)), file_(std::move(other.file_)), view_(other.view_) {
    // The source is left owning nothing and viewing nothing, rather than viewing storage it gave
    // away.
    other.bytes_.clear();
    other.view_ = {};
}

ByteBuffer& ByteBuffer::operator=(ByteBuffer&& other) noexcept {
    if (this == &other) return *this;
    bytes_ = std::move(other.bytes_);
    file_ = std::move(other.file_);
    view_ = other.view_;
    other.bytes_.clear();
    other.view_ = {};
    return *this;
}

ByteBuffer::~ByteBuffer() = default;

bool operator==(const ByteBuffer& a, const ByteBuffer& b) {
    return std::ranges::equal(a.view_, b.view_);
}

ByteBuffer ByteBuffer::fromString(std::string_view text) {
    return ByteBuffer(Storage(text.begin(), text.end()));
}

std::uint8_t ByteBuffer::at(std::size_t position) const {
    // Position 0 and anything past the end read 0; a 3-byte buffer has positions 1 to 3.
    if (position == 0 || position > view_.size()) return 0;
    return view_[position - 1];
}

ByteBuffer ByteBuffer::first(std::size_t n) const {
    n = std::min(n, view_.size());
    return ByteBuffer(Storage(view_.begin(), view_.begin() + n));
}

ByteBuffer ByteBuffer::last(std::size_t n) const {
    n = std::min(n, view_.size());
    return ByteBuffer(Storage(view_.end() - n, view_.end()));
}

ByteBuffer ByteBuffer::mid(std::size_t position, std::size_t n) const {
    // mid(0, 2) and mid(1, 2) both give the first two bytes; a start past the end gives an empty
    // buffer.
    const std::size_t start = position == 0 ? 0 : position - 1;
    if (start >= view_.size()) return {};
    n = std::min(n, view_.size() - start);
    return ByteBuffer(Storage(view_.begin() + start, view_.begin() + start + n));
}

ByteBuffer ByteBuffer::replaced(std::size_t position, std::size_t n, const ByteBuffer& with) const {
    Storage out(view_.begin(), view_.end());
    const std::size_t start = std::min(position == 0 ? 0 : position - 1, out.size());
    // n is capped by the size of with, not by this buffer's size. So replaced(4, 3, {a,b,c}) on 5
    // bytes writes positions 4 to 6 and grows the result to 6 bytes. A start past the end clamps
    // to the end, which appends.
    n = std::min(n, with.size());
    if (out.size() < start + n) out.resize(start + n);
    std::copy_n(with.view_.begin(), n, out.begin() + start);
    return ByteBuffer(std::move(out));
}

ByteBuffer ByteBuffer::joined(const ByteBuffer& tail) const {
    Storage out(view_.begin(), view_.end());
    out.insert(out.end(), tail.view_.begin(), tail.view_.end());
    return ByteBuffer(std::move(out));
}

std::uint32_t ByteBuffer::readLe16(std::size_t position) const {
    // Bytes out of range read as 0, so a read that straddles the end keeps only the low byte.
    return std::uint32_t(at(position)) | std::uint32_t(at(position + 1)) << 8;
}

std::uint32_t ByteBuffer::readLe32(std::size_t position) const {
    // readLe32(1) on {1,0,2,0} gives 1 | 2<<16 = 131073.
    return readLe16(position) | readLe16(position + 2) << 16;
}

}  // namespace pexor

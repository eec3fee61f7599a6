/*
 * Implements ByteBuffer's 1-based operations, each returning a fresh vector; positions and counts
 * are clamped to the buffer, so no call reads outside it.
 */
#include "runtime/base/bytes.h"

#include <algorithm>

namespace pexor {

ByteBuffer ByteBuffer::fromString(std::string_view text) {
    return ByteBuffer(Storage(text.begin(), text.end()));
}

std::uint8_t ByteBuffer::at(std::size_t position) const {
    // Position 0 and positions past the size read as 0, so readLe16 at the last byte gives that
    // byte with a zero high byte.
    if (position == 0 || position > bytes_.size()) return 0;
    return bytes_[position - 1];
}

ByteBuffer ByteBuffer::first(std::size_t n) const {
    n = std::min(n, bytes_.size());
    return ByteBuffer(Storage(bytes_.begin(), bytes_.begin() + n));
}

ByteBuffer ByteBuffer::last(std::size_t n) const {
    n = std::min(n, bytes_.size());
    return ByteBuffer(Storage(bytes_.end() - n, bytes_.end()));
}

ByteBuffer ByteBuffer::mid(std::size_t position, std::size_t n) const {
    const std::size_t start = position == 0 ? 0 : position - 1;
    if (start >= bytes_.size()) return {};
    n = std::min(n, bytes_.size() - start);
    return ByteBuffer(Storage(bytes_.begin() + start, bytes_.begin() + start + n));
}

ByteBuffer ByteBuffer::replaced(std::size_t position, std::size_t n, const ByteBuffer& with) const {
    Storage out = bytes_;
    // The start is clamped to the size, so a far position appends right after the last byte; n is
    // also capped by with's size. For example, size 3, position 10 and a two-byte `with` give
    // start 3 and a 5-byte result.
    const std::size_t start = std::min(position == 0 ? 0 : position - 1, out.size());
    n = std::min(n, with.size());
    if (out.size() < start + n) out.resize(start + n);
    std::copy_n(with.bytes_.begin(), n, out.begin() + start);
    return ByteBuffer(std::move(out));
}

ByteBuffer ByteBuffer::joined(const ByteBuffer& tail) const {
    Storage out = bytes_;
    out.insert(out.end(), tail.bytes_.begin(), tail.bytes_.end());
    return ByteBuffer(std::move(out));
}

std::uint32_t ByteBuffer::readLe16(std::size_t position) const {
    return std::uint32_t(at(position)) | std::uint32_t(at(position + 1)) << 8;
}

std::uint32_t ByteBuffer::readLe32(std::size_t position) const {
    return readLe16(position) | readLe16(position + 2) << 16;
}

}  // namespace pexor

#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace pexor {

class MappedFile;

// An allocator whose resize leaves new elements uninitialised: a buffer that
// a read is about to fill isn't cleared first (for a file of tens of
// megabytes, clearing costs as much as a tenth of the read).
template <class T>
struct DefaultInitAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = DefaultInitAllocator<U>;
    };
    DefaultInitAllocator() = default;
    template <class U>
    DefaultInitAllocator(const DefaultInitAllocator<U>&) noexcept {}

    template <class U>
    void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

// A length-counted byte string with value semantics. Positions count from 1,
// as the icon byte tables do; every operation returns a new buffer and leaves
// its inputs alone. Takes past the end yield fewer bytes, a replacement that
// reaches past the end appends. Its bytes are its own, or a mapped file's,
// which copies of the buffer share (they are never written).
class ByteBuffer {
public:
    // Its resize() leaves the new bytes unset: write them before they are read.
    using Storage = std::vector<std::uint8_t, DefaultInitAllocator<std::uint8_t>>;

    ByteBuffer() = default;
    explicit ByteBuffer(Storage bytes) : bytes_(std::move(bytes)), view_(bytes_) {}
    explicit ByteBuffer(const std::vector<std::uint8_t>& bytes)
        : ByteBuffer(Storage(bytes.begin(), bytes.end())) {}
    ByteBuffer(std::initializer_list<std::uint8_t> bytes) : ByteBuffer(Storage(bytes)) {}
    explicit ByteBuffer(std::span<const std::uint8_t> bytes)
        : ByteBuffer(Storage(bytes.begin(), bytes.end())) {}
    explicit ByteBuffer(std::shared_ptr<const MappedFile> file);
    static ByteBuffer fromString(std::string_view text);

    std::size_t size() const { return view_.size(); }
    bool empty() const { return view_.empty(); }
    const std::uint8_t* data() const { return view_.data(); }
    std::span<const std::uint8_t> span() const { return view_; }

    // The byte at a 1-based position; positions outside the buffer read as 0.
    std::uint8_t at(std::size_t position) const;

    ByteBuffer first(std::size_t n) const;
    ByteBuffer last(std::size_t n) const;
    // n bytes from a 1-based position; a position of 0 counts as 1.
    ByteBuffer mid(std::size_t position, std::size_t n) const;
    // The buffer with n bytes from a 1-based position replaced by the first n
    // bytes of `with`; bytes past the end are appended.
    ByteBuffer replaced(std::size_t position, std::size_t n, const ByteBuffer& with) const;
    ByteBuffer joined(const ByteBuffer& tail) const;

    // Little-endian reads at a 1-based position, for icon headers and masks.
    std::uint32_t readLe16(std::size_t position) const;
    std::uint32_t readLe32(std::size_t position) const;

    friend bool operator==(const ByteBuffer& a, const ByteBuffer& b);

    ByteBuffer(const ByteBuffer& other);
    ByteBuffer& operator=(const ByteBuffer& other);
    ByteBuffer(ByteBuffer&& other) noexcept;
    ByteBuffer& operator=(ByteBuffer&& other) noexcept;
    ~ByteBuffer();

private:
    Storage bytes_;
    std::shared_ptr<const MappedFile> file_;
    // The bytes: bytes_'s, or the mapped file's.
    std::span<const std::uint8_t> view_;
};

}  // namespace pexor

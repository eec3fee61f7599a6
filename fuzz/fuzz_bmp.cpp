// The BMP decoder on its own, the same bytes read a part at a time (which
// must give what the whole bytes give, whenever it gives anything), and the
// device-independent bitmap reader that icon entries use, fed the same
// bytes after the 14-byte file header.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>

#include "fuzz/check.h"
#include "picture/bmp.h"
#include "picture/ico_bitmap.h"

namespace {

// The bytes read as a file is, from memory.
class MemorySource : public pexor::ByteSource {
public:
    explicit MemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::uint64_t size() const override { return bytes_.size(); }
    std::optional<std::size_t> read(std::uint64_t offset, std::uint8_t* into,
                                    std::size_t n) override {
        if (offset >= bytes_.size()) return 0;
        const std::size_t got = std::min<std::uint64_t>(n, bytes_.size() - offset);
        std::memcpy(into, bytes_.data() + offset, got);
        return got;
    }

private:
    std::span<const std::uint8_t> bytes_;
};

// Read a part at a time with a head of `headBytes`, the picture or fault is
// the whole bytes' own.
void checkStreamed(std::span<const std::uint8_t> bytes, std::size_t headBytes,
                   pexor::DecodeHint hint) {
    MemorySource source(bytes);
    const std::optional<pexor::PictureResult> parts =
        pexor::decodeBmpStreamed(source, bytes.first(std::min(headBytes, bytes.size())), hint);
    if (!parts) return;
    const pexor::PictureResult whole = pexor::decodeBmp(bytes, hint);
    pexor::fuzz::require(parts->ok() == whole.ok());
    if (parts->ok()) {
        pexor::fuzz::checkPicture(*parts->value());
        pexor::fuzz::require(parts->value()->pixels == whole.value()->pixels);
    } else {
        pexor::fuzz::require(parts->fault().kind == whole.fault().kind);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    pexor::fuzz::checkDecodes(
        [](auto b, pexor::DecodeHint hint) { return pexor::decodeBmp(b, hint); }, bytes);
    checkStreamed(bytes, 64 << 10, pexor::DecodeHint{2, 2});
    checkStreamed(bytes, 64, pexor::DecodeHint{2, 2});  // a header past the head
    if (size > 14) {
        const pexor::IconBitmap dib = pexor::decodeIconBitmap(bytes.subspan(14));
        if (dib.picture)
            pexor::fuzz::checkPicture(*dib.picture);
        else
            pexor::fuzz::require(!dib.fault.message.empty());
    }
    return 0;
}

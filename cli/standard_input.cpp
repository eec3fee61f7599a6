#include "cli/standard_input.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <istream>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace pexor::cli {

Result<ByteBuffer> readStream(std::istream& in, std::size_t maxBytes) {
    // One byte past the bound tells a stream that is too long from one
    // that ends exactly there.
    const std::size_t limit = maxBytes + 1;
    // Pieces that grow with what has been read, joined once at the end: a
    // growing buffer would copy what it holds at each step and, while it
    // does, hold it twice.
    struct Piece {
        std::unique_ptr<std::uint8_t[]> bytes;
        std::size_t size = 0;
    };
    constexpr std::size_t kFirstPiece = std::size_t(64) << 10;
    constexpr std::size_t kLargestPiece = std::size_t(16) << 20;
    try {
        std::vector<Piece> pieces;
        std::size_t filled = 0;
        while (filled < limit && in) {
            const std::size_t room =
                std::min(std::clamp(filled, kFirstPiece, kLargestPiece), limit - filled);
            Piece piece{std::make_unique_for_overwrite<std::uint8_t[]>(room), 0};
            while (piece.size < room && in) {
                in.read(reinterpret_cast<char*>(piece.bytes.get() + piece.size),
                        std::streamsize(room - piece.size));
                piece.size += std::size_t(in.gcount());
            }
            filled += piece.size;
            pieces.push_back(std::move(piece));
        }
        if (in.bad()) return fileReadFault(FaultKind::ReadError, 0, maxBytes);
        if (filled > maxBytes) return fileReadFault(FaultKind::TooLarge, 0, maxBytes);
        ByteBuffer::Storage bytes;
        bytes.resize(filled);
        std::size_t at = 0;
        for (Piece& piece : pieces) {
            if (piece.size > 0) std::memcpy(bytes.data() + at, piece.bytes.get(), piece.size);
            at += piece.size;
            piece.bytes.reset();
        }
        return ByteBuffer(std::move(bytes));
    } catch (const std::bad_alloc&) {
        return fileReadFault(FaultKind::ReadError, ENOMEM, maxBytes);
    }
}

}  // namespace pexor::cli

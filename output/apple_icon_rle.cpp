#include "output/apple_icon_rle.h"

#include <cstddef>

namespace pexor::output {
namespace {

// A stretch of a plane, coded as one control byte: bytes copied as they are,
// or one byte repeated.
struct Block {
    bool run = false;
    std::size_t start = 0;
    std::size_t length = 0;
};

// Runs of three or more equal bytes as runs, everything else as literals,
// each block as long as its control byte allows.
void addBlocks(std::span<const std::uint8_t> plane, std::size_t offset,
               std::vector<Block>& blocks) {
    std::size_t literal = 0;  // bytes of the literal being gathered, ending at i
    const auto flush = [&](std::size_t end) {
        if (literal > 0) blocks.push_back({false, offset + end - literal, literal});
        literal = 0;
    };
    for (std::size_t i = 0; i < plane.size();) {
        std::size_t run = 1;
        while (i + run < plane.size() && run < kRleLongestRun && plane[i + run] == plane[i]) ++run;
        if (run >= kRleShortestRun) {
            flush(i);
            blocks.push_back({true, offset + i, run});
            i += run;
            continue;
        }
        ++literal;
        ++i;
        if (literal == kRleLongestLiteral) flush(i);
    }
    flush(plane.size());
}

std::size_t codedBytes(const std::vector<Block>& blocks) {
    std::size_t bytes = 0;
    for (const Block& b : blocks) bytes += b.run ? 2 : 1 + b.length;
    return bytes;
}

// The same bytes in a coding one or two bytes longer: the first literal of
// two or more bytes split in two, else the first run given up as a literal
// (of three) or shortened by a byte written as a literal. A coding with
// neither has only one-byte literals, two bytes a byte, so the caller never
// asks for one.
void lengthen(std::vector<Block>& blocks) {
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        Block& b = blocks[i];
        if (!b.run && b.length >= 2) {
            const Block rest{false, b.start + 1, b.length - 1};
            b.length = 1;
            blocks.insert(blocks.begin() + std::ptrdiff_t(i) + 1, rest);
            return;
        }
    }
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        Block& b = blocks[i];
        if (!b.run) continue;
        if (b.length == kRleShortestRun) {
            b.run = false;
            return;
        }
        const Block last{false, b.start + b.length - 1, 1};
        --b.length;
        blocks.insert(blocks.begin() + std::ptrdiff_t(i) + 1, last);
        return;
    }
}

}  // namespace

std::vector<std::uint8_t> appleIconRle(std::span<const std::uint32_t> pixels) {
    const std::size_t count = pixels.size();
    std::vector<std::uint8_t> planes(count * 3);
    for (std::size_t i = 0; i < count; ++i) {
        planes[i] = std::uint8_t(pixels[i] >> 16);
        planes[count + i] = std::uint8_t(pixels[i] >> 8);
        planes[2 * count + i] = std::uint8_t(pixels[i]);
    }
    // Each plane on its own: no block runs from one into the next.
    std::vector<Block> blocks;
    for (std::size_t p = 0; p < 3; ++p)
        addBlocks(std::span(planes).subspan(p * count, count), p * count, blocks);
    if (count > 0 && codedBytes(blocks) == planes.size()) lengthen(blocks);

    std::vector<std::uint8_t> coded;
    coded.reserve(codedBytes(blocks));
    for (const Block& b : blocks) {
        if (b.run) {
            coded.push_back(std::uint8_t(0x80 + b.length - kRleShortestRun));
            coded.push_back(planes[b.start]);
        } else {
            coded.push_back(std::uint8_t(b.length - 1));
            coded.insert(coded.end(), planes.begin() + std::ptrdiff_t(b.start),
                         planes.begin() + std::ptrdiff_t(b.start + b.length));
        }
    }
    return coded;
}

std::vector<std::uint8_t> appleIconMask(std::span<const std::uint32_t> pixels) {
    std::vector<std::uint8_t> mask;
    mask.reserve(pixels.size());
    for (const std::uint32_t p : pixels) mask.push_back(std::uint8_t(p >> 24));
    return mask;
}

}  // namespace pexor::output

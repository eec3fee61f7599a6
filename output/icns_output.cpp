#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include "output/writers.h"

namespace pexor::output {
namespace {

// One PNG entry type per side: the types both Pillow and libicns's
// icns2png list, and Pillow reads them all. (icns2png extracts only the
// PNGs of ic08, ic09 and ic10; it names the smaller types without reading
// them. ic04 and ic05, Apple's ARGB types for 16 and 32, are left out:
// Pillow skips them.) A side that is also the @2x image of half its size
// is written a second time under that type, as Apple's own tools write
// them, so that a Retina screen finds 16@2x, 32@2x, 128@2x and 256@2x.
struct IcnsType {
    int side;
    std::array<char, 4> type;
};
constexpr IcnsType kTypes[] = {
    {16, {'i', 'c', 'p', '4'}},   {32, {'i', 'c', 'p', '5'}},  {64, {'i', 'c', 'p', '6'}},
    {128, {'i', 'c', '0', '7'}},  {256, {'i', 'c', '0', '8'}}, {512, {'i', 'c', '0', '9'}},
    {1024, {'i', 'c', '1', '0'}},
};

// The @2x types: the image of `side` drawn for a screen of twice the density.
constexpr IcnsType kRetinaTypes[] = {
    {32, {'i', 'c', '1', '1'}},
    {64, {'i', 'c', '1', '2'}},
    {256, {'i', 'c', '1', '3'}},
    {512, {'i', 'c', '1', '4'}},
};

const IcnsType* retinaTypeOf(int side) {
    for (const IcnsType& t : kRetinaTypes) {
        if (t.side == side) return &t;
    }
    return nullptr;
}

const IcnsType* typeOf(int side) {
    for (const IcnsType& t : kTypes) {
        if (t.side == side) return &t;
    }
    return nullptr;
}

// The file's header and each element's: a type, then a big-endian length
// that counts its own 8 bytes.
constexpr std::size_t kHeaderBytes = 8;

void putTag(ByteBuffer::Storage& out, const std::array<char, 4>& tag, std::uint32_t length) {
    out.insert(out.end(), tag.begin(), tag.end());
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(length >> shift));
}

}  // namespace

Check checkIcnsSides(std::span<const int> sides) {
    for (int side : sides) {
        if (typeOf(side) == nullptr) {
            return Fault{FaultKind::Usage,
                         "--sizes: an Apple icon holds 16, 32, 64, 128, 256, 512 and 1024, not " +
                             std::to_string(side)};
        }
    }
    return {};
}

std::vector<std::string> icnsNames(const std::string& name, std::span<const int>) {
    return {name + ".icns"};
}

Result<Output> writeIcnsOutput(const OutputRequest& request) {
    if (request.icon.sizes.empty())
        return Fault{FaultKind::Unsupported, "the icon could not be made"};
    std::vector<std::pair<const IcnsType*, ByteBuffer>> entries;
    std::uint64_t total = kHeaderBytes;
    for (const IconSize& image : request.icon.sizes) {
        const IcnsType* type = typeOf(image.side);
        if (type == nullptr) {
            return Fault{FaultKind::Unsupported,
                         "an Apple icon has no entry of " + std::to_string(image.side)};
        }
        Result<ByteBuffer> encoded = pngFileOf(image);
        if (!encoded.ok()) return writerFault(encoded.fault(), "the icon could not be made");
        ByteBuffer png = encoded.take();
        total += kHeaderBytes + png.size();
        if (const IcnsType* retina = retinaTypeOf(image.side)) {
            total += kHeaderBytes + png.size();
            entries.emplace_back(retina, png);
        }
        entries.emplace_back(type, std::move(png));
    }
    if (total > std::numeric_limits<std::uint32_t>::max()) {
        return Fault{FaultKind::TooLarge, "the icon would be larger than an Apple icon can be"};
    }
    ByteBuffer::Storage file;
    file.reserve(std::size_t(total));
    putTag(file, {'i', 'c', 'n', 's'}, std::uint32_t(total));
    for (const auto& [type, png] : entries) {
        putTag(file, type->type, std::uint32_t(kHeaderBytes + png.size()));
        file.insert(file.end(), png.span().begin(), png.span().end());
    }
    return Output{{{request.name + ".icns", ByteBuffer(std::move(file))}}, {}};
}

}  // namespace pexor::output

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "output/apple_icon_rle.h"
#include "output/writers.h"

namespace pexor::output {
namespace {

// What an element holds of its image.
enum class IcnsData {
    Png,   // a PNG file
    Rgb,   // the RGB planes in Apple's icon run-length coding
    Mask,  // the alpha, 8 bits a pixel
};

// The elements of each side. 16 and 32 at 1x are bitmaps with an 8-bit
// mask: macOS draws PNGs of those sizes in a lone .icns but not inside an
// .app, where it falls back to the @2x image smeared down. The larger ones
// are the PNG types drawn everywhere; 64 exists only as 32@2x (icp6, a PNG
// of 64, is drawn nowhere and stands for 48). A side that is also the @2x
// image of half its size is written under that type too, as Apple's own
// tools write them, so that a Retina screen finds 16@2x, 32@2x, 128@2x,
// 256@2x and 512@2x. Pillow reads every element; libicns's icns2png lists
// them all.
struct IcnsElement {
    int side;
    std::array<char, 4> type;
    IcnsData data;
};
constexpr IcnsElement kElements[] = {
    {16, {'i', 's', '3', '2'}, IcnsData::Rgb},  {16, {'s', '8', 'm', 'k'}, IcnsData::Mask},
    {32, {'i', 'l', '3', '2'}, IcnsData::Rgb},  {32, {'l', '8', 'm', 'k'}, IcnsData::Mask},
    {32, {'i', 'c', '1', '1'}, IcnsData::Png},  {64, {'i', 'c', '1', '2'}, IcnsData::Png},
    {128, {'i', 'c', '0', '7'}, IcnsData::Png}, {256, {'i', 'c', '0', '8'}, IcnsData::Png},
    {256, {'i', 'c', '1', '3'}, IcnsData::Png}, {512, {'i', 'c', '0', '9'}, IcnsData::Png},
    {512, {'i', 'c', '1', '4'}, IcnsData::Png}, {1024, {'i', 'c', '1', '0'}, IcnsData::Png},
};

bool holdsSide(int side) {
    return std::any_of(std::begin(kElements), std::end(kElements),
                       [&](const IcnsElement& e) { return e.side == side; });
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
        if (!holdsSide(side)) {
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
    std::vector<std::pair<const IcnsElement*, ByteBuffer>> elements;
    std::uint64_t total = kHeaderBytes;
    for (const IconSize& image : request.icon.sizes) {
        if (!holdsSide(image.side)) {
            return Fault{FaultKind::Unsupported,
                         "an Apple icon has no entry of " + std::to_string(image.side)};
        }
        if (image.pixels.size() != std::size_t(image.side) * std::size_t(image.side)) {
            return Fault{FaultKind::Corrupt,
                         "the size " + std::to_string(image.side) + " has not side x side pixels"};
        }
        // Made once, for the side's 1x and @2x types alike.
        std::optional<ByteBuffer> png;
        for (const IcnsElement& element : kElements) {
            if (element.side != image.side) continue;
            ByteBuffer data;
            switch (element.data) {
                case IcnsData::Png:
                    if (!png) {
                        Result<ByteBuffer> encoded = pngFileOf(image);
                        if (!encoded.ok())
                            return writerFault(encoded.fault(), "the icon could not be made");
                        png = encoded.take();
                    }
                    data = *png;
                    break;
                case IcnsData::Rgb:
                    data = ByteBuffer(appleIconRle(image.pixels));
                    break;
                case IcnsData::Mask:
                    data = ByteBuffer(appleIconMask(image.pixels));
                    break;
            }
            total += kHeaderBytes + data.size();
            elements.emplace_back(&element, std::move(data));
        }
    }
    if (total > std::numeric_limits<std::uint32_t>::max()) {
        return Fault{FaultKind::TooLarge, "the icon would be larger than an Apple icon can be"};
    }
    ByteBuffer::Storage file;
    file.reserve(std::size_t(total));
    putTag(file, {'i', 'c', 'n', 's'}, std::uint32_t(total));
    for (const auto& [element, data] : elements) {
        putTag(file, element->type, std::uint32_t(kHeaderBytes + data.size()));
        file.insert(file.end(), data.span().begin(), data.span().end());
    }
    return Output{{{request.name + ".icns", ByteBuffer(std::move(file))}}, {}};
}

}  // namespace pexor::output

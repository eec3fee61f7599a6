#include "icon/icon_templates.h"

#include <span>

#include "runtime/base/little_endian.h"

namespace pexor {
namespace {

using Block = std::array<std::uint8_t, kIconTemplatesSize>;
using namespace iconLayout;

// ICONDIRENTRY: planes and bit count are stored as 0 on purpose; only the
// BITMAPINFOHEADER states the depth.
constexpr void putEntry(std::span<std::uint8_t> file, const ImagePlace& place) {
    const std::size_t at = place.entry;
    file[at + 0] = static_cast<std::uint8_t>(place.size);  // width
    file[at + 1] = static_cast<std::uint8_t>(place.size);  // height
    // colour count, reserved, planes, bit count: 0
    putLe32(file, at + 8, static_cast<std::uint32_t>(imageBytes(place.size)));
    putLe32(file, at + 12, static_cast<std::uint32_t>(place.image));
}

// BITMAPINFOHEADER of a 24-bit icon image; the height counts the XOR area and
// the AND mask together.
constexpr void putInfoHeader(std::span<std::uint8_t> file, const ImagePlace& place) {
    const std::size_t at = place.image;
    const auto size = static_cast<std::uint32_t>(place.size);
    putLe32(file, at + 0, kInfoHeaderBytes);
    putLe32(file, at + 4, size);
    putLe32(file, at + 8, size * 2);
    putLe16(file, at + 12, 1);
    putLe16(file, at + 14, 24);
    putLe32(file, at + 20,  // biSizeImage
            static_cast<std::uint32_t>(pixelBytes(place.size) + maskBytes(place.size)));
}

// One icon file of images of `sizes`, the first fileBytes(sizes) bytes of
// `file`, all zero before.
constexpr void putIcon(std::span<std::uint8_t> file, std::span<const int> sizes) {
    putLe16(file, 2, 1);  // type: icon
    putLe16(file, 4, static_cast<std::uint32_t>(sizes.size()));
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        putEntry(file, imagePlace(sizes, i));
        putInfoHeader(file, imagePlace(sizes, i));
    }
}

constexpr void putIconAt(Block& b, std::size_t at, std::initializer_list<int> sizes) {
    const std::span<const int> list(sizes.begin(), sizes.size());
    putIcon(std::span<std::uint8_t>(b).subspan(at, fileBytes(list)), list);
}

constexpr Block makeTemplates() {
    Block b{};
    putIconAt(b, kTemplate16At, {16});
    putIconAt(b, kTemplate32At, {32});
    putIconAt(b, kTemplatePairAt, {16, 32});
    return b;
}

}  // namespace

constinit const std::array<std::uint8_t, kIconTemplatesSize> iconTemplateBlock = makeTemplates();

std::vector<std::uint8_t> makeIconTemplate(std::span<const int> sizes) {
    std::vector<std::uint8_t> file(fileBytes(sizes));
    putIcon(file, sizes);
    return file;
}

}  // namespace pexor

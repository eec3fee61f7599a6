#pragma once

#include <cstddef>
#include <initializer_list>
#include <span>

// The byte layout of the window's icon files, derived from the image sizes
// alone: an ICONDIR, one ICONDIRENTRY per image, then per image a
// BITMAPINFOHEADER, a 24-bit XOR pixel area and a one-bit AND mask, both with
// rows bottom-up and padded to 4 bytes. Offsets count from 0; a ByteBuffer
// position is one more. No Qt, no buffers: plain arithmetic usable at
// compile time, by the ICO writer, the pixel blocks and cell patching alike.
namespace pexor::iconLayout {

inline constexpr std::size_t kDirectoryBytes = 6;
inline constexpr std::size_t kEntryBytes = 16;
inline constexpr std::size_t kInfoHeaderBytes = 40;
inline constexpr std::size_t kBytesPerPixel = 3;  // blue, green, red

constexpr std::size_t paddedTo4(std::size_t n) {
    return (n + 3) / 4 * 4;
}
constexpr std::size_t side(int size) {
    return static_cast<std::size_t>(size);
}

constexpr std::size_t pixelRowBytes(int size) {
    return paddedTo4(side(size) * kBytesPerPixel);
}
// The bytes of a mask row that carry its bits, the leftmost pixel in the top
// bit of the first; the rest of the row is padding and never written.
constexpr std::size_t maskBitsBytes(int size) {
    return (side(size) + 7) / 8;
}
constexpr std::size_t maskRowBytes(int size) {
    return paddedTo4(maskBitsBytes(size));
}
constexpr std::size_t pixelBytes(int size) {
    return pixelRowBytes(size) * side(size);
}
constexpr std::size_t maskBytes(int size) {
    return maskRowBytes(size) * side(size);
}
// One image as an entry points at it: header, pixels, mask.
constexpr std::size_t imageBytes(int size) {
    return kInfoHeaderBytes + pixelBytes(size) + maskBytes(size);
}
constexpr std::size_t headersBytes(std::size_t imageCount) {
    return kDirectoryBytes + kEntryBytes * imageCount;
}

// Where one image of a file lies, offsets from the start of the file.
struct ImagePlace {
    int size = 0;
    std::size_t entry = 0;   // its ICONDIRENTRY
    std::size_t image = 0;   // its BITMAPINFOHEADER, where the entry points
    std::size_t pixels = 0;  // the XOR area, bottom row first
    std::size_t mask = 0;    // the AND mask, bottom row first
};

// Image `index` of a file that holds images of `sizes`, in that order, each
// right after the one before.
constexpr ImagePlace imagePlace(std::span<const int> sizes, std::size_t index) {
    std::size_t image = headersBytes(sizes.size());
    std::size_t i = 0;
    for (int s : sizes) {
        if (i == index) {
            const std::size_t pixels = image + kInfoHeaderBytes;
            return {s, kDirectoryBytes + kEntryBytes * i, image, pixels, pixels + pixelBytes(s)};
        }
        image += imageBytes(s);
        ++i;
    }
    return {};
}
constexpr ImagePlace imagePlace(std::initializer_list<int> sizes, std::size_t index) {
    return imagePlace(std::span<const int>(sizes.begin(), sizes.size()), index);
}
constexpr ImagePlace singleImage(int size) {
    return imagePlace({size}, 0);
}

constexpr std::size_t fileBytes(std::span<const int> sizes) {
    std::size_t bytes = headersBytes(sizes.size());
    for (int s : sizes) bytes += imageBytes(s);
    return bytes;
}
constexpr std::size_t fileBytes(std::initializer_list<int> sizes) {
    return fileBytes(std::span<const int>(sizes.begin(), sizes.size()));
}

// Within an image's pixel area and mask: the cell in `column` and `row`, both
// from 0 with row 0 the top row of the image, which is stored last.
constexpr std::size_t pixelOffset(int size, int column, int row) {
    return pixelRowBytes(size) * side(size - 1 - row) + side(column) * kBytesPerPixel;
}
constexpr std::size_t maskRowOffset(int size, int row) {
    return maskRowBytes(size) * side(size - 1 - row);
}

// The row sizes of the 16 and 32 sizes in every icon this program writes.
static_assert(pixelRowBytes(16) == 48 && pixelRowBytes(32) == 96);
static_assert(maskBitsBytes(16) == 2 && maskBitsBytes(32) == 4);
static_assert(maskRowBytes(16) == 4 && maskRowBytes(32) == 4);
static_assert(pixelBytes(16) == 768 && pixelBytes(32) == 3072);
static_assert(imageBytes(16) == 872 && imageBytes(32) == 3240);
static_assert(fileBytes({16}) == 894 && fileBytes({32}) == 3262 && fileBytes({16, 32}) == 4150);
static_assert(singleImage(16).image == 22 && singleImage(16).pixels == 62 &&
              singleImage(16).mask == 830);
static_assert(singleImage(32).pixels == 62 && singleImage(32).mask == 3134);
static_assert(imagePlace({16, 32}, 0).entry == 6 && imagePlace({16, 32}, 0).image == 38 &&
              imagePlace({16, 32}, 0).pixels == 78);
static_assert(imagePlace({16, 32}, 1).entry == 22 && imagePlace({16, 32}, 1).image == 910 &&
              imagePlace({16, 32}, 1).pixels == 950);
static_assert(pixelOffset(16, 0, 0) == 720 && pixelOffset(16, 15, 15) == 45);
static_assert(maskRowOffset(16, 0) == 60 && maskRowOffset(32, 31) == 0);

}  // namespace pexor::iconLayout

#include "picture/ico.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "base/checked.h"
#include "picture/canvas.h"
#include "picture/decode.h"
#include "picture/ico_bitmap.h"
#include "picture/png.h"
#include "picture/reader.h"
#include "picture/signature.h"

namespace pexor {
namespace {

constexpr std::size_t kHeaderBytes = 6;
constexpr std::size_t kEntryBytes = 16;

struct DirectoryEntry {
    int widthByte = 0;    // 0 stands for 256
    int colourCount = 0;  // 0 for 256 colours or more
    std::uint32_t offset = 0;
};

// The image shown for the file: the first entry 32 pixels wide with 16 to
// 255 colours (the classic 16-colour desktop icon), failing that the last
// entry. Only the directory is consulted, not the images themselves.
std::size_t chooseEntry(const std::vector<DirectoryEntry>& entries) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& e = entries[i];
        if (e.widthByte == 32 && e.colourCount >= 16 && e.colourCount <= 255) return i;
    }
    return entries.size() - 1;
}

// Rows of one bit per pixel, bottom-up, each padded to four bytes; a set bit
// makes the pixel transparent.
void applyMask(Picture& picture, std::span<const std::uint8_t> mask) {
    const auto rowBytes = *checkedRowBytes(std::uint64_t(picture.width), 1, 4);
    for (int stored = 0; stored < picture.height; ++stored) {
        const std::uint8_t* bits = mask.data() + std::size_t(stored) * rowBytes;
        std::uint32_t* row =
            picture.pixels.data() + std::size_t(picture.height - 1 - stored) * picture.width;
        for (int x = 0; x < picture.width; ++x) {
            if (bits[x / 8] & (0x80 >> (x % 8))) row[x] &= 0x00FFFFFFu;
        }
    }
}

PictureResult decodeBitmapEntry(std::span<const std::uint8_t> data) {
    IconBitmap bitmap = decodeIconBitmap(data);
    if (!bitmap.picture) return std::move(bitmap.fault);
    Picture& picture = *bitmap.picture;
    // A 32-bit image with any alpha is drawn by its alpha alone. One whose
    // alpha bytes are all zero predates alpha icons: it is opaque where the
    // mask says so, as Windows draws it.
    if (!bitmap.hasAlpha) {
        for (auto& pixel : picture.pixels) pixel |= 0xFF000000u;
        const auto maskBytes = checkedMul(*checkedRowBytes(std::uint64_t(picture.width), 1, 4),
                                          std::uint64_t(picture.height));
        // A mask cut short is left out: better an opaque icon than half of one.
        if (maskBytes && *maskBytes <= bitmap.afterColour.size()) {
            applyMask(picture, bitmap.afterColour);
        } else if (!picture.damage) {
            picture.damage = Fault{FaultKind::Truncated, "image mask cut short"};
        }
    }
    picture.hasTransparency = true;
    return pictureDone(std::move(bitmap.picture));
}

// A PNG entry. Its faults are the PNG's inside the icon: "PNG image data
// unreadable", the name from the format table, which the icon's format then
// begins.
PictureResult decodePngEntry(std::span<const std::uint8_t> data) {
    PictureResult result = decodeIconPng(data);
    const std::string png = std::string(pictureFormatName(PictureFormat::Png)) + " ";
    if (!result.ok()) {
        result.fault().message.insert(0, png);
    } else if (result.value()->damage) {
        // The PNG decoder has just made the picture; nothing else holds it.
        std::const_pointer_cast<Picture>(result.value())->damage->message.insert(0, png);
    }
    return result;
}

PictureResult decodeEntry(std::span<const std::uint8_t> data) {
    return sniffPng(data) ? decodePngEntry(data) : decodeBitmapEntry(data);
}

// The pixels an entry's own header says its image has, before it is
// decoded: a PNG's IHDR, or a bitmap header's width and height (which
// counts the mask's rows too). Nothing where the header can't be read.
std::optional<std::uint64_t> statedPixels(std::span<const std::uint8_t> data) {
    ByteReader in(data);
    std::int64_t width = 0, height = 0;
    if (sniffPng(data)) {
        in.seek(16);
        width = in.be32();
        height = in.be32();
    } else {
        const std::uint32_t headerBytes = in.le32();
        if (headerBytes == 12) {
            width = in.le16();
            height = in.le16() / 2;
        } else {
            width = in.le32Signed();
            const std::int64_t stacked = in.le32Signed();
            height = (stacked < 0 ? -stacked : stacked) / 2;
        }
    }
    if (!in.ok() || width <= 0 || height <= 0) return std::nullopt;
    return checkedMul(std::uint64_t(width), std::uint64_t(height));
}

std::uint64_t pixelsOf(const Picture& picture) {
    return std::uint64_t(picture.width) * std::uint64_t(picture.height);
}

// The file's other images, for a caller that draws each size of an icon
// from the best of them. Each distinct image (by its offset) is decoded
// while the pixels of all of them together, the shown one's with them,
// stay within the picture cap and, with the file's bytes, within what one
// decode may hold; the others, and any that fail to decode or decode
// damaged, are left out.
// The pixels are counted from each image's header before it is decoded, so
// no file makes more work than one picture at the cap.
void addOtherSizes(Picture& shown, std::span<const std::uint8_t> bytes,
                   const std::vector<DirectoryEntry>& entries, std::size_t chosen) {
    std::uint64_t pixels = pixelsOf(shown);
    std::vector<std::uint32_t> done = {entries[chosen].offset};
    for (const DirectoryEntry& entry : entries) {
        if (entry.offset >= bytes.size()) continue;
        if (std::find(done.begin(), done.end(), entry.offset) != done.end()) continue;
        done.push_back(entry.offset);
        const auto data = bytes.subspan(entry.offset);
        const auto stated = statedPixels(data);
        if (!stated) continue;
        const auto total = checkedAdd(pixels, *stated);
        if (!total || *total > std::uint64_t(kMaxPicturePixels) ||
            !decodeMemoryFault(bytes.size(), *total * sizeof(std::uint32_t)).ok()) {
            continue;
        }
        PictureResult other = decodeEntry(data);
        // A damaged image is left out too: only the one shown carries its
        // damage to the caller, who may refuse it.
        if (!other.ok() || other.value()->damage) continue;
        // The header is the image's own, so a decoder holds to it; should
        // one not, the count still holds.
        pixels += std::max(*stated, pixelsOf(*other.value()));
        shown.otherSizes.push_back(other.take());
    }
}

}  // namespace

// A directory that lists no image is no picture.
bool sniffIco(std::span<const std::uint8_t> bytes) {
    return hasSignature(bytes, {0, 0, 1, 0, kAnyByte, kAnyByte}) && (bytes[4] | bytes[5]) != 0;
}

bool sniffCur(std::span<const std::uint8_t> bytes) {
    return hasSignature(bytes, {0, 0, 2, 0, kAnyByte, kAnyByte}) && (bytes[4] | bytes[5]) != 0;
}

PictureResult decodeIco(std::span<const std::uint8_t> bytes, DecodeHint hint) {
    ByteReader in(bytes);
    const std::uint16_t reserved = in.le16();
    const std::uint16_t type = in.le16();
    const std::uint16_t count = in.le16();
    if (!in.ok()) return Fault{FaultKind::Truncated, "header cut short"};
    if (reserved != 0 || (type != 1 && type != 2))
        return Fault{FaultKind::NotAPicture, "header names neither icon nor cursor"};
    if (count == 0) return Fault{FaultKind::Corrupt, "directory lists no image"};
    if (bytes.size() < kHeaderBytes + std::size_t(count) * kEntryBytes) {
        return Fault{FaultKind::Truncated, "directory cut short"};
    }

    std::vector<DirectoryEntry> entries(count);
    for (auto& entry : entries) {
        entry.widthByte = in.u8();
        in.u8();  // height, which the bitmap states again
        entry.colourCount = in.u8();
        in.skip(1 + 2 + 2);  // reserved; planes and bit count, or a cursor's hot spot
        in.le32();           // data size: often wrong; the bitmap header says how much to read
        entry.offset = in.le32();
    }
    const std::size_t chosenIndex = chooseEntry(entries);
    const DirectoryEntry& chosen = entries[chosenIndex];
    if (chosen.offset >= bytes.size()) {
        return Fault{FaultKind::Truncated, "image offset past end of file"};
    }

    // The entry's data reaches to the end of the file: the size in the
    // directory is wrong in many hand-made icons, and what is read is bounded
    // by the file anyway.
    PictureResult shown = decodeEntry(bytes.subspan(chosen.offset));
    // Only a caller that keeps alpha (pexor-ico) draws icons of many sizes
    // from the file's images; the window shows the one chosen alone.
    if (!shown.ok() || !hint.keepAlpha || entries.size() == 1) return shown;
    // The entry's decoder has just made the picture; nothing else holds it.
    addOtherSizes(*std::const_pointer_cast<Picture>(shown.value()), bytes, entries, chosenIndex);
    return shown;
}

}  // namespace pexor

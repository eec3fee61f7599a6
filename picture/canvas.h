#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "picture/picture.h"

namespace pexor {

// The largest picture any decoder makes. 100 megapixels is 400 MB of pixels,
// well above any camera photo or scan someone would turn into an icon, yet
// small enough to hold in memory; it also keeps width * height * 4 below
// 2^31, so the pixels fit a QImage and every int-sized index over them. A
// side may not exceed 65535 pixels, the most that GIF, ICO and PCX headers
// can say, so a BMP or icon DIB cannot claim a stripe millions of pixels long.
inline constexpr std::int64_t kMaxPictureSide = 65535;
inline constexpr std::int64_t kMaxPicturePixels = 100'000'000;

// Nothing when a picture of this size may be decoded, else the reason it may
// not (TooLarge, or Corrupt for a side of no pixels). Decoders call it right
// after reading the header, before allocating anything the size of the
// picture.
Check pictureSizeFault(std::int64_t width, std::int64_t height);

// What one decode may hold at once: the file's bytes, the picture and any
// working buffers. With the process's own few megabytes it keeps every
// picture within the cap under 512 MB. Decoders that shrink rows as they
// come stay far below it; one that must make the whole picture while the
// file's bytes are held (an icon image, which carries its own mask) checks
// it before allocating.
inline constexpr std::uint64_t kMostDecodeBytes = std::uint64_t(448) << 20;

// Empty when `heldBytes` of input and a whole picture of this size fit in
// kMostDecodeBytes together, else a TooLarge fault.
Check pictureMemoryFault(std::uint64_t heldBytes, std::int64_t width, std::int64_t height);

// The same for `workingBytes` of canvas and buffers of any kind: every
// decoder checks what it will hold, with the file's bytes, before making it.
Check decodeMemoryFault(std::uint64_t heldBytes, std::uint64_t workingBytes);

// The bytes a row-by-row decoder's destination holds (PictureRows, or the
// alpha reducer an interlaced PNG is read into): the whole canvas at
// `factor` 1, else at most 20 bytes for each pixel of the shrunk picture.
std::uint64_t rowsDestinationBytes(std::int64_t width, std::int64_t height, int factor);

// The most bytes of decoded samples one picture may make a decoder produce
// (inflate, unfilter, convert): what 100 megapixels of 8-bit RGBA take.
// Deeper samples lower the pixels that fit (16-bit RGBA: 50 megapixels),
// which keeps the work of any picture within the time bound.
inline constexpr std::uint64_t kMostSampleBytes = std::uint64_t(kMaxPicturePixels) * 4;

// A canvas this small (4 MB) is never refused for its data: formats that may
// leave pixels undrawn (jumps in run-length data, a small first frame) do so
// in valid files, and it costs too little to matter.
inline constexpr std::uint64_t kAlwaysAffordablePixels = std::uint64_t(1) << 20;

// Whether `dataBytes` of compressed data could fill `pixels` pixels at all,
// for a format that packs at most `pixelsPerByte` pixels into one byte. A
// header can claim a huge picture in a file of a few bytes; this lets a
// decoder refuse it before allocating the canvas.
bool dataCouldFill(std::uint64_t pixels, std::uint64_t dataBytes, std::uint64_t pixelsPerByte);

// A picture of a size that passed pictureSizeFault, every pixel `fill`.
std::shared_ptr<Picture> makePicture(int width, int height, std::uint32_t fill);

inline constexpr std::uint32_t kOpaqueBlack = 0xFF000000u;

// The damage of a picture whose data stopped after `rows` of its `height`
// rows, the rest filled in: "image data ends after 120 of 400 rows" for a
// file cut short (kind Truncated), "image data unreadable after ..." for
// broken data (any other kind). `what` names the data.
Fault rowsDamage(FaultKind kind, std::int64_t rows, std::int64_t height,
                 const std::string& what = "image data");

inline PictureResult pictureDone(std::shared_ptr<const Picture> picture) {
    return PictureResult(std::move(picture));
}

}  // namespace pexor

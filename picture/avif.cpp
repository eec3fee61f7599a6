#include "picture/avif.h"

#include <bit>
#include <cstring>
#include <memory>
#include <string>

#include "picture/alpha_reduce.h"
#include "picture/avif_library.h"
#include "picture/canvas.h"
#include "picture/reader.h"
#include "picture/reduce.h"
#include "picture/rows.h"

namespace pexor {
namespace {

constexpr std::uint32_t kFtyp = 0x66747970u;  // "ftyp"
constexpr std::uint32_t kAvif = 0x61766966u;  // "avif"
constexpr std::uint32_t kAvis = 0x61766973u;  // "avis"
// The brands looked at: a real ftyp box names a handful.
constexpr std::size_t kMostBrands = 64;

// The bytes per pixel the AV1 decoder holds for one frame: three planes of
// colour and one of alpha, two bytes a sample above 8 bits. It keeps a frame
// it decodes into and the one it hands out, so twice that is reckoned.
std::uint64_t decoderBytesPerPixel(const avifImage& image, bool alpha) {
    const std::uint64_t sample = image.depth > 8 ? 2 : 1;
    return 2 * sample * (alpha ? 4 : 3);
}

// The EXIF orientation that turns the stored picture upright, from the
// file's rotation (irot: quarter turns counter-clockwise) applied first and
// its mirror (imir: 0 exchanges top and bottom, 1 left and right) after.
int orientationOf(const avifImage& image) {
    // By quarter turns, then no mirror, top-bottom, left-right.
    constexpr int kOrientations[4][3] = {{1, 4, 2}, {8, 5, 7}, {3, 2, 4}, {6, 7, 5}};
    const int turns = (image.transformFlags & AVIF_TRANSFORM_IROT) ? image.irot.angle & 3 : 0;
    const int mirror = (image.transformFlags & AVIF_TRANSFORM_IMIR) ? 1 + (image.imir.mode & 1) : 0;
    return kOrientations[turns][mirror];
}

// Whether a top-level box of the file runs past its end: the file was cut
// short, whatever libavif makes of what is left.
bool boxesCutShort(std::span<const std::uint8_t> bytes) {
    ByteReader in(bytes);
    while (in.remaining() >= 8) {
        const std::size_t start = in.position();
        std::uint64_t boxBytes = in.be32();
        in.skip(4);  // the type
        if (boxBytes == 1) {
            boxBytes = std::uint64_t(in.be32()) << 32;
            boxBytes |= in.be32();
        } else if (boxBytes == 0) {
            return false;  // runs to the end of the file
        }
        if (!in.ok()) return true;
        if (boxBytes < 8 || boxBytes > in.size() - start) return boxBytes >= 8;
        in.seek(start + std::size_t(boxBytes));
    }
    return in.remaining() != 0;
}

Fault resultFault(const AvifFunctions& avif, avifResult result, const char* what) {
    const std::string text = std::string(what) + " unreadable: " + avif.avifResultToString(result);
    switch (result) {
        case AVIF_RESULT_TRUNCATED_DATA:
            return {FaultKind::Truncated, std::string(what) + " cut short"};
        case AVIF_RESULT_OUT_OF_MEMORY:
            return {FaultKind::OutOfMemory, "not enough memory for the picture"};
        case AVIF_RESULT_NO_CODEC_AVAILABLE:
        case AVIF_RESULT_NOT_IMPLEMENTED:
        case AVIF_RESULT_UNSUPPORTED_DEPTH:
            return {FaultKind::Unsupported, text};
        default:
            return {FaultKind::Corrupt, text};
    }
}

}  // namespace

bool sniffAvif(std::span<const std::uint8_t> bytes) {
    ByteReader in(bytes);
    const std::uint32_t boxBytes = in.be32();
    if (in.be32() != kFtyp || !in.ok() || boxBytes < 16) return false;
    const std::uint32_t major = in.be32();
    if (major == kAvif || major == kAvis) return true;
    in.skip(4);  // the minor version
    const std::size_t brands = std::min<std::size_t>((boxBytes - 16) / 4, kMostBrands);
    for (std::size_t i = 0; i < brands; ++i) {
        const std::uint32_t brand = in.be32();
        if (!in.ok()) return false;
        if (brand == kAvif || brand == kAvis) return true;
    }
    return false;
}

PictureResult decodeAvif(std::span<const std::uint8_t> bytes, DecodeHint hint) {
    if (!sniffAvif(bytes)) return Fault{FaultKind::NotAPicture, "signature missing"};
    const AvifLibrary& library = avifLibrary();
    PEXOR_TRY(library.fault);
    const AvifFunctions& avif = library.functions;
    struct Decoder {
        const AvifFunctions& avif;
        avifDecoder* decoder;
        ~Decoder() {
            if (decoder != nullptr) avif.avifDecoderDestroy(decoder);
        }
    } d{avif, avif.avifDecoderCreate()};
    if (d.decoder == nullptr) return Fault{FaultKind::OutOfMemory, "decoder could not be made"};
    avifDecoder* decoder = d.decoder;
    decoder->maxThreads = 1;
    decoder->ignoreExif = AVIF_TRUE;
    decoder->ignoreXMP = AVIF_TRUE;
    // Files that leave out a box the format requires (often the pixel
    // information) are read as other programs read them.
    decoder->strictFlags = AVIF_STRICT_DISABLED;
    decoder->imageSizeLimit = std::uint32_t(kMaxPicturePixels);
    decoder->imageDimensionLimit = std::uint32_t(kMaxPictureSide);
    avifResult result = avif.avifDecoderSetIOMemory(decoder, bytes.data(), bytes.size());
    if (result != AVIF_RESULT_OK) return resultFault(avif, result, "file");
    result = avif.avifDecoderParse(decoder);
    if (result != AVIF_RESULT_OK && boxesCutShort(bytes)) {
        return Fault{FaultKind::Truncated, "file cut short"};
    }
    if (result != AVIF_RESULT_OK) return resultFault(avif, result, "header");

    const avifImage& header = *decoder->image;
    const std::int64_t width = header.width;
    const std::int64_t height = header.height;
    PEXOR_TRY(pictureSizeFault(width, height));
    const bool hasAlpha = decoder->alphaPresent != 0;
    const int factor = reductionFactor(width, height, hint);
    const std::uint64_t pixels = std::uint64_t(width) * std::uint64_t(height);
    PEXOR_TRY(decodeMemoryFault(bytes.size(), pixels * decoderBytesPerPixel(header, hasAlpha) +
                                                  pixels * 4 +
                                                  rowsDestinationBytes(width, height, factor)));

    result = avif.avifDecoderNextImage(decoder);
    if (result != AVIF_RESULT_OK && boxesCutShort(bytes)) {
        return Fault{FaultKind::Truncated, "file cut short"};
    }
    if (result != AVIF_RESULT_OK) return resultFault(avif, result, "image data");
    const avifImage& image = *decoder->image;
    if (std::int64_t(image.width) != width || std::int64_t(image.height) != height) {
        return Fault{FaultKind::Corrupt, "image size differs from the header's"};
    }
    const int w = int(width);
    const int h = int(height);
    auto full = makePicture(w, h, kOpaqueBlack);
    avifRGBImage rgb;
    avif.avifRGBImageSetDefaults(&rgb, &image);
    rgb.format =
        std::endian::native == std::endian::little ? AVIF_RGB_FORMAT_BGRA : AVIF_RGB_FORMAT_ARGB;
    rgb.depth = 8;
    rgb.alphaPremultiplied = AVIF_FALSE;
    rgb.pixels = reinterpret_cast<std::uint8_t*>(full->pixels.data());
    rgb.rowBytes = std::uint32_t(w) * 4;
    result = avif.avifImageYUVToRGB(&image, &rgb);
    if (result != AVIF_RESULT_OK) return resultFault(avif, result, "colour conversion");

    std::shared_ptr<Picture> picture;
    if (factor == 1) {
        picture = std::move(full);
    } else if (hasAlpha) {
        AlphaReducer reducer(w, h, factor, 0u);
        for (int y = 0; y < h; ++y)
            reducer.addRow(y, full->pixels.data() + std::size_t(y) * std::size_t(w), 0, 1, w);
        full.reset();
        picture = reducer.finish();
    } else {
        picture = reducePicture(*full, factor);
    }
    picture->hasTransparency = hasAlpha;
    picture->orientation = orientationOf(image);
    return pictureDone(std::move(picture));
}

}  // namespace pexor

#include "runtime/picture/tiff.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "runtime/picture/canvas.h"
#include "runtime/picture/checked.h"
#include "runtime/picture/reader.h"
#include "runtime/picture/rows.h"
#include "runtime/picture/signature.h"

namespace pexor {
namespace {

// The file as libtiff reads it: from memory, never written, and mapped so
// that libtiff takes strips straight from our bytes.
struct MemoryFile {
    std::span<const std::uint8_t> bytes;
    std::uint64_t position = 0;
};

tmsize_t readFile(thandle_t handle, void* out, tmsize_t wanted) {
    auto* file = static_cast<MemoryFile*>(handle);
    if (wanted <= 0 || file->position >= file->bytes.size()) return 0;
    const std::size_t n =
        std::min<std::uint64_t>(std::uint64_t(wanted), file->bytes.size() - file->position);
    std::memcpy(out, file->bytes.data() + file->position, n);
    file->position += n;
    return tmsize_t(n);
}

tmsize_t writeFile(thandle_t, void*, tmsize_t) {
    return 0;
}

toff_t seekFile(thandle_t handle, toff_t offset, int whence) {
    auto* file = static_cast<MemoryFile*>(handle);
    std::uint64_t base = 0;
    if (whence == SEEK_CUR) base = file->position;
    if (whence == SEEK_END) base = file->bytes.size();
    const auto target = checkedAdd(base, offset);
    if (!target) return toff_t(-1);
    file->position = *target;
    return *target;
}

int closeFile(thandle_t) {
    return 0;
}

toff_t fileSize(thandle_t handle) {
    return static_cast<MemoryFile*>(handle)->bytes.size();
}

int mapFile(thandle_t handle, void** base, toff_t* size) {
    auto* file = static_cast<MemoryFile*>(handle);
    // libtiff only reads through the mapping of a file opened for reading.
    *base = const_cast<std::uint8_t*>(file->bytes.data());
    *size = file->bytes.size();
    return 1;
}

void unmapFile(thandle_t, void*, toff_t) {}

// libtiff's first error message for this file; its warnings are dropped.
struct Messages {
    char first[256] = {};
};

int onError(TIFF*, void* user, const char*, const char* format, va_list args) {
    auto* messages = static_cast<Messages*>(user);
    if (messages->first[0] == '\0') {
        std::vsnprintf(messages->first, sizeof messages->first, format, args);
    }
    return 1;  // handled: libtiff's own handler would print to stderr
}

int onWarning(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

// Messages libtiff sends outside any one file go to handlers set for the
// whole process; those print to stderr, so they are turned off once.
void silenceGlobalHandlers() {
    static std::once_flag once;
    std::call_once(once, [] {
        TIFFSetErrorHandler(nullptr);
        TIFFSetWarningHandler(nullptr);
    });
}

struct TiffHandle {
    TIFF* tiff = nullptr;
    ~TiffHandle() {
        if (tiff != nullptr) TIFFClose(tiff);
    }
};

// The most bytes of decoded samples a compression can make of one byte of
// data: PackBits repeats a byte at most 128 times for two; LZW's codes are
// at least 9 bits and stand for at most 4096 bytes; deflate makes at most
// 1032 bytes of one; JPEG spends at least one bit on each 8 x 8 block of
// each component it codes, and a chroma block subsampled 2 x 2 stands for
// four blocks' worth of samples, so at most 64 * 8 * 2 = 1024. Other codecs
// (fax, LZMA, ZSTD, ...) are not bounded here: fax pages are mostly white,
// those decoders make even 100 megapixels quickly, and the cap still holds.
std::optional<std::uint64_t> mostBytesPerDataByte(std::uint16_t compression) {
    switch (compression) {
        case COMPRESSION_NONE:
            return 1;
        case COMPRESSION_PACKBITS:
            return 64;
        case COMPRESSION_LZW:
            return 4096 * 8 / 9 + 1;
        case COMPRESSION_ADOBE_DEFLATE:
        case COMPRESSION_DEFLATE:
            return 1032;
        case COMPRESSION_JPEG:
        case COMPRESSION_OJPEG:
            return 1024;
        default:
            return std::nullopt;
    }
}

// The image data the file really holds: each strip or tile's stated size,
// cut at the end of the file, and whether any was cut.
struct ImageData {
    std::uint64_t bytes = 0;
    bool cutShort = false;
};

ImageData imageData(TIFF* tiff, std::uint64_t fileBytes) {
    const std::uint32_t count =
        TIFFIsTiled(tiff) ? TIFFNumberOfTiles(tiff) : TIFFNumberOfStrips(tiff);
    ImageData data;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint64_t offset = TIFFGetStrileOffset(tiff, i);
        const std::uint64_t stated = TIFFGetStrileByteCount(tiff, i);
        const std::uint64_t present = offset < fileBytes ? fileBytes - offset : 0;
        data.bytes += std::min(stated, present);
        data.cutShort = data.cutShort || stated > present;
    }
    return data;
}

// Whether the directory's strips or tiles could hold the samples it claims.
bool dataCouldFillDirectory(TIFF* tiff, std::uint32_t width, std::uint32_t height,
                            const ImageData& data) {
    std::uint16_t compression = COMPRESSION_NONE, bits = 1, samples = 1;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    const auto ratio = mostBytesPerDataByte(compression);
    if (!ratio) return true;
    const auto rowBytes = checkedRowBytes(width, std::uint64_t(bits) * samples, 1);
    const auto sampleBytes = rowBytes ? checkedMul(*rowBytes, height) : std::nullopt;
    const auto most = checkedMul(data.bytes, *ratio);
    return !sampleBytes || !most || *most >= *sampleBytes;
}

// libtiff's RGBA pixels (red in the low byte, alpha premultiplied) as ours
// (0xAARRGGBB, straight alpha).
void toStraightArgb(const std::uint32_t* in, std::uint32_t* out, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t p = in[i];
        std::uint32_t r = TIFFGetR(p), g = TIFFGetG(p), b = TIFFGetB(p);
        const std::uint32_t a = TIFFGetA(p);
        if (a != 255 && a != 0) {
            const auto straight = [a](std::uint32_t c) {
                return std::min(255u, (c * 255 + a / 2) / a);
            };
            r = straight(r), g = straight(g), b = straight(b);
        }
        out[i] = a << 24 | r << 16 | g << 8 | b;
    }
}

// The layouts most writers use, whose rows are read with TIFFReadScanline
// and converted here: libtiff decodes a strip a row at a time, so a picture
// stored as one strip needs no buffer the size of the strip. 8-bit samples,
// one plane, rows top-down, no alpha. Everything else goes through libtiff's
// RGBA interface, which gives these the same pixels.
enum class PlainLayout { None, Rgb, Grey, GreyInverted };

PlainLayout plainLayout(TIFF* tiff) {
    std::uint16_t bits = 0, samples = 0, photometric = 0, planar = 0, format = 0, orientation = 0;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &format);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ORIENTATION, &orientation);
    if (!TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric)) return PlainLayout::None;
    if (TIFFIsTiled(tiff) || bits != 8 || format != SAMPLEFORMAT_UINT ||
        orientation != ORIENTATION_TOPLEFT) {
        return PlainLayout::None;
    }
    if (photometric == PHOTOMETRIC_RGB && samples == 3 && planar == PLANARCONFIG_CONTIG) {
        return PlainLayout::Rgb;
    }
    if (samples == 1 && photometric == PHOTOMETRIC_MINISBLACK) return PlainLayout::Grey;
    if (samples == 1 && photometric == PHOTOMETRIC_MINISWHITE) return PlainLayout::GreyInverted;
    return PlainLayout::None;
}

void convertRow(PlainLayout layout, const std::uint8_t* in, std::uint32_t* out, int width) {
    switch (layout) {
        case PlainLayout::Rgb:
            for (int x = 0; x < width; ++x, in += 3)
                out[x] =
                    0xFF000000u | std::uint32_t(in[0]) << 16 | std::uint32_t(in[1]) << 8 | in[2];
            break;
        case PlainLayout::Grey:
            for (int x = 0; x < width; ++x) out[x] = 0xFF000000u | in[x] * 0x010101u;
            break;
        case PlainLayout::GreyInverted:
            for (int x = 0; x < width; ++x) out[x] = 0xFF000000u | (255u - in[x]) * 0x010101u;
            break;
        case PlainLayout::None:
            break;
    }
}

// Returns false when the first row fails; a later failure leaves the rows read.
bool readScanlines(TIFF* tiff, PlainLayout layout, int width, int height, PictureRows& rows) {
    const tmsize_t lineBytes = TIFFScanlineSize(tiff);
    if (lineBytes < tmsize_t(width) * (layout == PlainLayout::Rgb ? 3 : 1)) return false;
    std::vector<std::uint8_t> line(static_cast<std::size_t>(lineBytes));
    for (int y = 0; y < height; ++y) {
        if (TIFFReadScanline(tiff, line.data(), std::uint32_t(y), 0) < 0) return rows.any();
        convertRow(layout, line.data(), rows.row(y), width);
        rows.rowDone(y);
    }
    return true;
}

// libtiff's RGBA reader, set up once for the file.
struct RgbaImage {
    TIFFRGBAImage image{};
    bool begun = false;
    ~RgbaImage() {
        if (begun) TIFFRGBAImageEnd(&image);
    }
};

// The most pixels the RGBA interface converts at once: one strip, or, for
// strips larger than this, bands of rows. libtiff decodes a band from the
// start of its strip, so a file of one huge strip in a layout only the RGBA
// interface reads is decoded a few times over, rather than held converted
// at full size.
constexpr std::size_t kMostBandPixels = std::size_t(2) << 20;  // 8 MB

// Strips through the RGBA interface, in bands of whole strips where they are
// small. Returns false when the first band fails; a later failure leaves the
// rows read.
bool readStrips(TIFF* tiff, RgbaImage& rgba, int width, int height, PictureRows& rows) {
    std::uint32_t rowsPerStrip = 0;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    const int stripRows = int(std::clamp<std::uint32_t>(rowsPerStrip, 1, std::uint32_t(height)));
    const int mostRows = int(std::max<std::size_t>(1, kMostBandPixels / std::size_t(width)));
    const int bandRows = std::min(stripRows, mostRows);
    std::vector<std::uint32_t> raster(std::size_t(width) * std::size_t(bandRows));
    rgba.image.req_orientation = ORIENTATION_TOPLEFT;
    for (int top = 0; top < height; top += bandRows) {
        const int n = std::min(bandRows, height - top);
        rgba.image.row_offset = top;
        rgba.image.col_offset = 0;
        if (!TIFFRGBAImageGet(&rgba.image, raster.data(), std::uint32_t(width), std::uint32_t(n))) {
            return rows.any();
        }
        for (int r = 0; r < n; ++r) {
            toStraightArgb(raster.data() + std::size_t(r) * std::size_t(width), rows.row(top + r),
                           std::size_t(width));
            rows.rowDone(top + r);
        }
    }
    return true;
}

// Tiles are gathered a band of tile rows at a time, so rows reach the
// reducer whole and in order. A tile comes bottom row first.
bool readTiles(TIFF* tiff, int width, int height, PictureRows& rows) {
    std::uint32_t tileWidth = 0, tileHeight = 0;
    TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &tileWidth);
    TIFFGetField(tiff, TIFFTAG_TILELENGTH, &tileHeight);
    const auto tilePixels = checkedMul(tileWidth, tileHeight);
    if (tileWidth == 0 || tileHeight == 0 || !tilePixels ||
        *tilePixels > std::uint64_t(kMaxPicturePixels)) {
        return false;
    }
    const int bandRows = int(std::min<std::uint32_t>(tileHeight, std::uint32_t(height)));
    std::vector<std::uint32_t> raster(static_cast<std::size_t>(*tilePixels));
    std::vector<std::uint32_t> band(std::size_t(width) * std::size_t(bandRows));
    for (int top = 0; top < height; top += bandRows) {
        const int n = std::min(bandRows, height - top);
        for (std::uint32_t left = 0; left < std::uint32_t(width); left += tileWidth) {
            if (!TIFFReadRGBATileExt(tiff, left, std::uint32_t(top), raster.data(), 1)) {
                return rows.any();
            }
            const std::size_t m = std::min<std::size_t>(tileWidth, std::size_t(width) - left);
            for (int r = 0; r < n; ++r) {
                const std::uint32_t* in =
                    raster.data() + std::size_t(tileHeight - 1 - std::uint32_t(r)) * tileWidth;
                std::copy(
                    in, in + m,
                    band.begin() + std::ptrdiff_t(std::size_t(r) * std::size_t(width) + left));
            }
        }
        for (int r = 0; r < n; ++r) {
            toStraightArgb(band.data() + std::size_t(r) * std::size_t(width), rows.row(top + r),
                           std::size_t(width));
            rows.rowDone(top + r);
        }
    }
    return true;
}

}  // namespace

bool sniffTiff(std::span<const std::uint8_t> bytes) {
    return hasSignature(bytes, {'I', 'I', 42, 0}) || hasSignature(bytes, {'M', 'M', 0, 42});
}

PictureResult decodeTiff(std::span<const std::uint8_t> bytes, DecodeHint hint) {
    if (!sniffTiff(bytes)) return pictureFault(PictureFault::NotAPicture, "TIFF signature missing");
    silenceGlobalHandlers();
    MemoryFile file{bytes};
    Messages messages;
    const auto fault = [&](PictureFault kind, const char* what) {
        std::string message = std::string("TIFF ") + what;
        if (messages.first[0] != '\0') message += std::string(": ") + messages.first;
        return pictureFault(kind, std::move(message));
    };

    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (options == nullptr) return fault(PictureFault::OutOfMemory, "reader could not be made");
    TIFFOpenOptionsSetErrorHandlerExtR(options, onError, &messages);
    TIFFOpenOptionsSetWarningHandlerExtR(options, onWarning, &messages);
    // No single allocation of libtiff's may pass what the picture cap allows
    // for the pixels themselves.
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, tmsize_t(kMaxPicturePixels * 4));
    TiffHandle handle{TIFFClientOpenExt("picture", "r", &file, readFile, writeFile, seekFile,
                                        closeFile, fileSize, mapFile, unmapFile, options)};
    TIFFOpenOptionsFree(options);
    TIFF* tiff = handle.tiff;
    if (tiff == nullptr) {
        // Writers often put the directory after the image data, so a file
        // cut short loses it.
        ByteReader in(bytes, 4);
        const std::uint32_t directory = bytes[0] == 'I' ? in.le32() : in.be32();
        return fault(directory >= bytes.size() ? PictureFault::Truncated : PictureFault::Corrupt,
                     "first directory unreadable");
    }

    std::uint32_t width = 0, height = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    if (auto size = pictureSizeFault("TIFF", width, height)) return pictureFault(std::move(*size));
    // A compression this libtiff can't decode would fail every strip, and
    // its RGBA interface would go on converting the empty rows of all of
    // them.
    std::uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
    if (!TIFFIsCODECConfigured(compression)) {
        return pictureFault(PictureFault::Unsupported,
                            "TIFF compression " + std::to_string(compression) + " not supported");
    }
    const ImageData data = imageData(tiff, bytes.size());
    if (!dataCouldFillDirectory(tiff, width, height, data)) {
        return pictureFault(PictureFault::Truncated,
                            "TIFF image data far too short for the picture size");
    }

    char refusal[1024] = {};
    if (!TIFFRGBAImageOK(tiff, refusal)) {
        return pictureFault(PictureFault::Unsupported,
                            std::string("TIFF kind not supported: ") + refusal);
    }
    RgbaImage rgba;
    // Stop at the first strip or tile that fails to decode: the rows before
    // it are shown, as for a file cut short, and no time goes into
    // converting the empty rows of every strip after it.
    rgba.begun = TIFFRGBAImageBegin(&rgba.image, tiff, 1, refusal) != 0;
    if (!rgba.begun) {
        return pictureFault(PictureFault::Corrupt,
                            std::string("TIFF image unreadable: ") + refusal);
    }
    const bool hasAlpha = rgba.image.alpha != 0;

    const int w = int(width), h = int(height);
    PictureRows rows(w, h, hasAlpha, reductionFactor(width, height, hint));
    const PlainLayout layout = plainLayout(tiff);
    const bool read = layout != PlainLayout::None ? readScanlines(tiff, layout, w, h, rows)
                      : TIFFIsTiled(tiff)         ? readTiles(tiff, w, h, rows)
                                                  : readStrips(tiff, rgba, w, h, rows);
    if (!read) {
        return fault(data.cutShort ? PictureFault::Truncated : PictureFault::Corrupt,
                     "image data unreadable");
    }
    auto picture = rows.finish();
    picture->hasTransparency = hasAlpha;
    return pictureDone(std::move(picture));
}

}  // namespace pexor

#include "picture/tiff.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "base/checked.h"
#include "picture/canvas.h"
#include "picture/reader.h"
#include "picture/rows.h"
#include "picture/signature.h"
#include "picture/tiff_library.h"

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

// libtiff's functions; decodeTiff has loaded them before anything here runs.
const TiffFunctions& lib() {
    return tiffLibrary().functions;
}

struct TiffHandle {
    TIFF* tiff = nullptr;
    ~TiffHandle() {
        if (tiff != nullptr) lib().TIFFClose(tiff);
    }
};

// The file's first directory through libtiff, or null.
TIFF* openTiff(MemoryFile& file, Messages& messages) {
    TIFFOpenOptions* options = lib().TIFFOpenOptionsAlloc();
    if (options == nullptr) return nullptr;
    lib().TIFFOpenOptionsSetErrorHandlerExtR(options, onError, &messages);
    lib().TIFFOpenOptionsSetWarningHandlerExtR(options, onWarning, &messages);
    // No single allocation of libtiff's may pass what the picture cap allows
    // for the pixels themselves.
    lib().TIFFOpenOptionsSetMaxSingleMemAlloc(options, tmsize_t(kMaxPicturePixels * 4));
    TIFF* tiff = lib().TIFFClientOpenExt("picture", "r", &file, readFile, writeFile, seekFile,
                                         closeFile, fileSize, mapFile, unmapFile, options);
    lib().TIFFOpenOptionsFree(options);
    return tiff;
}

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

// The image data the file really holds: the bytes that some strip or tile
// names, each counted once however many name it, cut at the end of the file;
// how many strips or tiles have data; and whether any was cut.
struct ImageData {
    std::uint64_t bytes = 0;
    std::uint64_t pieces = 0;
    bool cutShort = false;
};

ImageData imageData(TIFF* tiff, std::uint64_t fileBytes) {
    const std::uint32_t count =
        lib().TIFFIsTiled(tiff) ? lib().TIFFNumberOfTiles(tiff) : lib().TIFFNumberOfStrips(tiff);
    ImageData data;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> spans;  // [start, end)
    spans.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint64_t offset = lib().TIFFGetStrileOffset(tiff, i);
        const std::uint64_t stated = lib().TIFFGetStrileByteCount(tiff, i);
        const std::uint64_t present = offset < fileBytes ? fileBytes - offset : 0;
        const std::uint64_t held = std::min(stated, present);
        data.cutShort = data.cutShort || stated > present;
        if (held == 0) continue;
        ++data.pieces;
        spans.emplace_back(offset, offset + held);
    }
    std::sort(spans.begin(), spans.end());
    std::uint64_t reached = 0;
    for (const auto& [start, end] : spans) {
        if (end <= reached) continue;
        data.bytes += end - std::max(start, reached);
        reached = end;
    }
    return data;
}

// The bytes of samples the directory's strips or tiles decode to, for the
// whole picture: the rows as stored (subsampled chroma counted as such),
// every plane; nothing when that overflows.
std::optional<std::uint64_t> storedSampleBytes(TIFF* tiff, std::uint32_t height) {
    std::uint16_t planar = PLANARCONFIG_CONTIG, samples = 1;
    lib().TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
    lib().TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    const std::uint64_t plane = lib().TIFFVStripSize64(tiff, height);
    if (plane == 0) return std::nullopt;
    return checkedMul(plane, planar == PLANARCONFIG_SEPARATE ? std::uint64_t(samples) : 1);
}

// Whether the directory's strips or tiles could hold the samples it claims.
bool dataCouldFillDirectory(TIFF* tiff, std::uint64_t sampleBytes, const ImageData& data) {
    std::uint16_t compression = COMPRESSION_NONE;
    lib().TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
    const auto ratio = mostBytesPerDataByte(compression);
    if (!ratio) return true;
    const auto most = checkedMul(data.bytes, *ratio);
    return !most || *most >= sampleBytes;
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
    lib().TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    lib().TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    lib().TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
    lib().TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &format);
    lib().TIFFGetFieldDefaulted(tiff, TIFFTAG_ORIENTATION, &orientation);
    if (!lib().TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric)) return PlainLayout::None;
    if (lib().TIFFIsTiled(tiff) || bits != 8 || format != SAMPLEFORMAT_UINT ||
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
    const tmsize_t lineBytes = lib().TIFFScanlineSize(tiff);
    if (lineBytes < tmsize_t(width) * (layout == PlainLayout::Rgb ? 3 : 1)) return false;
    std::vector<std::uint8_t> line(static_cast<std::size_t>(lineBytes));
    for (int y = 0; y < height; ++y) {
        if (lib().TIFFReadScanline(tiff, line.data(), std::uint32_t(y), 0) < 0) return rows.any();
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
        if (begun) lib().TIFFRGBAImageEnd(&image);
    }
};

// Where the file's rows go: libtiff's RGBA pixels of a row in file order
// (the first row stored first) become the picture's row, flipped as the
// file's orientation says. Orientations that swap the axes are read as
// their unswapped kin, as libtiff's RGBA interface reads them.
//
// The window shows TIFF pictures flipped so, and the flips keep it so; what
// they leave of the file's turn is the picture's orientation (see
// turnAfterPlacing).
class Placer {
public:
    Placer(std::uint16_t orientation, int width, int height, PictureRows& rows)
        : width_(width), height_(height), rows_(rows) {
        switch (orientation) {
            case ORIENTATION_TOPRIGHT:
            case ORIENTATION_RIGHTTOP:
                flipX_ = true;
                break;
            case ORIENTATION_BOTRIGHT:
            case ORIENTATION_RIGHTBOT:
                flipX_ = flipY_ = true;
                break;
            case ORIENTATION_BOTLEFT:
            case ORIENTATION_LEFTBOT:
                flipY_ = true;
                break;
            default:
                break;
        }
    }

    // A row of libtiff's RGBA pixels.
    void put(int fileRow, const std::uint32_t* rgba) {
        place(fileRow, [&](std::uint32_t* out) { toStraightArgb(rgba, out, std::size_t(width_)); });
    }

    // A row of the file's own 8-bit samples: red, green, blue and straight
    // alpha.
    void putStraightRgba(int fileRow, const std::uint8_t* samples) {
        place(fileRow, [&](std::uint32_t* out) {
            for (int x = 0; x < width_; ++x, samples += 4) {
                out[x] = std::uint32_t(samples[3]) << 24 | std::uint32_t(samples[0]) << 16 |
                         std::uint32_t(samples[1]) << 8 | samples[2];
            }
        });
    }

    bool any() const { return rows_.any(); }

    // A row that `convert` writes into the picture's row, then flipped.
    template <typename Convert>
    void place(int fileRow, Convert convert) {
        const int y = flipY_ ? height_ - 1 - fileRow : fileRow;
        std::uint32_t* out = rows_.row(y);
        convert(out);
        if (flipX_) std::reverse(out, out + width_);
        rows_.rowDone(y);
    }

private:
    int width_;
    int height_;
    PictureRows& rows_;
    bool flipX_ = false;
    bool flipY_ = false;
};

// Samples libtiff's RGBA interface does not convert, which are read here a
// scanline (or band of tiles) at a time: 12-bit, 32-bit integer and 16-,
// 32- and 64-bit floating-point grey or RGB, and 16-bit palettes, in strips
// or tiles of one plane. Integers are scaled from their whole range to
// 0..255 (signed ones from 0 up, below 0 black); floats from 0..1, clamped
// (NaN is 0).
struct DeepLayout {
    std::uint16_t bits = 0;
    std::uint16_t samples = 0;  // 1 grey or palette, 3 RGB
    bool isFloat = false;
    bool isSigned = false;  // 0 black and the most positive white; below 0 black
    bool inverted = false;  // grey, 0 white
    // A 16-bit palette's colours, 0xFFRRGGBB, one for each index.
    std::vector<std::uint32_t> palette;
};

std::optional<DeepLayout> deepLayout(TIFF* tiff) {
    std::uint16_t bits = 0, samples = 0, photometric = 0, planar = 0, format = 0, extra = 0;
    std::uint16_t* extraKinds = nullptr;
    lib().TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    lib().TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    lib().TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
    lib().TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &format);
    lib().TIFFGetFieldDefaulted(tiff, TIFFTAG_EXTRASAMPLES, &extra, &extraKinds);
    if (!lib().TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric)) return std::nullopt;
    if (extra != 0 || (samples > 1 && planar != PLANARCONFIG_CONTIG)) return std::nullopt;
    DeepLayout layout;
    layout.bits = bits;
    layout.samples = samples;
    if (photometric == PHOTOMETRIC_PALETTE && samples == 1 && bits == 16 &&
        format == SAMPLEFORMAT_UINT) {
        std::uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
        if (!lib().TIFFGetField(tiff, TIFFTAG_COLORMAP, &red, &green, &blue)) return std::nullopt;
        layout.palette.resize(65536);
        for (std::size_t i = 0; i < layout.palette.size(); ++i) {
            layout.palette[i] = 0xFF000000u | std::uint32_t(red[i] >> 8) << 16 |
                                std::uint32_t(green[i] >> 8) << 8 | std::uint32_t(blue[i] >> 8);
        }
        return layout;
    }
    const bool grey = samples == 1 && (photometric == PHOTOMETRIC_MINISBLACK ||
                                       photometric == PHOTOMETRIC_MINISWHITE);
    const bool rgb = samples == 3 && photometric == PHOTOMETRIC_RGB;
    if (!grey && !rgb) return std::nullopt;
    layout.inverted = photometric == PHOTOMETRIC_MINISWHITE;
    // 12-bit samples are read from strips only: a tile's columns may start
    // inside a byte.
    if (bits == 12 && format == SAMPLEFORMAT_UINT && !lib().TIFFIsTiled(tiff)) return layout;
    if (bits == 32 && (format == SAMPLEFORMAT_UINT || format == SAMPLEFORMAT_INT)) {
        layout.isSigned = format == SAMPLEFORMAT_INT;
        return layout;
    }
    if ((bits == 16 || bits == 32 || bits == 64) && format == SAMPLEFORMAT_IEEEFP) {
        layout.isFloat = true;
        return layout;
    }
    return std::nullopt;
}

// An IEEE half (1 sign, 5 exponent and 10 fraction bits) as a double.
double halfValue(std::uint16_t half) {
    const int exponent = (half >> 10) & 0x1F;
    const int fraction = half & 0x3FF;
    double value = exponent == 0    ? std::ldexp(fraction, -24)
                   : exponent == 31 ? (fraction == 0 ? HUGE_VAL : NAN)
                                    : std::ldexp(fraction | 0x400, exponent - 25);
    return (half & 0x8000) != 0 ? -value : value;
}

// A floating-point sample of `bits` at `at` as 0..255: 0..1 clamped, NaN 0.
std::uint32_t floatSample(std::uint16_t bits, const std::uint8_t* at) {
    double value = 0;
    if (bits == 16) {
        std::uint16_t half = 0;
        std::memcpy(&half, at, 2);
        value = halfValue(half);
    } else if (bits == 32) {
        float single = 0;
        std::memcpy(&single, at, 4);
        value = single;
    } else {
        std::memcpy(&value, at, 8);
    }
    if (!(value > 0)) return 0;  // NaN too
    if (value >= 1) return 255;
    return std::uint32_t(value * 255 + 0.5);
}

// Sample `i` of a scanline as 0..255.
std::uint32_t deepSample(const DeepLayout& layout, const std::uint8_t* line, std::size_t i) {
    if (layout.bits == 12) {
        // Packed from the top bit down, whatever the byte order.
        const std::size_t bit = i * 12;
        const std::uint32_t pair = std::uint32_t(line[bit / 8]) << 8 | line[bit / 8 + 1];
        const std::uint32_t value = bit % 8 == 0 ? pair >> 4 : pair & 0x0FFF;
        return (value * 255 + 2047) / 4095;
    }
    // libtiff gives 16-, 32- and 64-bit samples in the machine's byte order.
    if (layout.isFloat) return floatSample(layout.bits, line + i * (layout.bits / 8));
    std::uint32_t word = 0;
    std::memcpy(&word, line + i * 4, 4);
    if (layout.isSigned) return word >= 0x80000000u ? 0 : word >> 23;
    return word >> 24;
}

void convertDeepRow(const DeepLayout& layout, const std::uint8_t* line, std::uint32_t* out,
                    int width) {
    for (int x = 0; x < width; ++x) {
        if (!layout.palette.empty()) {
            std::uint16_t index = 0;
            std::memcpy(&index, line + std::size_t(x) * 2, 2);
            out[x] = layout.palette[index];
        } else if (layout.samples == 1) {
            std::uint32_t v = deepSample(layout, line, std::size_t(x));
            if (layout.inverted) v = 255 - v;
            out[x] = 0xFF000000u | v * 0x010101u;
        } else {
            const std::size_t i = std::size_t(x) * 3;
            out[x] = 0xFF000000u | deepSample(layout, line, i) << 16 |
                     deepSample(layout, line, i + 1) << 8 | deepSample(layout, line, i + 2);
        }
    }
}

// Returns false when the first row fails; a later failure leaves the rows read.
bool readDeepScanlines(TIFF* tiff, const DeepLayout& layout, int width, int height,
                       Placer& placer) {
    const auto needed = checkedRowBytes(std::uint64_t(width) * layout.samples, layout.bits, 1);
    const tmsize_t lineBytes = lib().TIFFScanlineSize(tiff);
    if (!needed || lineBytes <= 0 || std::uint64_t(lineBytes) < *needed) return false;
    // One byte more, so that a 12-bit sample's pair of bytes never reads past.
    std::vector<std::uint8_t> line(static_cast<std::size_t>(lineBytes) + 1);
    for (int y = 0; y < height; ++y) {
        if (lib().TIFFReadScanline(tiff, line.data(), std::uint32_t(y), 0) < 0) return placer.any();
        placer.place(y,
                     [&](std::uint32_t* out) { convertDeepRow(layout, line.data(), out, width); });
    }
    return true;
}

// Deep samples in tiles: a band of tile rows the picture's width, each tile
// read once and its rows copied into the band's scanlines, which are then
// converted as strips' are. Returns false when the first band fails; a
// later failure leaves the rows read.
bool readDeepTiles(TIFF* tiff, const DeepLayout& layout, int width, int height, Placer& placer) {
    std::uint32_t tileWidth = 0, tileHeight = 0;
    lib().TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &tileWidth);
    lib().TIFFGetField(tiff, TIFFTAG_TILELENGTH, &tileHeight);
    const auto lineBytes = checkedRowBytes(std::uint64_t(width) * layout.samples, layout.bits, 1);
    const auto tileLineBytes =
        checkedRowBytes(std::uint64_t(tileWidth) * layout.samples, layout.bits, 1);
    const std::uint64_t tileBytes = lib().TIFFTileSize64(tiff);
    // Whole bytes per pixel (12-bit samples are never tiled here): a tile's
    // columns start on a byte.
    const std::size_t pixelBytes = std::size_t(layout.samples) * layout.bits / 8;
    if (tileWidth == 0 || tileHeight == 0 || !lineBytes || !tileLineBytes || layout.bits % 8 != 0 ||
        tileBytes < *tileLineBytes * tileHeight) {
        return false;
    }
    const int bandRows = int(std::min<std::uint32_t>(tileHeight, std::uint32_t(height)));
    std::vector<std::uint8_t> tile(static_cast<std::size_t>(tileBytes));
    const std::size_t stride = static_cast<std::size_t>(*lineBytes);
    std::vector<std::uint8_t> band(stride * std::size_t(bandRows));
    for (int top = 0; top < height; top += bandRows) {
        const int rows = std::min(bandRows, height - top);
        for (std::uint32_t left = 0; left < std::uint32_t(width); left += tileWidth) {
            const std::size_t columns = std::min<std::uint32_t>(tileWidth, width - left);
            if (lib().TIFFReadTile(tiff, tile.data(), left, std::uint32_t(top), 0, 0) < 0) {
                return placer.any();
            }
            for (int r = 0; r < rows; ++r) {
                std::copy_n(tile.data() + std::size_t(r) * static_cast<std::size_t>(*tileLineBytes),
                            columns * pixelBytes,
                            band.data() + std::size_t(r) * stride + left * pixelBytes);
            }
        }
        for (int r = 0; r < rows; ++r) {
            placer.place(top + r, [&](std::uint32_t* out) {
                convertDeepRow(layout, band.data() + std::size_t(r) * stride, out, width);
            });
        }
    }
    return true;
}

// The kinds that are refused by name: JPEG-compressed samples of other
// than 8 bits, which the JPEG library libtiff is built with can't decode.
Check refusedKind(TIFF* tiff) {
    std::uint16_t compression = COMPRESSION_NONE, bits = 0, photometric = 0;
    lib().TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
    lib().TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    lib().TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric);
    if ((compression == COMPRESSION_JPEG || compression == COMPRESSION_OJPEG) && bits != 8) {
        const char* colour =
            photometric == PHOTOMETRIC_SEPARATED ? " CMYK"
            : photometric == PHOTOMETRIC_RGB     ? " RGB"
            : photometric == PHOTOMETRIC_YCBCR   ? " YCbCr"
            : photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE
                ? " grey"
                : "";
        return Fault{FaultKind::Unsupported,
                     std::to_string(bits) + "-bit" + colour + " JPEG-compressed TIFF is not read"};
    }
    return {};
}

// The turn that stands the picture upright once Placer has flipped its rows:
// none for orientations 1 to 4, which the flips complete. A picture stored
// lying on its side (5 to 8) is flipped into one of the two diagonal
// mirrors: 5 (left-top, unflipped) and 7 (right-bottom, flipped both ways)
// leave a mirror across the main diagonal, 5; 6 (right-top, flipped left to
// right) and 8 (left-bottom, flipped top to bottom) leave one across the
// other diagonal, 7.
int turnAfterPlacing(std::uint16_t orientation) {
    switch (orientation) {
        case ORIENTATION_LEFTTOP:
        case ORIENTATION_RIGHTBOT:
            return 5;
        case ORIENTATION_RIGHTTOP:
        case ORIENTATION_LEFTBOT:
            return 7;
        default:
            return 1;
    }
}

// Strips are read a row at a time with TIFFReadScanline, which decodes each
// strip once, from its start to its last row, and never more of it than its
// rows: a picture stored as one strip costs no more than one of many strips,
// and compressed data past the last row is never inflated. libtiff's RGBA
// interface converts each row through its put routine. Separate planes are
// read through one libtiff handle each, so that every plane's strips are
// also read straight through. Subsampled YCbCr (not JPEG's, which libjpeg
// turns into RGB rows) is read a strip at a time.
struct StripReader {
    TIFF* tiff;
    RgbaImage& rgba;
    std::vector<TIFF*> planes;  // separate planes' handles, plane 0 first
};

// The rows of a block that the put routine converts together.
int blockRows(TIFF* tiff, const TIFFRGBAImage& image) {
    if (image.photometric != PHOTOMETRIC_YCBCR || !image.isContig) return 1;
    std::uint16_t horizontal = 1, vertical = 1;
    lib().TIFFGetFieldDefaulted(tiff, TIFFTAG_YCBCRSUBSAMPLING, &horizontal, &vertical);
    return std::max<int>(1, vertical);
}

// Subsampled YCbCr strips, each decoded whole, once, then converted a block
// of rows at a time: a picture whose height is no multiple of the block's
// ends in half a block, whose chroma TIFFReadScanline never reaches.
bool readSubsampledStrips(TIFF* tiff, TIFFRGBAImage& image, int block, int width, int height,
                          Placer& placer) {
    std::uint32_t rowsPerStrip = 0;
    lib().TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    rowsPerStrip = std::clamp<std::uint32_t>(rowsPerStrip, 1, std::uint32_t(height));
    const std::uint64_t blockBytes = lib().TIFFVStripSize64(tiff, std::uint32_t(block));
    if (blockBytes == 0) return false;
    std::vector<std::uint8_t> strip;
    std::vector<std::uint32_t> raster(std::size_t(width) * std::size_t(block));
    for (std::uint32_t top = 0; top < std::uint32_t(height); top += rowsPerStrip) {
        const std::uint32_t rows = std::min(rowsPerStrip, std::uint32_t(height) - top);
        const std::uint64_t bytes = lib().TIFFVStripSize64(tiff, rows);
        if (bytes == 0) return placer.any();
        strip.resize(std::size_t(bytes));
        if (lib().TIFFReadEncodedStrip(tiff, lib().TIFFComputeStrip(tiff, top, 0), strip.data(),
                                       tmsize_t(bytes)) < 0) {
            return placer.any();
        }
        for (std::uint32_t r = 0; r < rows; r += std::uint32_t(block)) {
            const std::uint32_t n = std::min(std::uint32_t(block), rows - r);
            const std::uint64_t at = std::uint64_t(r / std::uint32_t(block)) * blockBytes;
            if (at + blockBytes > bytes) return placer.any();
            image.put.contig(&image, raster.data(), 0, top + r, std::uint32_t(width), n, 0, 0,
                             strip.data() + at);
            for (std::uint32_t k = 0; k < n; ++k) {
                placer.put(int(top + r + k), raster.data() + std::size_t(k) * std::size_t(width));
            }
        }
    }
    return true;
}

// Returns false when the first row fails; a later failure leaves the rows read.
bool readStrips(const StripReader& reader, int width, int height, Placer& placer) {
    TIFFRGBAImage& image = reader.rgba.image;
    const int block = blockRows(reader.tiff, image);
    if (block > 1) return readSubsampledStrips(reader.tiff, image, block, width, height, placer);
    const std::uint64_t lineBytes = lib().TIFFScanlineSize64(reader.tiff);
    if (lineBytes == 0) return false;
    const std::size_t planeCount = image.isContig ? 1 : reader.planes.size();
    std::vector<std::vector<std::uint8_t>> lines(planeCount);
    for (auto& line : lines) line.resize(std::size_t(lineBytes) * std::size_t(block));
    std::vector<std::uint32_t> raster(std::size_t(width) * std::size_t(block));
    for (int top = 0; top < height; top += block) {
        const int n = std::min(block, height - top);
        for (std::size_t plane = 0; plane < planeCount; ++plane) {
            TIFF* from = image.isContig ? reader.tiff : reader.planes[plane];
            for (int r = 0; r < n; ++r) {
                if (lib().TIFFReadScanline(from, lines[plane].data() + std::size_t(r) * lineBytes,
                                           std::uint32_t(top + r), std::uint16_t(plane)) < 0) {
                    return placer.any();
                }
            }
        }
        if (image.isContig) {
            image.put.contig(&image, raster.data(), 0, std::uint32_t(top), std::uint32_t(width),
                             std::uint32_t(n), 0, 0, lines[0].data());
        } else {
            // Grey and palette pictures have one colour plane; the plane after
            // the colour ones is alpha (or black, for CMYK).
            const bool oneColour = image.photometric == PHOTOMETRIC_MINISBLACK ||
                                   image.photometric == PHOTOMETRIC_MINISWHITE ||
                                   image.photometric == PHOTOMETRIC_PALETTE;
            const std::size_t colours = oneColour ? 1 : 3;
            unsigned char* r = lines[0].data();
            unsigned char* g = oneColour ? r : lines[1].data();
            unsigned char* b = oneColour ? r : lines[2].data();
            unsigned char* a = planeCount > colours ? lines[colours].data() : nullptr;
            image.put.separate(&image, raster.data(), 0, std::uint32_t(top), std::uint32_t(width),
                               std::uint32_t(n), 0, 0, r, g, b, a);
        }
        for (int r = 0; r < n; ++r) {
            placer.put(top + r, raster.data() + std::size_t(r) * std::size_t(width));
        }
    }
    return true;
}

// 8-bit RGBA with unassociated (straight) alpha. libtiff's RGBA interface
// would premultiply it, and dividing back loses up to 255 / alpha / 2 of
// each colour value, so these pictures are read as stored: strips a row at
// a time (from each plane's handle for separate planes), tiles a band of
// tile rows at a time; the rows are only flipped into place.
bool straightRgba(TIFF* tiff, const TIFFRGBAImage& image) {
    std::uint16_t format = SAMPLEFORMAT_UINT;
    lib().TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &format);
    return image.alpha == EXTRASAMPLE_UNASSALPHA && image.photometric == PHOTOMETRIC_RGB &&
           image.samplesperpixel == 4 && image.bitspersample == 8 && format == SAMPLEFORMAT_UINT;
}

// Returns false when the first row fails; a later failure leaves the rows read.
bool readStraightRgba(const StripReader& reader, int width, int height, Placer& placer) {
    const bool contig = reader.rgba.image.isContig;
    const std::size_t planes = contig ? 1 : 4;
    if (reader.planes.size() < planes) return false;
    const std::uint64_t lineBytes = lib().TIFFScanlineSize64(reader.tiff);
    if (lineBytes < std::uint64_t(width) * (contig ? 4 : 1)) return false;
    std::vector<std::vector<std::uint8_t>> lines(planes);
    for (auto& line : lines) line.resize(static_cast<std::size_t>(lineBytes));
    std::vector<std::uint8_t> samples(contig ? 0 : std::size_t(width) * 4);
    for (int y = 0; y < height; ++y) {
        for (std::size_t plane = 0; plane < planes; ++plane) {
            if (lib().TIFFReadScanline(reader.planes[plane], lines[plane].data(), std::uint32_t(y),
                                       std::uint16_t(plane)) < 0) {
                return placer.any();
            }
        }
        if (contig) {
            placer.putStraightRgba(y, lines[0].data());
            continue;
        }
        for (int x = 0; x < width; ++x) {
            for (std::size_t plane = 0; plane < planes; ++plane) {
                samples[std::size_t(x) * 4 + plane] = lines[plane][std::size_t(x)];
            }
        }
        placer.putStraightRgba(y, samples.data());
    }
    return true;
}

// Tiles of straight RGBA, a band of tile rows at a time across the picture,
// each tile read once (a tile of each plane, for separate planes). Returns
// false when the first band fails; a later failure leaves the rows read.
bool readStraightRgbaTiles(TIFF* tiff, bool contig, int width, int height, Placer& placer) {
    std::uint32_t tileWidth = 0, tileHeight = 0;
    lib().TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &tileWidth);
    lib().TIFFGetField(tiff, TIFFTAG_TILELENGTH, &tileHeight);
    const std::size_t planes = contig ? 1 : 4;
    const std::size_t perPixel = contig ? 4 : 1;
    const std::uint64_t tileBytes = lib().TIFFTileSize64(tiff);
    if (tileWidth == 0 || tileHeight == 0 ||
        tileBytes < std::uint64_t(tileWidth) * tileHeight * perPixel) {
        return false;
    }
    const int bandRows = int(std::min<std::uint32_t>(tileHeight, std::uint32_t(height)));
    std::vector<std::uint8_t> tile(static_cast<std::size_t>(tileBytes));
    std::vector<std::uint8_t> band(std::size_t(width) * std::size_t(bandRows) * 4);
    for (int top = 0; top < height; top += bandRows) {
        const int rows = std::min(bandRows, height - top);
        for (std::uint32_t left = 0; left < std::uint32_t(width); left += tileWidth) {
            const std::size_t columns = std::min<std::uint32_t>(tileWidth, width - left);
            for (std::size_t plane = 0; plane < planes; ++plane) {
                if (lib().TIFFReadTile(tiff, tile.data(), left, std::uint32_t(top), 0,
                                       std::uint16_t(plane)) < 0) {
                    return placer.any();
                }
                for (int r = 0; r < rows; ++r) {
                    const std::uint8_t* in = tile.data() + std::size_t(r) * tileWidth * perPixel;
                    std::uint8_t* out = band.data() + (std::size_t(r) * width + left) * 4 + plane;
                    if (contig) {
                        std::copy_n(in, columns * 4, out);
                    } else {
                        for (std::size_t x = 0; x < columns; ++x) out[x * 4] = in[x];
                    }
                }
            }
        }
        for (int r = 0; r < rows; ++r) {
            placer.putStraightRgba(top + r, band.data() + std::size_t(r) * width * 4);
        }
    }
    return true;
}

// Tiles go through the RGBA interface a band of tile rows at a time, the
// full width of the picture: each tile is decoded once, by one reader set
// up once for the picture.
bool readTiles(TIFF* tiff, RgbaImage& rgba, int width, int height, Placer& placer) {
    std::uint32_t tileHeight = 0;
    lib().TIFFGetField(tiff, TIFFTAG_TILELENGTH, &tileHeight);
    if (tileHeight == 0) return false;
    const int bandRows = int(std::min<std::uint32_t>(tileHeight, std::uint32_t(height)));
    std::vector<std::uint32_t> band(std::size_t(width) * std::size_t(bandRows));
    for (int top = 0; top < height; top += bandRows) {
        const int n = std::min(bandRows, height - top);
        rgba.image.row_offset = top;
        rgba.image.col_offset = 0;
        if (!lib().TIFFRGBAImageGet(&rgba.image, band.data(), std::uint32_t(width),
                                    std::uint32_t(n))) {
            return placer.any();
        }
        for (int r = 0; r < n; ++r) {
            placer.put(top + r, band.data() + std::size_t(r) * std::size_t(width));
        }
    }
    return true;
}

// A fault of the file as libtiff read it: `what`, then libtiff's first error
// message for the file, where it gave one.
Fault libtiffFault(FaultKind kind, const char* what, const Messages& messages) {
    std::string message = what;
    if (messages.first[0] != '\0') message += std::string(": ") + messages.first;
    return {kind, std::move(message)};
}

}  // namespace

// Classic TIFF (42), or BigTIFF (43), the same format with 64-bit offsets,
// which libtiff reads alike.
bool sniffTiff(std::span<const std::uint8_t> bytes) {
    return hasSignature(bytes, {'I', 'I', 42, 0}) || hasSignature(bytes, {'M', 'M', 0, 42}) ||
           hasSignature(bytes, {'I', 'I', 43, 0}) || hasSignature(bytes, {'M', 'M', 0, 43});
}

PictureResult decodeTiff(std::span<const std::uint8_t> bytes, DecodeHint hint) {
    if (!sniffTiff(bytes)) return Fault{FaultKind::NotAPicture, "signature missing"};
    PEXOR_TRY(tiffLibrary().fault);
    MemoryFile file{bytes};
    Messages messages;

    TiffHandle handle{openTiff(file, messages)};
    TIFF* tiff = handle.tiff;
    if (tiff == nullptr) {
        // Writers often put the directory after the image data, so a file
        // cut short loses it.
        const bool big = bytes[2] == 43 || bytes[3] == 43;
        ByteReader in(bytes,
                      big ? 8 : 4);  // a BigTIFF's offset is 8 bytes, after 2 of size and 2 of 0
        const bool little = bytes[0] == 'I';
        std::uint64_t directory = little ? in.le32() : in.be32();
        if (big) {
            const std::uint64_t next = little ? in.le32() : in.be32();
            directory = little ? directory | next << 32 : directory << 32 | next;
        }
        return libtiffFault(directory >= bytes.size() ? FaultKind::Truncated : FaultKind::Corrupt,
                            "first directory unreadable", messages);
    }

    std::uint32_t width = 0, height = 0;
    lib().TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    lib().TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    PEXOR_TRY(pictureSizeFault(width, height));
    // A compression this libtiff can't decode would fail every strip, and
    // its RGBA interface would go on converting the empty rows of all of
    // them.
    std::uint16_t compression = COMPRESSION_NONE;
    lib().TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
    if (!lib().TIFFIsCODECConfigured(compression)) {
        return Fault{FaultKind::Unsupported,
                     "compression " + std::to_string(compression) + " not supported"};
    }
    const ImageData data = imageData(tiff, bytes.size());
    const auto sampleBytes = storedSampleBytes(tiff, height);
    if (!sampleBytes || !dataCouldFillDirectory(tiff, *sampleBytes, data)) {
        return Fault{FaultKind::Truncated, "image data far too short for the picture size"};
    }
    // Each strip or tile with data costs a decoder set-up, so each must have
    // a byte of its own: many naming the same few bytes are refused.
    if (data.pieces > data.bytes) {
        return Fault{FaultKind::Corrupt, "strips or tiles share their data"};
    }
    // Decoding costs in proportion to the samples made, whatever the codec:
    // deep samples lower how many pixels a picture may have. LogLuv pixels
    // cost about twice as much again (libtiff converts each through CIE XYZ
    // in floating point: 100 megapixels took 2.7 s), so they count double.
    const bool logLuv = compression == COMPRESSION_SGILOG || compression == COMPRESSION_SGILOG24;
    const std::uint64_t mostSampleBytes = kMostSampleBytes / (logLuv ? 2 : 1);
    if (*sampleBytes > mostSampleBytes) {
        return Fault{FaultKind::TooLarge, "picture too large: its samples take more than " +
                                              std::to_string(mostSampleBytes / 1000000) + " MB"};
    }

    PEXOR_TRY(refusedKind(tiff));
    if (const auto deep = deepLayout(tiff)) {
        const int w = int(width), h = int(height);
        const int factor = reductionFactor(width, height, hint);
        const bool tiled = lib().TIFFIsTiled(tiff) != 0;
        std::uint32_t tileHeight = 1;
        if (tiled) lib().TIFFGetField(tiff, TIFFTAG_TILELENGTH, &tileHeight);
        const std::uint64_t working =
            rowsDestinationBytes(w, h, factor) +
            std::uint64_t(lib().TIFFScanlineSize64(tiff)) *
                std::min<std::uint32_t>(std::max<std::uint32_t>(tileHeight, 1), height) +
            (tiled ? lib().TIFFTileSize64(tiff) : 0) + deep->palette.size() * sizeof(std::uint32_t);
        PEXOR_TRY(decodeMemoryFault(bytes.size(), working));
        std::uint16_t orientation = ORIENTATION_TOPLEFT;
        lib().TIFFGetFieldDefaulted(tiff, TIFFTAG_ORIENTATION, &orientation);
        PictureRows rows(w, h, false, factor);
        Placer placer(orientation, w, h, rows);
        const bool read = tiled ? readDeepTiles(tiff, *deep, w, h, placer)
                                : readDeepScanlines(tiff, *deep, w, h, placer);
        if (!read) {
            return libtiffFault(data.cutShort ? FaultKind::Truncated : FaultKind::Corrupt,
                                "image data unreadable", messages);
        }
        auto picture = rows.finish();
        picture->orientation = turnAfterPlacing(orientation);
        if (rows.filled() < h) {
            picture->damage = rowsDamage(data.cutShort ? FaultKind::Truncated : FaultKind::Corrupt,
                                         rows.filled(), h);
        }
        return pictureDone(std::move(picture));
    }

    char refusal[1024] = {};
    if (!lib().TIFFRGBAImageOK(tiff, refusal)) {
        return Fault{FaultKind::Unsupported, std::string("kind not supported: ") + refusal};
    }
    RgbaImage rgba;
    // Stop at the first strip or tile that fails to decode: the rows before
    // it are shown, as for a file cut short, and no time goes into
    // converting the empty rows of every strip after it.
    rgba.begun = lib().TIFFRGBAImageBegin(&rgba.image, tiff, 1, refusal) != 0;
    if (!rgba.begun) {
        // libtiff begins the kinds it can't convert with "Sorry" (a 16-bit
        // palette passes TIFFRGBAImageOK and is refused here).
        const bool unsupported = std::strncmp(refusal, "Sorry", 5) == 0;
        return Fault{
            unsupported ? FaultKind::Unsupported : FaultKind::Corrupt,
            std::string(unsupported ? "kind not supported: " : "image unreadable: ") + refusal};
    }
    // Rows come in the file's order; Placer flips them.
    rgba.image.req_orientation = rgba.image.orientation;
    const bool hasAlpha = rgba.image.alpha != 0;

    const int w = int(width), h = int(height);
    const int factor = reductionFactor(width, height, hint);
    // What the decode holds besides the file: where the rows go, a band of
    // converted rows (a tile row, or a few scanlines), and a tile or a
    // subsampled strip as decoded.
    std::uint32_t band = 8;
    if (lib().TIFFIsTiled(tiff)) lib().TIFFGetField(tiff, TIFFTAG_TILELENGTH, &band);
    const bool wholeStrips = !lib().TIFFIsTiled(tiff) && blockRows(tiff, rgba.image) > 1;
    const std::uint64_t working =
        rowsDestinationBytes(w, h, factor) +
        std::uint64_t(std::min<std::uint32_t>(band, height)) * w * 8 +
        std::uint64_t(lib().TIFFIsTiled(tiff) ? lib().TIFFTileSize64(tiff) : 0) +
        std::uint64_t(wholeStrips ? lib().TIFFStripSize64(tiff) : 0);
    PEXOR_TRY(decodeMemoryFault(bytes.size(), working));
    PictureRows rows(w, h, hasAlpha, factor);
    Placer placer(rgba.image.orientation, w, h, rows);
    bool read = false;
    if (const PlainLayout layout = plainLayout(tiff); layout != PlainLayout::None) {
        read = readScanlines(tiff, layout, w, h, rows);
    } else if (lib().TIFFIsTiled(tiff)) {
        read = straightRgba(tiff, rgba.image)
                   ? readStraightRgbaTiles(tiff, rgba.image.isContig, w, h, placer)
                   : readTiles(tiff, rgba, w, h, placer);
    } else {
        // A handle of its own for each further plane the put routine reads.
        std::array<MemoryFile, 4> files{MemoryFile{bytes}, MemoryFile{bytes}, MemoryFile{bytes},
                                        MemoryFile{bytes}};
        std::array<TiffHandle, 4> handles;
        StripReader reader{tiff, rgba, {tiff}};
        if (!rgba.image.isContig) {
            const std::size_t planes = std::min<std::size_t>(rgba.image.samplesperpixel, 4);
            for (std::size_t plane = 1; plane < planes; ++plane) {
                handles[plane].tiff = openTiff(files[plane], messages);
                if (handles[plane].tiff == nullptr) {
                    return libtiffFault(FaultKind::OutOfMemory, "reader could not be made",
                                        messages);
                }
                reader.planes.push_back(handles[plane].tiff);
            }
        }
        read = straightRgba(tiff, rgba.image) ? readStraightRgba(reader, w, h, placer)
                                              : readStrips(reader, w, h, placer);
    }
    if (!read) {
        return libtiffFault(data.cutShort ? FaultKind::Truncated : FaultKind::Corrupt,
                            "image data unreadable", messages);
    }
    auto picture = rows.finish();
    picture->hasTransparency = hasAlpha;
    picture->orientation = turnAfterPlacing(rgba.image.orientation);
    // A strip or tile that fails after the first leaves the rows before it.
    // libtiff reads no strip or tile of the mapped file whose data the end
    // of the file cuts: it fails whole, so a file cut short shows here.
    if (rows.filled() < h) {
        picture->damage =
            rowsDamage(data.cutShort ? FaultKind::Truncated : FaultKind::Corrupt, rows.filled(), h);
    }
    return pictureDone(std::move(picture));
}

}  // namespace pexor

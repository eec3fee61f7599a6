#include "picture/webp.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <string>

#include "base/checked.h"
#include "picture/alpha_reduce.h"
#include "picture/canvas.h"
#include "picture/exif.h"
#include "picture/reduce.h"
#include "picture/riff_chunks.h"
#include "picture/rows.h"
#include "picture/signature.h"
#include "picture/webp_library.h"

namespace pexor {
namespace {

// What libwebp holds besides the picture while it decodes, per pixel of a
// row of the stated width: a lossless picture's rows of ARGB words and its
// transform buffers (a few dozen rows of 4 bytes), a lossy one's
// macroblock rows and the rescaler's. 256 bytes per column is above both.
constexpr std::uint64_t kWorkingBytesPerColumn = 256;

// The orientation its EXIF chunk states (1 when it has none), which
// browsers honour as they do a JPEG's. Some writers begin the chunk with
// JPEG's "Exif\0\0"; the TIFF-structured data follows it.
int webpOrientation(std::span<const std::uint8_t> bytes) {
    std::span<const std::uint8_t> exif = riffChunk(bytes, {'E', 'X', 'I', 'F'});
    static constexpr std::uint8_t kJpegPrefix[] = {'E', 'x', 'i', 'f', 0, 0};
    if (exif.size() >= 6 && std::equal(exif.begin(), exif.begin() + 6, kJpegPrefix)) {
        exif = exif.subspan(6);
    }
    return exifOrientation(exif);
}

Fault statusFault(VP8StatusCode status, const char* what) {
    switch (status) {
        case VP8_STATUS_NOT_ENOUGH_DATA:
            return {FaultKind::Truncated, std::string(what) + " cut short"};
        case VP8_STATUS_OUT_OF_MEMORY:
            return {FaultKind::OutOfMemory, "not enough memory for the picture"};
        case VP8_STATUS_UNSUPPORTED_FEATURE:
            return {FaultKind::Unsupported, std::string(what) + " uses a feature not read"};
        default:
            return {FaultKind::Corrupt, std::string(what) + " unreadable"};
    }
}

// The first frame of an animation, composited onto the canvas by
// libwebpdemux, which holds the canvas and the previous one (8 bytes a
// pixel) and has no scaling: shrunk afterwards when the hint lets it.
PictureResult decodeFirstFrame(const WebpFunctions& webp, std::span<const std::uint8_t> bytes,
                               DecodeHint hint) {
    WebPData data{bytes.data(), bytes.size()};
    WebPAnimDecoderOptions options;
    if (!webp.WebPAnimDecoderOptionsInitInternal(&options, WEBP_DEMUX_ABI_VERSION)) {
        return Fault{FaultKind::Unsupported, "animation decoder of another version"};
    }
    options.color_mode = MODE_BGRA;
    options.use_threads = 0;
    struct Decoder {
        const WebpFunctions& webp;
        WebPAnimDecoder* decoder;
        ~Decoder() { webp.WebPAnimDecoderDelete(decoder); }
    };
    // The canvas size is checked before the decoder is made: making it
    // allocates both canvases.
    WebPDemuxState state = WEBP_DEMUX_PARSING_HEADER;
    struct Demux {
        const WebpFunctions& webp;
        WebPDemuxer* demux;
        ~Demux() { webp.WebPDemuxDelete(demux); }
    } demux{webp, webp.WebPDemuxInternal(&data, 1, &state, WEBP_DEMUX_ABI_VERSION)};
    if (demux.demux == nullptr) {
        return Fault{state == WEBP_DEMUX_PARSE_ERROR ? FaultKind::Corrupt : FaultKind::Truncated,
                     "animation header unreadable"};
    }
    const std::int64_t width = webp.WebPDemuxGetI(demux.demux, WEBP_FF_CANVAS_WIDTH);
    const std::int64_t height = webp.WebPDemuxGetI(demux.demux, WEBP_FF_CANVAS_HEIGHT);
    PEXOR_TRY(pictureSizeFault(width, height));
    const int factor = reductionFactor(width, height, hint);
    const std::uint64_t canvases = std::uint64_t(width) * std::uint64_t(height) * 8;
    PEXOR_TRY(
        decodeMemoryFault(bytes.size(), canvases + rowsDestinationBytes(width, height, factor)));
    if (state != WEBP_DEMUX_DONE) return Fault{FaultKind::Truncated, "animation cut short"};

    Decoder decoder{webp, webp.WebPAnimDecoderNewInternal(&data, &options, WEBP_DEMUX_ABI_VERSION)};
    if (decoder.decoder == nullptr) return Fault{FaultKind::Corrupt, "animation unreadable"};
    std::uint8_t* canvas = nullptr;
    int timestamp = 0;
    if (!webp.WebPAnimDecoderGetNext(decoder.decoder, &canvas, &timestamp) || canvas == nullptr) {
        return Fault{FaultKind::Corrupt, "first frame unreadable"};
    }
    const int w = int(width);
    const int h = int(height);
    std::shared_ptr<Picture> picture;
    if (factor > 1) {
        AlphaReducer reducer(w, h, factor, 0u);
        std::vector<std::uint32_t> row(std::size_t(w), 0);
        for (int y = 0; y < h; ++y) {
            std::memcpy(row.data(), canvas + std::size_t(y) * std::size_t(w) * 4,
                        std::size_t(w) * 4);
            reducer.addRow(y, row.data(), 0, 1, w);
        }
        picture = reducer.finish();
    } else {
        picture = makePicture(w, h, 0u);
        std::memcpy(picture->pixels.data(), canvas, std::size_t(w) * std::size_t(h) * 4);
    }
    picture->hasTransparency = true;
    picture->orientation = webpOrientation(bytes);
    return pictureDone(std::move(picture));
}

}  // namespace

bool sniffWebp(std::span<const std::uint8_t> bytes) {
    return hasSignature(
        bytes, {'R', 'I', 'F', 'F', kAnyByte, kAnyByte, kAnyByte, kAnyByte, 'W', 'E', 'B', 'P'});
}

PictureResult decodeWebp(std::span<const std::uint8_t> bytes, DecodeHint hint) {
    if (!sniffWebp(bytes)) return Fault{FaultKind::NotAPicture, "signature missing"};
    const WebpLibrary& library = webpLibrary();
    PEXOR_TRY(library.fault);
    const WebpFunctions& webp = library.functions;
    WebPBitstreamFeatures features;
    const VP8StatusCode header = webp.WebPGetFeaturesInternal(bytes.data(), bytes.size(), &features,
                                                              WEBP_DECODER_ABI_VERSION);
    if (header != VP8_STATUS_OK) return statusFault(header, "header");
    if (features.has_animation) return decodeFirstFrame(webp, bytes, hint);

    const std::int64_t width = features.width;
    const std::int64_t height = features.height;
    PEXOR_TRY(pictureSizeFault(width, height));
    const int factor = reductionFactor(width, height, hint);
    const int outWidth = int((width + factor - 1) / factor);
    const int outHeight = int((height + factor - 1) / factor);
    const auto working = checkedMul(std::uint64_t(width), kWorkingBytesPerColumn);
    PEXOR_TRY(decodeMemoryFault(bytes.size(),
                                std::uint64_t(outWidth) * std::uint64_t(outHeight) * 4 + *working));

    const bool hasAlpha = features.has_alpha != 0;
    auto picture = makePicture(outWidth, outHeight, hasAlpha ? 0u : kOpaqueBlack);
    WebPDecoderConfig config;
    if (!webp.WebPInitDecoderConfigInternal(&config, WEBP_DECODER_ABI_VERSION)) {
        return Fault{FaultKind::Unsupported, "decoder of another version"};
    }
    config.options.use_threads = 0;
    if (factor > 1) {
        config.options.use_scaling = 1;
        config.options.scaled_width = outWidth;
        config.options.scaled_height = outHeight;
    }
    // BGRA bytes are 0xAARRGGBB words on a little-endian machine; big-endian
    // ones want ARGB bytes.
    config.output.colorspace = std::endian::native == std::endian::little ? MODE_BGRA : MODE_ARGB;
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = reinterpret_cast<std::uint8_t*>(picture->pixels.data());
    config.output.u.RGBA.stride = outWidth * 4;
    config.output.u.RGBA.size = std::size_t(outWidth) * std::size_t(outHeight) * 4;

    // The incremental decoder, given every byte at once, decodes what there
    // is and tells how many rows that made, so a file cut short shows them.
    struct Incremental {
        const WebpFunctions& webp;
        WebPIDecoder* decoder;
        ~Incremental() { webp.WebPIDelete(decoder); }
    } incremental{webp, webp.WebPIDecode(nullptr, 0, &config)};
    if (incremental.decoder == nullptr) {
        return Fault{FaultKind::OutOfMemory, "decoder could not be made"};
    }
    const VP8StatusCode status = webp.WebPIUpdate(incremental.decoder, bytes.data(), bytes.size());
    int rows = 0;
    if (status == VP8_STATUS_SUSPENDED) {
        int lastY = 0;
        if (webp.WebPIDecodedArea(incremental.decoder, nullptr, nullptr, nullptr, &lastY) ==
                nullptr ||
            lastY <= 0) {
            return Fault{FaultKind::Truncated, "image data cut short before the first row"};
        }
        rows = std::min(lastY, outHeight);
    } else if (status != VP8_STATUS_OK) {
        return statusFault(status, "image data");
    }
    picture->hasTransparency = hasAlpha;
    picture->orientation = webpOrientation(bytes);
    if (factor > 1) {
        picture->fullWidth = int(width);
        picture->fullHeight = int(height);
        picture->spanNumerator = factor;
    }
    if (status == VP8_STATUS_SUSPENDED && rows < outHeight) {
        // Rows not decoded may hold what libwebp left there: fill them.
        const std::uint32_t fill = hasAlpha ? 0u : kOpaqueBlack;
        std::fill(picture->pixels.begin() + std::ptrdiff_t(rows) * outWidth, picture->pixels.end(),
                  fill);
        picture->damage = rowsDamage(FaultKind::Truncated, rows, outHeight);
    }
    return pictureDone(std::move(picture));
}

}  // namespace pexor

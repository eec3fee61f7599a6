#include "picture/png.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <vector>

#include "picture/alpha_reduce.h"
#include "picture/canvas.h"
#include "picture/exif.h"
#include "picture/reader.h"
#include "picture/reduce.h"
#include "picture/rows.h"
#include "picture/signature.h"

namespace pexor {
namespace {

constexpr std::uint32_t kIhdr = 0x49484452u;
constexpr std::uint32_t kIdat = 0x49444154u;
constexpr std::uint32_t kIend = 0x49454E44u;
constexpr std::uint32_t kExif = 0x65584966u;
constexpr std::size_t kSignatureBytes = 8;
constexpr std::uint32_t kLongestChunk = 0x7FFFFFFFu;  // the format's own limit

// Deflate makes at most 1032 bytes of one byte, and a 1-bit picture packs 8
// pixels in a byte: no PNG holds more pixels per byte of image data.
constexpr std::uint64_t kMostPixelsPerByte = 1032 * 8;

// The largest ancillary chunk libpng may allocate (or inflate a compressed
// one to). We read none of them, and libpng skips those we name below
// without allocating, so this only bounds chunks it still looks at.
constexpr png_alloc_size_t kLargestChunkAllocation = 8u << 20;
// Ancillary chunks libpng may keep at once (text, sPLT, unknown ones).
constexpr png_uint_32 kMostCachedChunks = 128;

// What the chunk walk learns before libpng sees the file.
struct Layout {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint8_t bitDepth = 0;
    std::uint8_t colourType = 0;
    std::uint64_t imageDataBytes = 0;  // IDAT bytes present in the file
    // The data of the first eXIf chunk before the image data: the EXIF
    // block that states the orientation.
    std::span<const std::uint8_t> exif;
};

// The bytes of samples in the picture's rows, as libpng inflates and
// unfilters them (their filter bytes and an interlaced picture's extra ones
// aside); 0 for a colour type PNG doesn't have.
std::uint64_t sampleBytes(const Layout& layout) {
    int channels = 0;
    switch (layout.colourType) {
        case 0:
        case 3:
            channels = 1;
            break;
        case 2:
            channels = 3;
            break;
        case 4:
            channels = 2;
            break;
        case 6:
            channels = 4;
            break;
        default:
            return 0;
    }
    const std::uint64_t bits =
        std::uint64_t(layout.width) * std::uint64_t(channels) * layout.bitDepth;
    return (bits + 7) / 8 * layout.height;
}

// Walks the chunks from the signature to the image data. A chunk before the
// image data that claims more bytes than are left is refused here, before
// libpng would allocate what it claims; image data cut short is let through
// (the rows it holds are shown), and nothing after the image data is read.
Result<Layout> readLayout(std::span<const std::uint8_t> bytes) {
    Layout layout;
    ByteReader in(bytes, kSignatureBytes);
    const std::uint32_t headerLength = in.be32();
    const std::uint32_t headerType = in.be32();
    layout.width = in.be32();
    layout.height = in.be32();
    layout.bitDepth = in.u8();
    layout.colourType = in.u8();
    if (!in.ok()) return Fault{FaultKind::Truncated, "image header cut short"};
    if (headerType != kIhdr || headerLength != 13) {
        return Fault{FaultKind::Corrupt, "image header missing"};
    }
    in.seek(kSignatureBytes + 8 + 13 + 4);  // past IHDR and its CRC
    bool inImageData = false;
    while (in.ok() && in.remaining() >= 8) {
        const std::uint32_t length = in.be32();
        const std::uint32_t type = in.be32();
        if (length > kLongestChunk) return Fault{FaultKind::Corrupt, "chunk length out of range"};
        if (type == kIdat) {
            inImageData = true;
            layout.imageDataBytes += std::min<std::uint64_t>(length, in.remaining());
        } else if (inImageData || type == kIend) {
            break;
        } else if (std::uint64_t(length) + 4 > in.remaining()) {
            return Fault{FaultKind::Truncated, "chunk longer than the data left"};
        } else if (type == kExif && layout.exif.empty()) {
            layout.exif = bytes.subspan(in.position(), length);
        }
        in.skip(std::min<std::size_t>(std::size_t(length) + 4, in.remaining()));
    }
    if (!inImageData) return Fault{FaultKind::Truncated, "image data missing"};
    return layout;
}

struct Source {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t position;
    bool ranOut;
};

// Plain data only: libpng's errors jump back over the functions below, so
// nothing with a destructor may live between them and libpng.
struct Session {
    png_structp png;
    png_infop info;
    Source source;
    char message[160];
    bool hasAlpha;
    bool interlaced;
    // Rows libpng has unfiltered, of the rowsToDecode the picture has (every
    // pass's, for an interlaced one). Once the last is in, nothing more is
    // read: libpng would otherwise inflate the rest of the zlib stream,
    // however long, to reach its end.
    std::uint64_t rowsDecoded;
    std::uint64_t rowsToDecode;
    bool rowsComplete;
    // Where reading stopped, when it stopped before the last row: the
    // rows read of the pass (the picture's rows when not interlaced).
    bool stopped;
    int stoppedPass;
    int stoppedRow;
};

void readSource(png_structp png, png_bytep out, png_size_t wanted) {
    auto* s = static_cast<Session*>(png_get_io_ptr(png));
    Source& source = s->source;
    if (s->rowsDecoded >= s->rowsToDecode) {
        s->rowsComplete = true;
        png_error(png, "rows complete");
    }
    if (wanted > source.size - source.position) {
        source.ranOut = true;
        png_error(png, "data cut short");
    }
    std::memcpy(out, source.data + source.position, wanted);
    source.position += wanted;
}

[[noreturn]] void onError(png_structp png, png_const_charp message) {
    auto* s = static_cast<Session*>(png_get_error_ptr(png));
    std::snprintf(s->message, sizeof s->message, "%s", message);
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// Called by libpng for every row it has unfiltered and transformed, before
// the row is copied out.
void countRow(png_structp png, png_row_infop, png_bytep) {
    static_cast<Session*>(png_get_io_ptr(png))->rowsDecoded++;
}

// The rows libpng unfilters for the whole picture: each non-empty pass's.
std::uint64_t rowsToDecode(std::uint32_t width, std::uint32_t height, bool interlaced) {
    if (!interlaced) return height;
    std::uint64_t rows = 0;
    for (int pass = 0; pass < PNG_INTERLACE_ADAM7_PASSES; ++pass) {
        if (PNG_PASS_COLS(width, pass) != 0) rows += PNG_PASS_ROWS(height, pass);
    }
    return rows;
}

// Known ancillary chunks that change nothing we show; libpng skips them as
// it skips unknown chunks, reading past them without allocating. tRNS is
// kept: it is the transparency. eXIf is read by the chunk walk instead.
constexpr png_byte kIgnoredChunks[] =
    "bKGD\0cHRM\0eXIf\0gAMA\0hIST\0iCCP\0iTXt\0oFFs\0pCAL\0pHYs\0sBIT\0sCAL\0sPLT\0sRGB\0"
    "sTER\0tEXt\0tIME\0zTXt";

// Reads the chunks up to the image data and asks libpng for B, G, R, A
// bytes per pixel (our 0xAARRGGBB), 8 bits a channel, without gamma. An
// interlaced picture's passes are combined into whole rows by libpng only
// when `combinePasses`; otherwise each pass comes as its own small rows.
bool readInfo(Session& s, bool combinePasses) {
    if (setjmp(png_jmpbuf(s.png))) return false;
    png_set_read_fn(s.png, &s, readSource);
    png_set_user_limits(s.png, png_uint_32(kMaxPictureSide), png_uint_32(kMaxPictureSide));
    png_set_chunk_malloc_max(s.png, kLargestChunkAllocation);
    png_set_chunk_cache_max(s.png, kMostCachedChunks);
    png_set_keep_unknown_chunks(s.png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    png_set_keep_unknown_chunks(s.png, PNG_HANDLE_CHUNK_NEVER, kIgnoredChunks,
                                int(sizeof kIgnoredChunks / 5));
    png_read_info(s.png, s.info);

    const int colourType = png_get_color_type(s.png, s.info);
    const int bitDepth = png_get_bit_depth(s.png, s.info);
    s.hasAlpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0;
    if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(s.png);
    if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(s.png);
    if (png_get_valid(s.png, s.info, PNG_INFO_tRNS)) {
        png_set_tRNS_to_alpha(s.png);
        s.hasAlpha = true;
    }
    if (bitDepth == 16) png_set_scale_16(s.png);
    if ((colourType & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(s.png);
    png_set_bgr(s.png);
    if (!s.hasAlpha) png_set_filler(s.png, 0xFF, PNG_FILLER_AFTER);
    s.interlaced = png_get_interlace_type(s.png, s.info) != PNG_INTERLACE_NONE;
    if (s.interlaced && combinePasses) png_set_interlace_handling(s.png);
    s.rowsToDecode = rowsToDecode(png_get_image_width(s.png, s.info),
                                  png_get_image_height(s.png, s.info), s.interlaced);
    png_set_read_user_transform_fn(s.png, countRow);
    png_read_update_info(s.png, s.info);
    return png_get_rowbytes(s.png, s.info) == std::size_t(png_get_image_width(s.png, s.info)) * 4;
}

// One row, or one row of one pass. With libpng combining the passes, the
// later passes add their pixels to what the row already holds. Last: the
// row is in, and it was the picture's last (libpng then wanted to read on
// to the end of the zlib stream, which is left unread).
enum class RowRead { Read, Last, Failed };

RowRead readRow(Session& s, std::uint32_t* row) {
    if (setjmp(png_jmpbuf(s.png))) return s.rowsComplete ? RowRead::Last : RowRead::Failed;
    png_read_row(s.png, reinterpret_cast<png_bytep>(row), nullptr);
    return RowRead::Read;
}

// The rows top-down into a full-size canvas or a reducer; an interlaced
// picture (kept at full size) in each of its passes. An error after some
// rows leaves them shown, like a file cut short; none when the first fails.
std::shared_ptr<Picture> readRows(Session& s, int width, int height, int factor) {
    const int passes = s.interlaced ? PNG_INTERLACE_ADAM7_PASSES : 1;
    PictureRows rows(width, height, s.hasAlpha, factor);
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < height; ++y) {
            const RowRead read = readRow(s, rows.row(y));
            if (read == RowRead::Failed) {
                s.stopped = true;
                s.stoppedPass = pass;
                s.stoppedRow = y;
                return rows.any() ? rows.finish() : nullptr;
            }
            rows.rowDone(y);
            if (read == RowRead::Last) return rows.finish();
        }
    }
    return rows.finish();
}

// An interlaced picture shrunk while it is read: each pass's pixels go
// straight into their blocks' sums, so the picture never exists at full
// size and the result is what reducing the whole picture would give. An
// error after some rows leaves what was read; none when the first row fails.
std::shared_ptr<Picture> readPasses(Session& s, int width, int height, int factor) {
    AlphaReducer reducer(width, height, factor, s.hasAlpha ? 0u : kOpaqueBlack);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width));
    bool any = false;
    for (int pass = 0; pass < PNG_INTERLACE_ADAM7_PASSES; ++pass) {
        const int columns = int(PNG_PASS_COLS(png_uint_32(width), pass));
        const int rows = int(PNG_PASS_ROWS(png_uint_32(height), pass));
        if (columns == 0 || rows == 0) continue;  // libpng skips empty passes
        for (int r = 0; r < rows; ++r) {
            const RowRead read = readRow(s, pixels.data());
            if (read == RowRead::Failed) {
                s.stopped = true;
                s.stoppedPass = pass;
                s.stoppedRow = r;
                return any ? reducer.finish() : nullptr;
            }
            any = true;
            reducer.addRow(int(PNG_ROW_FROM_PASS_ROW(png_uint_32(r), pass)), pixels.data(),
                           int(PNG_PASS_START_COL(pass)), 1 << PNG_PASS_COL_SHIFT(pass), columns);
            if (read == RowRead::Last) return reducer.finish();
        }
    }
    return reducer.finish();
}

// libpng's error, once a step has jumped back: a file cut short when the
// reader ran out of bytes, else a broken one, with libpng's message.
Fault libpngFault(const Session& s) {
    return {s.source.ranOut ? FaultKind::Truncated : FaultKind::Corrupt,
            std::string("image data unreadable: ") + s.message};
}

PictureResult decodePngAs(std::span<const std::uint8_t> bytes, DecodeHint hint, bool iconImage) {
    if (!sniffPng(bytes)) return Fault{FaultKind::NotAPicture, "signature missing"};
    const Layout layout = PEXOR_TRY(readLayout(bytes));
    PEXOR_TRY(pictureSizeFault(layout.width, layout.height));
    const std::uint64_t pixels = std::uint64_t(layout.width) * layout.height;
    if (!dataCouldFill(pixels, layout.imageDataBytes, kMostPixelsPerByte)) {
        return Fault{FaultKind::Truncated, "image data far too short for the picture size"};
    }
    // Inflating and unfiltering cost in proportion to the rows' bytes: deep
    // samples lower how many pixels a picture may have (16-bit RGBA: 50
    // megapixels), so the largest picture still reads within the bounds.
    if (sampleBytes(layout) > kMostSampleBytes) {
        return Fault{FaultKind::TooLarge, "picture too large: its rows hold more than " +
                                              std::to_string(kMostSampleBytes / 1000000) +
                                              " MB of samples"};
    }
    const int factor = reductionFactor(int(layout.width), int(layout.height), hint);
    PEXOR_TRY(
        decodeMemoryFault(bytes.size(), rowsDestinationBytes(layout.width, layout.height, factor)));

    Session s{};
    s.source = {bytes.data(), bytes.size(), 0, false};
    s.rowsToDecode = ~std::uint64_t{0};  // until the header has been read
    s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &s, onError, onWarning);
    if (s.png != nullptr) s.info = png_create_info_struct(s.png);
    struct Destroy {
        Session& s;
        ~Destroy() { png_destroy_read_struct(&s.png, s.info ? &s.info : nullptr, nullptr); }
    } destroy{s};
    if (s.png == nullptr || s.info == nullptr) {
        return Fault{FaultKind::OutOfMemory, "reader could not be made"};
    }
    const int width = int(layout.width);
    const int height = int(layout.height);
    // Passes are combined only when the picture is kept at full size.
    if (!readInfo(s, factor == 1)) return libpngFault(s);
    if (png_get_image_width(s.png, s.info) != layout.width ||
        png_get_image_height(s.png, s.info) != layout.height) {
        return Fault{FaultKind::Corrupt, "image header unreadable"};
    }

    auto picture = s.interlaced && factor > 1 ? readPasses(s, width, height, factor)
                                              : readRows(s, width, height, factor);
    if (!picture) return libpngFault(s);
    picture->hasTransparency = s.hasAlpha || iconImage;
    picture->orientation = exifOrientation(layout.exif);
    if (s.stopped) {
        const FaultKind kind = s.source.ranOut ? FaultKind::Truncated : FaultKind::Corrupt;
        if (s.interlaced) {
            const char* stopped = s.source.ranOut ? "ends" : "unreadable";
            picture->damage = Fault{kind, std::string("interlaced image data ") + stopped +
                                              " in pass " + std::to_string(s.stoppedPass + 1) +
                                              " of " + std::to_string(PNG_INTERLACE_ADAM7_PASSES)};
        } else {
            picture->damage = rowsDamage(kind, s.stoppedRow, height);
        }
    }
    return pictureDone(std::move(picture));
}

}  // namespace

bool sniffPng(std::span<const std::uint8_t> bytes) {
    return hasSignature(bytes, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'});
}

PictureResult decodePng(std::span<const std::uint8_t> bytes, DecodeHint hint) {
    return decodePngAs(bytes, hint, false);
}

PictureResult decodeIconPng(std::span<const std::uint8_t> bytes) {
    return decodePngAs(bytes, {}, true);
}

}  // namespace pexor

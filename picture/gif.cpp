#include "picture/gif.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "picture/canvas.h"
#include "picture/colour.h"
#include "picture/reader.h"
#include "picture/reduce.h"
#include "picture/signature.h"

namespace pexor {
namespace {

// What giflib reads from: the file's bytes, then a few zero bytes. A file
// that ends right after its last pixel codes, without the empty block that
// closes the image data, would otherwise lose its last row: giflib reads on
// to that block after the last pixel and fails the whole row when it is
// missing. A zero read there ends the data cleanly; a zero read where codes
// should be is an empty block, which giflib refuses, so padding never
// invents pixels.
struct Source {
    std::span<const std::uint8_t> bytes;
    std::size_t position = 0;
    std::size_t paddingLeft = 16;
};

int readSource(GifFileType* gif, GifByteType* out, int wanted) {
    auto* source = static_cast<Source*>(gif->UserData);
    if (wanted <= 0) return 0;
    const std::size_t n = std::min(std::size_t(wanted), source->bytes.size() - source->position);
    std::memcpy(out, source->bytes.data() + source->position, n);
    source->position += n;
    const std::size_t padding = std::min(std::size_t(wanted) - n, source->paddingLeft);
    std::memset(out + n, 0, padding);
    source->paddingLeft -= padding;
    return int(n + padding);
}

// Closes giflib's handle on every way out.
struct GifHandle {
    GifFileType* gif = nullptr;
    ~GifHandle() {
        if (gif != nullptr) {
            int error = 0;
            DGifCloseFile(gif, &error);
        }
    }
};

// Colours past the end of the table are black, so any index a broken file
// holds is safe to look up. A file with no table at all, neither the
// screen's nor the frame's, is shown in the palette readers have long given
// such files: index 0 black, index 1 white (the two colours of the
// monochrome pictures that are the usual reason for leaving the table out),
// every other index black.
Palette paletteOf(const ColorMapObject* map) {
    Palette palette;
    palette.fill(kOpaqueBlack);
    if (map == nullptr || map->Colors == nullptr) {
        palette[1] = 0xFFFFFFFFu;
        return palette;
    }
    const int count = std::clamp(map->ColorCount, 0, int(palette.size()));
    for (int i = 0; i < count; ++i) {
        const GifColorType& c = map->Colors[i];
        palette[std::size_t(i)] =
            0xFF000000u | std::uint32_t(c.Red) << 16 | std::uint32_t(c.Green) << 8 | c.Blue;
    }
    return palette;
}

// The order rows arrive in: top to bottom, or for an interlaced image every
// eighth row from 0, every eighth from 4, every fourth from 2, then every
// second from 1.
std::vector<int> rowOrder(int height, bool interlaced) {
    std::vector<int> order;
    order.reserve(std::size_t(height));
    if (!interlaced) {
        for (int row = 0; row < height; ++row) order.push_back(row);
        return order;
    }
    constexpr std::pair<int, int> kPasses[] = {{0, 8}, {4, 8}, {2, 4}, {1, 2}};
    for (const auto& [start, step] : kPasses) {
        for (int row = start; row < height; row += step) order.push_back(row);
    }
    return order;
}

// LZW's hard limit: a code names a string of at most 4094 pixels (the table
// holds 4096 entries, each one pixel longer than an earlier one, and the
// first ones are the roots and the two control codes), and such a code takes
// 12 bits, so a byte of image data yields at most 4094 * 8 / 12 < 2730
// pixels. Codes of fewer bits come while the table is small and yield less.
// A screen larger than this many pixels per byte of the first image's data
// could never be filled; it is refused before the canvas is allocated, so a
// small file can't cost hundreds of megabytes, while every valid file passes
// (a flat 10000 x 10000 picture takes about 1500 pixels per byte).
constexpr std::uint64_t kMostPixelsPerByte = 2730;

// Where the first image's LZW minimum code size byte is, found by walking
// the blocks before giflib reads them; nothing where there is no image.
std::optional<std::size_t> firstImageData(std::span<const std::uint8_t> bytes) {
    ByteReader in(bytes, 6);
    in.skip(4);  // screen width and height
    const std::uint8_t screenFlags = in.u8();
    in.skip(2);  // background index, aspect ratio
    if (screenFlags & 0x80) in.skip(3u << ((screenFlags & 7) + 1));
    while (in.ok()) {
        const std::uint8_t introducer = in.u8();
        if (introducer == 0x21) {
            in.skip(1);  // label
            while (in.ok()) {
                const std::uint8_t length = in.u8();
                if (length == 0) break;
                in.skip(std::min<std::size_t>(length, in.remaining()));
            }
        } else if (introducer == 0x2C) {
            in.skip(8);  // left, top, width, height
            const std::uint8_t imageFlags = in.u8();
            if (imageFlags & 0x80) in.skip(3u << ((imageFlags & 7) + 1));
            if (!in.ok()) return std::nullopt;
            return in.position();
        } else {
            break;
        }
    }
    return std::nullopt;
}

// The first image's LZW data, its sub-blocks one after another, byte by
// byte; 0 past the end.
class SubBlocks {
public:
    SubBlocks(std::span<const std::uint8_t> bytes, std::size_t at) : in_(bytes, at) {}
    bool next(std::uint8_t& byte) {
        if (left_ == 0) {
            left_ = in_.u8();
            if (left_ == 0 || !in_.ok()) return false;
        }
        byte = in_.u8();
        --left_;
        return in_.ok();
    }
    std::uint64_t skipAll() {
        std::uint64_t total = 0;
        while (in_.ok()) {
            const std::uint8_t length = in_.u8();
            if (length == 0) break;
            in_.skip(std::min<std::size_t>(length, in_.remaining()));
            total += length;
        }
        return total;
    }

private:
    ByteReader in_;
    std::size_t left_ = 0;
};

// The bytes of LZW data in the first image's sub-blocks. Comments,
// application data and whatever follows the image don't count: they fill
// no pixel.
std::uint64_t firstImageDataBytes(std::span<const std::uint8_t> bytes) {
    const auto at = firstImageData(bytes);
    if (!at) return 0;
    return SubBlocks(bytes, *at + 1).skipAll();
}

// Whether the first image's LZW codes name, before its `pixels` are all
// given, a code the string table doesn't hold yet (one past the next entry
// to be made). giflib decodes such a code without a word, into whatever its
// table's unused entries make, so the codes are walked here, as a decoder
// would walk them but without making pixels. A linear pass over the data.
bool codePastTable(std::span<const std::uint8_t> bytes, std::uint64_t pixels) {
    const auto at = firstImageData(bytes);
    if (!at || *at >= bytes.size()) return false;
    const unsigned rootBits = bytes[*at];
    if (rootBits > 11) return false;  // giflib refuses it before any pixel
    constexpr unsigned kMostCodes = 4096;
    const unsigned clear = 1u << rootBits;
    const unsigned end = clear + 1;
    std::array<std::uint16_t, kMostCodes> length{};  // pixels each entry stands for
    unsigned nextCode = clear + 2;
    unsigned width = rootBits + 1;
    unsigned previous = kMostCodes;  // none, after a clear code
    std::uint64_t given = 0;
    std::uint32_t bits = 0;
    unsigned bitCount = 0;
    SubBlocks data(bytes, *at + 1);
    while (given < pixels) {
        while (bitCount < width) {
            std::uint8_t byte = 0;
            if (!data.next(byte)) return false;
            bits |= std::uint32_t(byte) << bitCount;
            bitCount += 8;
        }
        const unsigned code = bits & ((1u << width) - 1);
        bits >>= width;
        bitCount -= width;
        if (code == clear) {
            nextCode = clear + 2;
            width = rootBits + 1;
            previous = kMostCodes;
            continue;
        }
        if (code == end) return false;
        if (code > nextCode ||
            (code == nextCode && (previous == kMostCodes || nextCode == kMostCodes))) {
            return true;
        }
        const auto lengthOf = [&](unsigned c) -> std::uint64_t {
            return c < clear ? 1 : length[c];
        };
        if (previous != kMostCodes && nextCode < kMostCodes) {
            length[nextCode] = std::uint16_t(lengthOf(previous) + 1);
            ++nextCode;
            if (nextCode == (1u << width) && width < 12) ++width;
        }
        given += lengthOf(code);
        previous = code;
    }
    return false;
}

// giflib's error codes name where reading stopped; running out of bytes is
// a file cut short, anything else a broken one. The zero padding after the
// file turns a read past its end into other errors, so a reader that has
// used up the file's bytes also counts as cut short.
FaultKind gifFaultKind(const Source& source, int error) {
    if (source.position >= source.bytes.size() && error != D_GIF_ERR_NOT_ENOUGH_MEM) {
        return FaultKind::Truncated;
    }
    switch (error) {
        case D_GIF_ERR_READ_FAILED:
        case D_GIF_ERR_EOF_TOO_SOON:
            return FaultKind::Truncated;
        case D_GIF_ERR_NOT_GIF_FILE:
            return FaultKind::NotAPicture;
        case D_GIF_ERR_NOT_ENOUGH_MEM:
            return FaultKind::OutOfMemory;
        default:
            return FaultKind::Corrupt;
    }
}

// Skips an extension's data blocks. A graphic control extension's
// transparent colour index is noted in `transparent` (-1 for none).
bool skipExtension(GifFileType* gif, int* transparent) {
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return false;
    if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= 4) {
        *transparent = (block[1] & 1) != 0 ? block[4] : -1;
    }
    while (block != nullptr) {
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return false;
    }
    return true;
}

Fault pastTableDamage() {
    return Fault{FaultKind::Corrupt, "image data holds LZW codes past its string table"};
}

// Where the first image lies on the screen, and what is drawn around it.
struct Placement {
    int screenWidth, screenHeight;
    int left, top, width;  // the frame's
    int visibleWidth;      // of each frame row, the pixels that land on the screen
    std::size_t rowsToRead;
    std::uint32_t background;
};

// The screen row by row from the top, each the background with the frame's
// row drawn over it where one lies, summed into a reducer as it comes, so the
// screen never exists at full size. Only for a frame that isn't interlaced:
// its rows arrive in screen order.
PictureResult decodeReduced(GifFileType* gif, const Source& source, const Placement& at,
                            const Palette& palette, int factor, bool pastTable) {
    RowReducer reducer(at.screenWidth, at.screenHeight, factor);
    std::vector<GifPixelType> line(std::size_t(std::max(at.width, 1)));
    const bool coversRow = at.left == 0 && at.visibleWidth == at.screenWidth;
    bool stopped = false;
    std::optional<Fault> damage;
    for (int y = 0; y < at.screenHeight; ++y) {
        const std::int64_t frameRow = std::int64_t(y) - at.top;
        bool drawn = false;
        if (!stopped && frameRow >= 0 && std::uint64_t(frameRow) < at.rowsToRead) {
            drawn = DGifGetLine(gif, line.data(), at.width) != GIF_ERROR;
            // Data that runs short leaves the rows read so far.
            if (!drawn && frameRow == 0) {
                return Fault{gifFaultKind(source, gif->Error), "image data unreadable"};
            }
            stopped = !drawn;
            if (stopped) {
                damage = rowsDamage(gifFaultKind(source, gif->Error), frameRow,
                                    std::int64_t(at.rowsToRead));
            }
        }
        std::uint32_t* out = reducer.row(y);
        if (!drawn || !coversRow) std::fill_n(out, at.screenWidth, at.background);
        if (drawn) {
            out += at.left;
            for (int x = 0; x < at.visibleWidth; ++x) out[x] = palette[line[std::size_t(x)]];
        }
        reducer.rowDone();
    }
    auto picture = reducer.finish();
    picture->damage = std::move(damage);
    if (!picture->damage && pastTable) picture->damage = pastTableDamage();
    return pictureDone(std::move(picture));
}

}  // namespace

bool sniffGif(std::span<const std::uint8_t> bytes) {
    return hasSignature(bytes, {'G', 'I', 'F', '8', '7', 'a'}) ||
           hasSignature(bytes, {'G', 'I', 'F', '8', '9', 'a'});
}

PictureResult decodeGif(std::span<const std::uint8_t> bytes, DecodeHint hint) {
    Source source{bytes};
    int openError = 0;
    GifHandle handle{DGifOpen(&source, readSource, &openError)};
    GifFileType* gif = handle.gif;
    if (gif == nullptr)
        return Fault{gifFaultKind(source, openError), "header or screen descriptor unreadable"};

    int screenWidth = gif->SWidth;
    int screenHeight = gif->SHeight;
    // A screen of no size (which some writers leave, and other readers take
    // as the first frame's) is given the first frame's size, once it is read.
    const bool screenEmpty = screenWidth == 0 || screenHeight == 0;
    const auto screenFault = [&]() -> Check {
        PEXOR_TRY(pictureSizeFault(screenWidth, screenHeight));
        if (!dataCouldFill(std::uint64_t(screenWidth) * std::uint64_t(screenHeight),
                           firstImageDataBytes(bytes), kMostPixelsPerByte)) {
            return Fault{FaultKind::Truncated, "data far too short for the screen size"};
        }
        return {};
    };
    if (!screenEmpty) PEXOR_TRY(screenFault());

    // Walk the records up to the first image.
    int transparent = -1;
    for (;;) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &record) == GIF_ERROR) {
            return Fault{gifFaultKind(source, gif->Error), "record unreadable"};
        }
        if (record == TERMINATE_RECORD_TYPE) {
            return Fault{FaultKind::Corrupt, "holds no image"};
        }
        if (record == IMAGE_DESC_RECORD_TYPE) break;
        if (record == EXTENSION_RECORD_TYPE) {
            if (!skipExtension(gif, &transparent))
                return Fault{gifFaultKind(source, gif->Error), "extension unreadable"};
        } else {
            return Fault{FaultKind::Corrupt, "record of unknown type"};
        }
    }
    if (DGifGetImageDesc(gif) == GIF_ERROR) {
        return Fault{gifFaultKind(source, gif->Error), "image descriptor unreadable"};
    }

    GifImageDesc frame = gif->Image;
    if (screenEmpty) {
        screenWidth = frame.Width;
        screenHeight = frame.Height;
        frame.Left = 0;
        frame.Top = 0;
        PEXOR_TRY(screenFault());
    }
    // Every row of a frame is decoded at its full width, whatever part of it
    // the screen shows, so a frame is held to the same cap as a screen.
    if (std::int64_t(frame.Width) * frame.Height > kMaxPicturePixels) {
        return Fault{FaultKind::TooLarge, "frame too large: " + std::to_string(frame.Width) +
                                              " x " + std::to_string(frame.Height) + " pixels"};
    }
    std::uint32_t background = gif->SColorMap != nullptr
                                   ? paletteOf(gif->SColorMap)[std::size_t(gif->SBackGroundColor)]
                                   : kOpaqueBlack;
    Palette palette = paletteOf(frame.ColorMap != nullptr ? frame.ColorMap : gif->SColorMap);
    // Shown opaque unless the caller asks for alpha: then the transparent
    // colour, and the screen around the frame, are transparent.
    const bool withAlpha = hint.keepAlpha && transparent >= 0;
    if (withAlpha) {
        palette[std::size_t(transparent)] = 0;
        background = 0;
    }

    const bool pastTable =
        codePastTable(bytes, std::uint64_t(frame.Width) * std::uint64_t(frame.Height));

    // Only what lands on the screen is drawn; reading stops after the last
    // row that does, so a frame reaching far past the screen costs nothing.
    const int visibleWidth = std::clamp(screenWidth - frame.Left, 0, frame.Width);
    const std::vector<int> order = rowOrder(frame.Height, frame.Interlace);
    std::size_t rowsToRead = 0;
    if (visibleWidth > 0) {
        for (std::size_t i = 0; i < order.size(); ++i) {
            if (frame.Top + order[i] < screenHeight) rowsToRead = i + 1;
        }
    }
    if (const int factor = reductionFactor(screenWidth, screenHeight, hint);
        factor > 1 && !frame.Interlace && !withAlpha) {
        const Placement at{screenWidth, screenHeight, frame.Left, frame.Top,
                           frame.Width, visibleWidth, rowsToRead, background};
        return decodeReduced(gif, source, at, palette, factor, pastTable);
    }

    // The whole screen is held with the file's bytes (comments and padding
    // too), so both count against the one budget.
    PEXOR_TRY(pictureMemoryFault(bytes.size(), screenWidth, screenHeight));
    // The canvas is made once the first row has decoded, so that a file
    // whose data is broken from the start costs no canvas.
    std::shared_ptr<Picture> picture;
    std::optional<Fault> damage;
    std::vector<GifPixelType> line(std::size_t(std::max(frame.Width, 1)));
    for (std::size_t i = 0; i < rowsToRead; ++i) {
        if (DGifGetLine(gif, line.data(), frame.Width) == GIF_ERROR) {
            // Data that runs short leaves the rows read so far (in the order
            // they come, for an interlaced frame).
            const FaultKind kind = gifFaultKind(source, gif->Error);
            if (i == 0) return Fault{kind, "image data unreadable"};
            damage = rowsDamage(kind, std::int64_t(i), std::int64_t(rowsToRead));
            break;
        }
        if (!picture) picture = makePicture(screenWidth, screenHeight, background);
        const int y = frame.Top + order[i];
        if (y >= screenHeight) continue;
        std::uint32_t* out = picture->pixels.data() + std::size_t(y) * std::size_t(screenWidth) +
                             std::size_t(frame.Left);
        for (int x = 0; x < visibleWidth; ++x) out[x] = palette[line[std::size_t(x)]];
    }
    if (!picture) picture = makePicture(screenWidth, screenHeight, background);
    picture->hasTransparency = withAlpha;
    picture->damage = std::move(damage);
    if (!picture->damage && pastTable) picture->damage = pastTableDamage();
    return pictureDone(std::move(picture));
}

}  // namespace pexor

#include <gif_lib.h>

#include <gtest/gtest.h>

#include <vector>

#include "picture/decode.h"
#include "picture/gif.h"
#include "tests/picture/picture_testing.h"

namespace pexor {
namespace {

std::shared_ptr<const Picture> decodeFile(const std::string& file) {
    const PictureResult result = decodeGif(test::readPicture(file).span());
    EXPECT_TRUE(result.ok()) << file << ": " << result.fault();
    return result.value();
}

void expectOpaque(const Picture& picture) {
    EXPECT_FALSE(picture.hasTransparency);
    for (const std::uint32_t pixel : picture.pixels) ASSERT_EQ(pixel >> 24, 0xFFu);
}

struct ExpectedCase {
    const char* gif;       // under gif/pygif/
    const char* expected;  // under gif/pygif/expected/
    int width, height;
};

// The first frame against the suite's expected RGBA; pixels the suite leaves
// transparent are skipped, as GIFs are shown opaque here.
TEST(GifDecoder, FirstFramesMatchTheSuite) {
    const ExpectedCase cases[] = {
        {"gif87a.gif", "white-dot.rgba", 1, 1},
        {"gif87a-animation.gif", "animation.0.rgba", 2, 2},
        {"animation.gif", "animation.0.rgba", 2, 2},
        {"interlace.gif", "all-reds.rgba", 16, 16},
        {"local-color-table.gif", "white-dot.rgba", 1, 1},
        {"no-global-color-table.gif", "white-dot.rgba", 1, 1},
        {"depth1.gif", "white-dot.rgba", 1, 1},
        {"depth8.gif", "white-dot.rgba", 1, 1},
        {"transparent.gif", "four-colors-transparent.rgba", 2, 2},
        {"disabled-transparent.gif", "four-colors.rgba", 2, 2},
        {"invalid-transparent.gif", "four-colors.rgba", 2, 2},
        {"extra-pixels.gif", "white-dot.rgba", 1, 1},
        {"no-clear-and-eoi.gif", "white-hline2.rgba", 2, 1},
        {"many-clears.gif", "checkerboard.rgba", 8, 8},
        {"4095-codes.gif", "random-image.rgba", 100, 100},
        {"4095-codes-clear.gif", "random-image.rgba", 100, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gif);
        const auto picture = decodeFile(std::string("gif/pygif/") + c.gif);
        ASSERT_TRUE(picture);
        expectOpaque(*picture);
        EXPECT_TRUE(test::matchesReference(
            *picture,
            test::readRgba(std::string("gif/pygif/expected/") + c.expected, c.width, c.height)));
    }
}

// Interlaced photos against their upstream renderings.
TEST(GifDecoder, InterlacedFramesMatchTheirReferences) {
    const std::pair<const char*, const char*> cases[] = {
        {"gif/image-rs/anim_interlaced.gif", "gif/image-rs/reference/anim_interlaced.gif.png"},
        {"gif/peterdn/animated_loop_interlaced.gif",
         "gif/peterdn/reference/animated_loop_interlaced-0.png"},
    };
    for (const auto& [gif, reference] : cases) {
        SCOPED_TRACE(gif);
        const auto picture = decodeFile(gif);
        ASSERT_TRUE(picture);
        EXPECT_TRUE(test::matchesReference(*picture, test::readReference(reference)));
    }
}

TEST(GifDecoder, ShowsTheFirstImageOnlyOverTheBackground) {
    // Four 16 x 16 images tile a 32 x 32 screen; only the top-left one is drawn.
    const auto quadrants = decodeFile("gif/pygif/high-color.gif");
    ASSERT_TRUE(quadrants);
    const QImage all = test::readRgba("gif/pygif/expected/high-color.rgba", 32, 32);
    EXPECT_FALSE(test::matchesReference(*quadrants, all));
    Picture topLeft{16, 16, {}, false};
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) topLeft.pixels.push_back(quadrants->pixels[y * 32 + x]);
    }
    EXPECT_TRUE(test::matchesReference(topLeft, all.copy(0, 0, 16, 16)));
    EXPECT_EQ(quadrants->pixels[31 * 32 + 31], 0xFF000000u) << "background index 0 is black";

    // A frame wholly off the 2 x 2 screen leaves the white background.
    const auto outside = decodeFile("gif/pygif/image-outside-bg.gif");
    ASSERT_TRUE(outside);
    EXPECT_EQ(outside->pixels, std::vector<std::uint32_t>(4, 0xFFFFFFFFu));

    // A transparent first frame is shown opaque.
    const auto transparent = decodeFile("gif/pillow/first_frame_transparency.gif");
    ASSERT_TRUE(transparent);
    expectOpaque(*transparent);

    // A colour index past the 2-entry table is black, not a read past it.
    const auto badIndex = decodeFile("gif/pygif/invalid-colors.gif");
    ASSERT_TRUE(badIndex);
    EXPECT_EQ(badIndex->pixels, std::vector<std::uint32_t>{0xFF000000u});
}

// Hand-made GIFs, written with giflib's encoder.
struct Frame {
    int left = 0, top = 0, width = 0, height = 0;
    bool interlaced = false;
    std::vector<std::uint8_t> indices;  // row by row, top to bottom
};

int appendBytes(GifFileType* gif, const GifByteType* bytes, int n) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
    out->insert(out->end(), bytes, bytes + n);
    return n;
}

// Colours are 0xRRGGBB, a power of two of them or none at all.
std::vector<std::uint8_t> makeGif(int screenWidth, int screenHeight, int background,
                                  const std::vector<std::uint32_t>& globalColours,
                                  const Frame& frame,
                                  const std::vector<std::uint32_t>& localColours = {}) {
    std::vector<std::uint8_t> out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, appendBytes, &error);
    auto mapOf = [](const std::vector<std::uint32_t>& colours) -> ColorMapObject* {
        if (colours.empty()) return nullptr;
        std::vector<GifColorType> entries;
        for (const std::uint32_t c : colours) {
            entries.push_back({GifByteType(c >> 16), GifByteType(c >> 8), GifByteType(c)});
        }
        return GifMakeMapObject(int(entries.size()), entries.data());
    };
    ColorMapObject* global = mapOf(globalColours);
    ColorMapObject* local = mapOf(localColours);
    // The encoder wants the frame inside the screen; a smaller screen is
    // patched into the header afterwards.
    EXPECT_EQ(
        EGifPutScreenDesc(gif, std::max(screenWidth, frame.left + frame.width),
                          std::max(screenHeight, frame.top + frame.height), 8, background, global),
        GIF_OK);
    EXPECT_EQ(EGifPutImageDesc(gif, frame.left, frame.top, frame.width, frame.height,
                               frame.interlaced, local),
              GIF_OK);
    std::vector<int> rows;
    if (frame.interlaced) {
        for (const auto& [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}}) {
            for (int row = start; row < frame.height; row += step) rows.push_back(row);
        }
    } else {
        for (int row = 0; row < frame.height; ++row) rows.push_back(row);
    }
    for (const int row : rows) {
        std::vector<GifPixelType> line(frame.indices.begin() + row * frame.width,
                                       frame.indices.begin() + (row + 1) * frame.width);
        EXPECT_EQ(EGifPutLine(gif, line.data(), frame.width), GIF_OK);
    }
    EXPECT_EQ(EGifCloseFile(gif, &error), GIF_OK);
    GifFreeMapObject(global);
    GifFreeMapObject(local);
    out[6] = std::uint8_t(screenWidth);
    out[7] = std::uint8_t(screenWidth >> 8);
    out[8] = std::uint8_t(screenHeight);
    out[9] = std::uint8_t(screenHeight >> 8);
    return out;
}

constexpr std::uint32_t kBlack = 0xFF000000u, kWhite = 0xFFFFFFFFu, kRed = 0xFFFF0000u,
                        kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu;

TEST(GifDecoder, ClipsTheFrameToTheScreen) {
    // A 3 x 2 frame at (2, 1) on a 4 x 2 screen: only its top-left 2 x 1
    // corner lands on the screen; the rest of the screen is background.
    Frame frame{2, 1, 3, 2, false, {1, 2, 3, 3, 3, 3}};
    const auto gif = makeGif(4, 2, 0, {0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF}, frame);
    const PictureResult result = decodeGif(gif);
    ASSERT_TRUE(result.ok()) << result.fault();
    EXPECT_EQ(result.value()->width, 4);
    EXPECT_EQ(result.value()->height, 2);
    const std::vector<std::uint32_t> expected = {kWhite, kWhite, kWhite, kWhite,
                                                 kWhite, kWhite, kRed,   kGreen};
    EXPECT_EQ(result.value()->pixels, expected);
}

TEST(GifDecoder, PutsInterlacedRowsInPlace) {
    // Ten rows, row r of colour r % 4, sent in interlaced order.
    Frame frame{0, 0, 1, 10, true, {0, 1, 2, 3, 0, 1, 2, 3, 0, 1}};
    const auto gif = makeGif(1, 10, 0, {0x000000, 0xFF0000, 0x00FF00, 0x0000FF}, frame);
    const PictureResult result = decodeGif(gif);
    ASSERT_TRUE(result.ok()) << result.fault();
    const std::vector<std::uint32_t> expected = {kBlack, kRed,   kGreen, kBlue,  kBlack,
                                                 kRed,   kGreen, kBlue,  kBlack, kRed};
    EXPECT_EQ(result.value()->pixels, expected);
}

TEST(GifDecoder, TakesColoursFromTheRightTable) {
    Frame frame{1, 0, 1, 1, false, {1}};
    struct Case {
        const char* name;
        std::vector<std::uint32_t> global, local;
        std::vector<std::uint32_t> expected;  // background, then the frame's pixel
    };
    const Case cases[] = {
        {"global table", {0x00FF00, 0xFF0000}, {}, {kGreen, kRed}},
        {"local table wins", {0x00FF00, 0xFF0000}, {0xFFFFFF, 0x0000FF}, {kGreen, kBlue}},
        {"no global table: black background", {}, {0xFFFFFF, 0x0000FF}, {kBlack, kBlue}},
    };
    for (const auto& c : cases) {
        const auto gif = makeGif(2, 1, 0, c.global, frame, c.local);
        const PictureResult result = decodeGif(gif);
        ASSERT_TRUE(result.ok()) << c.name << ": " << result.fault();
        EXPECT_EQ(result.value()->pixels, c.expected) << c.name;
    }
}

// A file cut short keeps the rows that decoded; the rest is background.
TEST(GifDecoder, TruncatedFileKeepsWhatDecoded) {
    const ByteBuffer whole = test::readPicture("gif/pillow/hopper.gif");
    const PictureResult full = decodeGif(whole.span());
    const PictureResult cut = decodeGif(whole.span().first(whole.size() / 2));
    ASSERT_TRUE(full.ok());
    ASSERT_TRUE(cut.ok()) << cut.fault();
    const std::size_t width = std::size_t(full.value()->width);
    const std::size_t rowsKept = 32;
    EXPECT_TRUE(std::equal(full.value()->pixels.begin(),
                           full.value()->pixels.begin() + rowsKept * width,
                           cut.value()->pixels.begin()));
    EXPECT_NE(full.value()->pixels.back(), cut.value()->pixels.back());

    // Files that end right after their last pixel codes, without the empty
    // block and trailer that close them, lose nothing.
    for (const char* file : {"gif/pygif/gif87a.gif", "gif/pygif/many-clears.gif"}) {
        const ByteBuffer bytes = test::readPicture(file);
        const PictureResult complete = decodeGif(bytes.span());
        const PictureResult open = decodeGif(bytes.span().first(bytes.size() - 2));
        ASSERT_TRUE(open.ok()) << file << ": " << open.fault();
        EXPECT_EQ(open.value()->pixels, complete.value()->pixels) << file;
    }
}

// An interlaced screen is held whole while the file is held, so a file
// padded with a comment counts against the same budget as the picture: a
// 10000 x 10000 interlaced image behind an 80 MB comment needs 480 MB.
TEST(GifDecoder, CountsTheFileAgainstTheMemoryOfAnInterlacedScreen) {
    std::vector<std::uint8_t> gif = {'G',  'I', 'F', '8', '9', 'a', 0x10, 0x27, 0x10, 0x27,
                                     0x80, 0,   0,   0,   0,   0,   255,  255,  255};
    const auto blocks = [&gif](std::size_t bytes, std::uint8_t value) {
        for (; bytes >= 255; bytes -= 255) {
            gif.push_back(255);
            gif.insert(gif.end(), 255, value);
        }
        gif.push_back(0);
    };
    gif.insert(gif.end(), {0x21, 0xFE});  // a comment
    blocks(std::size_t(80) << 20, 'c');
    // The image: 10000 x 10000, interlaced, with enough data to pass the
    // density check.
    gif.insert(gif.end(), {0x2C, 0, 0, 0, 0, 0x10, 0x27, 0x10, 0x27, 0x40, 2});
    blocks(40000, 0x55);
    gif.push_back(0x3B);
    const PictureResult result = decodePicture(gif);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.fault().kind, FaultKind::TooLarge) << result.fault();
    EXPECT_EQ(faultText(result.fault()), "GIF picture needs more memory than a picture may take");
}

// The file with its global colour table taken out, so that it has none
// at all where its frame has no local one.
std::vector<std::uint8_t> withoutGlobalTable(std::vector<std::uint8_t> gif) {
    const std::size_t tableBytes = std::size_t(3) << ((gif[10] & 7) + 1);
    gif[10] &= 0x7F;
    gif.erase(gif.begin() + 13, gif.begin() + 13 + std::ptrdiff_t(tableBytes));
    return gif;
}

// A 1 x 2 GIF of no colour table whose LZW data (minimum code size 2, so
// 3-bit codes) gives the first row, index 1, then code 7, which no table
// entry yet has (the next to be made is 6).
std::vector<std::uint8_t> gifWithCodePastTable() {
    return {'G',  'I', 'F',  '8',  '9', 'a', 1, 0, 2, 0,    0x00, 0, 0,  // screen, no table
            0x2C, 0,   0,    0,    0,   1,   0, 2, 0, 0x00,              // the frame
            2,    2,   0xCC, 0x01, 0,                                    // codes 4 (clear), 1, 7
            0x3B};
}

// What other readers show of files giflib reads but that hold less than the
// format asks: a file with no colour table at all is shown in black and
// white (index 0 black, 1 white, the rest black), and a screen of no size
// takes the first frame's, the frame at its corner.
TEST(GifDecoder, ReadsFilesWithoutATableOrAScreenSize) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
        int width;
        std::vector<std::uint32_t> pixels;
    };
    const Case cases[] = {
        {"no colour table",
         withoutGlobalTable(makeGif(3, 1, 0, {0xFF0000, 0x00FF00}, {0, 0, 3, 1, false, {1, 0, 1}})),
         3,
         {kWhite, kBlack, kWhite}},
        {"a 0 x 0 screen",
         makeGif(0, 0, 0, {0xFF0000, 0x00FF00}, {1, 1, 2, 1, false, {1, 0}}),
         2,
         {kGreen, kRed}},
        {"a 0 x 0 screen, no colour table",
         withoutGlobalTable(makeGif(0, 0, 0, {0xFF0000, 0x00FF00}, {0, 0, 2, 1, false, {1, 0}})),
         2,
         {kWhite, kBlack}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PictureResult result = decodePicture(c.file);
        ASSERT_TRUE(result.ok()) << result.fault();
        EXPECT_EQ(result.value()->width, c.width);
        EXPECT_EQ(result.value()->pixels, c.pixels);
        EXPECT_FALSE(result.value()->damage.has_value());
    }
}

// LZW data with a code that points past the string table is decoded by
// giflib without a word, into whatever its table's unused entries hold: the
// picture is shown, and its damage says the data is corrupt, whole or
// shrunk for a preview. A code one past the last entry made (the string
// that repeats its own first pixel) is valid, as a run of one index is
// written, and is no damage.
TEST(GifDecoder, ACodePastTheTableIsDamage) {
    for (const DecodeHint hint : {DecodeHint{}, DecodeHint{1, 1}}) {
        const PictureResult result = decodePicture(gifWithCodePastTable(), hint);
        ASSERT_TRUE(result.ok()) << result.fault();
        ASSERT_TRUE(result.value()->damage.has_value());
        EXPECT_EQ(result.value()->damage->kind, FaultKind::Corrupt) << *result.value()->damage;
        EXPECT_EQ(result.value()->damage->message,
                  "image data holds LZW codes past its string table");
    }
    const auto run = makeGif(64, 64, 0, {0xFF0000, 0x00FF00},
                             {0, 0, 64, 64, false, std::vector<std::uint8_t>(64 * 64, 1)});
    const PictureResult runResult = decodePicture(run);
    ASSERT_TRUE(runResult.ok()) << runResult.fault();
    EXPECT_FALSE(runResult.value()->damage.has_value()) << *runResult.value()->damage;
    EXPECT_EQ(runResult.value()->pixels.back(), kGreen);
}

TEST(GifDecoder, RefusesWhatHoldsNoImage) {
    const std::pair<const char*, FaultKind> cases[] = {
        {"gif/pygif/zero-size.gif", FaultKind::Corrupt},  // 0 x 0 screen
        {"gif/pygif/no-data.gif", FaultKind::Corrupt},    // ends with no image block
        // The screen, then a byte of no record type where a record should start.
        {"gif/image-rs/zero-loop-count.gif", FaultKind::Corrupt},
        {"gif/gdk-pixbuf/bug778584.gif", FaultKind::NotAPicture},  // not a GIF at all
    };
    for (const auto& [file, kind] : cases) {
        const PictureResult result = decodeGif(test::readPicture(file).span());
        EXPECT_FALSE(result.ok()) << file;
        EXPECT_EQ(result.fault().kind, kind) << file << ": " << result.fault();
        EXPECT_FALSE(result.fault().message.empty()) << file;
    }
}

}  // namespace
}  // namespace pexor

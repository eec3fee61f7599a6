#include <QTransform>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "picture/decode.h"
#include "picture/jpeg.h"
#include "picture/orientation.h"
#include "tests/picture/exif_files.h"
#include "tests/picture/jpeg_files.h"
#include "tests/picture/picture_testing.h"

namespace pexor {
namespace {

std::shared_ptr<const Picture> decodeFile(const std::string& file, DecodeHint hint = {}) {
    const PictureResult result = decodeJpeg(test::readPicture(file).span(), hint);
    EXPECT_TRUE(result.ok()) << file << ": " << result.fault();
    return result.value();
}

QImage greyOf(const QImage& image) {
    return image.convertToFormat(QImage::Format_Grayscale8).convertToFormat(QImage::Format_ARGB32);
}

struct SceneCase {
    const char* name;
    const char* file;
    QImage reference;  // another encoding of the same scene
    double mostMeanDifference;
};

// JPEG is lossy and libjpeg versions round differently, so each kind is
// compared with another file of the same scene by mean difference per
// channel. The bounds sit well below what a wrong decode gives (a colour
// swap or uninverted CMYK differs by 50 or more).
TEST(JpegDecoder, EachKindDecodesToItsScene) {
    const SceneCase cases[] = {
        {"CMYK (Adobe YCCK) against the RGB sample", "jpeg/pillow/pil_sample_cmyk.jpg",
         test::readReference("jpeg/pillow/pil_sample_rgb.jpg"), 8},
        {"greyscale against the grey of the GIF hopper", "jpeg/pillow/hopper_gray.jpg",
         greyOf(test::readReference("gif/pillow/hopper.gif")), 6},
        {"progressive against the baseline 4:2:2 file", "jpeg/sail/bpp24-ycbcr.progressive.jpeg",
         test::readReference("jpeg/sail/bpp24-ycbcr.422.jpeg"), 5},
        {"arithmetic-coded against the Huffman original", "jpeg/libjpeg-turbo/testimgari.jpg",
         test::readReference("jpeg/libjpeg-turbo/testorig.jpg"), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto picture = decodeFile(c.file);
        ASSERT_TRUE(picture);
        const double difference = test::meanDifference(*picture, c.reference);
        EXPECT_GE(difference, 0) << "size differs";
        EXPECT_LE(difference, c.mostMeanDifference);
    }
    // The greyscale file comes out grey.
    const auto grey = decodeFile("jpeg/pillow/hopper_gray.jpg");
    for (const std::uint32_t pixel : grey->pixels) {
        ASSERT_EQ(pixel & 0xFF, pixel >> 8 & 0xFF);
        ASSERT_EQ(pixel & 0xFF, pixel >> 16 & 0xFF);
        ASSERT_EQ(pixel >> 24, 0xFFu);
    }
}

// A JPEG rotated 90 degrees keeps its pixels as stored: compared upright with
// hopper it is far off, compared lying down it is close. Its EXIF
// orientation, 6, says how to stand it up, and upright it is hopper.
TEST(JpegDecoder, KeepsPixelsAsStoredAndReadsTheirOrientation) {
    const auto stored = decodeFile("jpeg/pillow/hopper_orientation_6.jpg");
    ASSERT_TRUE(stored);
    const QImage storedGrey = greyOf(test::imageOf(*stored));
    const QImage hopper = greyOf(test::readReference("gif/pillow/hopper.gif"));
    const QImage lyingDown = hopper.transformed(QTransform().rotate(-90));
    EXPECT_LT(test::meanDifference(storedGrey, lyingDown), 6);
    EXPECT_GT(test::meanDifference(storedGrey, hopper), 30);
    EXPECT_EQ(stored->orientation, 6);
    EXPECT_LT(test::meanDifference(greyOf(test::imageOf(uprightPicture(*stored))), hopper), 6);
    const auto rectangle = decodeFile("jpeg/pillow/orientation_rectangle.jpg");
    EXPECT_EQ(rectangle->width, 2);
    EXPECT_EQ(rectangle->height, 1);
}

// A JPEG made here with an EXIF segment saying 6 (stand it up by a quarter
// turn clockwise): its pixels are as encoded, and upright they are the scene
// turned. EXIF data that is damaged, or a segment that is not EXIF, leaves
// the picture as it is, orientation 1, never refused.
TEST(JpegDecoder, ReadsTheOrientationOfItsExifSegment) {
    constexpr int kWidth = 32, kHeight = 16;
    QImage scene(kWidth, kHeight, QImage::Format_ARGB32);
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const std::uint32_t quadrant[] = {0xFFE02020u, 0xFF20C020u, 0xFF2020E0u, 0xFFF0F0F0u};
            pixels.push_back(quadrant[(y / 8) * 2 + x / 16]);
            scene.setPixel(x, y, pixels.back());
        }
    }
    const auto app1 = [](const std::string& head, std::vector<std::uint8_t> block) {
        block.insert(block.begin(), head.begin(), head.end());
        return block;
    };
    const std::string exif("Exif\0\0", 6);
    auto pastEnd = test::exifOrientationBlock(6);
    pastEnd[4] = 0xF0;  // the directory offset
    const struct {
        const char* name;
        std::vector<std::uint8_t> segment;
        int orientation;
    } cases[] = {
        {"EXIF, little-endian", app1(exif, test::exifOrientationBlock(6)), 6},
        {"EXIF, big-endian", app1(exif, test::exifOrientationBlock(6, true)), 6},
        {"directory past the end", app1(exif, pastEnd), 1},
        {"EXIF cut to its header", app1(exif, {'M', 'M', 0, 42}), 1},
        {"XMP", app1("http://ns.adobe.com/xap/1.0/", test::exifOrientationBlock(6)), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PictureResult result =
            decodePicture(test::encodeRgbJpeg(kWidth, kHeight, pixels, c.segment));
        ASSERT_TRUE(result.ok()) << result.fault();
        EXPECT_EQ(result.value()->orientation, c.orientation);
        EXPECT_LT(test::meanDifference(*result.value(), scene), 4);
        const QImage upright =
            c.orientation == 6 ? scene.transformed(QTransform().rotate(90)) : scene;
        EXPECT_LT(test::meanDifference(uprightPicture(*result.value()), upright), 4);
    }
}

// The scale picked for a square bound with the aspect kept is the same for
// a picture and for the same picture lying on its side, so a photo stored
// turned is decoded as finely as one stored upright.
TEST(JpegDecoder, ScaleForASquareBoundIgnoresWhichSideIsLonger) {
    const auto wide = test::encodePhotoJpeg(256, 96, 3, 1, 1);
    const auto tall = test::encodePhotoJpeg(96, 256, 3, 1, 1);
    for (const DecodeHint hint : {DecodeHint{16, 16, true}, DecodeHint{24, 24, true}}) {
        SCOPED_TRACE(hint.maxWidth);
        const PictureResult w = decodeJpeg(wide, hint), t = decodeJpeg(tall, hint);
        ASSERT_TRUE(w.ok() && t.ok());
        EXPECT_LT(w.value()->width, 256) << "decoded reduced";
        EXPECT_EQ(w.value()->spanDenominator, t.value()->spanDenominator);
        EXPECT_EQ(w.value()->width, t.value()->height);
    }
}

// A file cut short shows the rows it holds; libjpeg fills the rest.
TEST(JpegDecoder, TruncatedFileShowsWhatDecoded) {
    const ByteBuffer whole = test::readPicture("jpeg/libjpeg-turbo/testorig.jpg");
    const auto full = decodeJpeg(whole.span());
    ASSERT_TRUE(full.ok());
    const PictureResult half = decodeJpeg(whole.span().first(whole.size() / 2));
    ASSERT_TRUE(half.ok()) << half.fault();
    ASSERT_EQ(half.value()->width, full.value()->width);
    ASSERT_EQ(half.value()->height, full.value()->height);
    const std::size_t rowsKept = 48;  // the cut falls well below this row
    const std::size_t width = std::size_t(full.value()->width);
    EXPECT_TRUE(std::equal(full.value()->pixels.begin(),
                           full.value()->pixels.begin() + rowsKept * width,
                           half.value()->pixels.begin()));
    EXPECT_NE(full.value()->pixels.back(), half.value()->pixels.back());

    // A progressive file cut late still shows the whole scene, blurred.
    const ByteBuffer cat = test::readPicture("jpeg/image-rs/progressive_cat.jpg");
    const auto catFull = decodeJpeg(cat.span());
    const auto catCut = decodeJpeg(cat.span().first(cat.size() * 7 / 10));
    ASSERT_TRUE(catFull.ok());
    ASSERT_TRUE(catCut.ok()) << catCut.fault();
    EXPECT_LT(test::meanDifference(*catCut.value(), test::imageOf(*catFull.value())), 6);
    EXPECT_NE(catCut.value()->pixels, catFull.value()->pixels);

    // The corpus's own truncated progressive file and a file that ends inside
    // its tables.
    EXPECT_TRUE(decodeJpeg(test::readPicture("jpeg/pillow/truncated_jpeg.jpg").span()).ok());
    const PictureResult noImage =
        decodePicture(test::readPicture("jpeg/sail/truncated.jpg").span());
    EXPECT_FALSE(noImage.ok());
    EXPECT_EQ(noImage.fault().kind, FaultKind::Truncated) << noImage.fault();
    EXPECT_TRUE(faultText(noImage.fault()).starts_with("JPEG ")) << noImage.fault();
}

struct HintCase {
    const char* file;
    DecodeHint hint;
    int width, height;  // what libjpeg's smallest fitting M/8 scale gives
};

// With a hint, the picture is the smallest libjpeg scale that still has at
// least four pixels for each pixel of the hint, and shows the same scene.
TEST(JpegDecoder, HintPicksTheSmallestScaleFourTimesTheHint) {
    const HintCase cases[] = {
        {"jpeg/image-rs/progressive_cat.jpg", {16, 16}, 120, 90},     // 3/8: 60 rows is under 64
        {"jpeg/image-rs/progressive_cat.jpg", {10, 0}, 40, 30},       // 1/8, width alone bounded
        {"jpeg/image-rs/progressive_cat.jpg", {0, 20}, 120, 90},      // height alone bounded
        {"jpeg/image-rs/progressive_cat.jpg", {48, 48}, 280, 210},    // 6/8: 180 rows < 192
        {"jpeg/image-rs/progressive_cat.jpg", {200, 200}, 320, 240},  // never above full size
        {"jpeg/libjpeg-turbo/testorig.jpg", {32, 32}, 199, 131},      // 7/8, rounded up
        {"jpeg/pillow/pil_sample_cmyk.jpg", {4, 4}, 25, 25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " hint " + std::to_string(c.hint.maxWidth) + " x " +
                     std::to_string(c.hint.maxHeight));
        const auto scaled = decodeFile(c.file, c.hint);
        ASSERT_TRUE(scaled);
        EXPECT_EQ(scaled->width, c.width);
        EXPECT_EQ(scaled->height, c.height);
        const auto full = decodeFile(c.file);
        ASSERT_TRUE(full);
        if (scaled->width < full->width) {
            EXPECT_GE(scaled->width, 4 * c.hint.maxWidth);
            EXPECT_GE(scaled->height, 4 * c.hint.maxHeight);
        }
        const QImage shrunk = test::imageOf(*full).scaled(
            scaled->width, scaled->height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        EXPECT_LT(test::meanDifference(*scaled, shrunk), 12);
    }
    // The entry point passes the hint on.
    const ByteBuffer cat = test::readPicture("jpeg/image-rs/progressive_cat.jpg");
    const PictureResult viaEntry = decodePicture(cat.span(), {16, 16});
    ASSERT_TRUE(viaEntry.ok());
    EXPECT_EQ(viaEntry.value()->width, 120);
}

// Scan scripts and how each must end, at full size and at 1/8 (hinted down
// to 16 x 16). What is bounded is the work the scans do, counted in
// coefficients a block, not how many there are: on a 512 x 512 grey picture
// a thousand scans of the least data are shown, as they cost a fraction of
// a second; over 16 megapixels the same scripts are refused once their work
// passes the bound. At 1/8 the AC scans before the last DC bit are skipped
// (counted by their blocks alone), and scans after it are not read.
TEST(JpegLimits, ScansAreBoundedByTheirWork) {
    using test::JpegScan;
    const JpegScan dc = {{0}, 0, 0, 0, 0};
    const JpegScan dcFirstBit = {{0}, 0, 0, 0, 1};
    const JpegScan dcLastBit = {{0}, 0, 0, 1, 0};
    const JpegScan acFirst = {{0}, 1, 63, 0, 1};
    const JpegScan acRefine = {{0}, 1, 63, 1, 0};
    const auto repeated = [](std::vector<JpegScan> head, const JpegScan& scan, int times,
                             std::vector<JpegScan> tail = {}) {
        head.insert(head.end(), std::size_t(times), scan);
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    struct Case {
        const char* name;
        int side;
        int components;
        std::vector<JpegScan> scans;
        bool shownFull, shownEighth;
    };
    const int big = 4096;
    const Case cases[] = {
        {"libjpeg's 6 grey scans", 512, 1, test::defaultProgression(1), true, true},
        {"libjpeg's 18 CMYK scans", 512, 4, test::defaultProgression(4), true, true},
        {"65 scans", 512, 1, repeated({dc, acFirst}, acRefine, 63), true, true},
        {"a refinement 1000 times after the DC", 512, 1, repeated({dc, acFirst}, acRefine, 1000),
         true, true},
        {"1000 AC scans before the last DC bit", 512, 1,
         repeated({dcFirstBit}, acFirst, 1000, {dcLastBit}), true, true},
        {"the first DC bits 1000 times, never the last", 512, 1, repeated({}, dcFirstBit, 1000),
         true, true},
        {"16 megapixels, a refinement 1000 times after the DC", big, 1,
         repeated({dc, acFirst}, acRefine, 1000), false, true},
        {"16 megapixels, 1000 AC scans before the last DC bit", big, 1,
         repeated({dcFirstBit}, acFirst, 1000, {dcLastBit}), false, false},
        {"16 megapixels, the first DC bits 1000 times", big, 1, repeated({}, dcFirstBit, 1000),
         false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = test::synthesizeJpeg({c.side, c.side, c.components, true, c.scans});
        const PictureResult full = decodeJpeg(file);
        const PictureResult eighth = decodeJpeg(file, {16, 16});
        EXPECT_EQ(full.ok(), c.shownFull) << full.fault();
        EXPECT_EQ(eighth.ok(), c.shownEighth) << eighth.fault();
        for (const PictureResult* r : {&full, &eighth}) {
            if (!r->ok()) EXPECT_EQ(r->fault().kind, FaultKind::Corrupt) << r->fault();
            if (!r->ok())
                EXPECT_NE(r->fault().message.find("scans"), std::string::npos) << r->fault();
        }
        if (eighth.ok()) EXPECT_EQ(eighth.value()->width, c.side / 8);
        if (eighth.ok() && c.components == 1) {
            EXPECT_EQ(eighth.value()->pixels.front(), 0xFF808080u) << "mid grey";
        }
    }
}

// Progressive files whose scripts do no more work than libjpeg's own are
// read in full, however many scans they split it into, Huffman- or
// arithmetic-coded: each gives exactly the pixels of the same picture in
// libjpeg's own script, as successive approximation loses nothing.
TEST(JpegDecoder, ProgressiveFilesOfOrdinaryWorkAreRead) {
    using test::JpegScan;
    // 100 scans: the DC, each luma coefficient in a scan of its own, the
    // chroma, then the last bit of each in 31 luma bands and the chroma.
    std::vector<JpegScan> hundred = {{{0, 1, 2}, 0, 0, 0, 1}};
    for (int k = 1; k <= 63; ++k) hundred.push_back({{0}, k, k, 0, 1});
    hundred.push_back({{1}, 1, 63, 0, 1});
    hundred.push_back({{2}, 1, 63, 0, 1});
    hundred.push_back({{0, 1, 2}, 0, 0, 1, 0});
    for (int k = 1; k <= 59; k += 2) hundred.push_back({{0}, k, k + 1, 1, 0});
    hundred.push_back({{0}, 61, 63, 1, 0});
    hundred.push_back({{1}, 1, 63, 1, 0});
    hundred.push_back({{2}, 1, 63, 1, 0});
    ASSERT_EQ(hundred.size(), 100u);
    struct Case {
        const char* name;
        int width, height;
        std::vector<JpegScan> scans;
        bool arithmetic;
    };
    const Case cases[] = {
        {"100 scans", 1024, 768, hundred, false},
        {"100 scans, arithmetic-coded", 1024, 768, hundred, true},
        {"6000 x 4000, libjpeg's 10 scans, arithmetic-coded", 6000, 4000, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = test::encodeScriptedJpeg(c.width, c.height, c.scans, c.arithmetic);
        const auto plain = test::encodeScriptedJpeg(c.width, c.height, {}, false);
        const PictureResult got = decodeJpeg(file);
        ASSERT_TRUE(got.ok()) << got.fault();
        EXPECT_FALSE(got.value()->damage.has_value());
        const PictureResult want = decodeJpeg(plain);
        ASSERT_TRUE(want.ok()) << want.fault();
        EXPECT_EQ(got.value()->width, c.width);
        EXPECT_EQ(got.value()->height, c.height);
        EXPECT_TRUE(got.value()->pixels == want.value()->pixels);
    }
}

// The density check weighs only the scans' entropy-coded bytes, against one
// bit for every block: files at the best ratio an encoder reaches are shown,
// and a claim that the scans can't fill is refused however much else the
// file holds. Arithmetic coding does better than any such bound (libjpeg
// writes a flat 16-megapixel picture in under 100 bytes) and is exempt.
TEST(JpegLimits, ScanDataMustBeAbleToFillThePicture) {
    const int side = 4000;  // 250,000 blocks: 31,250 bytes at one bit a block
    const auto least = test::synthesizeJpeg({side, side, 1, true, {{{0}, 0, 0, 0, 0}}});
    const auto scanCut = [](std::vector<std::uint8_t> file, std::size_t keep) {
        file.resize(test::scanStarts(file).back() + 10 + keep);  // the header, then data
        file.insert(file.end(), {0xFF, 0xD9});
        return file;
    };
    test::SyntheticJpeg padded{side, side, 1, true, {{{0}, 0, 0, 0, 0}}, 100 * 1024};
    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
        bool shown;
    };
    const Case cases[] = {
        {"one bit a block", least, true},
        {"a byte short of one bit a block", scanCut(least, 31'249), false},
        {"1 KB of scan in 100 KB of comments", scanCut(test::synthesizeJpeg(padded), 1024), false},
        {"flat, libjpeg's baseline", test::encodeFlatJpeg(side, side, false, false), true},
        {"flat, libjpeg's progressive", test::encodeFlatJpeg(side, side, true, false), true},
        {"flat, arithmetic-coded", test::encodeFlatJpeg(side, side, false, true), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(c.file.size()) + " bytes");
        const PictureResult result = decodeJpeg(c.file, {16, 16});
        EXPECT_EQ(result.ok(), c.shown) << result.fault();
        if (!c.shown) EXPECT_EQ(result.fault().kind, FaultKind::Truncated) << result.fault();
    }
}

struct ChildDecode {
    bool shown;
    double peakMegabytes;  // the child's whole peak resident memory
};

// Decodes in a forked child, which shares nothing with the next case, and
// reads its peak resident memory from the kernel when it ends.
ChildDecode decodeInChild(const std::vector<std::uint8_t>& file, DecodeHint hint) {
    const pid_t child = ::fork();
    if (child == 0) _exit(decodeJpeg(file, hint).ok() ? 0 : 1);
    int status = 0;
    rusage usage{};
    EXPECT_EQ(::wait4(child, &status, 0, &usage), child);
    EXPECT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
    return {WIFEXITED(status) && WEXITSTATUS(status) == 0, double(usage.ru_maxrss) / 1024};
}

// 100-megapixel files whose every scan holds the least data it can: libjpeg
// would keep 2 bytes for each of their coefficients, 200 MB a component.
// Decoded at 1/8 (as the previews ask) they keep the DCs alone; in full they
// are refused before libjpeg takes its buffers. Either way the process stays
// well under 512 MB.
TEST(JpegLimits, HugeCanvasesStayWithinMemory) {
    using test::JpegScan;
    const int side = 10000;
    std::vector<JpegScan> perComponent;
    for (int c = 0; c < 3; ++c) perComponent.push_back({{c}, 0, 63, 0, 0});
    struct Case {
        const char* name;
        test::SyntheticJpeg file;
        bool shownEighth;
        const char* refusal;  // what a refused full-size decode says
    };
    const Case cases[] = {
        {"grey, progressive", {side, side, 1, true, test::defaultProgression(1)}, true, "memory"},
        {"CMYK 4:4:4, progressive",
         {side, side, 4, true, test::defaultProgression(4)},
         true,
         "memory"},
        {"YCbCr 4:4:4, a scan per component", {side, side, 3, false, perComponent}, true, "memory"},
        {"1 KB of scans in 100 KB of comments",
         {side, side, 1, true, {{{0}, 0, 0, 0, 0}}, 100 * 1024},
         false,
         "too short"},
    };
    const double idle = decodeInChild({}, {}).peakMegabytes;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto file = test::synthesizeJpeg(c.file);
        if (!c.shownEighth) {  // the scan cut to 1 KB
            file.resize(test::scanStarts(file).back() + 1024);
            file.insert(file.end(), {0xFF, 0xD9});
        }
        const PictureResult full = decodeJpeg(file);
        ASSERT_FALSE(full.ok());
        EXPECT_NE(full.fault().message.find(c.refusal), std::string::npos) << full.fault();

        const ChildDecode eighth = decodeInChild(file, {84, 84});
        EXPECT_EQ(eighth.shown, c.shownEighth);
        EXPECT_LT(eighth.peakMegabytes - idle, 64) << "idle " << idle << " MB";
        const ChildDecode whole = decodeInChild(file, {});
        EXPECT_FALSE(whole.shown);
        EXPECT_LT(whole.peakMegabytes, 512);
        EXPECT_LT(whole.peakMegabytes - idle, 64) << "refused before the buffers";
    }
}

struct DcCase {
    const char* name;
    int components, hSamp, vSamp;
    test::JpegLayout layout;
    double mostMean;  // per channel against the single-scan file
    int mostAny;
};

// A file of several scans decoded at 1/8 from its DC alone gives what
// libjpeg gives for the same coefficients in one baseline scan: exactly
// where every component is decoded at 1/8, as a pixel is then its block's
// DC. At 4:2:0 libjpeg decodes the chroma at 2/8, so each chroma block gives
// 2 x 2 pixels from its first AC coefficients, which the DC path drops; its
// chroma is the average of the 16 x 16 pixels instead of an estimate for
// each 8 x 8 quarter. The colour of this picture changes by up to 1.2
// levels a pixel, so a quarter's colour may lie some 10 levels from the
// whole block's, and 3 on average.
TEST(JpegDecoder, DcScansGiveTheOneEighthPicture) {
    using test::JpegLayout;
    const DcCase cases[] = {
        {"grey, progressive", 1, 1, 1, JpegLayout::Progressive, 0, 0},
        {"colour 4:4:4, progressive", 3, 1, 1, JpegLayout::Progressive, 0, 0},
        {"CMYK, progressive", 4, 1, 1, JpegLayout::Progressive, 0, 0},
        {"colour 4:4:4, a scan per component", 3, 1, 1, JpegLayout::ScanPerComponent, 0, 0},
        {"colour 4:2:0, progressive", 3, 2, 2, JpegLayout::Progressive, 4, 12},
        {"colour 4:2:0, a scan per component", 3, 2, 2, JpegLayout::ScanPerComponent, 4, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto baseline = test::encodePhotoJpeg(1024, 768, c.components, c.hSamp, c.vSamp);
        const auto scans = test::transcodeJpeg(baseline, c.layout);
        ASSERT_GT(test::scanStarts(scans).size(), 1u);
        const PictureResult expected = decodeJpeg(baseline, {16, 16});
        const PictureResult got = decodeJpeg(scans, {16, 16});
        ASSERT_TRUE(expected.ok()) << expected.fault();
        ASSERT_TRUE(got.ok()) << got.fault();
        EXPECT_EQ(got.value()->width, 128);
        EXPECT_EQ(got.value()->height, 96);
        const QImage reference = test::imageOf(*expected.value());
        EXPECT_LE(test::meanDifference(*got.value(), reference), c.mostMean);
        EXPECT_TRUE(test::matchesReference(*got.value(), reference, {c.mostAny}));
    }
}

// A progressive file cut short at 1/8 shows the DCs it holds: cut inside its
// first scan, the rows above the cut and mid grey below; cut before the last
// DC bit, the whole picture a little off.
TEST(JpegDecoder, CutShortProgressiveShowsItsDcs) {
    const auto file = test::transcodeJpeg(test::encodePhotoJpeg(1024, 768, 3, 2, 2),
                                          test::JpegLayout::Progressive);
    const auto starts = test::scanStarts(file);
    ASSERT_EQ(starts.size(), 10u);
    const PictureResult whole = decodeJpeg(file, {16, 16});
    ASSERT_TRUE(whole.ok());
    const QImage wholeImage = test::imageOf(*whole.value());

    const std::vector<std::uint8_t> inFirst(file.begin(),
                                            file.begin() + (starts[0] + starts[1]) / 2);
    const PictureResult cutEarly = decodeJpeg(inFirst, {16, 16});
    ASSERT_TRUE(cutEarly.ok()) << cutEarly.fault();
    const QImage early = test::imageOf(*cutEarly.value());
    EXPECT_LT(test::meanDifference(early.copy(0, 0, 128, 24), wholeImage.copy(0, 0, 128, 24)), 2);
    EXPECT_EQ(cutEarly.value()->pixels.back(), 0xFF808080u);

    const std::vector<std::uint8_t> beforeLastBit(file.begin(), file.begin() + starts[6]);
    const PictureResult cutLate = decodeJpeg(beforeLastBit, {16, 16});
    ASSERT_TRUE(cutLate.ok()) << cutLate.fault();
    EXPECT_LT(test::meanDifference(*cutLate.value(), wholeImage), 2);
    EXPECT_NE(cutLate.value()->pixels, whole.value()->pixels);
}

}  // namespace
}  // namespace pexor

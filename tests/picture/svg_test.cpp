/*
 * Tests SVG decoding through decodePicture. A picture takes its width and height from the
 * document, converting points and falling back to the viewBox for percentages. A larger picture is
 * shrunk to the hint with its ratio kept, and the full size and span are recorded. Its drawing can
 * be redrawn at any size. Colours come out as straight alpha, pictures named by path or URL are
 * never loaded, and oversized or broken input is refused with a typed fault marked as SVG.
 */
#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "picture/decode.h"
#include "picture/svg.h"

namespace pexor {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

// With an empty hint the stated size is kept, as the first cases show.
PictureResult decodeText(const std::string& svg, DecodeHint hint = {}) {
    return decodePicture(bytesOf(svg), hint);
}

// A red disc on a transparent ground, `width` x `height` stated.
std::string disc(const std::string& width, const std::string& height,
                 const std::string& viewBox = "0 0 100 100") {
    // preserveAspectRatio='none' stretches the viewBox over the whole size. The circle of radius
    // 50 at (50, 50) then touches the middle of every edge, and the corners stay transparent.
    return "<svg xmlns='http://www.w3.org/2000/svg' width='" + width + "' height='" + height +
           "' viewBox='" + viewBox +
           "' preserveAspectRatio='none'><circle cx='50' cy='50' r='50' fill='#ff0000'/></svg>";
}

TEST(SvgDecoder, ThePictureIsTheDrawingAtItsStatedSize) {
    const struct {
        const char* name;
        std::string svg;
        DecodeHint hint;
        int width, height, fullWidth, fullHeight, spanNumerator, spanDenominator;
    } cases[] = {
        {"width and height", disc("40", "20"), {}, 40, 20, 0, 0, 1, 1},
        {"in points", disc("30pt", "15pt"), {}, 40, 20, 0, 0, 1, 1},
        {"only a viewBox", disc("100%", "100%"), {}, 100, 100, 0, 0, 1, 1},
        {"smaller than the hint", disc("40", "20"), {84, 84}, 40, 20, 0, 0, 1, 1},
        {"wide, larger than the hint", disc("1000", "500"), {84, 84}, 84, 42, 1000, 500, 250, 21},
        {"tall, larger than the hint", disc("300", "900"), {84, 84}, 28, 84, 300, 900, 75, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PictureResult result = decodeText(c.svg, c.hint);
        ASSERT_TRUE(result.ok()) << result.fault();
        const Picture& p = *result.value();
        EXPECT_EQ(p.width, c.width);
        EXPECT_EQ(p.height, c.height);
        EXPECT_EQ(p.fullWidth, c.fullWidth);
        EXPECT_EQ(p.fullHeight, c.fullHeight);
        EXPECT_EQ(p.spanNumerator, c.spanNumerator);
        EXPECT_EQ(p.spanDenominator, c.spanDenominator);
        EXPECT_TRUE(p.hasTransparency);
        ASSERT_TRUE(p.drawing);
        // The middle is the disc, the corners the transparent ground.
        EXPECT_EQ(p.pixels[std::size_t(p.height / 2 * p.width + p.width / 2)], 0xFFFF0000u);
        EXPECT_EQ(p.pixels.front(), 0u);
        EXPECT_EQ(p.pixels.back(), 0u);
    }
}

TEST(SvgDecoder, TheDrawingFillsExactlyTheSizeAskedFor) {
    const PictureResult result = decodeText(disc("48", "48"));
    ASSERT_TRUE(result.ok()) << result.fault();
    for (const auto& [width, height] : {std::pair{16, 16}, {256, 256}, {256, 128}, {1, 1}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        // draw() renders the same document again at exactly the size asked for, independent of the
        // first decode.
        const PictureResult drawn = result.value()->drawing->draw(width, height);
        ASSERT_TRUE(drawn.ok()) << drawn.fault();
        const Picture& p = *drawn.value();
        ASSERT_EQ(p.width, width);
        ASSERT_EQ(p.height, height);
        ASSERT_EQ(p.pixels.size(), std::size_t(width) * std::size_t(height));
        // The disc touches all four edges at their middles, so it fills the
        // size (squashed when asked), never drawn inside it.
        if (width > 1) {
            EXPECT_EQ(p.pixels[std::size_t(height / 2 * width + width / 2)] >> 24, 255u);
            // The edge pixels are anti-aliased, so they need only be more than half opaque, not
            // fully.
            EXPECT_GT(p.pixels[std::size_t(height / 2 * width)] >> 24, 128u);
            EXPECT_GT(p.pixels[std::size_t(height / 2 * width + width - 1)] >> 24, 128u);
            EXPECT_GT(p.pixels[std::size_t(width / 2)] >> 24, 128u);
            EXPECT_EQ(p.pixels.front(), 0u);
        }
    }
    // Zero width is refused, and 70000 wide is refused as TooLarge before any drawing.
    EXPECT_FALSE(result.value()->drawing->draw(0, 16).ok());
    EXPECT_EQ(result.value()->drawing->draw(70000, 16).fault().kind, FaultKind::TooLarge);
}

// Cairo draws colour times alpha; the picture holds it straight again,
// rounded to the nearest: a half transparent red is pure red.
TEST(SvgDecoder, ColoursAreStraightAlpha) {
    const struct {
        const char* fill;
        const char* opacity;
        std::uint32_t colour;
    } cases[] = {
        {"#ff0000", "0.5", 0xFF0000u},
        {"#ffffff", "0.25", 0xFFFFFFu},
        {"#336699", "0.75", 0x336699u},
        {"#000000", "0.1", 0x000000u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fill);
        const PictureResult result = decodeText(
            std::string("<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'><rect "
                        "width='4' height='4' fill='") +
            c.fill + "' fill-opacity='" + c.opacity + "'/></svg>");
        ASSERT_TRUE(result.ok()) << result.fault();
        const std::uint32_t pixel = result.value()->pixels.front();
        // Alpha is within one unit of opacity × 255.
        EXPECT_NEAR(double(pixel >> 24), std::stod(c.opacity) * 255, 1.0);
        for (int shift : {0, 8, 16}) {
            // Exact where alpha leaves the colour exact; otherwise within
            // half a step of premultiplied colour, and half a unit of
            // rounding the straight colour.
            const double step = 255.0 / double(pixel >> 24);
            EXPECT_NEAR(double(pixel >> shift & 0xFF), double(c.colour >> shift & 0xFF),
                        step / 2 + 0.5)
                << shift;
        }
    }
}

// Pictures a document names by file or URL are never loaded: only data
// URLs inside the document are drawn.
TEST(SvgDecoder, ReadsNoOtherFile) {
    // The process id keeps concurrent test runs from sharing a directory.
    const fs::path dir = fs::temp_directory_path() / ("pexor-svg-" + std::to_string(getpid()));
    fs::create_directories(dir);
    QImage red(4, 4, QImage::Format_ARGB32);
    red.fill(0xFFFF0000u);
    ASSERT_TRUE(red.save(QString::fromStdString((dir / "red.png").string())));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // The same red picture as PNG bytes, for the one data URL that should be drawn.
    red.save(&buffer, "PNG");
    const fs::path before = fs::current_path();
    fs::current_path(dir);  // where a relative name would be looked for
    const std::string redPath = (dir / "red.png").string();
    const struct {
        std::string href;
        bool drawn;
    } cases[] = {
        {"data:image/png;base64," + png.toBase64().toStdString(), true},
        {"red.png", false},
        {"./red.png", false},
        {redPath, false},
        {"file://" + redPath, false},
        {"/etc/passwd", false},
        {"file:///etc/passwd", false},
        {"http://127.0.0.1:9/red.png", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.href);
        for (const char* attribute : {"href", "xlink:href"}) {
            const PictureResult result =
                decodeText(std::string("<svg xmlns='http://www.w3.org/2000/svg' "
                                       "xmlns:xlink='http://www.w3.org/1999/xlink' width='8' "
                                       "height='8'><image width='8' height='8' ") +
                           attribute + "='" + c.href + "'/></svg>");
            ASSERT_TRUE(result.ok()) << result.fault();
            // Pixel 27 is row 3, column 3 of the 8 × 8 picture, inside the image element. It is
            // red only when the href was loaded.
            EXPECT_EQ(result.value()->pixels[27], c.drawn ? 0xFFFF0000u : 0u) << attribute;
        }
    }
    // Text from another file, by XInclude or an external entity, never
    // comes in either: the text would draw pixels.
    for (const std::string& text :
         {std::string("<text x='0' y='40' font-size='40'><xi:include href='") + redPath +
              "' parse='text' xmlns:xi='http://www.w3.org/2001/XInclude'/></text>",
          std::string("<text x='0' y='40' font-size='40'>&outside;</text>")}) {
        const std::string svg =
            "<?xml version='1.0'?><!DOCTYPE svg [<!ENTITY outside SYSTEM '/etc/passwd'>]>"
            "<svg xmlns='http://www.w3.org/2000/svg' width='400' height='50'>" +
            text + "</svg>";
        const PictureResult result = decodeText(svg);
        if (!result.ok()) continue;  // refusing the document is as good
        for (const std::uint32_t p : result.value()->pixels) ASSERT_EQ(p, 0u) << text;
    }
    // Restores the working directory and removes the files made for the test.
    fs::current_path(before);
    fs::remove_all(dir);
}

// 10000 × 20000 fails on total pixels even though each side alone is not refused. A missing size
// is Unsupported, a zero size or broken XML is Corrupt, and the format is reported as SVG in every
// case.
TEST(SvgDecoder, RefusesWhatIsNoDrawingOrTooLarge) {
    const struct {
        const char* name;
        std::string svg;
        FaultKind kind;
    } cases[] = {
        {"a billion pixels a side", disc("1e9", "1e9"), FaultKind::TooLarge},
        {"70000 wide", disc("70000", "10"), FaultKind::TooLarge},
        {"10000 x 20000, over the pixel cap", disc("10000", "20000"), FaultKind::TooLarge},
        {"no size at all", "<svg xmlns='http://www.w3.org/2000/svg'><rect/></svg>",
         FaultKind::Unsupported},
        {"no area", disc("0", "10"), FaultKind::Corrupt},
        {"not well formed", "<svg xmlns='http://www.w3.org/2000/svg' width='4'><rect></svg>",
         FaultKind::Corrupt},
        {"cut short", disc("40", "20").substr(0, 60), FaultKind::Corrupt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PictureResult result = decodeText(c.svg, DecodeHint{256, 256});
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.fault().kind, c.kind) << result.fault();
        EXPECT_EQ(result.fault().format, PictureFormat::Svg);
    }
}

}  // namespace
}  // namespace pexor

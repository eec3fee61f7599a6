// SVG pictures through the icon code: each side drawn from the vector onto
// its band, and hostile documents refused or drawn within the bounds every
// picture has.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "icon/modern_icon.h"
#include "picture/decode.h"
#include "scale/square_scale.h"

namespace pexor {
namespace {

// The multi-size row's seven sides; both tests hint the decode with them and ask squareImages for
// each, so seven images are expected per decoded picture.
constexpr int kSides[] = {16, 24, 32, 48, 64, 128, 256};

// Copies the characters as bytes, with no terminator, since decodePicture takes a byte vector.
std::vector<std::uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

// Wraps the body in an svg root declaring the SVG and xlink namespaces. The default size is a 2:1
// picture, so every square gets transparent margins above and below. The prolog goes before the
// root, where a DOCTYPE and its entity declarations must stand.
std::string svgOf(const std::string& body, const std::string& size = "width='100' height='50'",
                  const std::string& prolog = "") {
    return prolog + "<svg xmlns='http://www.w3.org/2000/svg' " +
           "xmlns:xlink='http://www.w3.org/1999/xlink' " + size + ">" + body + "</svg>";
}

// Concatenates `times` copies; zero or a negative count gives an empty string.
std::string repeated(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

TEST(SvgIcon, EachSideIsDrawnFromTheVectorOntoItsBand) {
    // A wide drawing filled edge to edge: each side's band is opaque and
    // exactly where placeOnSquare puts it, the margins transparent.
    const std::string svg = svgOf(
        "<rect width='100' height='50' fill='#2060a0'/><circle cx='50' cy='25' r='20' "
        "fill='#ffffff'/>");
    // The decode must keep the vector: a drawing must be present, or squareImages would have only
    // the decoded pixels to scale.
    const PictureResult decoded = decodePicture(bytesOf(svg), modernDecodeHint(kSides));
    ASSERT_TRUE(decoded.ok()) << decoded.fault();
    ASSERT_TRUE(decoded.value()->drawing);
    const auto images = squareImages(*decoded.value(), kSides);
    ASSERT_EQ(images.size(), std::size(kSides));
    for (std::size_t i = 0; i < images.size(); ++i) {
        const int side = kSides[i];
        SCOPED_TRACE(side);
        // Where a 100 x 50 picture sits on this side; the band is the half-open rectangle from (x,
        // y) of width by height.
        const Placement at = placeOnSquare(100, 50, side);
        // The drawing redrawn straight at the band's size. Equality with it, pixel for pixel,
        // shows squareImages draws each side from the vector instead of scaling one raster down.
        const PictureResult drawn = decoded.value()->drawing->draw(at.width, at.height);
        ASSERT_TRUE(drawn.ok());
        ASSERT_EQ(images[i].size(), std::size_t(side) * std::size_t(side));
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                const bool inBand =
                    x >= at.x && x < at.x + at.width && y >= at.y && y < at.y + at.height;
                const std::uint32_t want =
                    inBand ? drawn.value()->pixels[std::size_t((y - at.y) * at.width + x - at.x)]
                           : 0u;
                ASSERT_EQ(images[i][std::size_t(y * side + x)], want) << x << ", " << y;
                // The rect covers the whole 100 x 50 canvas, so every band pixel must be fully
                // opaque; anything less means the band and the drawing are misaligned.
                if (inBand) ASSERT_EQ(want >> 24, 255u);
            }
        }
    }
}

// The bounds hold for the program as users run it. Under AddressSanitizer
// our code runs slower and freed memory is held in quarantine, so time gets
// four times the room and the peak is not weighed.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang reports AddressSanitizer through __has_feature rather than the __SANITIZE_ADDRESS__ macro,
// so both are checked.
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// User plus system CPU time of the whole process. Seconds and microseconds are summed separately;
// a microsecond sum above one million is still right after the division. Only the difference
// across one case is used.
double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// ru_maxrss is the process's high-water mark, which Linux reports in kilobytes. It never falls, so
// a case's check also covers every case that ran before it.
long peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// Each hostile document, as pexor-ico reads it (decoded for 256, then
// every side drawn), ends within the bounds every picture has, 3 s of CPU
// and 512 MB, with a refusal or a picture; none crashes.
TEST(SvgIcon, HostileDocumentsEndWithinTheBounds) {
    // Ten nested entities: l0 is 'lol' and each later one is ten references to the one below. So
    // l9 expands to 10^9 copies, three billion characters, unless the parser refuses.
    const std::string laughs = "<?xml version='1.0'?><!DOCTYPE svg [<!ENTITY l0 'lol'>" + [] {
        std::string entities;
        for (int i = 1; i <= 9; ++i) {
            entities += "<!ENTITY l" + std::to_string(i) + " '" +
                        repeated("&l" + std::to_string(i - 1) + ";", 10) + "'>";
        }
        return entities;
    }() + "]>";
    // One 20000-character entity, referenced 5000 times below, gives 10^8 characters with no
    // nesting at all.
    const std::string quadratic =
        "<?xml version='1.0'?><!DOCTYPE svg [<!ENTITY big '" + std::string(20000, 'a') + "'>]>";
    // u0 holds one rect, and each later group holds ten uses of the one below. A use of u9 would
    // reach 10^9 rects through references alone.
    std::string useBomb = "<defs><g id='u0'><rect width='1' height='1'/></g>";
    for (int i = 1; i <= 9; ++i) {
        useBomb += "<g id='u" + std::to_string(i) + "'>" +
                   repeated("<use xlink:href='#u" + std::to_string(i - 1) + "'/>", 10) + "</g>";
    }
    useBomb += "</defs><use xlink:href='#u9'/>";
    // The same three levels deep: some 3200 elements drawn.
    const std::string useTree =
        useBomb.substr(0, useBomb.find("<g id='u4'>")) + "</defs><use xlink:href='#u3'/>";
    // Each case pairs a document with its expected outcome; drawn true means decodePicture must
    // succeed, false that it must refuse.
    const struct {
        const char* name;
        std::string svg;
        // Whether it is drawn (else refused).
        bool drawn;
    } cases[] = {
        {"billion laughs", svgOf("<text y='20'>&l9;</text>", "width='100' height='50'", laughs),
         false},
        {"quadratic entity blow-up",
         svgOf("<text y='20'>" + repeated("&big;", 5000) + "</text>", "width='100' height='50'",
               quadratic),
         false},
        {"100000 nested groups",
         svgOf(repeated("<g>", 100000) + "<rect width='9' height='9'/>" + repeated("</g>", 100000)),
         false},
        {"2000 nested half-opaque groups",
         svgOf(repeated("<g opacity='0.9'>", 2000) + "<rect width='9' height='9'/>" +
               repeated("</g>", 2000)),
         false},
        {"250 nested half-opaque groups",
         svgOf(repeated("<g opacity='0.9'>", 250) + "<rect width='9' height='9'/>" +
               repeated("</g>", 250)),
         true},
        {"a canvas of 1e9 x 1e9", svgOf("<rect width='9' height='9'/>", "width='1e9' height='1e9'"),
         false},
        {"a canvas 40000 x 10", svgOf("<rect width='9' height='9'/>", "width='40000' height='10'"),
         true},
        {"3000 blurred shapes",
         svgOf("<defs><filter id='b'><feGaussianBlur stdDeviation='30'/></filter></defs>" +
               repeated("<rect width='100' height='50' filter='url(#b)'/>", 3000)),
         false},
        {"3000 filters of their own", svgOf([] {
             std::string body;
             for (int i = 0; i < 3000; ++i) {
                 const std::string id = "f" + std::to_string(i);
                 body += "<filter id='" + id + "'><feGaussianBlur stdDeviation='" +
                         std::to_string(i % 50) + "'/><feMorphology radius='20'/></filter>" +
                         "<circle r='40' cx='50' cy='25' filter='url(#" + id + ")'/>";
             }
             return body;
         }()),
         false},
        {"a blur of 1e9",
         svgOf("<filter id='b'><feGaussianBlur stdDeviation='1e9'/></filter>"
               "<rect width='100' height='50' filter='url(#b)'/>"),
         true},
        {"a filter region a billion wide",
         svgOf("<filter id='b' filterUnits='userSpaceOnUse' x='-1e9' y='-1e9' width='2e9' "
               "height='2e9'><feTurbulence baseFrequency='0.5' numOctaves='10'/></filter>"
               "<rect width='100' height='50' filter='url(#b)'/>"),
         true},
        {"use references a billion deep", svgOf(useBomb), false},
        {"use references three deep, under the most a drawing may hold", svgOf(useTree), true},
        {"a use that references itself", svgOf("<use id='a' xlink:href='#a'/>"), true},
        {"a pattern that fills with itself",
         svgOf("<pattern id='p' width='1' height='1'><rect width='1' height='1' "
               "fill='url(#p)'/></pattern><rect width='100' height='50' fill='url(#p)'/>"),
         true},
        {"19990 shapes, near the most a drawing may hold",
         svgOf(repeated("<rect width='50' height='25' fill='#123456'/>", 19990)), true},
        {"200000 shapes", svgOf(repeated("<rect width='50' height='25' fill='#123456'/>", 200000)),
         false},
        {"an external entity",
         svgOf("<text y='20'>&x;</text>", "width='100' height='50'",
               "<!DOCTYPE svg [<!ENTITY x SYSTEM '/dev/zero'>]>"),
         false},
    };
    // The clock covers the decode and the drawing of every side together, as the program runs
    // them.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const double start = cpuSeconds();
        const PictureResult decoded = decodePicture(bytesOf(c.svg), modernDecodeHint(kSides));
        std::size_t images = 0;
        // squareImages runs only on a successful decode; a refusal leaves the count at zero.
        if (decoded.ok()) images = squareImages(*decoded.value(), kSides).size();
        const double seconds = cpuSeconds() - start;
        // One line per case goes to stdout whether it passes or not, so times and peaks stay
        // visible near the bounds.
        std::cout << "[ hostile  ] " << c.name << ": "
                  << (decoded.ok() ? "drawn, " + std::to_string(images) + " sizes"
                                   : "refused (" + faultText(decoded.fault()) + ")")
                  << ", " << seconds << " s CPU, peak " << peakMegabytes() << " MB\n";
        // Three seconds of CPU per case, or twelve under AddressSanitizer.
        EXPECT_LT(seconds, kSanitized ? 12.0 : 3.0);
        EXPECT_EQ(decoded.ok(), c.drawn);
        // The peak is process-wide and only grows, so it is not weighed under the sanitizer, whose
        // quarantine keeps freed memory counted.
        if (!kSanitized) EXPECT_LT(peakMegabytes(), 512);
        // A refusal must carry a message for the user, not just a failed result.
        if (!decoded.ok()) EXPECT_FALSE(decoded.fault().message.empty());
    }
}

}  // namespace
}  // namespace pexor

#include "scale/square_scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "icon/modern_icon.h"
#include "picture/rows.h"

namespace pexor {
namespace {

Picture makePicture(int width, int height, std::uint32_t (*pixel)(int, int)) {
    Picture p;
    p.width = width;
    p.height = height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) p.pixels.push_back(pixel(x, y));
    return p;
}

int alphaOf(std::uint32_t p) {
    return int(p >> 24);
}
int channel(std::uint32_t p, int shift) {
    return int((p >> shift) & 0xFF);
}

// A pure red disc with a soft edge on a transparent background: each
// pixel's alpha is the share of it inside the circle (16 x 16 samples).
std::uint32_t redDisc(int x, int y) {
    constexpr double kCentre = 200, kRadius = 150;
    int inside = 0;
    for (int sy = 0; sy < 16; ++sy)
        for (int sx = 0; sx < 16; ++sx) {
            const double dx = x + (sx + 0.5) / 16 - kCentre, dy = y + (sy + 0.5) / 16 - kCentre;
            inside += dx * dx + dy * dy <= kRadius * kRadius;
        }
    const std::uint32_t alpha = std::uint32_t((inside * 255 + 128) / 256);
    // The colour under alpha 0 is black, as many writers leave it: a
    // straight average would pull the edge towards it.
    return alpha == 0 ? 0 : alpha << 24 | 0xFF0000u;
}

constexpr ScaleOptions kFilters[] = {
    {ScaleFilter::Lanczos, false}, {ScaleFilter::Cubic, false}, {ScaleFilter::Box, false},
    {ScaleFilter::Lanczos, true},  {ScaleFilter::Box, true},
};

// Premultiplied, with colour clamped to alpha, every pixel the disc reaches
// stays pure red at every size, with every filter: the edge pixels soft
// (between 0 and 255), the centre opaque, no dark fringe and no overshoot
// into other hues where a filter's lobes go negative.
TEST(SquareImages, RedDiscOnTransparencyStaysRedAtEverySize) {
    const Picture disc = makePicture(400, 400, redDisc);
    for (const ScaleOptions& scale : kFilters) {
        SCOPED_TRACE(scaleFilterName(scale.filter) + std::string(scale.linear ? " linear" : ""));
        const auto images = squareImages(disc, kModernSides, scale);
        ASSERT_EQ(images.size(), kModernSides.size());
        for (std::size_t i = 0; i < images.size(); ++i) {
            const int side = kModernSides[i];
            SCOPED_TRACE(side);
            ASSERT_EQ(images[i].size(), std::size_t(side * side));
            int soft = 0;
            for (std::uint32_t p : images[i]) {
                if (alphaOf(p) == 0) {
                    EXPECT_EQ(p, 0u);
                    continue;
                }
                if (alphaOf(p) < 255) ++soft;
                ASSERT_EQ(p & 0xFFFFFF, 0xFF0000u) << std::hex << p;
            }
            EXPECT_GT(soft, 0);
            EXPECT_EQ(alphaOf(images[i][std::size_t(side / 2 * side + side / 2)]), 255);
            EXPECT_EQ(images[i][0], 0u);
        }
    }
}

std::uint32_t opaqueWhite(int, int) {
    return 0xFFFFFFFFu;
}

// A picture that isn't square lies on a band of whole pixels: its longer
// side spans the square, its shorter one the nearest whole number of pixels
// to its proportion, centred with margins that differ by at most one.
TEST(SquareImages, PlacesAPictureThatIsNotSquareOnWholePixels) {
    struct Case {
        int width, height, side;
        int band, margin;
    };
    const Case cases[] = {
        {300, 100, 30, 10, 10},     {300, 100, 16, 5, 5},    {100, 300, 16, 5, 5},
        {1920, 1080, 16, 9, 3},     {1920, 1080, 24, 14, 5}, {1920, 1080, 48, 27, 10},
        {1920, 1200, 24, 15, 4},    {1000, 1, 16, 1, 7},     {3, 2, 3, 2, 0},
        {5120, 2880, 256, 144, 56}, {64, 64, 16, 16, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " at " << c.side);
        const Placement at = placeOnSquare(c.width, c.height, c.side);
        const bool wide = c.width >= c.height;
        EXPECT_EQ(wide ? at.height : at.width, c.band);
        EXPECT_EQ(wide ? at.y : at.x, c.margin);
        EXPECT_EQ(wide ? at.width : at.height, c.side);
        EXPECT_EQ(wide ? at.x : at.y, 0);
    }
}

// An opaque picture of any proportion gets no half-transparent row or
// column at the edges of its band, with any filter and at any size.
TEST(SquareImages, OpaquePicturesHaveNoHalfTransparentEdges) {
    const std::pair<int, int> shapes[] = {{192, 108}, {108, 192}, {192, 120}, {300, 100},
                                          {127, 64},  {3, 2},     {700, 699}};
    for (const auto& [width, height] : shapes) {
        const Picture picture = makePicture(width, height, opaqueWhite);
        for (const ScaleOptions& scale : kFilters) {
            for (int side : {16, 24, 32, 48, 100, 256}) {
                SCOPED_TRACE(testing::Message() << width << "x" << height << " at " << side << " "
                                                << scaleFilterName(scale.filter));
                const auto images = squareImages(picture, std::vector<int>{side}, scale);
                ASSERT_EQ(images.size(), 1u);
                const Placement at = placeOnSquare(width, height, side);
                for (int y = 0; y < side; ++y) {
                    for (int x = 0; x < side; ++x) {
                        const bool inside =
                            x >= at.x && x < at.x + at.width && y >= at.y && y < at.y + at.height;
                        ASSERT_EQ(images[0][std::size_t(y * side + x)], inside ? 0xFFFFFFFFu : 0u)
                            << x << "," << y;
                    }
                }
            }
        }
    }
}

// Soft alpha, colour under alpha 0 and every hue: what a picture holds that
// any rounding or premultiplying would change.
std::uint32_t noisy(int x, int y) {
    std::uint32_t v = std::uint32_t(x * 7919 + y * 104729) * 2654435761u;
    v ^= v >> 13;
    return v * 0x9E3779B1u;
}

// A full-size picture whose longer side divides the size is copied, each
// pixel a block: unchanged at its own size (a 127 x 64 picture at 127 too),
// block copies at whole enlargements, with every filter.
TEST(SquareImages, KeepsThePictureExactAtItsSizeAndItsWholeMultiples) {
    struct Case {
        int width, height, side;
    };
    const Case cases[] = {{16, 16, 16},   {16, 16, 32}, {16, 16, 64}, {16, 16, 256},
                          {127, 64, 127}, {32, 20, 64}, {20, 32, 96}};
    for (const Case& c : cases) {
        const Picture picture = makePicture(c.width, c.height, noisy);
        const int k = c.side / std::max(c.width, c.height);
        const Placement at = placeOnSquare(c.width, c.height, c.side);
        for (ScaleFilter filter :
             {ScaleFilter::Lanczos, ScaleFilter::Cubic, ScaleFilter::Box, ScaleFilter::Nearest}) {
            SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " at " << c.side << " "
                                            << scaleFilterName(filter));
            const auto images = squareImages(picture, std::vector<int>{c.side}, {filter, false});
            ASSERT_EQ(images.size(), 1u);
            for (int y = 0; y < c.side; ++y) {
                for (int x = 0; x < c.side; ++x) {
                    const bool inside =
                        x >= at.x && x < at.x + at.width && y >= at.y && y < at.y + at.height;
                    const std::uint32_t want =
                        inside
                            ? picture.pixels[std::size_t((y - at.y) / k * c.width + (x - at.x) / k)]
                            : 0u;
                    ASSERT_EQ(images[0][std::size_t(y * c.side + x)], want) << x << "," << y;
                }
            }
        }
    }
}

// Pixel art: with the nearest filter every pixel at every size is one of
// the picture's own, never a blend (a 32 x 32 sprite at 24 and 48 too).
TEST(SquareImages, NearestKeepsOnlyThePicturesOwnPixels) {
    const Picture sprite = makePicture(32, 32, noisy);
    const auto images =
        squareImages(sprite, std::vector<int>{16, 24, 48, 100}, {ScaleFilter::Nearest, false});
    ASSERT_EQ(images.size(), 4u);
    const std::set<std::uint32_t> own(sprite.pixels.begin(), sprite.pixels.end());
    for (const auto& image : images) {
        for (std::uint32_t p : image) ASSERT_EQ(own.count(p), 1u) << std::hex << p;
    }
    // The lanczos default blends them at 24.
    const auto blended = squareImages(sprite, std::vector<int>{24});
    int foreign = 0;
    for (std::uint32_t p : blended[0]) foreign += own.count(p) == 0;
    EXPECT_GT(foreign, 24 * 24 / 2);
}

std::uint32_t checker(int x, int y) {
    return (x + y) % 2 == 0 ? 0xFF000000u : 0xFFFFFFFFu;
}

// Half black, half white averages to half the stored value, 128, on sRGB
// values; to half the light, sRGB 188, in linear light.
TEST(SquareImages, AveragesOnStoredValuesOrInLinearLight) {
    const Picture picture = makePicture(64, 64, checker);
    for (const bool linear : {false, true}) {
        const auto images =
            squareImages(picture, std::vector<int>{16, 1}, {ScaleFilter::Box, linear});
        ASSERT_EQ(images.size(), 2u);
        for (const auto& image : images) {
            for (std::uint32_t p : image) {
                ASSERT_EQ(p, linear ? 0xFFBCBCBCu : 0xFF808080u) << std::hex << p;
            }
        }
    }
}

std::uint32_t gradient(int x, int y) {
    const double wave = 127.5 + 127.5 * std::sin(x / 37.0) * std::cos(y / 53.0);
    return 0xFF000000u | std::uint32_t(x * 255 / 1199) << 16 | std::uint32_t(y * 255 / 1199) << 8 |
           std::uint32_t(std::lround(wave));
}

// A large picture is averaged over blocks before the filter, and a picture
// decoded smaller for a hint (each pixel 3 x 3 of the stated size) stands
// for the whole: both give nearly what the filter gives on the whole picture
// for one size on its own; a level on average, a few at most where the
// pattern is steep at the picture's edge.
TEST(SquareImages, ReducedPicturesGiveNearlyTheWholePicturesResult) {
    const Picture full = makePicture(1200, 1200, gradient);
    for (const ScaleOptions& scale : kFilters) {
        SCOPED_TRACE(scaleFilterName(scale.filter));
        const auto together = squareImages(full, kModernSides, scale);
        const auto reduced = squareImages(*reducePicture(full, 3), kModernSides, scale);
        for (std::size_t i = 0; i < kModernSides.size(); ++i) {
            const int side = kModernSides[i];
            SCOPED_TRACE(side);
            const auto alone = squareImages(full, std::vector<int>{side}, scale);
            for (const auto* other : {&together[i], &reduced[i]}) {
                ASSERT_EQ(alone[0].size(), other->size());
                double total = 0;
                int most = 0;
                for (std::size_t p = 0; p < alone[0].size(); ++p) {
                    for (int shift : {0, 8, 16, 24}) {
                        const int d =
                            std::abs(channel((*other)[p], shift) - channel(alone[0][p], shift));
                        total += d;
                        most = std::max(most, d);
                    }
                }
                EXPECT_LT(total / double(alone[0].size() * 4), 0.5);
                EXPECT_LE(most, 8);
            }
        }
    }
}

// Fine detail keeps its contrast: stripes four pixels apart after scaling
// keep nearly all of it with Lanczos, where the area average loses a tenth.
TEST(SquareImages, LanczosKeepsTheContrastTheAreaAverageLoses) {
    const Picture stripes = makePicture(256, 256, [](int x, int) {
        const double wave = 127.5 + 100 * std::sin(2 * 3.14159265358979 * (x + 0.5) / 16);
        return 0xFF000000u | std::uint32_t(std::lround(wave)) * 0x010101u;
    });
    auto contrast = [&](ScaleFilter filter) {
        const auto images = squareImages(stripes, std::vector<int>{64}, {filter, false});
        int least = 255, most = 0;
        for (int x = 8; x < 56; ++x) {  // away from the edges
            const int v = channel(images[0][std::size_t(32 * 64 + x)], 8);
            least = std::min(least, v);
            most = std::max(most, v);
        }
        // Four samples a period fall at 45 degrees from the peaks.
        return (most - least) / (200.0 * std::sin(3.14159265358979 / 4));
    };
    EXPECT_GT(contrast(ScaleFilter::Lanczos), 0.96);
    EXPECT_LT(contrast(ScaleFilter::Box), 0.93);
}

Picture solid(int side, std::uint32_t colour) {
    Picture p;
    p.width = p.height = side;
    p.pixels.assign(std::size_t(side) * std::size_t(side), colour);
    return p;
}

// An icon file's images: each side is drawn from the smallest image at least
// as large, or else from the largest, never the 256 from the 16.
TEST(SquareImages, DrawsEachSideFromTheBestOfTheFilesSizes) {
    Picture sixteen = solid(16, 0xFF000010u);
    sixteen.otherSizes = {std::make_shared<Picture>(solid(256, 0xFF000100u)),
                          std::make_shared<Picture>(solid(48, 0xFF000048u)),
                          std::make_shared<Picture>(solid(32, 0xFF000032u))};
    const std::pair<int, std::uint32_t> cases[] = {
        {16, 0xFF000010u}, {20, 0xFF000032u}, {32, 0xFF000032u},
        {48, 0xFF000048u}, {64, 0xFF000100u}, {256, 0xFF000100u},
    };
    for (const auto& [side, colour] : cases) {
        const auto images = squareImages(sixteen, std::vector<int>{side});
        ASSERT_EQ(images.size(), 1u);
        EXPECT_EQ(images[0][std::size_t(side * side / 2)], colour) << side;
    }
    Picture small = solid(16, 0xFF000010u);
    small.otherSizes = {std::make_shared<Picture>(solid(32, 0xFF000032u))};
    EXPECT_EQ(squareImages(small, std::vector<int>{48})[0][48 * 24], 0xFF000032u);
}

// A drawing is drawn at each side's band, never scaled: the band's pixels
// are what it drew at that size.
class Stripes : public VectorDrawing {
public:
    PictureResult draw(int width, int height) const override {
        auto p = std::make_shared<Picture>();
        p->width = width;
        p->height = height;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) p->pixels.push_back(x % 2 ? 0xFF000000u : 0xFFFFFFFFu);
        return std::shared_ptr<const Picture>(p);
    }
};

TEST(SquareImages, DrawsADrawingAtEachSide) {
    Picture wide;  // its pixels at the stated size are not used
    wide.width = 200;
    wide.height = 100;
    wide.pixels.assign(200u * 100u, 0xFF808080u);
    wide.drawing = std::make_shared<Stripes>();
    const auto images = squareImages(wide, std::vector<int>{16, 24, 48});
    ASSERT_EQ(images.size(), 3u);
    for (std::size_t i = 0; i < images.size(); ++i) {
        const int side = std::vector<int>{16, 24, 48}[i];
        const Placement at = placeOnSquare(200, 100, side);
        for (int x = 0; x < side; ++x) {
            EXPECT_EQ(images[i][std::size_t((at.y + 1) * side + x)],
                      x % 2 ? 0xFF000000u : 0xFFFFFFFFu)
                << side << " " << x;
        }
        EXPECT_EQ(images[i][0], 0u);
    }
}

// Allowed a second thread, the scaler gives the very pixels one thread
// gives, with every filter, in either light, for a picture whose rows split
// unevenly, one large enough to be reduced first, one tall and one with
// transparency; the halves are summed in the same order as one thread sums
// them.
TEST(SquareImages, TwoThreadsGiveThePixelsOfOne) {
    const struct {
        const char* name;
        int width, height;
        std::uint32_t (*pixel)(int, int);
    } pictures[] = {
        {"rows split unevenly", 1335, 1001,
         [](int x, int y) {
             return 0xFF000000u | (std::uint32_t(x * 7919 ^ y * 104729) & 0xFFFFFFu);
         }},
        {"reduced first", 2700, 300,
         [](int x, int y) {
             return 0xFF000000u | (std::uint32_t(x * 31 + y * 17) * 2654435761u >> 8);
         }},
        {"tall", 99, 5003,
         [](int x, int y) { return 0xFF000000u | std::uint32_t(x ^ y) * 40503u; }},
        {"transparency", 900, 701,
         [](int x, int y) { return std::uint32_t(x * 13 + y) * 2246822519u; }},
    };
    const int sides[] = {16, 24, 32, 48, 64, 128, 256};
    for (const auto& p : pictures) {
        const Picture picture = makePicture(p.width, p.height, p.pixel);
        for (const ScaleOptions& filter : kFilters) {
            SCOPED_TRACE(testing::Message() << p.name << ", " << scaleFilterName(filter.filter)
                                            << (filter.linear ? " linear" : ""));
            ScaleOptions two = filter;
            two.threads = 2;
            const auto one = squareImages(picture, sides, filter);
            ASSERT_EQ(one.size(), std::size(sides));
            EXPECT_TRUE(squareImages(picture, sides, two) == one);
        }
    }
}

TEST(SquareImages, RefusesSidesOutsideOneTo1240) {
    const Picture picture = makePicture(4, 4, opaqueWhite);
    EXPECT_TRUE(squareImages(picture, std::vector<int>{16, 0}).empty());
    EXPECT_TRUE(squareImages(picture, std::vector<int>{kLargestScaledSide + 1}).empty());
    // Past an ICO's 256, as far as a Store large tile's 1240, every side is
    // made at its size; 1024 and 1240 are whole multiples of 4, so the
    // picture's pixels are copied as blocks.
    const std::vector<std::vector<std::uint32_t>> made = squareImages(
        picture, std::vector<int>{1, 256, 257, kLargestSquareSide, kLargestScaledSide});
    ASSERT_EQ(made.size(), 5u);
    EXPECT_EQ(made[4], std::vector<std::uint32_t>(1240u * 1240u, picture.pixels[0]));
    EXPECT_EQ(made[2].size(), 257u * 257u);
    EXPECT_EQ(made[3], std::vector<std::uint32_t>(1024u * 1024u, picture.pixels[0]));
}

}  // namespace
}  // namespace pexor

namespace pexor {
namespace {

// Padding leaves a transparent margin of the share on each edge and draws
// the picture, as it would be drawn at the inner side, in the middle; a
// share too large for a small side still leaves one pixel.
TEST(SquareImages, PaddingCentresThePictureDrawnAtTheInnerSide) {
    const Picture picture = makePicture(40, 30, noisy);
    struct Case {
        int side;
        double padding;
        int inner;
    };
    const Case cases[] = {{32, 0.125, 24}, {48, 0.1, 38}, {16, 0.0977, 12},
                          {3, 0.49, 1},    {1, 0.3, 1},   {64, 0, 64}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.side) + " at " + std::to_string(c.padding));
        EXPECT_EQ(paddedSide(c.side, c.padding), c.inner);
        ScaleOptions padded;
        padded.padding = c.padding;
        const int sides[] = {c.side};
        const int inners[] = {c.inner};
        const auto got = squareImages(picture, sides, padded);
        const auto want = squareImages(picture, inners);
        ASSERT_EQ(got.size(), 1u);
        ASSERT_EQ(want.size(), 1u);
        const int at = (c.side - c.inner) / 2;
        for (int y = 0; y < c.side; ++y) {
            for (int x = 0; x < c.side; ++x) {
                const bool inside = x >= at && x < at + c.inner && y >= at && y < at + c.inner;
                const std::uint32_t expected =
                    inside ? want[0][std::size_t((y - at) * c.inner + x - at)] : 0u;
                ASSERT_EQ(got[0][std::size_t(y * c.side + x)], expected) << x << "," << y;
            }
        }
    }
}

}  // namespace
}  // namespace pexor

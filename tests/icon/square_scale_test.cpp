#include "icon/square_scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "icon/modern_icon.h"
#include "runtime/picture/rows.h"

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

// Unpremultiplied, every pixel the disc reaches stays pure red at every
// size, the edge pixels soft (between 0 and 255), the centre opaque.
TEST(SquareImages, RedDiscOnTransparencyStaysRedAtEverySize) {
    const Picture disc = makePicture(400, 400, redDisc);
    const auto images = squareImages(disc, kModernSides);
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
            ASSERT_EQ(channel(p, 16), 255) << std::hex << p;
            ASSERT_EQ(channel(p, 8), 0) << std::hex << p;
            ASSERT_EQ(channel(p, 0), 0) << std::hex << p;
        }
        EXPECT_GT(soft, 0);
        EXPECT_EQ(alphaOf(images[i][std::size_t(side / 2 * side + side / 2)]), 255);
        EXPECT_EQ(images[i][0], 0u);
    }
}

std::uint32_t opaqueWhite(int, int) {
    return 0xFFFFFFFFu;
}

// A picture that isn't square is centred on a transparent square: the rows
// (or columns) it covers are opaque, those it half covers take the share it
// covers as alpha, the rest are transparent; it is never stretched.
TEST(SquareImages, CentresAPictureThatIsNotSquare) {
    struct Case {
        int width, height, side;
        std::vector<int> alphaAlongShortSide;  // from the top (or left), over the side
    };
    const Case cases[] = {
        // 100 of 300 rows, in the middle: rows 10 to 19 of 30.
        {300, 100, 30, {0,   0,   0,   0,   0,   0, 0, 0, 0, 0, 255, 255, 255, 255, 255,
                        255, 255, 255, 255, 255, 0, 0, 0, 0, 0, 0,   0,   0,   0,   0}},
        // At 16 the picture spans 5.33 to 10.67: two thirds of rows 5 and 10.
        {300, 100, 16, {0, 0, 0, 0, 0, 170, 255, 255, 255, 255, 170, 0, 0, 0, 0, 0}},
        {100, 300, 16, {0, 0, 0, 0, 0, 170, 255, 255, 255, 255, 170, 0, 0, 0, 0, 0}},
        // 3 x 2 onto 3: one row and a half each side.
        {3, 2, 3, {128, 255, 128}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " at " << c.side);
        const Picture picture = makePicture(c.width, c.height, opaqueWhite);
        const auto images = squareImages(picture, std::vector<int>{c.side});
        ASSERT_EQ(images.size(), 1u);
        const bool wide = c.width > c.height;
        for (int along = 0; along < c.side; ++along) {
            for (int across = 0; across < c.side; ++across) {
                const int x = wide ? across : along, y = wide ? along : across;
                const std::uint32_t p = images[0][std::size_t(y * c.side + x)];
                const int want = c.alphaAlongShortSide[std::size_t(along)];
                ASSERT_NEAR(alphaOf(p), want, 1) << x << "," << y;
                if (want > 0) ASSERT_EQ(p & 0xFFFFFF, 0xFFFFFFu) << x << "," << y;
            }
        }
    }
}

std::uint32_t checker(int x, int y) {
    return (x + y) % 2 == 0 ? 0xFF000000u : 0xFFFFFFFFu;
}

// Half black, half white averages to half the light: sRGB 188, not 128.
TEST(SquareImages, AveragesInLinearLight) {
    const auto images = squareImages(makePicture(64, 64, checker), std::vector<int>{16, 1});
    ASSERT_EQ(images.size(), 2u);
    for (const auto& image : images) {
        for (std::uint32_t p : image) {
            ASSERT_EQ(p, 0xFFBCBCBCu) << std::hex << p;
        }
    }
    EXPECT_NEAR(linearToSrgb(srgbToLinear(0.3f)), 0.3f, 1e-5f);
}

std::uint32_t gradient(int x, int y) {
    const double wave = 127.5 + 127.5 * std::sin(x / 37.0) * std::cos(y / 53.0);
    return 0xFF000000u | std::uint32_t(x * 255 / 1199) << 16 | std::uint32_t(y * 255 / 1199) << 8 |
           std::uint32_t(std::lround(wave));
}

// The one pass onto the common grid (768 for the default sizes) gives what
// averaging the picture onto each size directly gives, and a picture
// decoded smaller for a hint, whose pixels each stand for 3 x 3 of the
// stated size, gives nearly what the whole picture does.
TEST(SquareImages, GridAndReducedPicturesGiveTheDirectAverage) {
    const Picture full = makePicture(1200, 1200, gradient);
    const auto viaGrid = squareImages(full, kModernSides);
    const auto reduced = squareImages(*reducePicture(full, 3), kModernSides);
    for (std::size_t i = 0; i < kModernSides.size(); ++i) {
        const int side = kModernSides[i];
        SCOPED_TRACE(side);
        // A single side is its own grid: the direct average.
        const auto direct = squareImages(full, std::vector<int>{side});
        ASSERT_EQ(direct[0].size(), viaGrid[i].size());
        for (std::size_t p = 0; p < direct[0].size(); ++p) {
            for (int shift : {0, 8, 16, 24}) {
                ASSERT_NEAR(channel(viaGrid[i][p], shift), channel(direct[0][p], shift), 1) << p;
                // The reduced picture's blocks average 3 x 3 in sRGB, not
                // linear light: a level or two where the pattern curves.
                ASSERT_NEAR(channel(reduced[i][p], shift), channel(direct[0][p], shift), 2) << p;
            }
        }
    }
}

TEST(SquareImages, RefusesSidesOutsideOneTo256) {
    const Picture picture = makePicture(4, 4, opaqueWhite);
    EXPECT_TRUE(squareImages(picture, std::vector<int>{16, 0}).empty());
    EXPECT_TRUE(squareImages(picture, std::vector<int>{257}).empty());
    EXPECT_EQ(squareImages(picture, std::vector<int>{1, 256}).size(), 2u);
}

}  // namespace
}  // namespace pexor

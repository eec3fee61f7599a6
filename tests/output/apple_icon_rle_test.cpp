// Apple's icon run-length coding of is32 and il32, decoded here by the rules
// of the coding alone.
#include "output/apple_icon_rle.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace pexor::output {
namespace {

// The planes a coding gives, or nothing when it says more or fewer than
// `count` bytes a plane or ends inside a block.
std::optional<std::vector<std::uint8_t>> decode(const std::vector<std::uint8_t>& coded,
                                                std::size_t count) {
    std::vector<std::uint8_t> planes;
    std::size_t at = 0;
    for (int plane = 0; plane < 3; ++plane) {
        const std::size_t end = planes.size() + count;
        while (planes.size() < end) {
            if (at >= coded.size()) return std::nullopt;
            const std::uint8_t control = coded[at++];
            if (control < 0x80) {
                const std::size_t n = control + 1u;
                if (at + n > coded.size()) return std::nullopt;
                planes.insert(planes.end(), coded.begin() + std::ptrdiff_t(at),
                              coded.begin() + std::ptrdiff_t(at + n));
                at += n;
            } else {
                if (at >= coded.size()) return std::nullopt;
                planes.insert(planes.end(), control - 0x80u + 3u, coded[at++]);
            }
        }
        // A block that crosses into the next plane is no coding of this one.
        if (planes.size() != end) return std::nullopt;
    }
    if (at != coded.size()) return std::nullopt;
    return planes;
}

std::vector<std::uint8_t> planesOf(const std::vector<std::uint32_t>& pixels) {
    std::vector<std::uint8_t> planes;
    for (int shift : {16, 8, 0})
        for (std::uint32_t p : pixels) planes.push_back(std::uint8_t(p >> shift));
    return planes;
}

// No two neighbours equal: nothing for a run.
std::uint8_t noise(std::size_t i) {
    return std::uint8_t(i * 37 % 251);
}

std::vector<std::uint32_t> pixelsOf(std::size_t count, std::uint32_t (*pixel)(std::size_t)) {
    std::vector<std::uint32_t> pixels;
    for (std::size_t i = 0; i < count; ++i) pixels.push_back(pixel(i));
    return pixels;
}

// Red and green with no runs (two literals of 128 each, 258 bytes), blue a
// run of 8 between two literals of 124 (252 bytes): 768 bytes as the plain
// coding would have it, three a pixel of 16 x 16.
std::uint32_t threeBytesAPixel(std::size_t i) {
    const std::uint32_t blue = i >= 124 && i < 132 ? 0x55u : noise(i + 3);
    return 0xFF000000u | std::uint32_t(noise(i)) << 16 | std::uint32_t(noise(i + 1)) << 8 | blue;
}

TEST(AppleIconRle, CodesEveryPlaneSoThatItDecodesBack) {
    struct Case {
        const char* name;
        std::vector<std::uint32_t> pixels;
        std::size_t mostBytes;  // what the coding may take at most
    };
    const Case cases[] = {
        // 256 equal bytes a plane: runs of 130 and 126, two bytes each.
        {"one colour", std::vector<std::uint32_t>(256, 0x80FF8000u), 12},
        // No runs: literals of 128, one control byte each.
        {"no two neighbours equal",
         pixelsOf(1024, [](std::size_t i) { return std::uint32_t(noise(i)) * 0x010101u; }),
         3 * (1024 + 8)},
        {"runs of 2, 3 and 131 between literals",
         pixelsOf(1024,
                  [](std::size_t i) {
                      const std::size_t k = i % 200;
                      return k < 2 ? 7u : k < 5 ? 9u : k < 136 ? 0x00FFFFFFu : noise(i);
                  }),
         3 * 1024},
        {"one pixel", {0x12345678u}, 6},
        {"three bytes a pixel", pixelsOf(256, threeBytesAPixel), 770},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> coded = appleIconRle(c.pixels);
        EXPECT_LE(coded.size(), c.mostBytes);
        // Readers take data of three bytes a pixel for plain RGB.
        EXPECT_NE(coded.size(), c.pixels.size() * 3);
        const auto planes = decode(coded, c.pixels.size());
        ASSERT_TRUE(planes.has_value());
        EXPECT_EQ(*planes, planesOf(c.pixels));
    }
}

TEST(AppleIconRle, TheMaskIsEveryPixelsAlpha) {
    const std::vector<std::uint32_t> pixels{0x00FFFFFFu, 0x80000000u, 0xFF123456u, 0x01000000u};
    EXPECT_EQ(appleIconMask(pixels), (std::vector<std::uint8_t>{0x00, 0x80, 0xFF, 0x01}));
}

}  // namespace
}  // namespace pexor::output

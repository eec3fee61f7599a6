/*
 * Checks the step between the window's raw pixel blocks and the editor. sizeOfPixelBlock and
 * pixelBlockOf turn a block of three-byte pixels into an IconSize and back again. prepareEditIcons
 * builds the sizes a format needs from the two images, and commitIconEdits puts the images' edited
 * sizes into the icon in file order. iconMatchesFormat tells whether an icon has the sizes a
 * format makes. Results are compared byte for byte through classicIconFile.
 */
#include "icon/classic_edits.h"

#include <gtest/gtest.h>

#include "icon/cell_patch.h"
#include "icon/extraction.h"

namespace pexor {
namespace {

PixelBlock pattern(std::size_t n, std::uint8_t seed) {
    std::vector<std::uint8_t> bytes(n);
    // The value i * 7 + seed wraps modulo 256, so neighbouring bytes differ and the two blocks
    // differ from each other.
    for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + seed);
    return PixelBlock(std::move(bytes));
}

const PixelBlock kPixels16 = pattern(768, 1);
const PixelBlock kPixels32 = pattern(3072, 2);

// The window's two images with these pixel blocks and editable sizes.
std::vector<IconImage> images(PixelBlock p16, PixelBlock p32, IconSize e16 = {},
                              IconSize e32 = {}) {
    std::vector<IconImage> list(2);
    // The image's edit field takes the given size, or a default one when the caller passes none.
    list[0] = {16, std::move(p16), {}, {}, std::move(e16)};
    list[1] = {32, std::move(p32), {}, {}, std::move(e32)};
    return list;
}

// What an extraction in each format makes.
IconModel extracted(IconFormat f) {
    IconModel icon;
    // 16 is pushed before 32, which is the order a pair keeps.
    if (formatHasSize(f, 16)) icon.sizes.push_back(sizeOfPixelBlock(16, kPixels16));
    if (formatHasSize(f, 32)) icon.sizes.push_back(sizeOfPixelBlock(32, kPixels32));
    return icon;
}

TEST(EditIcons, ABlockAndItsSizeGiveEachOtherBack) {
    const IconSize s = sizeOfPixelBlock(32, kPixels32);
    ASSERT_TRUE(s.valid());
    EXPECT_EQ(pixelBlockOf(s), kPixels32);
    // The block's first bytes are the bottom-left pixel's blue, green, red.
    EXPECT_EQ(s.at(0, 31), 0xFF000000u | std::uint32_t(kPixels32.at(3)) << 16 |
                               std::uint32_t(kPixels32.at(2)) << 8 | kPixels32.at(1));
    // A block carries no mask, so all 1024 cells of the 32 size come back with a zero mask byte.
    EXPECT_EQ(std::count(s.mask.begin(), s.mask.end(), 0), 32 * 32);
    // Bytes a short block lacks are black.
    EXPECT_EQ(sizeOfPixelBlock(16, {}).pixels, std::vector<std::uint32_t>(256, 0xFF000000u));
}

TEST(EditIcons, PrepareBuildsTheSizesOfTheFormatFromTheBlocks) {
    // Single32 takes only the 32 image's block, even though both images carry one.
    const std::vector<IconSize> single =
        prepareEditIcons(IconFormat::Single32, images(kPixels16, kPixels32));
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(pixelBlockOf(single[0]), kPixels32);

    const std::vector<IconSize> pair =
        prepareEditIcons(IconFormat::Pair, images(kPixels16, kPixels32));
    ASSERT_EQ(pair.size(), 2u);
    EXPECT_EQ(pixelBlockOf(pair[0]), kPixels16);
    EXPECT_EQ(pixelBlockOf(pair[1]), kPixels32);
    // The editor's preview file is the size written alone.
    EXPECT_EQ(editIconOf(16, kPixels16), classicIconFile(IconModel{{pair[0]}}));
    // 894 bytes, the length of a file holding one 16 image.
    EXPECT_EQ(editIconOf(16, kPixels16).size(), 894u);
}

TEST(EditIcons, CommitWithoutPaintingGivesBackTheExtractedIconInEveryFormat) {
    for (IconFormat f : {IconFormat::Single16, IconFormat::Single32, IconFormat::Pair}) {
        std::vector<IconImage> list = images(kPixels16, kPixels32);
        // Each prepared size goes back into the image of the same side, as if the editor had
        // opened and closed with no stroke.
        for (IconSize& size : prepareEditIcons(f, list))
            for (IconImage& image : list)
                if (image.size == size.side) image.edit = size;
        EXPECT_EQ(classicIconFile(commitIconEdits(f, extracted(f), list)),
                  classicIconFile(extracted(f)))
            << static_cast<int>(f);
    }
}

TEST(EditIcons, CommitTakesTheEditedSizesOfTheFormatInFileOrder) {
    IconSize e16 = sizeOfPixelBlock(16, kPixels16);
    // One stroke on each size, so that each edited size differs from its block.
    paintCell(e16, {0, 0}, Pen::Transparent, 0);
    IconSize e32 = sizeOfPixelBlock(32, kPixels32);
    paintCell(e32, {31, 31}, Pen::Palette, rgb(255, 0, 0));
    const auto list = images(kPixels16, kPixels32, e16, e32);
    const IconModel pair = commitIconEdits(IconFormat::Pair, extracted(IconFormat::Pair), list);
    ASSERT_EQ(pair.sides(), (std::vector<int>{16, 32}));
    // The 16 size keeps the transparent cell's mask, and the 32 size keeps the red pixel.
    EXPECT_EQ(pair.sizes[0].mask, e16.mask);
    EXPECT_EQ(pair.sizes[1].pixels, e32.pixels);
    const IconModel one =
        commitIconEdits(IconFormat::Single16, extracted(IconFormat::Single16), list);
    ASSERT_EQ(one.sides(), (std::vector<int>{16}));
    const ByteBuffer file = classicIconFile(one);
    // In a 16 file, 783 starts the top row's pixels and 891 is the first byte of its mask row.
    EXPECT_EQ(file.mid(783, 3), (ByteBuffer{0, 0, 0}));  // the top-left pixel
    EXPECT_EQ(file.at(891) & 0x80, 0x80);                // and its mask bit
    // No format: the icon as it was.
    EXPECT_EQ(commitIconEdits(IconFormat::None, extracted(IconFormat::Single32), list).sides(),
              (std::vector<int>{32}));
}

TEST(EditIcons, TheIconMustBeTheOneTheFormatMakes) {
    const struct {
        const char* name;
        IconFormat format;
        IconModel icon;
        PixelBlock p16, p32;
        bool matches;
    } cases[] = {
        {"16 after 16", IconFormat::Single16, extracted(IconFormat::Single16), kPixels16, {}, true},
        {"pair after pair", IconFormat::Pair, extracted(IconFormat::Pair), kPixels16, kPixels32,
         true},
        {"pair after 16, blocks of both left", IconFormat::Pair, extracted(IconFormat::Single16),
         kPixels16, kPixels32, false},
        {"pair after 16, no 32 block",
         IconFormat::Pair,
         extracted(IconFormat::Single16),
         kPixels16,
         {},
         false},
        {"32 after 16",
         IconFormat::Single32,
         extracted(IconFormat::Single16),
         kPixels16,
         {},
         false},
        {"16 after pair", IconFormat::Single16, extracted(IconFormat::Pair), kPixels16, kPixels32,
         false},
        {"no icon", IconFormat::Single16, {}, kPixels16, {}, false},
    };
    // In these cases the result is true only where the icon holds just the sizes the format makes:
    // an extra size, a missing size or no icon gives false, whatever blocks the images hold.
    for (const auto& c : cases)
        EXPECT_EQ(iconMatchesFormat(c.format, c.icon, images(c.p16, c.p32)), c.matches) << c.name;
}

}  // namespace
}  // namespace pexor

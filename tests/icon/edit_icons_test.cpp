/*
 * Checks how the editor's per-size icon files are made from the extracted pixel blocks and folded
 * back into the output icon. Tests build the window's images with images(), let prepareEditIcons
 * make one standalone icon per size of the format, may paint cells with patchIconCell, and let
 * commitIconEdits rebuild the output. extracted() gives the reference file by filling templates at
 * their pixel offsets.
 */
#include "icon/edit_icons.h"

#include <gtest/gtest.h>

#include "icon/cell_patch.h"
#include "icon/extraction.h"
#include "icon/templates.h"

namespace pexor {
namespace {

// Byte i is i * 7 + seed, wrapped to 8 bits; the two seeds keep the 16 and 32 blocks apart, so a
// block copied to the wrong place shows.
PixelBlock pattern(std::size_t n, std::uint8_t seed) {
    std::vector<std::uint8_t> bytes(n);
    for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + seed);
    return PixelBlock(std::move(bytes));
}

const PixelBlock kPixels16 = pattern(768, 1);
const PixelBlock kPixels32 = pattern(3072, 2);

// The window's two images with these pixel blocks and editable icons.
std::vector<IconImage> images(PixelBlock p16, PixelBlock p32, ByteBuffer e16 = {},
                              ByteBuffer e32 = {}) {
    return {{16, std::move(p16), {}, std::move(e16)}, {32, std::move(p32), {}, std::move(e32)}};
}

// What an extraction in each format puts in the output icon.
ByteBuffer extracted(IconFormat f) {
    using namespace iconTemplateOffsets;
    switch (f) {
        case IconFormat::Single16:
            return withPixels(template16(), kPixels, kPixels16);
        case IconFormat::Single32:
            return withPixels(template32(), kPixels, kPixels32);
        // Any format but the two singles, Pair included, gets the pair template with both blocks.
        default:
            return withPixels(withPixels(templatePair(), kPairPixels16, kPixels16), kPairPixels32,
                              kPixels32);
    }
}

TEST(EditIcons, PrepareBuildsTheSizesOfTheFormatFromTheBlocks) {
    const std::vector<ByteBuffer> single =
        prepareEditIcons(IconFormat::Single32, images(kPixels16, kPixels32));
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(single[0], extracted(IconFormat::Single32));

    const std::vector<ByteBuffer> pair =
        prepareEditIcons(IconFormat::Pair, images(kPixels16, kPixels32));
    // In the pair format each size is edited as its own one-image file, equal to what a
    // single-size extraction of that size writes.
    ASSERT_EQ(pair.size(), 2u);
    EXPECT_EQ(pair[0], extracted(IconFormat::Single16));
    EXPECT_EQ(pair[1], extracted(IconFormat::Single32));
}

TEST(EditIcons, CommitWithoutPaintingGivesBackTheExtractedIconInEveryFormat) {
    for (IconFormat f : {IconFormat::Single16, IconFormat::Single32, IconFormat::Pair}) {
        std::vector<IconImage> list = images(kPixels16, kPixels32);
        const std::vector<ByteBuffer> icons = prepareEditIcons(f, list);
        for (std::size_t i = 0; i < icons.size(); ++i)
            for (IconImage& image : list)
                if (image.size == formatSizes(f)[i]) image.editIcon = icons[i];
        EXPECT_EQ(commitIconEdits(f, extracted(f), list), extracted(f)) << static_cast<int>(f);
    }
}

TEST(EditIcons, PairCommitKeepsTheDirectoryAndTakesBothEditedImages) {
    const std::vector<ByteBuffer> icons =
        prepareEditIcons(IconFormat::Pair, images(kPixels16, kPixels32));
    const ByteBuffer e16 = patchIconCell(icons[0], 16, 1, 1, Pen::Transparent, 0);
    const ByteBuffer e32 = patchIconCell(icons[1], 32, 32, 32, Pen::Palette, rgb(255, 0, 0));
    const ByteBuffer out = commitIconEdits(IconFormat::Pair, extracted(IconFormat::Pair),
                                           images(kPixels16, kPixels32, e16, e32));
    // 4150 is 38 bytes of header and two directory entries, 872 for the 16x16 image (40 header,
    // 768 colour, 16 mask rows of 4 bytes) and 3240 for the 32x32 (40, 3072, 32 mask rows of 4).
    ASSERT_EQ(out.size(), 4150u);
    EXPECT_EQ(out.first(38), templatePair().first(38));
    // Positions are 1-based, so mid(39, 872) starts at file offset 38; each edit file ends with
    // its image data, copied in after the pair's directory.
    EXPECT_EQ(out.mid(39, 872), e16.last(872));
    EXPECT_EQ(out.mid(911, 3240), e32.last(3240));
}

TEST(EditIcons, OneImageCommitTakesTheEditedFileWhole) {
    const ByteBuffer e16 =
        patchIconCell(extracted(IconFormat::Single16), 16, 1, 1, Pen::Transparent, 0);
    const ByteBuffer out = commitIconEdits(IconFormat::Single16, extracted(IconFormat::Single16),
                                           images(kPixels16, {}, e16));
    EXPECT_EQ(out, e16);
    // Cell (1, 1) is the top-left pixel, stored in the last colour row: 22 + 40 + 15 * 48 = offset
    // 782, position 783; the transparent pen with colour 0 zeroes its three bytes.
    EXPECT_EQ(out.mid(783, 3), (ByteBuffer{0, 0, 0}));
    // The mask starts at 62 + 768 = 830; its last row, 830 + 15 * 4 = 890, is position 891, and
    // bit 0x80 is column 0.
    EXPECT_EQ(out.at(891) & 0x80, 0x80);
}

TEST(EditIcons, TheIconMustBeTheOneTheFormatMakes) {
    const struct {
        const char* name;
        IconFormat format;
        ByteBuffer icon;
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
    };
    // An icon matches only when it equals what extracting the format from these blocks would
    // write; a 16-only file fails the pair check even with both blocks at hand.
    for (const auto& c : cases)
        EXPECT_EQ(iconMatchesFormat(c.format, c.icon, images(c.p16, c.p32)), c.matches) << c.name;
}

}  // namespace
}  // namespace pexor

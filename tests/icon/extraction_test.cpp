// A window format's sides drawn from its row: each side from the preview of
// its place (the pair's two pictures) or from the one preview given, onto the
// surface of its side.
#include <gtest/gtest.h>

#include <vector>

#include "icon/extraction.h"
#include "tests/support/fixtures.h"

namespace pexor {
namespace {

// A preview of the main window holding a picture of its own.
Surface previewOf(int width, int height) {
    Surface preview(84, 84);
    preview.setBackgroundPicture(test::makeBmp24(width, height, test::patternPixel));
    return preview;
}

TEST(ExtractFormat, EachSideOfTheRowFromThePreviewOfItsPlace) {
    const Surface first = previewOf(64, 64);
    const Surface second = previewOf(40, 70);
    const struct {
        const char* name;
        IconFormat format;
        std::vector<const Surface*> previews;
        std::vector<std::pair<int, const Surface*>> want;  // side, the preview drawn
    } cases[] = {
        {"16 alone", IconFormat::Single16, {&first, &second}, {{16, &first}}},
        {"32 alone", IconFormat::Single32, {&first, &second}, {{32, &first}}},
        {"the pair from two pictures",
         IconFormat::Pair,
         {&first, &second},
         {{16, &first}, {32, &second}}},
        {"the pair from one", IconFormat::Pair, {&second}, {{16, &second}, {32, &second}}},
        {"no format", IconFormat::None, {&first}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Surface icon16(16, 16), icon32(32, 32);
        const SideSurface surfaces[] = {{16, &icon16}, {32, &icon32}};
        const IconModel got = extractFormat(c.format, c.previews, surfaces, StretchMode::Halftone);
        ASSERT_EQ(got.sizes.size(), c.want.size());
        for (std::size_t i = 0; i < c.want.size(); ++i) {
            const auto [side, preview] = c.want[i];
            Surface fresh(side, side);
            const IconSize drawn =
                drawOntoIconSurface(*preview, fresh, side, StretchMode::Halftone);
            EXPECT_EQ(got.sizes[i].side, side);
            EXPECT_EQ(got.sizes[i].pixels, drawn.pixels);
            // The size was drawn on the surface of its side.
            Surface& target = side == 16 ? icon16 : icon32;
            EXPECT_EQ(0xFF000000u | target.pixel(side / 2, side / 3), drawn.at(side / 2, side / 3));
        }
    }
}

TEST(ExtractFormat, ASideWithoutASurfaceGivesNoIcon) {
    const Surface preview = previewOf(64, 64);
    const Surface* previews[] = {&preview};
    Surface icon16(16, 16);
    const SideSurface only16[] = {{16, &icon16}};
    EXPECT_TRUE(
        extractFormat(IconFormat::Pair, previews, only16, StretchMode::Halftone).sizes.empty());
    EXPECT_EQ(
        extractFormat(IconFormat::Single16, previews, only16, StretchMode::Halftone).sizes.size(),
        1u);
}

}  // namespace
}  // namespace pexor

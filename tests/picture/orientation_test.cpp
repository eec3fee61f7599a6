#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "picture/orientation.h"

namespace pexor {
namespace {

// A picture whose pixels are letters, rows separated by '/': "ABC/DEF" is
// 3 x 2, A at the top left.
Picture lettered(const std::string& rows) {
    Picture p;
    p.height = 1;
    for (const char c : rows) {
        if (c == '/') {
            ++p.height;
        } else {
            p.pixels.push_back(0xFF000000u | std::uint32_t(c));
        }
    }
    p.width = int(p.pixels.size()) / p.height;
    return p;
}

// Each EXIF orientation turns the stored "ABC/DEF" as the EXIF standard
// says; a reduced picture's stated size turns with it, its span stays, and
// what it says of alpha and damage carries over.
TEST(UprightPicture, TurnsEachOrientationUpright) {
    const struct {
        int orientation;
        const char* upright;
    } cases[] = {
        {1, "ABC/DEF"},   // as stored
        {2, "CBA/FED"},   // mirrored left to right
        {3, "FED/CBA"},   // turned half round
        {4, "DEF/ABC"},   // mirrored top to bottom
        {5, "AD/BE/CF"},  // mirrored across the main diagonal
        {6, "DA/EB/FC"},  // turned a quarter clockwise
        {7, "FC/EB/DA"},  // mirrored across the other diagonal
        {8, "CF/BE/AD"},  // turned a quarter counter-clockwise
        {0, "ABC/DEF"},   // no orientation: as stored
        {9, "ABC/DEF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.orientation);
        Picture stored = lettered("ABC/DEF");
        stored.orientation = c.orientation;
        stored.fullWidth = 24;
        stored.fullHeight = 16;
        stored.spanNumerator = 8;
        stored.spanDenominator = 1;
        stored.hasTransparency = true;
        stored.damage = Fault{FaultKind::Truncated, "data cut short", PictureFormat::Jpeg};

        const Picture upright = uprightPicture(stored);
        const Picture expected = lettered(c.upright);
        EXPECT_EQ(upright.width, expected.width);
        EXPECT_EQ(upright.height, expected.height);
        EXPECT_EQ(upright.pixels, expected.pixels);
        EXPECT_EQ(upright.orientation, 1);
        const bool swapped = expected.width != stored.width;
        EXPECT_EQ(upright.fullWidth, swapped ? 16 : 24);
        EXPECT_EQ(upright.fullHeight, swapped ? 24 : 16);
        EXPECT_EQ(upright.spanNumerator, 8);
        EXPECT_EQ(upright.spanDenominator, 1);
        EXPECT_TRUE(upright.hasTransparency);
        ASSERT_TRUE(upright.damage.has_value());
        EXPECT_EQ(upright.damage->message, "data cut short");
    }
}

}  // namespace
}  // namespace pexor

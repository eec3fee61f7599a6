#include "icon/edited_icon.h"

#include <gtest/gtest.h>

#include <memory>

#include "icon/picture_icon.h"
#include "picture/decode.h"
#include "scale/square_scale.h"
#include "tests/support/test_data.h"

namespace pexor {
namespace {

// A 12 x 8 picture: a red band over a blue one, opaque.
std::shared_ptr<const Picture> bands() {
    auto picture = std::make_shared<Picture>();
    picture->width = 12;
    picture->height = 8;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 12; ++x) picture->pixels.push_back(y < 4 ? 0xFFFF0000u : 0xFF0000FFu);
    return picture;
}

EditedIcon iconOfBands(std::span<const int> sides) {
    const std::shared_ptr<const Picture> picture = bands();
    return EditedIcon::made(iconModelOf(*picture, sides), picture);
}

// A copy of a size with one pixel changed.
IconSize withPixel(const IconSize& size, int x, int y, std::uint32_t colour) {
    IconSize changed = size;
    changed.at(x, y) = colour;
    changed.maskAt(x, y) = 0;
    return changed;
}

TEST(IconEdits, AnEditRecordsOnlyWhatChangedAndUndoesIt) {
    const int sides[] = {16, 32};
    EditedIcon icon = iconOfBands(sides);
    const IconModel original = icon.model;
    const IconSize painted = withPixel(*icon.model.find(32), 5, 6, 0xFF00FF00u);
    const SizeEdit edit = diffSize(icon, *icon.model.find(32), painted, HandMark::Painted);
    ASSERT_EQ(edit.changes.size(), 1u);
    EXPECT_EQ(edit.changes[0].index, 6u * 32u + 5u);

    ASSERT_TRUE(applyEdit(icon, edit, EditDirection::Forward));
    EXPECT_EQ(icon.model.find(32)->at(5, 6), 0xFF00FF00u);
    EXPECT_EQ((*icon.hand(32))[6 * 32 + 5], 1);
    EXPECT_EQ(icon.model.find(16)->pixels, original.find(16)->pixels);

    ASSERT_TRUE(applyEdit(icon, edit, EditDirection::Backward));
    EXPECT_EQ(icon.model.find(32)->pixels, original.find(32)->pixels);
    EXPECT_EQ((*icon.hand(32))[6 * 32 + 5], 0);
}

TEST(IconEdits, AnEditOfAMissingSizeOrPastThePixelsChangesNothing) {
    const int sides[] = {16};
    EditedIcon icon = iconOfBands(sides);
    const IconModel original = icon.model;
    EXPECT_FALSE(applyEdit(icon, {24, {{0, 0, 1, 1, 0, 0, 1}}}, EditDirection::Forward));
    EXPECT_FALSE(applyEdit(icon, {16, {{0, 0, 7, 1, 0, 0, 1}, {256, 0, 7, 1, 0, 0, 1}}},
                           EditDirection::Forward));
    EXPECT_EQ(icon.model.find(16)->pixels, original.find(16)->pixels);
}

// Making a size again puts back what the picture gives everywhere but where
// the user painted.
TEST(IconEdits, RegeneratingKeepsThePixelsPaintedByHand) {
    const int sides[] = {16, 24};
    EditedIcon icon = iconOfBands(sides);
    const IconSize fresh = *icon.model.find(24);
    // Painted by hand at (1, 10); changed without a hand mark at (20, 20).
    applyEdit(icon, diffSize(icon, fresh, withPixel(fresh, 1, 10, 0xFF00FF00u), HandMark::Painted),
              EditDirection::Forward);
    icon.model.find(24)->at(20, 20) = 0xFF123456u;

    const SizeEdit remake = regenerateEdit(icon, 24);
    ASSERT_EQ(remake.changes.size(), 1u);
    applyEdit(icon, remake, EditDirection::Forward);
    const IconSize& remade = *icon.model.find(24);
    EXPECT_EQ(remade.at(1, 10), 0xFF00FF00u);
    EXPECT_EQ(remade.at(20, 20), fresh.at(20, 20));
    EXPECT_EQ(withPixel(remade, 1, 10, fresh.at(1, 10)).pixels, fresh.pixels);
    EXPECT_EQ((*icon.hand(24))[10 * 24 + 1], 1);
}

TEST(IconEdits, RegeneratingWithoutAPictureChangesNothing) {
    const int sides[] = {16};
    EditedIcon icon = iconOfBands(sides);
    icon.picture = nullptr;
    icon.model.find(16)->at(0, 0) = 0xFF123456u;
    EXPECT_TRUE(regenerateEdit(icon, 16).empty());
}

// A picture made for one size: scaled only when its size differs, as
// pexor-ico's --size-file does, and all of it then counts as hand-made.
TEST(IconEdits, ImportingAPictureForASizeScalesItOnlyWhenItsSizeDiffers) {
    const int sides[] = {16, 32};
    EditedIcon icon = iconOfBands(sides);
    const ByteBuffer png = test::readData("pictures/png/pngsuite/basn6a08.png");  // 32 x 32
    PictureResult stored = decodePicture(png.span());
    ASSERT_TRUE(stored.ok());
    // Made ready as the import makes it: the file's gAMA of 1.0 turned into sRGB.
    PictureResult decoded = iconPictureOf(stored.take());
    ASSERT_TRUE(decoded.ok());

    const Result<IconSize> same = handMadeSize(png.span(), 32);
    ASSERT_TRUE(same.ok()) << same.fault();
    EXPECT_EQ(same.value().pixels, decoded.value()->pixels);

    const Result<IconSize> smaller = handMadeSize(png.span(), 16);
    ASSERT_TRUE(smaller.ok()) << smaller.fault();
    const int sixteen[] = {16};
    EXPECT_EQ(smaller.value().pixels, squareImages(*decoded.value(), sixteen)[0]);

    applyEdit(icon, replaceEdit(icon, smaller.value()), EditDirection::Forward);
    EXPECT_EQ(icon.model.find(16)->pixels, smaller.value().pixels);
    EXPECT_EQ(regenerateEdit(icon, 16).changes.size(), 0u);

    // A refusal holds no size at all, only why.
    const Result<IconSize> refused = handMadeSize(ByteBuffer{1, 2, 3}.span(), 16);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.fault().kind, FaultKind::NotAPicture);
}

}  // namespace
}  // namespace pexor

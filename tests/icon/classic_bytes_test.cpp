// The bytes of the window's three classic formats, extracted and edited, are
// the reference bytes in tests/data/classic, made for these pictures and
// edits (docs/internals.md says where they come from): every path that makes
// the same icon must match them.
#include <gtest/gtest.h>

#include <string>

#include "base/files.h"
#include "icon/document.h"
#include "icon/extraction.h"
#include "tests/support/test_data.h"

namespace pexor {
namespace {

struct Format {
    const char* name;
    IconFormat format;
};
constexpr Format kFormats[] = {
    {"16", IconFormat::Single16}, {"32", IconFormat::Single32}, {"both", IconFormat::Pair}};

// Photos decoded small (JPEG's DCT scaling, the row reducer), a picture
// smaller than the preview, a non-square one with alpha, a GIF with a
// transparent colour and an icon with alpha and a mask.
const struct {
    const char* name;
    const char* path;
} kPictures[] = {
    {"photo", "pictures/jpeg/pillow/pil_sample_rgb.jpg"},
    {"rgb24", "pictures/bmpsuite/g/rgb24.bmp"},
    {"alpha", "pictures/png/pngsuite/basn6a08.png"},
    {"hopper", "pictures/gif/pillow/hopper.gif"},
    {"icon", "pictures/ico/mozilla/ico-partial-transparent-32bpp.ico"},
};

// The document after a first extraction of the picture in the format, as
// the window makes it: 84 x 84 previews, halftone, fresh icon surfaces.
IconDocument extracted(const ByteBuffer& picture, IconFormat format) {
    Surface preview(84, 84);
    preview.setBackgroundPicture(picture);
    Surface icon16(16, 16);
    Surface icon32(32, 32);
    IconDocument document;
    // One picture serves both sizes of the pair.
    const Surface* previews[] = {&preview};
    const SideSurface surfaces[] = {{16, &icon16}, {32, &icon32}};
    document.takeExtraction(extractFormat(format, previews, surfaces, StretchMode::Halftone));
    return document;
}

// An editor session on the document: a diagonal of palette cells, a row of
// transparent ones (one painted twice), a transparent cell painted over with
// the palette (its mask bit stays), then OK.
void edit(IconDocument& document, IconFormat format) {
    for (int size : formatSizes(format)) document.buildColourGrid(size);
    document.prepareEditIcons(format);
    for (int size : formatSizes(format)) {
        for (int i = 0; i < size; i += 3)
            document.setCell(size, {i, i}, {Pen::Palette, rgb(10, 200, 30), rgb(10, 200, 30)});
        for (int c = 0; c < size; c += 2)
            document.setCell(size, {c, size - 2}, {Pen::Transparent, rgb(80, 84, 167), 0xFFFFFF});
        document.setCell(size, {0, size - 2}, {Pen::Transparent, rgb(80, 84, 167), 0xFFFFFF});
        document.setCell(size, {4, size - 2}, {Pen::Palette, rgb(250, 5, 99), rgb(250, 5, 99)});
    }
    document.commitIconEdits(format);
}

std::string fixturePath(const std::string& name) {
    return test::dataPath("classic") + "/" + name + ".ico";
}

void expectFixture(const std::string& name, const ByteBuffer& made) {
    const ByteBuffer expected = readWholeFileOrFault(fixturePath(name)).value();
    ASSERT_FALSE(expected.empty()) << name;
    EXPECT_TRUE(made == expected) << name;
}

TEST(ClassicBytes, ExtractedIconsAreTheBytesOfEver) {
    for (const auto& picture : kPictures) {
        const ByteBuffer bytes = test::readData(picture.path);
        for (const Format& f : kFormats) {
            SCOPED_TRACE(std::string(picture.name) + " " + f.name);
            expectFixture(std::string(picture.name) + "-" + f.name,
                          extracted(bytes, f.format).outputIcon);
        }
    }
}

TEST(ClassicBytes, EditedIconsAreTheBytesOfEver) {
    const ByteBuffer bytes = test::readData("pictures/png/pngsuite/basn6a08.png");
    for (const Format& f : kFormats) {
        SCOPED_TRACE(f.name);
        IconDocument document = extracted(bytes, f.format);
        edit(document, f.format);
        expectFixture(std::string("edited-") + f.name, document.outputIcon);
    }
}

}  // namespace
}  // namespace pexor

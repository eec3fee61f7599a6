// The window's icon files, as the classic writer makes them from opaque black
// sizes: every header field where the window's icons have it, and
// zeros in every pixel and mask byte.
#include "icon/ico_writer.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

#include <set>

#include "tests/support/classic_blank.h"

namespace pexor {
namespace {

using test::blank16;
using test::blank32;
using test::blankPair;

// An independent reading of the header fields, by 0-based file offset.
std::uint32_t le(const ByteBuffer& b, std::size_t offset, int size) {
    return size == 1   ? b.at(offset + 1)
           : size == 2 ? b.readLe16(offset + 1)
                       : b.readLe32(offset + 1);
}

struct Field {
    const char* name;
    std::size_t offset;
    int size;
    std::uint32_t value;
};

// Checks the listed fields and that every byte outside them is zero.
void expectFields(const ByteBuffer& file, const std::vector<Field>& fields) {
    std::set<std::size_t> covered;
    for (const Field& f : fields) {
        EXPECT_EQ(le(file, f.offset, f.size), f.value) << f.name << " at " << f.offset;
        for (int i = 0; i < f.size; ++i) covered.insert(f.offset + i);
    }
    for (std::size_t i = 0; i < file.size(); ++i) {
        if (!covered.count(i)) {
            EXPECT_EQ(file.at(i + 1), 0) << "byte at offset " << i;
        }
    }
}

std::vector<Field> directory(std::uint16_t count) {
    return {{"reserved", 0, 2, 0}, {"type", 2, 2, 1}, {"count", 4, 2, count}};
}

void addEntry(std::vector<Field>& f, std::size_t at, std::uint8_t size, std::uint32_t bytes,
              std::uint32_t offset) {
    f.push_back({"entry width", at, 1, size});
    f.push_back({"entry height", at + 1, 1, size});
    f.push_back({"colour count", at + 2, 1, 0});
    f.push_back({"entry reserved", at + 3, 1, 0});
    f.push_back({"planes stored as 0", at + 4, 2, 0});
    f.push_back({"bit count stored as 0", at + 6, 2, 0});
    f.push_back({"bytes in resource", at + 8, 4, bytes});
    f.push_back({"image offset", at + 12, 4, offset});
}

void addInfoHeader(std::vector<Field>& f, std::size_t at, std::uint32_t size,
                   std::uint32_t sizeImage) {
    f.push_back({"biSize", at, 4, 40});
    f.push_back({"biWidth", at + 4, 4, size});
    f.push_back({"biHeight (XOR and AND)", at + 8, 4, size * 2});
    f.push_back({"biPlanes", at + 12, 2, 1});
    f.push_back({"biBitCount", at + 14, 2, 24});
    f.push_back({"biCompression", at + 16, 4, 0});
    f.push_back({"biSizeImage", at + 20, 4, sizeImage});
}

TEST(ClassicLayout, Template16HeadersFieldByFieldAndZerosElsewhere) {
    const ByteBuffer t = blank16();
    ASSERT_EQ(t.size(), 894u);
    auto fields = directory(1);
    addEntry(fields, 6, 16, 872, 22);
    addInfoHeader(fields, 22, 16, 832);
    expectFields(t, fields);
}

TEST(ClassicLayout, Template32HeadersFieldByFieldAndZerosElsewhere) {
    const ByteBuffer t = blank32();
    ASSERT_EQ(t.size(), 3262u);
    auto fields = directory(1);
    addEntry(fields, 6, 32, 3240, 22);
    addInfoHeader(fields, 22, 32, 3200);
    expectFields(t, fields);
}

TEST(ClassicLayout, PairImagesFollowEachOtherAndTheFileEndsAfterTheLastMask) {
    const ByteBuffer t = blankPair();
    ASSERT_EQ(t.size(), 4150u);
    auto fields = directory(2);
    addEntry(fields, 6, 16, 872, 38);
    addEntry(fields, 22, 32, 3240, 910);
    addInfoHeader(fields, 38, 16, 832);
    addInfoHeader(fields, 910, 32, 3200);
    expectFields(t, fields);
    EXPECT_EQ(38u + 872u, 910u);
    EXPECT_EQ(910u + 3240u, t.size());
}

// Any other list of sizes is laid out the same way: rows of 72
// pixel bytes and 4 mask bytes for 24 pixels, the images back to back.
TEST(ClassicLayout, OtherListsAreMadeTheSameWay) {
    auto fields = directory(1);
    addEntry(fields, 6, 24, 40 + 72 * 24 + 4 * 24, 22);
    addInfoHeader(fields, 22, 24, 72 * 24 + 4 * 24);
    expectFields(test::blankClassicIcon({24}), fields);

    const ByteBuffer t = test::blankClassicIcon({24, 48});
    ASSERT_EQ(t.size(), 38u + 1864u + (40 + 144 * 48 + 8 * 48));
    EXPECT_EQ(t.readLe32(35), 38u + 1864u);  // the second image's offset
}

// Qt's ICO reader, which shares no code with ours, sees each blank icon as
// black, opaque icons of the right sizes.
TEST(ClassicLayout, EachBlankIconIsAllBlackAndOpaqueToAnIndependentReader) {
    const struct {
        const char* name;
        ByteBuffer bytes;
        std::vector<int> sizes;
    } cases[] = {
        {"16", blank16(), {16}},
        {"32", blank32(), {32}},
        {"pair", blankPair(), {16, 32}},
        {"24 and 48", test::blankClassicIcon({24, 48}), {24, 48}},
    };
    for (const auto& c : cases) {
        QByteArray data(reinterpret_cast<const char*>(c.bytes.data()),
                        static_cast<qsizetype>(c.bytes.size()));
        QBuffer buffer(&data);
        QImageReader reader(&buffer, "ico");
        ASSERT_EQ(reader.imageCount(), static_cast<int>(c.sizes.size())) << c.name;
        for (int size : c.sizes) {
            QImage image = reader.read();
            ASSERT_FALSE(image.isNull()) << c.name << " " << reader.errorString().toStdString();
            EXPECT_EQ(image.width(), size);
            EXPECT_EQ(image.height(), size);
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                    ASSERT_EQ(image.pixel(x, y), 0xFF000000u) << c.name << " " << x << "," << y;
            reader.jumpToNextImage();
        }
    }
}

}  // namespace
}  // namespace pexor

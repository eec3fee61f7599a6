// A BMP decoded from a source read a part at a time: the picture it gives
// and the reads it makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "picture/bmp.h"
#include "picture/decode.h"

namespace pexor {
namespace {

// Bytes in memory read as a file is, noting the largest read and the
// threads that read. `cutAt` makes the bytes end there while their stated
// size stays (a file cut short while it is read).
class MemorySource : public ByteSource {
public:
    explicit MemorySource(const std::vector<std::uint8_t>& bytes, std::size_t cutAt = SIZE_MAX)
        : bytes_(bytes), cutAt_(std::min(cutAt, bytes.size())) {}
    std::uint64_t size() const override { return bytes_.size(); }
    std::optional<std::size_t> read(std::uint64_t offset, std::uint8_t* into,
                                    std::size_t n) override {
        {
            const std::lock_guard<std::mutex> hold(lock_);
            largestRead = std::max(largestRead, n);
            bytesRead += n;
            readers.insert(std::this_thread::get_id());
        }
        if (offset >= cutAt_) return 0;
        const std::size_t got = std::min<std::uint64_t>(n, cutAt_ - offset);
        std::memcpy(into, bytes_.data() + offset, got);
        return got;
    }
    std::size_t largestRead = 0;
    std::uint64_t bytesRead = 0;
    std::set<std::thread::id> readers;

private:
    std::mutex lock_;
    const std::vector<std::uint8_t>& bytes_;
    std::size_t cutAt_;
};

void put16(std::vector<std::uint8_t>& b, std::uint32_t v) {
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
}
void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// An uncompressed BMP of noise: 24-bit, or 8-bit with a palette of 256
// colours, or 32-bit with `compression` 3 and colour masks that leave the
// fourth bytes free; bottom-up unless `topDown`. `compression` 1 says its
// rows are run lengths (they aren't: enough to see the file isn't streamed).
std::vector<std::uint8_t> noiseBmp(int width, int height, int bits, bool topDown,
                                   std::uint32_t compression = 0) {
    const std::uint32_t rowBytes = std::uint32_t(width * bits / 8 + 3) / 4 * 4;
    const std::uint32_t palette = bits == 8 ? 256 * 4 : 0;
    const std::uint32_t masks = compression == 3 ? 3 * 4 : 0;
    const std::uint32_t pixelStart = 14 + 40 + masks + palette;
    std::vector<std::uint8_t> b{'B', 'M'};
    put32(b, pixelStart + rowBytes * std::uint32_t(height));  // file size
    put32(b, 0);                                              // reserved
    put32(b, pixelStart);
    put32(b, 40);  // info header size
    put32(b, std::uint32_t(width));
    put32(b, topDown ? std::uint32_t(-height) : std::uint32_t(height));
    put16(b, 1);  // planes
    put16(b, std::uint32_t(bits));
    put32(b, compression);
    put32(b, rowBytes * std::uint32_t(height));
    put32(b, 2835);
    put32(b, 2835);
    put32(b, bits == 8 ? 256 : 0);  // colours used
    put32(b, 0);
    if (masks != 0) {  // red, green and blue in the low three bytes
        put32(b, 0xFF0000);
        put32(b, 0xFF00);
        put32(b, 0xFF);
    }
    for (std::uint32_t i = 0; i < palette / 4; ++i) put32(b, i * 2654435761u >> 8);
    std::uint32_t v = 12345;
    for (std::size_t i = 0; i < std::size_t(rowBytes) * std::size_t(height); ++i) {
        v = v * 1103515245u + 12345u;
        b.push_back(std::uint8_t(v >> 16));
    }
    return b;
}

// Drawn whole inside a square of `side`, as pexor-ico draws its sizes.
DecodeHint aspectKept(int side) {
    DecodeHint hint{side, side};
    hint.keepAspect = true;
    return hint;
}

std::optional<PictureResult> streamed(MemorySource& source, const std::vector<std::uint8_t>& file,
                                      DecodeHint hint) {
    const std::size_t head = std::min(file.size(), kStreamedHeadBytes);
    return decodePictureStreamed(source, {file.data(), head}, hint);
}

// Rows read a few at a time give the picture the whole file gives, pixel for
// pixel, whatever the row order and depth, over reads that end anywhere in
// the reducer's bands; no read is larger than a small part of the file.
TEST(BmpStreamed, GivesThePictureOfTheWholeFile) {
    const struct {
        const char* name;
        int width, height, bits;
        bool topDown;
        DecodeHint hint;
    } cases[] = {
        {"24-bit, bottom-up", 1501, 700, 24, false, aspectKept(64)},  // factor 5, 58 rows a read
        {"24-bit, top-down", 1501, 700, 24, true, aspectKept(64)},
        {"8-bit, bottom-up", 2999, 301, 8, false, aspectKept(100)},  // factor 7, 87 rows a read
        {"8-bit, top-down", 2999, 301, 8, true, aspectKept(100)},
        {"one row a read", 65000, 9, 24, false, aspectKept(1000)},  // rows of 195 000 bytes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> file = noiseBmp(c.width, c.height, c.bits, c.topDown);
        const PictureResult whole = decodePicture(file, c.hint);
        ASSERT_TRUE(whole.ok()) << whole.fault();
        MemorySource source(file);
        const std::optional<PictureResult> parts = streamed(source, file, c.hint);
        ASSERT_TRUE(parts.has_value());
        ASSERT_TRUE(parts->ok()) << parts->fault();
        EXPECT_EQ(parts->value()->width, whole.value()->width);
        EXPECT_EQ(parts->value()->fullWidth, c.width);
        EXPECT_EQ(parts->value()->fullHeight, c.height);
        EXPECT_EQ(parts->value()->pixels, whole.value()->pixels);
        EXPECT_LE(source.largestRead,
                  std::max<std::size_t>(std::size_t(c.width) * 3 + 3, 256 << 10));
        EXPECT_LT(source.bytesRead, file.size()) << "the rows are read once, the head aside";
    }
}

// A file that ends before the rows its header promises is refused as the
// whole file is, and so is one cut short while it is read.
TEST(BmpStreamed, RowsCutShortAreRefused) {
    const std::vector<std::uint8_t> file = noiseBmp(1501, 700, 24, false);
    const std::vector<std::uint8_t> shorter(file.begin(), file.end() - 5000);
    MemorySource cutBefore(shorter);
    const std::optional<PictureResult> before = streamed(cutBefore, shorter, {64, 64});
    ASSERT_TRUE(before.has_value());
    ASSERT_FALSE(before->ok());
    EXPECT_EQ(before->fault().kind, FaultKind::Truncated);
    EXPECT_EQ(before->fault().format, PictureFormat::Bmp);
    EXPECT_EQ(before->fault().kind, decodePicture(shorter, {64, 64}).fault().kind);

    MemorySource cutWhileRead(file, file.size() / 2);
    const std::optional<PictureResult> during = streamed(cutWhileRead, file, {64, 64});
    ASSERT_TRUE(during.has_value());
    ASSERT_FALSE(during->ok());
    EXPECT_EQ(during->fault().kind, FaultKind::Truncated);
    EXPECT_EQ(during->fault().message, "pixel data cut short");
}

// Allowed a second thread, a picture of a few megabytes is read in two runs
// of whole bands at once, and gives the picture that one thread gives, pixel
// for pixel, whatever the row order, depth and the bands' fit; a small one
// stays on one thread.
TEST(BmpStreamed, TwoThreadsGiveThePictureOfOne) {
    const struct {
        const char* name;
        int width, height, bits;
        bool topDown;
        std::uint32_t compression;
        std::size_t readers;
    } cases[] = {
        {"24-bit, bottom-up", 1501, 700, 24, false, 0, 2},  // factor 5, 140 bands
        {"24-bit, top-down", 1501, 700, 24, true, 0, 2},
        {"24-bit, last band short", 1501, 703, 24, false, 0, 2},  // 141 bands, the last 3 rows
        {"8-bit, top-down", 4001, 700, 8, true, 0, 2},
        {"32-bit, no alpha asked", 1001, 700, 32, false, 3, 2},
        {"one thread's worth", 1501, 300, 24, false, 0, 1},  // 1.35 MB of rows
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> file =
            noiseBmp(c.width, c.height, c.bits, c.topDown, c.compression);
        MemorySource oneSource(file);
        const std::optional<PictureResult> one = streamed(oneSource, file, aspectKept(64));
        ASSERT_TRUE(one.has_value() && one->ok());
        DecodeHint two = aspectKept(64);
        two.threads = 2;
        MemorySource twoSource(file);
        const std::optional<PictureResult> split = streamed(twoSource, file, two);
        ASSERT_TRUE(split.has_value());
        ASSERT_TRUE(split->ok()) << split->fault();
        EXPECT_EQ(twoSource.readers.size(), c.readers);
        EXPECT_EQ(split->value()->width, one->value()->width);
        EXPECT_EQ(split->value()->height, one->value()->height);
        EXPECT_EQ(split->value()->pixels, one->value()->pixels);
        EXPECT_EQ(twoSource.bytesRead, oneSource.bytesRead) << "each row is read once";
    }
}

// Read on two threads, a file cut short in either run is refused with the
// fault one thread gives.
TEST(BmpStreamed, TwoThreadsRefuseRowsCutShortAsOneDoes) {
    const std::vector<std::uint8_t> file = noiseBmp(1501, 700, 24, false);
    DecodeHint two{64, 64};
    two.threads = 2;
    // Cut in the first run, in the second, and in the last row.
    for (const std::size_t cut : {file.size() / 4, file.size() * 3 / 4, file.size() - 2}) {
        SCOPED_TRACE(cut);
        MemorySource oneSource(file, cut), twoSource(file, cut);
        const std::optional<PictureResult> one = streamed(oneSource, file, {64, 64});
        const std::optional<PictureResult> split = streamed(twoSource, file, two);
        ASSERT_TRUE(one.has_value() && split.has_value());
        ASSERT_FALSE(one->ok());
        ASSERT_FALSE(split->ok());
        EXPECT_EQ(twoSource.readers.size(), 2u);
        EXPECT_EQ(split->fault().kind, one->fault().kind);
        EXPECT_EQ(split->fault().format, PictureFormat::Bmp);
        EXPECT_EQ(split->fault().message, one->fault().message);
    }
}

// What isn't shrunk as its rows come is left to be read whole: a picture
// drawn at its own size, run lengths, 32-bit rows whose fourth bytes may be
// alpha, and formats other than BMP.
TEST(BmpStreamed, OtherFilesAreLeftToBeReadWhole) {
    DecodeHint withAlpha{16, 16};
    withAlpha.keepAlpha = true;
    const struct {
        const char* name;
        std::vector<std::uint8_t> file;
        DecodeHint hint;
    } cases[] = {
        {"no hint", noiseBmp(1501, 700, 24, false), {}},
        {"small enough as it is", noiseBmp(200, 100, 24, false), {64, 64}},
        {"run lengths", noiseBmp(1500, 700, 8, false, 1), {64, 64}},
        {"32-bit, alpha asked for", noiseBmp(1500, 700, 32, false, 3), withAlpha},
        {"not a BMP", std::vector<std::uint8_t>(100000, 0x42), {64, 64}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemorySource source(c.file);
        EXPECT_FALSE(streamed(source, c.file, c.hint).has_value());
    }
}

}  // namespace
}  // namespace pexor

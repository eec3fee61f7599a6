// The hot paths, each on inputs made here: reading a large file, decoding
// every format, the halftone stretch, the snapshot, extraction and the classic writer, colour grids
// and cell patching.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>

#include <gif_lib.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/files.h"
#include "icon/cell_patch.h"
#include "icon/classic_edits.h"
#include "icon/colour_grid.h"
#include "icon/extraction.h"
#include "icon/ico_writer.h"
#include "picture/decode.h"
#include "picture/reduce.h"
#include "picture/stretch.h"
#include "picture/surface.h"

namespace {

using namespace pexor;

// A smooth, photo-like pattern with some detail.
std::uint32_t photoPixel(int x, int y) {
    // Each channel is a cheap function of the position, masked to 8 bits; for x = 10, y = 20 it
    // gives red 3 + 4 = 7, green 200 >> 9 = 0 and blue 255 - 5 + 3 = 253, packed as 0x0700FD.
    const auto r = static_cast<std::uint32_t>((x / 3 + y / 5) & 0xFF);
    const auto g = static_cast<std::uint32_t>(((x * y) >> 9) & 0xFF);
    const auto b = static_cast<std::uint32_t>((255 - y / 4 + x % 7) & 0xFF);
    return r << 16 | g << 8 | b;
}

// Fills each scanline with photoPixel and sets the top byte to 0xFF, so every pixel is opaque; the
// JPEG and BMP inputs are encoded from this image.
QImage photo(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) line[x] = 0xFF000000u | photoPixel(x, y);
    }
    return image;
}

// Qt's writer for the named format encodes the image into an in-memory QBuffer, and the bytes are
// then copied into a ByteBuffer; a quality of -1 leaves the choice to Qt.
ByteBuffer encoded(const QImage& image, const char* format, int quality = -1) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return ByteBuffer(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(data.constData()),
                                      static_cast<std::size_t>(data.size())));
}

// 8-bit PCX: run-length rows and the palette at the end.
ByteBuffer pcx8(int w, int h) {
    // Starts from a zeroed 128-byte header and sets only the fields an 8-bit, single-plane picture
    // needs; the picture's box is stored as its last column and row, so w = 1024 writes 1023.
    std::vector<std::uint8_t> b(128, 0);
    b[0] = 0x0A;
    b[1] = 5;
    b[2] = 1;
    b[3] = 8;
    b[8] = static_cast<std::uint8_t>((w - 1) & 0xFF);
    b[9] = static_cast<std::uint8_t>((w - 1) >> 8);
    b[10] = static_cast<std::uint8_t>((h - 1) & 0xFF);
    b[11] = static_cast<std::uint8_t>((h - 1) >> 8);
    b[65] = 1;
    // Each row holds an even number of bytes: w = 1023 gives 1024, and w = 1024 stays 1024.
    const int bpl = (w + 1) & ~1;
    b[66] = static_cast<std::uint8_t>(bpl & 0xFF);
    b[67] = static_cast<std::uint8_t>(bpl >> 8);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < bpl; ++x) {
            // Palette indices change every 8 pixels across and down, which gives long runs of
            // equal bytes.
            const auto v = static_cast<std::uint8_t>((x / 8 + y / 8) & 0xFF);
            // A byte with its two top bits set would read as a run count, so such values are
            // written as a run of one (0xC1) followed by the value; smaller values are written
            // bare.
            if (v >= 0xC0) b.push_back(0xC1);
            b.push_back(v);
        }
    }
    // The palette follows this byte at the end of the file, 256 entries of three bytes each.
    b.push_back(0x0C);
    for (int i = 0; i < 256; ++i) {
        b.push_back(static_cast<std::uint8_t>(i));
        b.push_back(static_cast<std::uint8_t>(255 - i));
        b.push_back(static_cast<std::uint8_t>(i / 2));
    }
    return ByteBuffer(std::move(b));
}

// GIF through giflib's encoder, into memory.
ByteBuffer gif(int w, int h) {
    // The lambda is giflib's output function. It gets the vector back through the file's UserData,
    // appends each chunk and returns n, which tells giflib that every byte was taken; it captures
    // nothing, so it converts to the function pointer EGifOpen expects.
    std::vector<std::uint8_t> out;
    auto write = [](GifFileType* f, const GifByteType* data, int n) {
        auto* v = static_cast<std::vector<std::uint8_t>*>(f->UserData);
        v->insert(v->end(), data, data + n);
        return n;
    };
    int error = 0;
    GifFileType* file = EGifOpen(&out, write, &error);
    GifColorType colours[256];
    for (int i = 0; i < 256; ++i)
        colours[i] = {static_cast<GifByteType>(i), static_cast<GifByteType>(255 - i),
                      static_cast<GifByteType>(i / 2)};
    // Entry i is (i, 255 - i, i / 2), the same palette pcx8 writes, so the GIF and PCX inputs hold
    // the same colours for the same indices.
    ColorMapObject* map = GifMakeMapObject(256, colours);
    // The screen and the single image are both w x h, with no interlace and no local map, so the
    // image uses the global palette.
    EGifPutScreenDesc(file, w, h, 8, 0, map);
    EGifPutImageDesc(file, 0, 0, w, h, false, nullptr);
    std::vector<GifPixelType> line(static_cast<std::size_t>(w));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            line[static_cast<std::size_t>(x)] = static_cast<GifPixelType>((x / 8 + y / 8) & 0xFF);
        EGifPutLine(file, line.data(), w);
    }
    // Closing sends the remaining encoded data through the write callback, so out is complete only
    // after this call.
    EGifCloseFile(file, &error);
    GifFreeMapObject(map);
    return ByteBuffer(std::move(out));
}

// Decodes the same bytes in every iteration; a failure skips the benchmark with the fault's text,
// so a refusal is never timed as a decode. Throughput is counted in encoded input bytes.
void decodeBench(benchmark::State& state, const ByteBuffer& bytes, DecodeHint hint) {
    for (auto _ : state) {
        PictureResult r = decodePicture(bytes.span(), hint);
        if (!r.ok()) state.SkipWithError(faultText(r.fault()).c_str());
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void BM_DecodeJpeg1080p(benchmark::State& s) {
    // A function-local static builds the input once, on the first call, so the encoding is never
    // timed.
    static const ByteBuffer b = encoded(photo(1920, 1080), "JPG", 90);
    decodeBench(s, b, {});
}
void BM_DecodeJpeg1080pForPreview(benchmark::State& s) {
    static const ByteBuffer b = encoded(photo(1920, 1080), "JPG", 90);
    // The 84 x 84 hint the previews use, against the empty hint of BM_DecodeJpeg1080p on the same
    // bytes.
    decodeBench(s, b, {84, 84});
}
void BM_DecodeBmp1080p(benchmark::State& s) {
    static const ByteBuffer b = encoded(photo(1920, 1080), "BMP");
    decodeBench(s, b, {84, 84});
}
void BM_DecodeGif1024x768(benchmark::State& s) {
    static const ByteBuffer b = gif(1024, 768);
    decodeBench(s, b, {84, 84});
}
void BM_DecodePcx1024x768(benchmark::State& s) {
    static const ByteBuffer b = pcx8(1024, 768);
    decodeBench(s, b, {84, 84});
}
void BM_DecodeIco32(benchmark::State& s) {
    static const ByteBuffer b = editIconOf(32, {});
    decodeBench(s, b, {84, 84});
}

// The row reducer on a 4000 x 3000 picture shrunk by 8, as a preview's
// picture is: rows of 32-bit pixels as the decoders fill them, and rows of
// 24-bit BMP bytes summed where they lie. Against it, the floor any decode
// of those bytes has: copying them through a 1 MB buffer, as `dd bs=1M`
// does after its read.
constexpr int kReduceWidth = 4000, kReduceHeight = 3000, kReduceFactor = 8;

// Built once: 4000 x 3000 x 3 = 36,000,000 bytes. Byte i belongs to pixel i / 3, at column (i / 3)
// % 4000 and row (i / 3) / 4000, and shifts the pixel by 0, 8 or 16 bits, so each pixel lies in
// blue, green, red order, as in a 24-bit BMP row.
const std::vector<std::uint8_t>& bgrRows() {
    static const std::vector<std::uint8_t> rows = [] {
        std::vector<std::uint8_t> b(std::size_t(kReduceWidth) * kReduceHeight * 3);
        for (std::size_t i = 0; i < b.size(); ++i)
            b[i] = static_cast<std::uint8_t>(
                photoPixel(int(i / 3 % kReduceWidth), int(i / 3 / kReduceWidth)) >> (8 * (i % 3)));
        return b;
    }();
    return rows;
}

void BM_ReduceBgrRows4000x3000(benchmark::State& s) {
    const std::vector<std::uint8_t>& rows = bgrRows();
    for (auto _ : s) {
        // A new reducer in each iteration, so construction and finish() are timed along with the
        // rows.
        RowReducer reducer(kReduceWidth, kReduceHeight, kReduceFactor);
        for (int y = 0; y < kReduceHeight; ++y)
            reducer.addBgrRow(y, rows.data() + std::size_t(y) * kReduceWidth * 3);
        benchmark::DoNotOptimize(reducer.finish());
    }
    s.SetBytesProcessed(static_cast<std::int64_t>(s.iterations() * rows.size()));
}

void BM_ReducePixelRows4000x3000(benchmark::State& s) {
    std::vector<std::uint32_t> line(kReduceWidth);
    for (auto _ : s) {
        RowReducer reducer(kReduceWidth, kReduceHeight, kReduceFactor);
        for (int y = 0; y < kReduceHeight; ++y) {
            // The rows differ, as a decoder's do; filling one costs a copy.
            line[std::size_t(y) % line.size()] = 0xFF000000u | photoPixel(y, y);
            std::memcpy(reducer.row(y), line.data(), line.size() * 4);
            reducer.rowDone();
        }
        benchmark::DoNotOptimize(reducer.finish());
    }
    // Counts 4 bytes per pixel, 48,000,000 per iteration: the size of the 32-bit rows that were
    // handed over.
    s.SetBytesProcessed(
        static_cast<std::int64_t>(s.iterations() * kReduceWidth * kReduceHeight * 4));
}

void BM_CopyBgrRowsThrough1MB(benchmark::State& s) {
    const std::vector<std::uint8_t>& rows = bgrRows();
    std::vector<std::uint8_t> buffer(1 << 20);
    for (auto _ : s) {
        // The last chunk is short: 36,000,000 bytes are 34 full chunks of 1,048,576 (35,651,584)
        // plus 348,416, and std::min keeps that last copy inside the rows.
        for (std::size_t at = 0; at < rows.size(); at += buffer.size()) {
            std::memcpy(buffer.data(), rows.data() + at, std::min(buffer.size(), rows.size() - at));
            // Stops the compiler from dropping copies whose destination is never read.
            benchmark::ClobberMemory();
        }
    }
    s.SetBytesProcessed(static_cast<std::int64_t>(s.iterations() * rows.size()));
}

// Reading a 36 MB file (in the page cache) whole into fresh memory, as a
// picture is read, against reading it through one reused 1 MB buffer, as
// `dd bs=1M` does.
// Removed when the benchmark program ends.
struct TemporaryFile {
    std::string path;
    ~TemporaryFile() { std::filesystem::remove(path); }
};

// The process id in the name keeps runs that overlap off each other's file. The write's result is
// discarded; the size checks in the read benchmarks are what catch a file that was not written
// whole.
const std::string& fileOf36MB() {
    static const TemporaryFile file = [] {
        TemporaryFile f{
            (std::filesystem::temp_directory_path() / ("pexor-bench-" + std::to_string(::getpid())))
                .string()};
        (void)writeWholeFile(f.path, ByteBuffer(bgrRows()));
        return f;
    }();
    return file.path;
}

void BM_ReadWholeFile36MB(benchmark::State& s) {
    const std::string& path = fileOf36MB();
    for (auto _ : s) {
        // Every iteration reads into a fresh buffer, so the allocation and the first touch of 36
        // MB are part of the time.
        const Result<ByteBuffer> bytes = readWholeFileOrFault(path);
        if (!bytes.ok() || bytes->size() != bgrRows().size()) s.SkipWithError("short read");
        // The data pointer is used only when the read succeeded, since a failed Result holds no
        // buffer.
        if (bytes.ok()) benchmark::DoNotOptimize(bytes->data());
    }
    s.SetBytesProcessed(static_cast<std::int64_t>(s.iterations() * bgrRows().size()));
}

void BM_ReadFileThrough1MB(benchmark::State& s) {
    const std::string& path = fileOf36MB();
    std::vector<std::uint8_t> buffer(1 << 20);
    for (auto _ : s) {
        // Opening and closing happen inside the loop so each iteration makes the same system calls
        // as the whole-file read; the buffer is allocated once, outside it.
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        std::size_t total = 0;
        // read returns 0 at end of file and -1 on error (including on fd -1 if open failed); both
        // end the loop, and the total check below then reports a short read.
        for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;) {
            total += std::size_t(n);
            benchmark::ClobberMemory();
        }
        ::close(fd);
        if (total != bgrRows().size()) s.SkipWithError("short read");
    }
    s.SetBytesProcessed(static_cast<std::int64_t>(s.iterations() * bgrRows().size()));
}

void BM_DecodeBmp4000x3000ForPreview(benchmark::State& s) {
    // The same 4000 x 3000 size as the reducer benchmarks, so its time can be set against them and
    // against the 1 MB copy floor.
    static const ByteBuffer b = encoded(photo(kReduceWidth, kReduceHeight), "BMP");
    decodeBench(s, b, {84, 84});
}

// Builds a Picture directly from photoPixel, with no decoding, row-major at index y * w + x.
Picture pictureOf(int w, int h) {
    Picture p{w, h,
              std::vector<std::uint32_t>(static_cast<std::size_t>(w) * static_cast<std::size_t>(h)),
              false};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.pixels[static_cast<std::size_t>(y * w + x)] = 0xFF000000u | photoPixel(x, y);
    return p;
}

void BM_StretchHalftone1080pTo32(benchmark::State& s) {
    static const Picture p = pictureOf(1920, 1080);
    Surface surface(32, 32, 0);
    for (auto _ : s) surface.drawPicture(&p, 0, 0, 32, 32, StretchMode::Halftone);
    // Items are source pixels: 1920 x 1080 = 2,073,600 per iteration.
    s.SetItemsProcessed(static_cast<std::int64_t>(s.iterations() * p.pixels.size()));
}

void BM_Snapshot32(benchmark::State& s) {
    Surface surface(32, 32, 0x123456);
    for (auto _ : s) benchmark::DoNotOptimize(surface.snapshot());
}

void BM_ExtractPairFromPreview(benchmark::State& s) {
    Surface preview(84, 84);
    // The background is set once, outside the loop; each iteration extracts the 16 and 32 pixel
    // pair and writes it as a classic ICO, so the writer's cost is part of the time.
    preview.setBackgroundPicture(encoded(photo(640, 480), "BMP"));
    Surface icon16(16, 16), icon32(32, 32);
    const Surface* previews[] = {&preview};
    const SideSurface surfaces[] = {{16, &icon16}, {32, &icon32}};
    for (auto _ : s) {
        const IconModel icon =
            extractFormat(IconFormat::Pair, previews, surfaces, StretchMode::Halftone);
        benchmark::DoNotOptimize(writeIco(icon, kClassicIco));
    }
}

void BM_PreviewRepaintFromKeptImage(benchmark::State& s) {
    // A preview shows its kept image; a repaint only copies 84 x 84 pixels.
    Surface preview(84, 84);
    // The JPEG is given once, outside the loop; only the 84 x 84 copy into screen is timed.
    preview.setBackgroundPicture(encoded(photo(1920, 1080), "JPG", 90));
    std::vector<std::uint32_t> screen(84 * 84);
    for (auto _ : s) {
        std::memcpy(screen.data(), preview.pixels().data(), screen.size() * 4);
        benchmark::DoNotOptimize(screen.data());
    }
}

void BM_PreviewClearWithPicture(benchmark::State& s) {
    // Clear re-fits the kept decoded picture; it never decodes again.
    Surface preview(84, 84);
    preview.setBackgroundPicture(encoded(photo(1920, 1080), "JPG", 90));
    for (auto _ : s) preview.clear();
}

void BM_BuildColourGrid32(benchmark::State& s) {
    // 3072 bytes, all 0x5A; 3072 is 32 x 32 x 3.
    const PixelBlock block(std::vector<std::uint8_t>(3072, 0x5A));
    for (auto _ : s) benchmark::DoNotOptimize(buildColourGrid(block, 32));
}

void BM_PatchIconCell32(benchmark::State& s) {
    const ByteBuffer icon = editIconOf(32, {});
    // i walks the cells: column i % 32 + 1 and row (i / 32) % 32 + 1, both from 1 to 32; i = 33
    // gives column 2, row 2, and after 1024 iterations every cell has been patched once and the
    // walk starts over.
    int i = 0;
    for (auto _ : s) {
        benchmark::DoNotOptimize(
            patchIconCell(icon, 32, i % 32 + 1, (i / 32) % 32 + 1, Pen::Transparent, 0));
        ++i;
    }
}

}  // namespace

BENCHMARK(BM_DecodeJpeg1080p)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeJpeg1080pForPreview)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeBmp1080p)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeGif1024x768)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodePcx1024x768)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeBmp4000x3000ForPreview)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReduceBgrRows4000x3000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReducePixelRows4000x3000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyBgrRowsThrough1MB)->Unit(benchmark::kMillisecond);
// Wall time, with the CPU time of every thread: a large file is read on two.
BENCHMARK(BM_ReadWholeFile36MB)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
// Uses the same process CPU time and wall time as the whole-file read, so the two read figures
// compare directly.
BENCHMARK(BM_ReadFileThrough1MB)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_DecodeIco32)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StretchHalftone1080pTo32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Snapshot32)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExtractPairFromPreview)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PreviewRepaintFromKeptImage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PreviewClearWithPicture)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildColourGrid32)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PatchIconCell32)->Unit(benchmark::kMicrosecond);

// Exits 0 whatever the benchmarks report; a failure shows only as a skipped benchmark's message.
int main(int argc, char** argv) {
    // QImage encodes the JPEG inputs; it needs an application object.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform variable is set before this line because Qt reads it when the application is
    // made; offscreen lets the run work with no display.
    QGuiApplication app(argc, argv);
    // Initialize takes the benchmark flags out of argc and argv after Qt has taken its own.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

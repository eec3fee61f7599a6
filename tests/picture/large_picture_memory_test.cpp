// PNG and TIFF pictures drawn small are decoded without ever holding them at
// full size. Each picture is made here (a gradient, so it is small to store
// and quick to make), then decoded in a forked child; the children's peak
// resident size, which the kernel keeps for every child waited for, shows
// what the decode took beyond what the process already held.
#include <png.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <tiffio.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <vector>

#include "picture/decode.h"

namespace pexor {
namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
constexpr DecodeHint kPreviewHint{84, 84};  // shrinks by 11

std::uint32_t gradient(int x, int y) {
    return std::uint32_t((x + y) / 40 % 256) << 24 | std::uint32_t(x % 256) << 16 |
           std::uint32_t(y % 256) << 8 | std::uint32_t((x ^ y) % 256);
}

// Writes rows with `samples` 8-bit samples a pixel: R, G, B and A, or grey.
void fillRow(std::vector<std::uint8_t>& row, int y, int samples) {
    for (int x = 0; x < kWidth; ++x) {
        const std::uint32_t p = gradient(x, y);
        std::uint8_t* out = row.data() + std::size_t(x) * std::size_t(samples);
        if (samples == 1) {
            out[0] = std::uint8_t(p);
            continue;
        }
        out[0] = std::uint8_t(p >> 16), out[1] = std::uint8_t(p >> 8), out[2] = std::uint8_t(p);
        if (samples == 4) out[3] = std::uint8_t(p >> 24);
    }
}

std::vector<std::uint8_t> makePng(bool alpha, bool interlaced) {
    std::vector<std::uint8_t> file;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &file,
        [](png_structp p, png_bytep data, png_size_t n) {
            auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(p));
            out->insert(out->end(), data, data + n);
        },
        nullptr);
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, kWidth, kHeight, 8, alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const int samples = alpha ? 4 : 3;
    std::vector<std::uint8_t> row(std::size_t(kWidth) * std::size_t(samples));
    const int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < kHeight; ++y) {
            fillRow(row, y, samples);
            png_write_row(png, row.data());
        }
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return file;
}

// A TIFF stored as one strip, the layout that needs the most memory to read
// whole.
std::vector<std::uint8_t> makeOneStripTiff(int samples, std::uint16_t compression) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("pexor-one-strip-" + std::to_string(getpid()) + ".tif");
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    EXPECT_NE(tiff, nullptr);
    if (tiff == nullptr) return {};
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, kWidth);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, kHeight);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC,
                 samples == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
    if (samples == 4) {
        const std::uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, compression);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, kHeight);
    std::vector<std::uint8_t> row(std::size_t(kWidth) * std::size_t(samples));
    for (int y = 0; y < kHeight; ++y) {
        fillRow(row, y, samples);
        TIFFWriteScanline(tiff, row.data(), std::uint32_t(y), 0);
    }
    TIFFClose(tiff);
    std::vector<std::uint8_t> file(std::filesystem::file_size(path));
    std::FILE* in = std::fopen(path.c_str(), "rb");
    EXPECT_EQ(std::fread(file.data(), 1, file.size(), in), file.size());
    std::fclose(in);
    std::filesystem::remove(path);
    return file;
}

// The most any waited-for child has been resident, in kB.
long childrenPeakKb() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_maxrss;
}

// Runs `work` in a child; its exit status is what `work` returns.
int inChild(const std::function<int()>& work) {
    const pid_t child = fork();
    if (child == 0) _exit(work());
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

TEST(LargePictureMemory, PngAndTiffShrinkWithoutTheFullSizePicture) {
    const struct {
        const char* name;
        std::function<std::vector<std::uint8_t>()> make;
        bool hasAlpha;
    } cases[] = {
        {"PNG RGB", [] { return makePng(false, false); }, false},
        {"PNG RGBA", [] { return makePng(true, false); }, true},
        {"PNG RGB interlaced", [] { return makePng(false, true); }, false},
        {"TIFF RGB deflate, one strip",
         [] { return makeOneStripTiff(3, COMPRESSION_ADOBE_DEFLATE); }, false},
        {"TIFF grey LZW, one strip", [] { return makeOneStripTiff(1, COMPRESSION_LZW); }, false},
    };
    // The full-size picture would take 96 MB; the decode may take a
    // sixth of that beyond the file.
    constexpr long kFullSizeKb = long(kWidth) * kHeight * 4 / 1024;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> file = c.make();
        ASSERT_FALSE(file.empty());
        // What the process holds, the file included, as a child sees it.
        ASSERT_EQ(inChild([] { return 0; }), 0);
        const long before = childrenPeakKb();
        const int status = inChild([&] {
            const PictureResult r = decodePicture(file, kPreviewHint);
            if (!r.ok()) return 1;
            const Picture& p = *r.value();
            if (p.fullWidth != kWidth || p.width != (kWidth + 10) / 11) return 2;
            return p.hasTransparency == c.hasAlpha ? 0 : 3;
        });
        EXPECT_EQ(status, 0) << "1: not decoded, 2: not shrunk, 3: transparency wrong";
        const long grew = childrenPeakKb() - before;
        EXPECT_LT(grew, kFullSizeKb / 6) << "the decode took " << grew << " kB";
    }
}

}  // namespace
}  // namespace pexor

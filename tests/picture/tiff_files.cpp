/*
 * Builds TIFF files for tests with libtiff. Each writer opens a fresh temporary file, sets the
 * tags, writes strips or tiles, closes the file and returns its bytes after deleting it.
 * writeTiffSamples writes interleaved rows of any sample format, bit depth or colour map.
 * writeTiff writes 8-bit RGB or RGBA with choices of planes, orientation, ICC profile, strip
 * height, BigTIFF and writing the directory before the data. Problems show up as test failures,
 * and an open failure returns no bytes.
 */
#include "tests/picture/tiff_files.h"

#include <gtest/gtest.h>
#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace pexor::test {

namespace {

std::string freshPath() {
    // Counting within the process and adding the pid keeps paths distinct across calls and across
    // processes.
    static std::atomic<int> made{0};
    return testing::TempDir() + "pexor_tiff_" + std::to_string(::getpid()) + "_" +
           std::to_string(made++) + ".tif";
}

std::vector<std::uint8_t> readAndRemove(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    // The bytes are already read, so the file can go.
    std::remove(path.c_str());
    return bytes;
}

}  // namespace

std::vector<std::uint8_t> writeTiffSamples(const TiffSamples& picture) {
    const std::string path = freshPath();
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    if (tiff == nullptr) {
        ADD_FAILURE() << "libtiff could not write " << path;
        return {};
    }
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, std::uint32_t(picture.width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, std::uint32_t(picture.height));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, picture.bits);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, picture.samples);
    TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT, picture.format);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, picture.photometric);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, picture.compression);
    if (picture.tileSide == 0) {
        // One strip holds the whole picture, and each scanline write adds a row to it.
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, std::uint32_t(picture.height));
    } else {
        TIFFSetField(tiff, TIFFTAG_TILEWIDTH, std::uint32_t(picture.tileSide));
        TIFFSetField(tiff, TIFFTAG_TILELENGTH, std::uint32_t(picture.tileSide));
    }
    if (!picture.colourMap.empty()) {
        const std::size_t n = picture.colourMap.size() / 3;
        std::vector<std::uint16_t> map = picture.colourMap;
        // colourMap holds n red entries, then n green, then n blue, and libtiff takes a pointer to
        // each run.
        TIFFSetField(tiff, TIFFTAG_COLORMAP, map.data(), map.data() + n, map.data() + 2 * n);
    }
    // rows holds height rows of equal length, so each row's byte count is the total divided by
    // height.
    const std::size_t rowBytes = picture.rows.size() / std::size_t(picture.height);
    if (picture.tileSide != 0) {
        // Whole bytes per pixel: each tile's rows are cut from the picture's.
        const std::size_t pixelBytes = rowBytes / std::size_t(picture.width);
        const std::size_t side = std::size_t(picture.tileSide);
        std::vector<std::uint8_t> tile(side * side * pixelBytes);
        for (std::size_t top = 0; top < std::size_t(picture.height); top += side) {
            for (std::size_t left = 0; left < std::size_t(picture.width); left += side) {
                // Zeroing first leaves the part of an edge tile past the picture as zeros.
                std::fill(tile.begin(), tile.end(), 0);
                // The last tile in a row may be partial: a width of 10 with a side of 16 copies 10
                // columns.
                const std::size_t columns = std::min(side, std::size_t(picture.width) - left);
                for (std::size_t r = 0; r < side && top + r < std::size_t(picture.height); ++r) {
                    std::copy_n(picture.rows.begin() +
                                    std::ptrdiff_t((top + r) * rowBytes + left * pixelBytes),
                                columns * pixelBytes,
                                tile.begin() + std::ptrdiff_t(r * side * pixelBytes));
                }
                // TIFFWriteTile returns −1 on failure.
                EXPECT_GE(
                    TIFFWriteTile(tiff, tile.data(), std::uint32_t(left), std::uint32_t(top), 0, 0),
                    0);
            }
        }
        TIFFClose(tiff);
        return readAndRemove(path);
    }
    std::vector<std::uint8_t> row(rowBytes);
    for (int y = 0; y < picture.height; ++y) {
        std::copy_n(picture.rows.begin() + std::ptrdiff_t(std::size_t(y) * rowBytes), rowBytes,
                    row.begin());
        EXPECT_GE(TIFFWriteScanline(tiff, row.data(), std::uint32_t(y), 0), 0);
    }
    TIFFClose(tiff);
    return readAndRemove(path);
}

std::vector<std::uint8_t> writeTiff(const TiffPicture& picture) {
    const std::string path = freshPath();
    // "w8" makes a BigTIFF, and "w" a classic TIFF.
    TIFF* tiff = TIFFOpen(path.c_str(), picture.bigTiff ? "w8" : "w");
    if (tiff == nullptr) {
        ADD_FAILURE() << "libtiff could not write " << path;
        return {};
    }
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, std::uint32_t(picture.width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, std::uint32_t(picture.height));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, picture.samples);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG,
                 picture.separatePlanes ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, picture.compression);
    // Only the tag is set; the data is written in stored order either way.
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, picture.orientation);
    if (!picture.iccProfile.empty()) {
        TIFFSetField(tiff, TIFFTAG_ICCPROFILE, std::uint32_t(picture.iccProfile.size()),
                     picture.iccProfile.data());
    }
    if (picture.tileSide > 0) {
        TIFFSetField(tiff, TIFFTAG_TILEWIDTH, std::uint32_t(picture.tileSide));
        TIFFSetField(tiff, TIFFTAG_TILELENGTH, std::uint32_t(picture.tileSide));
    } else {
        TIFFSetField(
            tiff, TIFFTAG_ROWSPERSTRIP,
            std::uint32_t(picture.rowsPerStrip > 0 ? picture.rowsPerStrip : picture.height));
    }
    if (picture.samples == 4) {
        const std::uint16_t extra[] = {picture.extraSample};
        // With four samples, the fourth must be declared an extra sample, and extraSample says
        // what it holds.
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    // The directory goes out before any image data. TIFFSetDirectory(0) then returns to it so the
    // strips can be written after it.
    if (picture.directoryFirst) {
        // The directory is written now, its strip arrays filled in at the end.
        TIFFDeferStrileArrayWriting(tiff);
        TIFFWriteCheck(tiff, 0, "writeTiff");
        TIFFWriteDirectory(tiff);
        TIFFSetDirectory(tiff, 0);
    }
    const std::size_t width = std::size_t(picture.width);
    const std::size_t samples = std::size_t(picture.samples);
    const std::size_t planes = picture.separatePlanes ? samples : 1;
    // The sample of `plane` (all of them in one plane) at a pixel, 0 outside.
    const auto sample = [&](std::size_t x, std::size_t y, std::size_t index) -> std::uint8_t {
        if (x >= width || y >= std::size_t(picture.height)) return 0;
        return picture.data[(y * width + x) * samples + index];
    };
    // Samples per plane: all of them when contiguous, one when separate.
    const std::size_t perPlane = samples / planes;
    if (picture.tileSide > 0) {
        const std::size_t side = std::size_t(picture.tileSide);
        std::vector<std::uint8_t> tile(side * side * perPlane);
        for (std::size_t plane = 0; plane < planes; ++plane) {
            for (std::size_t top = 0; top < std::size_t(picture.height); top += side) {
                for (std::size_t left = 0; left < width; left += side) {
                    for (std::size_t i = 0; i < tile.size(); ++i) {
                        // Tile byte i belongs to pixel i / perPlane, at column pixel % side and
                        // row pixel / side. With side 16 and 3 samples, i = 50 is pixel 16, which
                        // is (left, top + 1), sample 2.
                        const std::size_t pixel = i / perPlane;
                        tile[i] = sample(left + pixel % side, top + pixel / side,
                                         planes == 1 ? i % perPlane : plane);
                    }
                    // The plane number is passed as the sample index, and it is 0 when contiguous.
                    EXPECT_GE(TIFFWriteTile(tiff, tile.data(), std::uint32_t(left),
                                            std::uint32_t(top), 0, std::uint16_t(plane)),
                              0);
                }
            }
        }
    } else {
        std::vector<std::uint8_t> row(width * perPlane);
        for (std::size_t plane = 0; plane < planes; ++plane) {
            for (int y = 0; y < picture.height; ++y) {
                for (std::size_t i = 0; i < row.size(); ++i) {
                    row[i] =
                        sample(i / perPlane, std::size_t(y), planes == 1 ? i % perPlane : plane);
                }
                // TIFFWriteScanline returns 1 on success and −1 on failure.
                EXPECT_EQ(
                    TIFFWriteScanline(tiff, row.data(), std::uint32_t(y), std::uint16_t(plane)), 1);
            }
        }
    }
    if (picture.directoryFirst) {
        TIFFFlushData(tiff);  // the last strip, still buffered
        // Writes the strip offsets and sizes into the directory that was written first.
        TIFFForceStrileArrayWriting(tiff);
    }
    TIFFClose(tiff);
    std::ifstream in(path, std::ios::binary);
    // Reads the whole closed file before deleting it.
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    std::remove(path.c_str());
    return bytes;
}

}  // namespace pexor::test

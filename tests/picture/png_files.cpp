/*
 * Builds an RGB PNG of seeded random noise in memory with libpng, writing through a callback that
 * appends each block of output to a byte vector. The fixed seed means equal sizes and interlacing
 * give equal files.
 */
#include "tests/picture/png_files.h"

#include <png.h>

#include <random>

namespace pexor::test {
namespace {

void append(png_structp png, png_bytep data, png_size_t size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}

void flush(png_structp) {}

}  // namespace

std::vector<std::uint8_t> writeNoisePng(int width, int height, bool interlaced) {
    std::vector<std::uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here; the partial output is dropped and an empty
    // vector returned.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, append, flush);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 0);
    png_set_filter(png, 0, PNG_FILTER_NONE);
    std::mt19937 random(5);
    std::vector<std::vector<png_byte>> rows(std::size_t(height),
                                            std::vector<png_byte>(std::size_t(width) * 3));
    std::vector<png_bytep> pointers;
    for (auto& row : rows) {
        for (auto& byte : row) byte = png_byte(random());
        pointers.push_back(row.data());
    }
    // The row vectors must outlive png_write_png, which reads the pixels through these pointers.
    png_set_rows(png, info, pointers.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace pexor::test

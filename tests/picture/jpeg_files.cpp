/*
 * Builds JPEG byte streams for the picture tests, either by writing every marker segment and its
 * entropy-coded bits by hand or by driving libjpeg's compressor, and finds scan headers in the
 * result. The hand-built path joins `segment` and `put16` for segment framing with `BitWriter` for
 * scan data, so any size and scan script can be made without pixel work. The libjpeg path runs
 * through `encodeJpeg`, which the four public encoders call with a pixel function. `transcodeJpeg`
 * rewrites existing coefficients into another scan layout, and `bytesOf` takes over and frees
 * libjpeg's output buffer.
 */
#include "tests/picture/jpeg_files.h"

// jpeglib.h needs size_t and FILE declared before it.
#include <cstdio>

#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace pexor::test {
namespace {

// Writes big-endian, keeping only the low 16 bits of `value`.
void put16(std::vector<std::uint8_t>& out, unsigned value) {
    out.push_back(std::uint8_t(value >> 8));
    out.push_back(std::uint8_t(value));
}

// The length field counts its own two bytes but not the marker, so `body` can hold at most 65533
// bytes.
void segment(std::vector<std::uint8_t>& out, std::uint8_t marker,
             const std::vector<std::uint8_t>& body) {
    out.push_back(0xFF);
    out.push_back(marker);
    put16(out, unsigned(body.size() + 2));
    out.insert(out.end(), body.begin(), body.end());
}

// Entropy-coded bits, most significant first, with a 0 stuffed after each
// 0xFF byte and the last byte padded with ones.
class BitWriter {
public:
    // Bits gather in `byte_` and go to `out_` only once eight are filled, so `finish` must be
    // called to write a partial last byte.
    explicit BitWriter(std::vector<std::uint8_t>& out) : out_(out) {}
    void put(std::uint32_t bits, int count) {
        for (int i = count - 1; i >= 0; --i) {
            byte_ = std::uint8_t(byte_ << 1 | (bits >> i & 1));
            if (++filled_ == 8) emit();
        }
    }
    // Zero bits in bulk, a byte at a time where they line up.
    void zeros(std::uint64_t count) {
        while (count > 0 && filled_ != 0) put(0, 1), --count;
        // Zero bytes are appended straight to `out_`, bypassing `emit`, because only 0xFF needs a
        // stuffed byte.
        out_.insert(out_.end(), count / 8, 0);
        // With a remainder of 0, `put` writes nothing.
        put(0, int(count % 8));
    }
    void finish() {
        while (filled_ != 0) put(1, 1);
    }

private:
    void emit() {
        out_.push_back(byte_);
        // Stuffs the 0 byte, so a data 0xFF is not read as a marker.
        if (byte_ == 0xFF) out_.push_back(0);
        byte_ = 0;
        filled_ = 0;
    }
    std::vector<std::uint8_t>& out_;
    std::uint8_t byte_ = 0;
    int filled_ = 0;
};

}  // namespace

std::vector<std::uint8_t> synthesizeJpeg(const SyntheticJpeg& file) {
    std::vector<std::uint8_t> out = {0xFF, 0xD8};
    // Splits the comment into segments of at most 65533 bytes: 70000 bytes gives 65533 and then
    // 4467.
    for (std::size_t left = file.commentBytes; left > 0;) {
        const std::size_t part = std::min<std::size_t>(left, 65533);
        segment(out, 0xFE, std::vector<std::uint8_t>(part, 'x'));
        left -= part;
    }
    // Precision and table 0, then 64 entries of 1, so every coefficient is taken as it is.
    std::vector<std::uint8_t> quant = {0};
    quant.resize(65, 1);
    segment(out, 0xDB, quant);

    // 8-bit samples, then each component with id c+1, sampling 1 x 1 and quantisation table 0.
    std::vector<std::uint8_t> frame = {8};
    put16(frame, unsigned(file.height));
    put16(frame, unsigned(file.width));
    frame.push_back(std::uint8_t(file.components));
    for (int c = 0; c < file.components; ++c) {
        frame.insert(frame.end(), {std::uint8_t(c + 1), 0x11, 0});
    }
    // SOF2 for a progressive frame, SOF1 (extended sequential, Huffman) otherwise.
    segment(out, file.progressive ? 0xC2 : 0xC1, frame);

    // One code each, '0': DC difference category 0; AC end of band, which
    // in a progressive scan is a run of 2^14 plus 14 more bits of blocks.
    const std::uint8_t endOfBand = file.progressive ? 0xE0 : 0x00;
    std::vector<std::uint8_t> tables;
    for (const std::uint8_t classAndSymbol : {std::uint8_t(0x00), endOfBand}) {
        tables.push_back(classAndSymbol == endOfBand ? 0x10 : 0x00);
        tables.push_back(1);
        // The 16 code-length counts: a single code of length 1, which is the bit '0'.
        tables.insert(tables.end(), 15, 0);
        tables.push_back(classAndSymbol);
    }
    segment(out, 0xC4, tables);

    // Rounds up to whole 8 x 8 blocks: 4000 x 4000 gives 500 * 500 = 250,000. With every component
    // sampled 1 x 1, a scan codes this many blocks per component, whether interleaved or not.
    const std::uint64_t blocks =
        std::uint64_t((file.width + 7) / 8) * std::uint64_t((file.height + 7) / 8);
    for (const JpegScan& scan : file.scans) {
        std::vector<std::uint8_t> header = {std::uint8_t(scan.components.size())};
        // Each component uses DC table 0 and AC table 0.
        for (const int c : scan.components) header.insert(header.end(), {std::uint8_t(c + 1), 0});
        header.insert(header.end(), {std::uint8_t(scan.ss), std::uint8_t(scan.se),
                                     std::uint8_t(scan.ah << 4 | scan.al)});
        segment(out, 0xDA, header);
        BitWriter bits(out);
        const std::uint64_t scanBlocks = blocks * scan.components.size();
        if (!file.progressive) {
            bits.zeros(2 * scanBlocks);  // DC difference 0, end of block
        } else if (scan.ss == 0) {
            bits.zeros(scanBlocks);  // DC difference 0, or a refinement bit 0
        } else {
            // Code '0' and then 14 one-bits encode a run of 16384 + 16383 = 32767 empty bands, so
            // each pass covers up to 32767 blocks. 100,000 blocks take 4 passes.
            for (std::uint64_t done = 0; done < scanBlocks; done += 32767) bits.put(0x3FFF, 15);
        }
        bits.finish();
    }
    out.insert(out.end(), {0xFF, 0xD9});
    return out;
}

// Gives 2 + 4 per component scans outside the 3-component branch, so 6 for grey and 18 for CMYK.
// Each entry is components, ss, se, ah, al.
std::vector<JpegScan> defaultProgression(int components) {
    std::vector<int> all;
    for (int c = 0; c < components; ++c) all.push_back(c);
    if (components == 3) {
        return {{all, 0, 0, 0, 1},  {{0}, 1, 5, 0, 2},  {{2}, 1, 63, 0, 1}, {{1}, 1, 63, 0, 1},
                {{0}, 6, 63, 0, 2}, {{0}, 1, 63, 2, 1}, {all, 0, 0, 1, 0},  {{2}, 1, 63, 1, 0},
                {{1}, 1, 63, 1, 0}, {{0}, 1, 63, 1, 0}};
    }
    std::vector<JpegScan> scans = {{all, 0, 0, 0, 1}};
    const auto each = [&](int ss, int se, int ah, int al) {
        for (const int c : all) scans.push_back({{c}, ss, se, ah, al});
    };
    each(1, 5, 0, 2);
    each(6, 63, 0, 2);
    each(1, 63, 2, 1);
    scans.push_back({all, 0, 0, 1, 0});
    each(1, 63, 1, 0);
    return scans;
}

namespace {

// The caller owns the buffer from `jpeg_mem_dest`, so it is copied and then freed here.
std::vector<std::uint8_t> bytesOf(unsigned char* data, unsigned long size) {
    std::vector<std::uint8_t> bytes(data, data + size);
    std::free(data);
    return bytes;
}

}  // namespace

namespace {

// libjpeg's encoder at quality 90 over rows that `pixel` gives.
template <typename Pixel>
std::vector<std::uint8_t> encodeJpeg(int width, int height, int components, int hSamp, int vSamp,
                                     bool progressive, bool arithmetic, Pixel pixel,
                                     const std::vector<std::uint8_t>& app1 = {},
                                     const std::vector<JpegScan>& script = {}) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* data = nullptr;
    unsigned long size = 0;
    // libjpeg allocates `data` and sets `size` when it finishes. The pointers must stay valid
    // until `jpeg_finish_compress`.
    jpeg_mem_dest(&info, &data, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = components;
    // Any count other than 1 or 3 is taken as CMYK.
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
    // `jpeg_set_defaults` reads `in_color_space` and resets the sampling factors, so it runs after
    // the colour space is set and before the factors below.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    info.comp_info[0].h_samp_factor = hSamp;
    info.comp_info[0].v_samp_factor = vSamp;
    // A non-empty `script` below replaces this progression.
    if (progressive) jpeg_simple_progression(&info);
    std::vector<jpeg_scan_info> scanInfo;
    for (const JpegScan& scan : script) {
        jpeg_scan_info one{};
        one.comps_in_scan = int(scan.components.size());
        for (std::size_t i = 0; i < scan.components.size(); ++i) {
            one.component_index[i] = scan.components[i];
        }
        one.Ss = scan.ss;
        one.Se = scan.se;
        one.Ah = scan.ah;
        one.Al = scan.al;
        scanInfo.push_back(one);
    }
    if (!scanInfo.empty()) {
        // libjpeg keeps this pointer, so `scanInfo` must outlive compression. It lives until the
        // function returns.
        info.scan_info = scanInfo.data();
        info.num_scans = int(scanInfo.size());
    }
    info.arith_code = arithmetic ? TRUE : FALSE;
    jpeg_start_compress(&info, TRUE);
    // Markers can be written only after `jpeg_start_compress` and before any scanline.
    if (!app1.empty()) {
        jpeg_write_marker(&info, JPEG_APP0 + 1, app1.data(), static_cast<unsigned>(app1.size()));
    }
    // One interleaved row, with sample x*components+c for each pixel.
    std::vector<JSAMPLE> row(std::size_t(width) * std::size_t(components));
    while (info.next_scanline < info.image_height) {
        const int y = int(info.next_scanline);
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < components; ++c) {
                row[std::size_t(x * components + c)] = JSAMPLE(std::clamp(pixel(x, y, c), 0, 255));
            }
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return bytesOf(data, size);
}

}  // namespace

std::vector<std::uint8_t> encodePhotoJpeg(int width, int height, int components, int hSamp,
                                          int vSamp) {
    // Colour in slow waves, and fine detail in the brightness, as in a photo.
    return encodeJpeg(
        width, height, components, hSamp, vSamp, false, false, [](int x, int y, int c) {
            // Ranges over 128 ± 90, that is 38 to 218, so the clamp in `encodeJpeg` never cuts it.
            // Pixel (0,0,0) is 128.
            return int(128 + 70 * std::sin(x / 57.0 + 2 * c) * std::cos(y / 43.0 - c) +
                       20 * std::sin((x + y) / 5.0));
        });
}

std::vector<std::uint8_t> encodeScriptedJpeg(int width, int height,
                                             const std::vector<JpegScan>& scans, bool arithmetic) {
    return encodeJpeg(
        width, height, 3, 2, 2, true, arithmetic,
        [](int x, int y, int c) {
            // Three 16-pixel bands of 0, 40 or 80, plus a ripple of 0..10, less 5. Pixel (0,0,0)
            // is 123.
            return 128 + ((x / 16 + y / 16 + c) % 3) * 40 + ((x * 7 + y * 13) % 11) - 5;
        },
        {}, scans);
}

std::vector<std::uint8_t> encodeFlatJpeg(int width, int height, bool progressive, bool arithmetic) {
    return encodeJpeg(width, height, 1, 1, 1, progressive, arithmetic,
                      [](int, int, int) { return 128; });
}

std::vector<std::uint8_t> encodeRgbJpeg(int width, int height,
                                        const std::vector<std::uint32_t>& pixels,
                                        const std::vector<std::uint8_t>& app1) {
    return encodeJpeg(
        width, height, 3, 1, 1, false, false,
        [&](int x, int y, int c) {
            // Channel c takes bits 16-8c: 0xFFE02020 gives red 224 and green 32. `pixels` must
            // hold width*height values.
            return int(pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)] >>
                           (16 - 8 * c) &
                       0xFF);
        },
        app1);
}

std::vector<std::uint8_t> transcodeJpeg(const std::vector<std::uint8_t>& jpeg, JpegLayout layout) {
    jpeg_decompress_struct in{};
    jpeg_error_mgr inErrors{};
    in.err = jpeg_std_error(&inErrors);
    jpeg_create_decompress(&in);
    jpeg_mem_src(&in, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&in, TRUE);
    // The coefficient arrays belong to `in`, so it is finished and destroyed only after `out` has
    // written them.
    jvirt_barray_ptr* coefficients = jpeg_read_coefficients(&in);

    jpeg_compress_struct out{};
    jpeg_error_mgr outErrors{};
    out.err = jpeg_std_error(&outErrors);
    jpeg_create_compress(&out);
    unsigned char* data = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&out, &data, &size);
    // Copies sizes, sampling and quantisation tables. With no branch taken, as for Baseline, the
    // copied defaults hold.
    jpeg_copy_critical_parameters(&in, &out);
    std::vector<jpeg_scan_info> script;
    if (layout == JpegLayout::Progressive) jpeg_simple_progression(&out);
    if (layout == JpegLayout::ScanPerComponent) {
        // One full-band sequential scan (Ss 0, Se 63, no approximation) per component. `script`
        // must stay alive until the write.
        for (int c = 0; c < out.num_components; ++c) script.push_back({1, {c}, 0, 63, 0, 0});
        out.scan_info = script.data();
        out.num_scans = int(script.size());
    }
    jpeg_write_coefficients(&out, coefficients);
    jpeg_finish_compress(&out);
    jpeg_destroy_compress(&out);
    jpeg_finish_decompress(&in);
    jpeg_destroy_decompress(&in);
    return bytesOf(data, size);
}

std::vector<std::size_t> scanStarts(const std::vector<std::uint8_t>& jpeg) {
    std::vector<std::size_t> starts;
    // A raw byte search. Stuffed entropy data never holds FF DA, but the same pair inside a
    // segment body would also be counted.
    for (std::size_t at = 0; at + 1 < jpeg.size(); ++at) {
        if (jpeg[at] == 0xFF && jpeg[at + 1] == 0xDA) starts.push_back(at);
    }
    return starts;
}

}  // namespace pexor::test

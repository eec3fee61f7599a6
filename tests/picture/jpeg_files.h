#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pexor::test {

// One scan of a JPEG file made by synthesizeJpeg: the components it codes
// (from 0) and its spectral band and bit positions.
struct JpegScan {
    std::vector<int> components;
    int ss = 0, se = 0, ah = 0, al = 0;
};

// A JPEG file written by hand, of any size and scan script, whose scans hold
// the least data a Huffman-coded file can: every DC difference 0 (one bit a
// block) and every AC band empty (32767 blocks in two bytes in a progressive
// file, one bit a block in a sequential one). It shows mid grey.
struct SyntheticJpeg {
    int width = 0, height = 0;
    int components = 1;  // 1 grey, 3 YCbCr, 4 CMYK; all sampled 1 x 1
    bool progressive = true;
    std::vector<JpegScan> scans;
    std::size_t commentBytes = 0;  // COM segments before the frame header
};
std::vector<std::uint8_t> synthesizeJpeg(const SyntheticJpeg& file);

// The scans libjpeg's encoder writes for a progressive file of 1 or 3
// components (6 and 10 scans), and for other counts (2 + 4 per component).
std::vector<JpegScan> defaultProgression(int components);

// A photo-like picture (colour in slow waves, fine detail in brightness)
// encoded by libjpeg at quality 90:
// baseline, with the luma sampled hSamp x vSamp against the chroma.
std::vector<std::uint8_t> encodePhotoJpeg(int width, int height, int components, int hSamp,
                                          int vSamp);

// A flat grey picture encoded by libjpeg at quality 90: the best any of its
// encoders compresses.
std::vector<std::uint8_t> encodeFlatJpeg(int width, int height, bool progressive, bool arithmetic);

// 0xAARRGGBB pixels (alpha ignored) encoded by libjpeg at quality 90, 4:4:4,
// with `app1`, when not empty, written as an APP1 segment after the JFIF one.
std::vector<std::uint8_t> encodeRgbJpeg(int width, int height,
                                        const std::vector<std::uint32_t>& pixels,
                                        const std::vector<std::uint8_t>& app1 = {});

// A photo-like colour picture (YCbCr 4:2:0) encoded progressively by
// libjpeg at quality 90 with the scan script `scans` (libjpeg's own,
// jpeg_simple_progression, when empty), arithmetic-coded when asked.
std::vector<std::uint8_t> encodeScriptedJpeg(int width, int height,
                                             const std::vector<JpegScan>& scans, bool arithmetic);

// The same coefficients written again losslessly, in another layout.
enum class JpegLayout { Baseline, Progressive, ScanPerComponent };
std::vector<std::uint8_t> transcodeJpeg(const std::vector<std::uint8_t>& jpeg, JpegLayout layout);

// Where each SOS marker starts in a file.
std::vector<std::size_t> scanStarts(const std::vector<std::uint8_t>& jpeg);

}  // namespace pexor::test

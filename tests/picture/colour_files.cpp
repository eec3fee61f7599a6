/*
 * Builds test inputs that carry colour profiles. Little CMS makes the ICC profiles as bytes:
 * Display P3, grey with gamma 1.8, an invented CMYK press and sRGB. The other functions splice a
 * profile into a PNG `iCCP` chunk, into JPEG `APP2` `ICC_PROFILE` segments, into a WebP `VP8X`
 * file with an `ICCP` chunk, or into a v5 BMP. `saved` serialises each profile and closes its
 * handle.
 */
#include "tests/picture/colour_files.h"

#include <lcms2.h>
#include <zlib.h>

#include <cstring>

namespace pexor::test {
namespace {

// The first call, with a null buffer, only asks for the size; the second writes the bytes. The
// profile is closed here, so callers must not use the handle afterwards.
Bytes saved(cmsHPROFILE profile) {
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(profile, nullptr, &size);
    Bytes bytes(size);
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    return bytes;
}

// PNG lengths and CRCs are big-endian; RIFF and BMP fields use the little-endian writers below.
void putBe32(Bytes& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(v >> shift));
}
void putLe32(Bytes& out, std::uint32_t v) {
    for (int shift = 0; shift <= 24; shift += 8) out.push_back(std::uint8_t(v >> shift));
}
void putLe16(Bytes& out, std::uint16_t v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}

// Inks to Lab, a made-up press: each ink takes its share of lightness and
// pulls a and b its way.
int inksToLab(const cmsUInt16Number in[], cmsUInt16Number out[], void*) {
    // Inks are scaled to 0..1. No ink gives L 100, a 0, b 0. Full black gives L 0. Magenta alone
    // gives L = 100*(1 - 0.35) = 65, a = 70, b = -20. Returning 1 lets the sampling go on.
    const double c = in[0] / 65535.0, m = in[1] / 65535.0, y = in[2] / 65535.0, k = in[3] / 65535.0;
    cmsCIELab lab;
    lab.L = 100 * (1 - k) * (1 - 0.25 * c - 0.35 * m - 0.1 * y);
    lab.a = 70 * m - 40 * c - 5 * y;
    lab.b = 80 * y - 50 * c - 20 * m;
    cmsFloat2LabEncoded(out, &lab);
    return 1;
}

}  // namespace

Bytes displayP3Profile() {
    // The white point is D65, and one curve serves all three channels.
    const cmsCIExyY white{0.3127, 0.3290, 1};
    const cmsCIExyYTRIPLE primaries{{0.680, 0.320, 1}, {0.265, 0.690, 1}, {0.150, 0.060, 1}};
    // In Little CMS parametric type 4, Y = (aX + b)^g for X >= d and cX below. These five
    // parameters give the sRGB transfer curve.
    const double srgb[] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
    cmsToneCurve* curve = cmsBuildParametricToneCurve(nullptr, 4, srgb);
    cmsToneCurve* curves[3] = {curve, curve, curve};
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsFreeToneCurve(curve);
    return saved(profile);
}

Bytes grey18Profile() {
    // The profile uses a pure gamma of 1.8 with the D50 white point.
    cmsToneCurve* curve = cmsBuildGamma(nullptr, 1.8);
    cmsHPROFILE profile = cmsCreateGrayProfile(cmsD50_xyY(), curve);
    cmsFreeToneCurve(curve);
    return saved(profile);
}

Bytes cmykProfile() {
    // The profile is built by hand as a version 4.3 output profile with CMYK data and Lab as its
    // connection space.
    cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
    cmsSetProfileVersion(profile, 4.3);
    cmsSetDeviceClass(profile, cmsSigOutputClass);
    cmsSetColorSpace(profile, cmsSigCmykData);
    cmsSetPCS(profile, cmsSigLabData);
    // The grid has 5 points on each of 4 inputs, so 5^4 = 625 nodes are each filled by
    // `inksToLab`. The curve stages are made with no curves given, so they are identity curves.
    cmsPipeline* table = cmsPipelineAlloc(nullptr, 4, 3);
    cmsStage* grid = cmsStageAllocCLut16bit(nullptr, 5, 4, 3, nullptr);
    cmsStageSampleCLut16bit(grid, inksToLab, nullptr, 0);
    // A table between curves, as a lutAtoBType holds it.
    cmsPipelineInsertStage(table, cmsAT_BEGIN, cmsStageAllocToneCurves(nullptr, 4, nullptr));
    cmsPipelineInsertStage(table, cmsAT_END, grid);
    cmsPipelineInsertStage(table, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, nullptr));
    cmsWriteTag(profile, cmsSigAToB0Tag, table);
    cmsWriteTag(profile, cmsSigMediaWhitePointTag, cmsD50_XYZ());
    cmsPipelineFree(table);
    return saved(profile);
}

Bytes srgbProfile() {
    return saved(cmsCreate_sRGBProfile());
}

Bytes withPngChunk(const Bytes& png, const char* type, const Bytes& data) {
    // The 25 bytes are IHDR's length, type, 13 data bytes and CRC. The new chunk goes right after
    // them, which assumes IHDR comes first.
    constexpr std::size_t kAfterHeader = 8 + 25;  // signature, IHDR
    Bytes chunk;
    putBe32(chunk, std::uint32_t(data.size()));
    chunk.insert(chunk.end(), type, type + 4);
    chunk.insert(chunk.end(), data.begin(), data.end());
    // The CRC covers the type and data but not the length, hence the offset of 4.
    putBe32(chunk, std::uint32_t(crc32(0, chunk.data() + 4, uInt(chunk.size() - 4))));
    Bytes out(png.begin(), png.begin() + kAfterHeader);
    out.insert(out.end(), chunk.begin(), chunk.end());
    out.insert(out.end(), png.begin() + kAfterHeader, png.end());
    return out;
}

Bytes iccpData(const Bytes& profile) {
    // The name `prof` ends with a NUL, followed by compression method 0 (deflate). `compress`
    // writes a zlib stream and sets `size` to its real length.
    Bytes data = {'p', 'r', 'o', 'f', 0, 0};
    uLongf size = compressBound(uLong(profile.size()));
    Bytes deflated(size);
    compress(deflated.data(), &size, profile.data(), uLong(profile.size()));
    data.insert(data.end(), deflated.begin(), deflated.begin() + long(size));
    return data;
}

Bytes withJpegSegments(const Bytes& jpeg, const std::vector<IccSegment>& segments) {
    // The segments go straight after the two-byte start marker.
    Bytes out(jpeg.begin(), jpeg.begin() + 2);
    for (const IccSegment& s : segments) {
        // The length counts its own two bytes, the 12-byte signature with its NUL, the number and
        // count bytes, and the data: a 500-byte part gives 516.
        const std::size_t length = 2 + 12 + 2 + s.part.size();
        out.insert(out.end(), {0xFF, 0xE2, std::uint8_t(length >> 8), std::uint8_t(length)});
        const char* signature = "ICC_PROFILE";
        out.insert(out.end(), signature, signature + 12);
        out.push_back(std::uint8_t(s.number));
        out.push_back(std::uint8_t(s.count));
        out.insert(out.end(), s.part.begin(), s.part.end());
    }
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}

std::vector<IccSegment> iccSegments(const Bytes& profile, int parts) {
    std::vector<IccSegment> segments;
    // Parts are rounded up in size: 1000 bytes in 3 parts gives 334, 334 and 332. Segment numbers
    // start at 1.
    const std::size_t each = (profile.size() + std::size_t(parts) - 1) / std::size_t(parts);
    for (int i = 0; i < parts; ++i) {
        const std::size_t from = std::size_t(i) * each;
        const std::size_t to = std::min(profile.size(), from + each);
        segments.push_back(
            {i + 1, parts, Bytes(profile.begin() + long(from), profile.begin() + long(to))});
    }
    return segments;
}

Bytes withWebpProfile(const Bytes& webp, int width, int height, const Bytes& profile) {
    // `VP8X` has 10 bytes: flags with 0x20 for ICC, three reserved bytes, then width - 1 and
    // height - 1 as 24-bit little-endian numbers (a width of 40 is written 27 00 00).
    Bytes body = {'W', 'E', 'B', 'P', 'V', 'P', '8', 'X'};
    putLe32(body, 10);
    body.insert(body.end(), {0x20, 0, 0, 0});  // the ICC flag
    for (int v : {width - 1, height - 1}) {
        body.insert(body.end(), {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16)});
    }
    body.insert(body.end(), {'I', 'C', 'C', 'P'});
    putLe32(body, std::uint32_t(profile.size()));
    body.insert(body.end(), profile.begin(), profile.end());
    // RIFF chunks are padded to an even length, and the pad is not counted in the chunk's size.
    if (profile.size() % 2 != 0) body.push_back(0);
    // The first 12 bytes skipped are the source file's `RIFF`, size and `WEBP`. The RIFF size
    // written below counts everything after itself, including `WEBP`.
    body.insert(body.end(), webp.begin() + 12, webp.end());  // its VP8 or VP8L chunk
    Bytes out = {'R', 'I', 'F', 'F'};
    putLe32(out, std::uint32_t(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

Bytes v5Bmp(int width, int height, const std::vector<std::uint32_t>& pixels, const Bytes& profile) {
    const std::uint32_t pixelBytes = std::uint32_t(pixels.size() * 4);
    // Pixels start right after the 14-byte file header and the 124-byte v5 header.
    const std::uint32_t dataAt = 14 + 124;
    Bytes out = {'B', 'M'};
    putLe32(out, dataAt + pixelBytes + std::uint32_t(profile.size()));
    putLe32(out, 0);
    putLe32(out, dataAt);
    putLe32(out, 124);
    putLe32(out, std::uint32_t(width));
    putLe32(out, std::uint32_t(-height));  // top-down
    putLe16(out, 1);
    putLe16(out, 32);
    putLe32(out, 3);  // BI_BITFIELDS
    putLe32(out, pixelBytes);
    putLe32(out, 2835);
    putLe32(out, 2835);
    putLe32(out, 0);
    putLe32(out, 0);
    for (std::uint32_t mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u})
        putLe32(out, mask);
    // A profile is stored as embedded data; with none, the picture is marked as sRGB.
    putLe32(out, profile.empty() ? 0x73524742u : 0x4D424544u);  // 'sRGB' or 'MBED'
    out.resize(out.size() + 36 + 12);                           // endpoints, gamma
    putLe32(out, 4);                                            // LCS_GM_IMAGES
    // Pixels follow the header directly, so the profile starts at 124 + `pixelBytes` from the
    // header's start. The file size above includes it.
    putLe32(out, profile.empty() ? 0 : 124 + pixelBytes);       // from the header's start
    putLe32(out, std::uint32_t(profile.size()));
    putLe32(out, 0);
    // Each 0xAARRGGBB value written little-endian lands as blue, green, red, alpha, which matches
    // the masks above.
    for (std::uint32_t p : pixels) putLe32(out, p);
    out.insert(out.end(), profile.begin(), profile.end());
    return out;
}

}  // namespace pexor::test

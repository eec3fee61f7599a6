#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "picture/colour_description.h"
#include "picture/reader.h"

namespace pexor {
namespace {

constexpr std::uint32_t kChunkIdat = 0x49444154u;
constexpr std::uint32_t kChunkIend = 0x49454E44u;
constexpr std::uint32_t kChunkIccp = 0x69434350u;
constexpr std::uint32_t kChunkSrgb = 0x73524742u;
constexpr std::uint32_t kChunkGama = 0x67414D41u;
constexpr std::uint32_t kChunkChrm = 0x6348524Du;
constexpr std::uint32_t kChunkCicp = 0x63494350u;
constexpr std::size_t kPngSignatureBytes = 8;

// sRGB's gAMA (1 / 2.2 as PNG writes it) and cHRM. A file that states these
// without an sRGB chunk is taken as sRGB, as libpng and browsers take it:
// pure 2.2 and sRGB's curve part by under two levels in the darkest tones.
constexpr std::uint32_t kSrgbGamma = 45455;
constexpr std::uint32_t kSrgbGammaTolerance = 500;
constexpr Chromaticities kSrgbChromaticities{0.3127, 0.3290, 0.64, 0.33, 0.30, 0.60, 0.15, 0.06};

bool nearSrgb(const Chromaticities& c) {
    const double given[] = {c.whiteX, c.whiteY, c.redX,  c.redY,
                            c.greenX, c.greenY, c.blueX, c.blueY};
    const Chromaticities& s = kSrgbChromaticities;
    const double srgb[] = {s.whiteX, s.whiteY, s.redX,  s.redY,
                           s.greenX, s.greenY, s.blueX, s.blueY};
    for (int i = 0; i < 8; ++i) {
        if (std::fabs(given[i] - srgb[i]) > 0.001) return false;
    }
    return true;
}

// The profile of an iCCP chunk: a name of 1 to 79 bytes, its terminating
// zero, the compression method (0, zlib) and the profile deflated.
std::shared_ptr<const ColourDescription> iccpColour(std::span<const std::uint8_t> data) {
    const std::size_t nameEnd =
        std::size_t(std::find(data.begin(), data.end(), std::uint8_t(0)) - data.begin());
    if (nameEnd == 0 || nameEnd > 79 || nameEnd + 2 > data.size() || data[nameEnd + 1] != 0) {
        return unusableColour("colour profile chunk malformed");
    }
    const std::span<const std::uint8_t> deflated = data.subspan(nameEnd + 2);
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return unusableColour("colour profile could not be inflated");
    std::vector<std::uint8_t> profile;
    z.next_in = const_cast<Bytef*>(deflated.data());
    z.avail_in = uInt(deflated.size());
    int status = Z_OK;
    while (status == Z_OK) {
        const std::size_t had = profile.size();
        if (had > kLargestColourProfile) break;
        profile.resize(had + 65536);
        z.next_out = profile.data() + had;
        z.avail_out = 65536;
        status = inflate(&z, Z_NO_FLUSH);
        profile.resize(had + 65536 - z.avail_out);
        // No progress on either side: the stream stops short of its end.
        if (status == Z_BUF_ERROR || (status == Z_OK && z.avail_in == 0 && z.avail_out != 0)) break;
    }
    inflateEnd(&z);
    if (profile.size() > kLargestColourProfile) return tooLargeColour();
    if (status != Z_STREAM_END) return unusableColour("colour profile could not be inflated");
    return profileColour(std::move(profile));
}

}  // namespace

// The chunks before the image data: cICP first, then iCCP, then sRGB, then
// gAMA and cHRM, as the PNG format ranks them.
std::shared_ptr<const ColourDescription> findPngColour(std::span<const std::uint8_t> bytes) {
    ByteReader in(bytes, kPngSignatureBytes);
    std::span<const std::uint8_t> iccp, cicp;
    bool srgb = false;
    std::uint32_t gamma = 0;
    std::optional<Chromaticities> chromaticities;
    while (in.ok() && in.remaining() >= 8) {
        const std::uint32_t length = in.be32();
        const std::uint32_t type = in.be32();
        if (type == kChunkIdat || type == kChunkIend) break;
        const std::span<const std::uint8_t> data = in.take(length);
        in.skip(4);  // CRC
        if (!in.ok()) break;
        if (type == kChunkCicp && length == 4 && cicp.empty()) cicp = data;
        if (type == kChunkIccp && iccp.empty()) iccp = data;
        if (type == kChunkSrgb) srgb = true;
        if (type == kChunkGama && length == 4) gamma = ByteReader(data).be32();
        if (type == kChunkChrm && length == 32) {
            ByteReader c(data);
            double v[8];
            for (double& value : v) value = c.be32() / 100000.0;
            chromaticities = Chromaticities{v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]};
        }
    }
    if (!cicp.empty()) return codedColour({cicp[0], cicp[1]});
    if (!iccp.empty()) return iccpColour(iccp);
    if (srgb) return nullptr;
    const bool srgbGamma = gamma == 0 || (gamma + kSrgbGammaTolerance >= kSrgbGamma &&
                                          gamma <= kSrgbGamma + kSrgbGammaTolerance);
    if (chromaticities && nearSrgb(*chromaticities)) chromaticities.reset();
    if (srgbGamma && !chromaticities) return nullptr;
    auto colour = std::make_shared<ColourDescription>();
    colour->gamma = srgbGamma ? 0 : gamma / 100000.0;
    colour->chromaticities = chromaticities;
    return colour;
}

}  // namespace pexor

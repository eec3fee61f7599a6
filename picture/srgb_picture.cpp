#include "picture/srgb_picture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "picture/cmyk.h"
#include "picture/colour_description.h"
#include "picture/lcms_library.h"

namespace pexor {
namespace {

// A profile, closed when it goes.
struct Profile {
    const LcmsFunctions& f;
    cmsHPROFILE handle;
    ~Profile() {
        if (handle != nullptr) f.cmsCloseProfile(handle);
    }
};

struct ToneCurve {
    const LcmsFunctions& f;
    cmsToneCurve* curve;
    ~ToneCurve() {
        if (curve != nullptr) f.cmsFreeToneCurve(curve);
    }
};

// sRGB's curve, numbers to light: IEC 61966-2-1's parameters as Little
// CMS's type 4 takes them.
constexpr double kSrgbCurve[] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};

// The H.273 transfer characteristic `code` from a stored number (0 to 1)
// to relative light (0 to 1); nullopt for a code not read. PQ and HLG,
// whose light goes past a display's white, are taken with BT.2408's
// reference white (203 cd/m², HLG's 75 % signal) as the picture's white and
// everything brighter clipped to it: an icon has no brighter white to show.
std::optional<double> toLight(int code, double v) {
    switch (code) {
        case 1:
        case 6:
        case 14:
        case 15:  // BT.709 and BT.601 / BT.2020, their camera curve undone
            return v < 0.081 ? v / 4.5 : std::pow((v + 0.099) / 1.099, 1 / 0.45);
        case 4:
            return std::pow(v, 2.2);
        case 5:
            return std::pow(v, 2.8);
        case 7:  // SMPTE 240M
            return v < 0.0913 ? v / 4.0 : std::pow((v + 0.1115) / 1.1115, 1 / 0.45);
        case 8:
            return v;
        case 13:
            return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        case 16: {  // SMPTE ST 2084 (PQ), in cd/m² over 10000
            const double m1 = 2610.0 / 16384, m2 = 2523.0 / 4096 * 128;
            const double c1 = 3424.0 / 4096, c2 = 2413.0 / 4096 * 32, c3 = 2392.0 / 4096 * 32;
            const double p = std::pow(v, 1 / m2);
            const double nits = 10000 * std::pow(std::max(p - c1, 0.0) / (c2 - c3 * p), 1 / m1);
            return std::min(nits / 203, 1.0);
        }
        case 18: {  // ARIB STD-B67 (HLG), scene light
            const double a = 0.17883277, b = 1 - 4 * a, c = 0.5 - a * std::log(4 * a);
            const auto light = [&](double e) {
                return e <= 0.5 ? e * e / 3 : (std::exp((e - c) / a) + b) / 12;
            };
            return std::min(light(v) / light(0.75), 1.0);
        }
        default:
            return std::nullopt;
    }
}

// H.273's colour primaries: white, red, green, blue as CIE xy.
std::optional<Chromaticities> primariesOf(int code) {
    switch (code) {
        case 1:
            return Chromaticities{0.3127, 0.3290, 0.64, 0.33, 0.30, 0.60, 0.15, 0.06};
        case 4:
            return Chromaticities{0.310, 0.316, 0.67, 0.33, 0.21, 0.71, 0.14, 0.08};
        case 5:
            return Chromaticities{0.3127, 0.3290, 0.64, 0.33, 0.29, 0.60, 0.15, 0.06};
        case 6:
        case 7:
            return Chromaticities{0.3127, 0.3290, 0.630, 0.340, 0.310, 0.595, 0.155, 0.070};
        case 8:
            return Chromaticities{0.310, 0.316, 0.681, 0.319, 0.243, 0.692, 0.145, 0.049};
        case 9:
            return Chromaticities{0.3127, 0.3290, 0.708, 0.292, 0.170, 0.797, 0.131, 0.046};
        case 11:
            return Chromaticities{0.314, 0.351, 0.680, 0.320, 0.265, 0.690, 0.150, 0.060};
        case 12:
            return Chromaticities{0.3127, 0.3290, 0.680, 0.320, 0.265, 0.690, 0.150, 0.060};
        case 22:
            return Chromaticities{0.3127, 0.3290, 0.630, 0.340, 0.295, 0.605, 0.155, 0.077};
        default:
            return std::nullopt;
    }
}

cmsHPROFILE rgbProfile(const LcmsFunctions& f, const Chromaticities& c, cmsToneCurve* curve) {
    const cmsCIExyY white{c.whiteX, c.whiteY, 1};
    const cmsCIExyYTRIPLE primaries{
        {c.redX, c.redY, 1}, {c.greenX, c.greenY, 1}, {c.blueX, c.blueY, 1}};
    cmsToneCurve* curves[3] = {curve, curve, curve};
    return f.cmsCreateRGBProfile(&white, &primaries, curves);
}

// The profile the description stands for, or why there is none.
struct Opened {
    cmsHPROFILE profile = nullptr;
    std::string unusable;
};

Opened openProfile(const LcmsFunctions& f, const ColourDescription& d) {
    if (!d.profile.empty()) {
        cmsHPROFILE profile =
            f.cmsOpenProfileFromMem(d.profile.data(), cmsUInt32Number(d.profile.size()));
        if (profile == nullptr) return {nullptr, "colour profile unreadable"};
        return {profile, {}};
    }
    if (d.coded) {
        const std::optional<Chromaticities> primaries = primariesOf(d.coded->primaries);
        if (!primaries || !toLight(d.coded->transfer, 0)) {
            return {nullptr, "colour code points " + std::to_string(d.coded->primaries) + "/" +
                                 std::to_string(d.coded->transfer) + " not known"};
        }
        constexpr int kEntries = 4096;
        std::vector<float> table(kEntries);
        for (int i = 0; i < kEntries; ++i)
            table[i] = float(*toLight(d.coded->transfer, double(i) / (kEntries - 1)));
        ToneCurve curve{f, f.cmsBuildTabulatedToneCurveFloat(nullptr, kEntries, table.data())};
        if (curve.curve == nullptr) return {nullptr, "colour curve could not be made"};
        return {rgbProfile(f, *primaries, curve.curve), {}};
    }
    const Chromaticities primaries = d.chromaticities.value_or(*primariesOf(1));
    ToneCurve curve{f, d.gamma > 0 ? f.cmsBuildGamma(nullptr, 1 / d.gamma)
                                   : f.cmsBuildParametricToneCurve(nullptr, 4, kSrgbCurve)};
    if (curve.curve == nullptr) return {nullptr, "colour curve could not be made"};
    return {rgbProfile(f, primaries, curve.curve), {}};
}

// Whether an RGB profile is sRGB's: its colorants and curves those of
// Little CMS's own sRGB profile, within what the profile's 16-bit numbers
// round to and half a level of the curves.
bool isSrgb(const LcmsFunctions& f, cmsHPROFILE profile, cmsHPROFILE srgb) {
    const cmsTagSignature colorants[] = {cmsSigRedColorantTag, cmsSigGreenColorantTag,
                                         cmsSigBlueColorantTag};
    for (cmsTagSignature tag : colorants) {
        const auto* a = static_cast<const cmsCIEXYZ*>(f.cmsReadTag(profile, tag));
        const auto* b = static_cast<const cmsCIEXYZ*>(f.cmsReadTag(srgb, tag));
        if (a == nullptr || b == nullptr) return false;
        if (std::fabs(a->X - b->X) > 0.002 || std::fabs(a->Y - b->Y) > 0.002 ||
            std::fabs(a->Z - b->Z) > 0.002)
            return false;
    }
    const cmsTagSignature curves[] = {cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag};
    for (cmsTagSignature tag : curves) {
        const auto* a = static_cast<const cmsToneCurve*>(f.cmsReadTag(profile, tag));
        const auto* b = static_cast<const cmsToneCurve*>(f.cmsReadTag(srgb, tag));
        if (a == nullptr || b == nullptr) return false;
        for (int i = 0; i <= 255; ++i) {
            const float v = float(i) / 255;
            if (std::fabs(f.cmsEvalToneCurveFloat(a, v) - f.cmsEvalToneCurveFloat(b, v)) >
                0.5f / 255)
                return false;
        }
    }
    return true;
}

// An RGB profile of three colorants and three curves (most are: Adobe RGB,
// Display P3, ProPhoto, and those made of gAMA, cHRM and code points)
// turned into sRGB as Little CMS turns it, at a fraction of its cost on
// pictures of many colours: each channel to light by a table of its curve,
// the colorants' matrix into sRGB's, clipped, and sRGB's curve by a table
// fine enough to stay within half a level.
class MatrixShaper {
public:
    // Null where the profile isn't one, or holds tables Little CMS would use
    // instead.
    static std::unique_ptr<MatrixShaper> of(const LcmsFunctions& f, cmsHPROFILE profile,
                                            cmsHPROFILE srgb) {
        if (!f.cmsIsMatrixShaper(profile)) return nullptr;
        const cmsTagSignature tables[] = {cmsSigAToB0Tag, cmsSigAToB1Tag, cmsSigAToB2Tag,
                                          cmsSigDToB0Tag};
        for (cmsTagSignature tag : tables) {
            if (f.cmsIsTag(profile, tag)) return nullptr;
        }
        double from[3][3], to[3][3];
        if (!colorants(f, profile, from) || !colorants(f, srgb, to)) return nullptr;
        double inverse[3][3];
        if (!inverted(to, inverse)) return nullptr;
        auto shaper = std::make_unique<MatrixShaper>();
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) {
                double sum = 0;
                for (int k = 0; k < 3; ++k) sum += inverse[r][k] * from[k][c];
                shaper->matrix_[r][c] = float(sum);
            }
        }
        const cmsTagSignature curves[] = {cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag};
        for (int c = 0; c < 3; ++c) {
            const auto* curve = static_cast<const cmsToneCurve*>(f.cmsReadTag(profile, curves[c]));
            if (curve == nullptr) return nullptr;
            for (int i = 0; i < 256; ++i)
                shaper->light_[c][std::size_t(i)] = f.cmsEvalToneCurveFloat(curve, float(i) / 255);
        }
        for (std::size_t i = 0; i < kSteps; ++i) {
            const double v = double(i) / (kSteps - 1);
            const double encoded =
                v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
            shaper->encode_[i] = std::uint8_t(std::lround(std::clamp(encoded, 0.0, 1.0) * 255));
        }
        return shaper;
    }

    // 0xAARRGGBB pixels, alpha kept.
    void convert(const std::uint32_t* from, std::uint32_t* to, std::size_t count) const {
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint32_t p = from[i];
            const float r = light_[0][p >> 16 & 0xFF], g = light_[1][p >> 8 & 0xFF],
                        b = light_[2][p & 0xFF];
            std::uint32_t out = p & 0xFF000000u;
            for (int c = 0; c < 3; ++c) {
                const float v = matrix_[c][0] * r + matrix_[c][1] * g + matrix_[c][2] * b;
                // NaN (of a hostile profile's curves or colorants) is black.
                const float clipped = v > 0.0f ? std::min(v, 1.0f) : 0.0f;
                out |= std::uint32_t(encode_[std::size_t(clipped * (kSteps - 1) + 0.5f)])
                       << (16 - 8 * c);
            }
            to[i] = out;
        }
    }

private:
    static constexpr std::size_t kSteps = 65536;

    // The colorants as columns: red, green, blue's XYZ.
    static bool colorants(const LcmsFunctions& f, cmsHPROFILE profile, double (&m)[3][3]) {
        const cmsTagSignature tags[] = {cmsSigRedColorantTag, cmsSigGreenColorantTag,
                                        cmsSigBlueColorantTag};
        for (int c = 0; c < 3; ++c) {
            const auto* xyz = static_cast<const cmsCIEXYZ*>(f.cmsReadTag(profile, tags[c]));
            if (xyz == nullptr) return false;
            m[0][c] = xyz->X;
            m[1][c] = xyz->Y;
            m[2][c] = xyz->Z;
        }
        return true;
    }

    static bool inverted(const double (&m)[3][3], double (&out)[3][3]) {
        const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                           m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
        if (std::fabs(det) < 1e-9) return false;
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) {
                const int r1 = (c + 1) % 3, r2 = (c + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
                out[r][c] = (m[r1][c1] * m[r2][c2] - m[r1][c2] * m[r2][c1]) / det;
            }
        }
        return true;
    }

    std::array<std::array<float, 256>, 3> light_{};
    float matrix_[3][3]{};
    std::array<std::uint8_t, kSteps> encode_{};
};

// A picture like `picture` with these pixels and description.
std::shared_ptr<Picture> withPixels(const Picture& picture, std::vector<std::uint32_t> pixels,
                                    std::shared_ptr<const ColourDescription> colour) {
    auto made = std::make_shared<Picture>();
    made->width = picture.width;
    made->height = picture.height;
    made->pixels = std::move(pixels);
    made->hasTransparency = picture.hasTransparency;
    made->fullWidth = picture.fullWidth;
    made->fullHeight = picture.fullHeight;
    made->spanNumerator = picture.spanNumerator;
    made->spanDenominator = picture.spanDenominator;
    made->orientation = picture.orientation;
    made->damage = picture.damage;
    made->otherSizes = picture.otherSizes;
    made->drawing = picture.drawing;
    made->colour = std::move(colour);
    return made;
}

// The pixels to convert in place: taken from the picture where nothing
// else holds it (the decoder's picture on its way to becoming an icon,
// made as a Picture of its own, not const), else a copy.
std::vector<std::uint32_t> pixelsToConvert(const std::shared_ptr<const Picture>& picture) {
    if (picture.use_count() == 1) return std::move(const_cast<Picture&>(*picture).pixels);
    return picture->pixels;
}

// The numbers kept as stored (a CMYK picture's made colours by the plain
// formula), with the description and why it wasn't used.
std::shared_ptr<const Picture> keptAsStored(std::shared_ptr<const Picture> picture,
                                            std::string unusable) {
    const ColourDescription& d = *picture->colour;
    auto colour = std::make_shared<ColourDescription>(d);
    colour->unusable = std::move(unusable);
    colour->cmyk = false;
    std::vector<std::uint32_t> pixels = picture->pixels;
    if (d.cmyk) {
        cmykToArgb(reinterpret_cast<const std::uint8_t*>(picture->pixels.data()), pixels.data(),
                   pixels.size(), d.inverted);
    }
    return withPixels(*picture, std::move(pixels), std::move(colour));
}

}  // namespace

std::shared_ptr<const Picture> srgbPicture(std::shared_ptr<const Picture> picture, bool keep) {
    if (!picture->colour) return picture;
    const ColourDescription& d = *picture->colour;
    if (keep || !d.unusable.empty()) {
        if (!d.cmyk) return picture;
        return keptAsStored(std::move(picture), d.unusable);
    }
    const LcmsLibrary& library = lcmsLibrary();
    if (!library.fault.ok()) return keptAsStored(std::move(picture), library.fault.fault().message);
    const LcmsFunctions& f = library.functions;
    Opened opened = openProfile(f, d);
    Profile in{f, opened.profile};
    if (in.handle == nullptr) return keptAsStored(std::move(picture), std::move(opened.unusable));
    Profile srgb{f, f.cmsCreate_sRGBProfile()};
    if (srgb.handle == nullptr)
        return keptAsStored(std::move(picture), "sRGB profile could not be made");

    const cmsColorSpaceSignature space = f.cmsGetColorSpace(in.handle);
    const bool rgb = space == cmsSigRgbData && !d.cmyk;
    const bool grey = space == cmsSigGrayData && !d.cmyk;
    const bool cmyk = space == cmsSigCmykData && d.cmyk;
    if (!rgb && !grey && !cmyk) {
        return keptAsStored(std::move(picture),
                            "colour profile not for the picture's kind of pixels");
    }
    if (rgb && !d.profile.empty() && isSrgb(f, in.handle, srgb.handle)) return picture;

    if (rgb) {
        if (const std::unique_ptr<MatrixShaper> shaper =
                MatrixShaper::of(f, in.handle, srgb.handle)) {
            std::vector<std::uint32_t> pixels = pixelsToConvert(picture);
            shaper->convert(pixels.data(), pixels.data(), pixels.size());
            return withPixels(*picture, std::move(pixels), nullptr);
        }
    }

    const cmsUInt32Number inFormat = rgb          ? TYPE_BGRA_8
                                     : grey       ? TYPE_GRAY_8
                                     : d.inverted ? TYPE_CMYK_8_REV
                                                  : TYPE_CMYK_8;
    cmsHTRANSFORM transform =
        f.cmsCreateTransform(in.handle, inFormat, srgb.handle, TYPE_BGRA_8, INTENT_PERCEPTUAL,
                             rgb ? cmsFLAGS_COPY_ALPHA : 0);
    if (transform == nullptr) return keptAsStored(std::move(picture), "colour profile unusable");
    struct Transform {
        const LcmsFunctions& f;
        cmsHTRANSFORM handle;
        ~Transform() { f.cmsDeleteTransform(handle); }
    } owned{f, transform};

    std::vector<std::uint32_t> pixels = pixelsToConvert(picture);
    if (grey) {
        // Grey pixels hold the same number in red, green and blue: 256
        // colours, looked up.
        std::array<std::uint8_t, 256> levels;
        for (int i = 0; i < 256; ++i) levels[std::size_t(i)] = std::uint8_t(i);
        std::array<std::uint32_t, 256> colours{};
        f.cmsDoTransform(transform, levels.data(), colours.data(), 256);
        for (std::uint32_t& p : pixels) p = (colours[p & 0xFF] & 0x00FFFFFFu) | (p & 0xFF000000u);
    } else {
        const std::size_t width = std::size_t(picture->width);
        for (std::size_t at = 0; at < pixels.size(); at += width) {
            f.cmsDoTransform(transform, pixels.data() + at, pixels.data() + at,
                             cmsUInt32Number(std::min(width, pixels.size() - at)));
        }
        if (cmyk) {
            for (std::uint32_t& p : pixels) p |= 0xFF000000u;
        }
    }
    return withPixels(*picture, std::move(pixels), nullptr);
}

}  // namespace pexor

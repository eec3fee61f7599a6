#include "picture/srgb_picture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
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

    const std::vector<std::uint32_t>& from = picture->pixels;
    std::vector<std::uint32_t> pixels(from.size());
    if (grey) {
        // Grey pixels hold the same number in red, green and blue: 256
        // colours, looked up.
        std::array<std::uint8_t, 256> levels;
        for (int i = 0; i < 256; ++i) levels[std::size_t(i)] = std::uint8_t(i);
        std::array<std::uint32_t, 256> colours{};
        f.cmsDoTransform(transform, levels.data(), colours.data(), 256);
        for (std::size_t i = 0; i < from.size(); ++i)
            pixels[i] = (colours[from[i] & 0xFF] & 0x00FFFFFFu) | (from[i] & 0xFF000000u);
    } else {
        const std::size_t width = std::size_t(picture->width);
        for (std::size_t at = 0; at < from.size(); at += width) {
            f.cmsDoTransform(transform, from.data() + at, pixels.data() + at,
                             cmsUInt32Number(std::min(width, from.size() - at)));
        }
        if (cmyk) {
            for (std::uint32_t& p : pixels) p |= 0xFF000000u;
        }
    }
    return withPixels(*picture, std::move(pixels), nullptr);
}

}  // namespace pexor

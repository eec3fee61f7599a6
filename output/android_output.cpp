#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "output/platform_images.h"
#include "output/writers.h"
#include "output/xml_document.h"

namespace pexor::output {
namespace {

// A screen density's folder: the launcher icon's side (48 dp) and the
// adaptive icon's layer side (108 dp) in its pixels.
struct Density {
    const char* folder;
    int legacySide;
    int layerSide;
};
constexpr Density kDensities[] = {
    {"res/mipmap-mdpi/", 48, 108},     {"res/mipmap-hdpi/", 72, 162},
    {"res/mipmap-xhdpi/", 96, 216},    {"res/mipmap-xxhdpi/", 144, 324},
    {"res/mipmap-xxxhdpi/", 192, 432},
};
constexpr int kStoreSide = 512;  // Google Play's icon
constexpr const char* kAdaptiveFolder = "res/mipmap-anydpi-v26/";
constexpr const char* kColourFile = "res/values/ic_launcher_background.xml";
constexpr const char* kStoreFile = "ic_launcher-playstore.png";
constexpr const char* kAndroidNamespace = "http://schemas.android.com/apk/res/android";

// The picture's side within a layer: the layer less the inset on each side.
int pictureSide(int layerSide, double inset) {
    return std::max(1, int(std::lround(layerSide * (1 - 2 * inset))));
}

std::string colourText(std::uint32_t argb) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06X", unsigned(argb & 0xFFFFFFu));
    return text;
}

// ic_launcher.xml and ic_launcher_round.xml: the three layers of an
// adaptive icon, which launchers from Android 8 (API 26) draw in their
// shape; the monochrome one is Android 13's themed icon.
XmlElement adaptiveIcon(bool backgroundPicture) {
    XmlElement icon{"adaptive-icon", {{"xmlns:android", kAndroidNamespace}}, {}, {}};
    const auto layer = [](const char* name, const std::string& drawable) {
        return XmlElement{name, {{"android:drawable", drawable}}, {}, {}};
    };
    icon.children.push_back(layer("background", backgroundPicture
                                                    ? "@mipmap/ic_launcher_background"
                                                    : "@color/ic_launcher_background"));
    icon.children.push_back(layer("foreground", "@mipmap/ic_launcher_foreground"));
    icon.children.push_back(layer("monochrome", "@mipmap/ic_launcher_monochrome"));
    return icon;
}

Check addText(Output* out, std::string path, const XmlElement& root) {
    Result<std::string> text = xmlDocument(root);
    if (!text.ok())
        return writerFault(text.fault(), path + " could not be made: " + text.fault().message);
    const std::string& t = text.value();
    out->files.push_back(
        {std::move(path), ByteBuffer(std::span<const std::uint8_t>(
                              reinterpret_cast<const std::uint8_t*>(t.data()), t.size()))});
    return {};
}

}  // namespace

std::vector<int> androidSides(double inset) {
    std::vector<int> sides{kStoreSide};
    for (const Density& d : kDensities) {
        sides.push_back(d.legacySide);
        sides.push_back(pictureSide(d.layerSide, inset));
    }
    std::sort(sides.begin(), sides.end());
    sides.erase(std::unique(sides.begin(), sides.end()), sides.end());
    return sides;
}

std::vector<std::string> androidNames(const std::string&, std::span<const int>) {
    std::vector<std::string> names;
    for (const Density& d : kDensities) {
        for (const char* file :
             {"ic_launcher.png", "ic_launcher_round.png", "ic_launcher_foreground.png",
              "ic_launcher_monochrome.png", "ic_launcher_background.png"}) {
            names.push_back(d.folder + std::string(file));
        }
    }
    names.push_back(std::string(kAdaptiveFolder) + "ic_launcher.xml");
    names.push_back(std::string(kAdaptiveFolder) + "ic_launcher_round.xml");
    names.push_back(kColourFile);
    names.push_back(kStoreFile);
    return names;
}

// An Android app's launcher icons, as its res/ folder holds them: for each
// density the icon of launchers before Android 8 (square and round) and the
// adaptive icon's layers (the picture inside the central 66 dp of 108, its
// shape in white as the monochrome layer unless --monochrome-file gives
// one); the adaptive icon's XML; its background a colour resource
// (--background) or a picture (--android-background-file); and Google Play's
// opaque 512.
Result<Output> writeAndroidOutput(const OutputRequest& request) {
    const std::string what = "the Android icon";
    const bool backgroundPicture = request.has(OtherPicture::AndroidBackground);
    const bool monochromePicture = request.has(OtherPicture::Monochrome);
    Output out;
    for (const Density& d : kDensities) {
        const IconSize* legacy = PEXOR_TRY(sizeOf(request, d.legacySide, what));
        PEXOR_TRY(addPng(&out, d.folder + std::string("ic_launcher.png"), Image::of(*legacy)));
        PEXOR_TRY(addPng(&out, d.folder + std::string("ic_launcher_round.png"),
                         cutToCircle(Image::of(*legacy))));

        const int side = pictureSide(d.layerSide, request.inset);
        const int at = (d.layerSide - side) / 2;
        const IconSize* picture = PEXOR_TRY(sizeOf(request, side, what));
        const Image foreground = placed(*picture, d.layerSide, d.layerSide, at, at);
        PEXOR_TRY(addPng(&out, d.folder + std::string("ic_launcher_foreground.png"), foreground));
        Image monochrome = shapeOf(foreground);
        if (monochromePicture) {
            const IconSize given =
                PEXOR_TRY(otherSquareOf(request, OtherPicture::Monochrome, side));
            monochrome = placed(given, d.layerSide, d.layerSide, at, at);
        }
        PEXOR_TRY(addPng(&out, d.folder + std::string("ic_launcher_monochrome.png"), monochrome));
        if (backgroundPicture) {
            const IconSize background =
                PEXOR_TRY(otherSquareOf(request, OtherPicture::AndroidBackground, d.layerSide));
            PEXOR_TRY(addPng(&out, d.folder + std::string("ic_launcher_background.png"),
                             Image::of(background)));
        }
    }
    const XmlElement adaptive = adaptiveIcon(backgroundPicture);
    PEXOR_TRY(addText(&out, std::string(kAdaptiveFolder) + "ic_launcher.xml", adaptive));
    PEXOR_TRY(addText(&out, std::string(kAdaptiveFolder) + "ic_launcher_round.xml", adaptive));
    if (!backgroundPicture) {
        const XmlElement colour{"resources",
                                {},
                                {},
                                {XmlElement{"color",
                                            {{"name", "ic_launcher_background"}},
                                            colourText(request.background),
                                            {}}}};
        PEXOR_TRY(addText(&out, kColourFile, colour));
    }

    // The store's icon: the picture over the background, opaque.
    const IconSize* store = PEXOR_TRY(sizeOf(request, kStoreSide, what));
    Image ground = Image::transparent(kStoreSide, kStoreSide);
    if (backgroundPicture) {
        ground = Image::of(
            PEXOR_TRY(otherSquareOf(request, OtherPicture::AndroidBackground, kStoreSide)));
    }
    PEXOR_TRY(
        addPng(&out, kStoreFile,
               flattened(composed(Image::of(*store), std::move(ground)), request.background)));
    return out;
}

}  // namespace pexor::output

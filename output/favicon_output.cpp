#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "icon/ico_writer.h"
#include "output/writers.h"
#include "picture/colour.h"

namespace pexor::output {
namespace {

constexpr int kFaviconIcoSides[] = {16, 32, 48};
constexpr int kFaviconPngSide = 96;
constexpr int kAppleTouchSide = 180;
constexpr int kManifestSides[] = {192, 512};

// The pixels over an opaque background: iOS shows a touch icon's
// transparency black, so it gets the page's colour instead.
std::vector<std::uint32_t> onBackground(const std::vector<std::uint32_t>& pixels,
                                        std::uint32_t background) {
    std::vector<std::uint32_t> out(pixels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i) out[i] = blendOver(pixels[i], background);
    return out;
}

// "#rrggbb" of an 0xAARRGGBB colour, as CSS and the manifest take it.
std::string cssColour(std::uint32_t argb) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", unsigned(argb & 0xFFFFFFu));
    return text;
}

std::string squareSize(int side) {
    return std::to_string(side) + "x" + std::to_string(side);
}

std::string manifestIconName(int side) {
    return "icon-" + std::to_string(side) + ".png";
}

std::string maskableIconName(int side) {
    return "icon-maskable-" + std::to_string(side) + ".png";
}

std::string faviconPngName() {
    return "favicon-" + squareSize(kFaviconPngSide) + ".png";
}

constexpr const char* kSvgName = "favicon.svg";

// The maskable icon of `side` with the picture square of `inner` centred on
// the background, every pixel opaque.
std::vector<std::uint32_t> maskable(int side, const IconSize& picture, std::uint32_t background) {
    const std::uint32_t opaque = background | 0xFF000000u;
    std::vector<std::uint32_t> out(std::size_t(side) * std::size_t(side), opaque);
    const int offset = (side - picture.side) / 2;
    for (int y = 0; y < picture.side; ++y) {
        for (int x = 0; x < picture.side; ++x) {
            out[std::size_t(y + offset) * std::size_t(side) + std::size_t(x + offset)] =
                blendOver(picture.at(x, y), opaque);
        }
    }
    return out;
}

Fault missing(int side) {
    return Fault{FaultKind::Unsupported,
                 "the favicon's size " + std::to_string(side) + " is missing"};
}

// The PNG of `image` named `name` appended to `out`, or the fault saying
// which of the set could not be made.
Check addPng(Output& out, const std::string& name, const IconSize& image) {
    Result<ByteBuffer> png = pngFileOf(image);
    if (!png.ok()) return writerFault(png.fault(), name + " could not be made");
    out.files.push_back({name, png.take()});
    return {};
}

}  // namespace

std::vector<std::string> faviconNames(const std::string&, std::span<const int>) {
    std::vector<std::string> names{"favicon.ico", faviconPngName(), "apple-touch-icon.png"};
    for (int side : kManifestSides) names.push_back(manifestIconName(side));
    for (int side : kManifestSides) names.push_back(maskableIconName(side));
    names.push_back("site.webmanifest");
    // The SVG copy's name is kept whatever the picture, as the hicolor
    // theme's scalable one is: a batch refuses collisions before it knows
    // which pictures are SVGs.
    names.push_back(kSvgName);
    return names;
}

// What a web site's root wants: favicon.ico (16, 32, 48), a 96 PNG, the
// touch icon on its background, the manifest's icons (plain and maskable)
// and the manifest, the SVG picture itself when it is one, and the <link>
// lines for the page's head.
Result<Output> writeFaviconOutput(const OutputRequest& request) {
    Output out;
    OutputRequest ico = request;
    ico.icon.sizes.clear();
    ico.name = "favicon";
    for (int side : kFaviconIcoSides) {
        const IconSize* image = request.image(side);
        if (image == nullptr) return missing(side);
        ico.icon.sizes.push_back(*image);
    }
    Output icoFile = PEXOR_TRY(writeIcoOutput(ico));
    out.files.push_back(std::move(icoFile.files.at(0)));

    const IconSize* small = request.image(kFaviconPngSide);
    if (small == nullptr) return missing(kFaviconPngSide);
    PEXOR_TRY(addPng(out, faviconPngName(), *small));

    const IconSize* touch = request.image(kAppleTouchSide);
    if (touch == nullptr) return missing(kAppleTouchSide);
    PEXOR_TRY(addPng(
        out, "apple-touch-icon.png",
        IconSize::fromPixels(kAppleTouchSide, onBackground(touch->pixels, request.background))));

    nlohmann::ordered_json icons = nlohmann::ordered_json::array();
    for (int side : kManifestSides) {
        const IconSize* image = request.image(side);
        if (image == nullptr) return missing(side);
        PEXOR_TRY(addPng(out, manifestIconName(side), *image));
        icons.push_back({{"src", "/" + manifestIconName(side)},
                         {"sizes", squareSize(side)},
                         {"type", "image/png"},
                         {"purpose", "any"}});
    }
    for (int side : kManifestSides) {
        const IconSize* inner = request.image(maskableInnerSide(side));
        if (inner == nullptr) return missing(maskableInnerSide(side));
        PEXOR_TRY(addPng(out, maskableIconName(side),
                         IconSize::fromPixels(side, maskable(side, *inner, request.background))));
        icons.push_back({{"src", "/" + maskableIconName(side)},
                         {"sizes", squareSize(side)},
                         {"type", "image/png"},
                         {"purpose", "maskable"}});
    }

    // A name that isn't UTF-8 is written with its bad bytes replaced, so
    // that the manifest stays JSON.
    const nlohmann::ordered_json manifest = {
        {"name", request.name},
        {"short_name", request.name},
        {"start_url", "/"},
        {"display", "standalone"},
        {"background_color", cssColour(request.background)},
        {"theme_color", cssColour(request.theme)},
        {"icons", icons},
    };
    const std::string text =
        manifest.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
    out.files.push_back(
        {"site.webmanifest", ByteBuffer(std::vector<std::uint8_t>(text.begin(), text.end()))});

    const bool svg = request.pictureFormat == PictureFormat::Svg;
    if (svg) out.files.push_back({kSvgName, ByteBuffer(request.pictureBytes)});

    out.printed = "<link rel=\"icon\" href=\"/favicon.ico\" sizes=\"32x32\">\n";
    if (svg) out.printed += "<link rel=\"icon\" type=\"image/svg+xml\" href=\"/favicon.svg\">\n";
    out.printed += "<link rel=\"icon\" type=\"image/png\" href=\"/" + faviconPngName() +
                   "\" sizes=\"" + squareSize(kFaviconPngSide) +
                   "\">\n"
                   "<link rel=\"apple-touch-icon\" href=\"/apple-touch-icon.png\">\n"
                   "<link rel=\"manifest\" href=\"/site.webmanifest\">\n";
    return out;
}

}  // namespace pexor::output

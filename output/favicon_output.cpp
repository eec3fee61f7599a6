#include <cstdint>
#include <string>
#include <vector>

#include "icon/ico_writer.h"
#include "output/writers.h"
#include "picture/colour.h"

namespace pexor::output {
namespace {

constexpr int kFaviconIcoSides[] = {16, 32, 48};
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

// A JSON string: quotes, backslashes and control characters escaped; other
// bytes (UTF-8 included) as they are.
std::string jsonString(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            static const char kHex[] = "0123456789abcdef";
            out += "\\u00";
            out += kHex[u >> 4];
            out += kHex[u & 15];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string manifestIconName(int side) {
    return "icon-" + std::to_string(side) + ".png";
}

}  // namespace

std::vector<std::string> faviconNames(const std::string&, std::span<const int>) {
    std::vector<std::string> names{"favicon.ico", "apple-touch-icon.png"};
    for (int side : kManifestSides) names.push_back(manifestIconName(side));
    names.push_back("site.webmanifest");
    return names;
}

// What a web site's root wants: favicon.ico (16, 32, 48), the touch icon on
// its background, the manifest's icons and the manifest, and the <link>
// lines for the page's head.
Result<Output> writeFaviconOutput(const OutputRequest& request) {
    const auto missing = [](int side) {
        return Fault{FaultKind::Unsupported,
                     "the favicon's size " + std::to_string(side) + " is missing"};
    };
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

    const IconSize* touch = request.image(kAppleTouchSide);
    if (touch == nullptr) return missing(kAppleTouchSide);
    Result<ByteBuffer> touchPng = pngFileOf(
        IconSize::fromPixels(kAppleTouchSide, onBackground(touch->pixels, request.background)));
    if (!touchPng.ok())
        return writerFault(touchPng.fault(), "the apple-touch-icon could not be made");
    out.files.push_back({"apple-touch-icon.png", touchPng.take()});

    std::string icons;
    for (int side : kManifestSides) {
        const IconSize* image = request.image(side);
        if (image == nullptr) return missing(side);
        Result<ByteBuffer> png = pngFileOf(*image);
        if (!png.ok()) {
            return writerFault(png.fault(),
                               "the icon of " + std::to_string(side) + " could not be made");
        }
        out.files.push_back({manifestIconName(side), png.take()});
        const std::string size = std::to_string(side) + "x" + std::to_string(side);
        icons += std::string(icons.empty() ? "" : ",\n") +
                 "    {\"src\": " + jsonString("/" + manifestIconName(side)) + ", \"sizes\": \"" +
                 size + "\", \"type\": \"image/png\"}";
    }
    const std::string manifest =
        "{\n  \"name\": " + jsonString(request.name) + ",\n  \"icons\": [\n" + icons + "\n  ]\n}\n";
    out.files.push_back({"site.webmanifest",
                         ByteBuffer(std::vector<std::uint8_t>(manifest.begin(), manifest.end()))});

    out.printed =
        "<link rel=\"icon\" href=\"/favicon.ico\" sizes=\"32x32\">\n"
        "<link rel=\"apple-touch-icon\" href=\"/apple-touch-icon.png\">\n"
        "<link rel=\"manifest\" href=\"/site.webmanifest\">\n";
    return out;
}

}  // namespace pexor::output

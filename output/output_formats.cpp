#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <utility>

#include "icon/ico_writer.h"
#include "icon/modern_icon.h"
#include "output/output_table.h"
#include "output/writers.h"
#include "scale/square_scale.h"

namespace pexor::output {
namespace {

constexpr std::array<const char*, 1> kIcoExtensions{".ico"};
constexpr std::array<const char*, 1> kIcnsExtensions{".icns"};
constexpr std::array<int, 7> kIcnsSides{16, 32, 64, 128, 256, 512, 1024};
constexpr std::array<int, 7> kPngSides{16, 32, 48, 64, 128, 256, 512};
// favicon.ico's three, its 96 PNG, the apple-touch-icon, the manifest's two
// and the pictures of its two maskable icons.
constexpr std::array<int, 9> kFaviconSides{
    16, 32, 48, 96, maskableInnerSide(192), 180, 192, maskableInnerSide(512), 512};
static_assert(std::is_sorted(kFaviconSides.begin(), kFaviconSides.end()));
constexpr std::array<int, 9> kHicolorSides{16, 22, 24, 32, 48, 64, 128, 256, 512};
// Xcode's one universal icon; --ios-all-sizes asks for iosClassicSides().
constexpr std::array<int, 1> kIosSides{1024};
// The launcher icons (48 to 192), the pictures within the adaptive icon's
// layers at the default inset (66 to 264: androidSides(kAndroidInset)) and
// Google Play's 512.
constexpr std::array<int, 11> kAndroidSides{48, 66, 72, 96, 99, 132, 144, 192, 198, 264, 512};
// An MSIX package's: the app list icon's target sizes (16 to 256) and, at
// scales 100, 125, 150, 200 and 400, the 44, 150, 71, 310 and 50 squares
// (the wide 310x150 tile's picture is its 150 square).
constexpr std::array<int, 39> kMsixSides{
    16, 20, 24,  30,  32,  36,  40,  44,  48,  50,  55,  60,  63,  64,  66,  71,  72,  75,  80,  88,
    89, 96, 100, 107, 142, 150, 176, 188, 200, 225, 256, 284, 300, 310, 388, 465, 600, 620, 1240};

// A new output format is one row here and one file of its writer.
const OutputFormatRow kFormats[] = {
    {OutputFormat::Ico, "ico", kIcoExtensions, true, kModernSides, kLargestIcoSide, checkIcoSides,
     writeIcoOutput, icoNames, true},
    {OutputFormat::Icns, "icns", kIcnsExtensions, true, kIcnsSides, kLargestSquareSide,
     checkIcnsSides, writeIcnsOutput, icnsNames},
    {OutputFormat::Png,
     "png",
     {},
     false,
     kPngSides,
     kLargestSquareSide,
     checkSquareSides,
     writePngOutput,
     pngNames},
    {OutputFormat::Favicon,
     "favicon",
     {},
     false,
     kFaviconSides,
     kLargestSquareSide,
     nullptr,
     writeFaviconOutput,
     faviconNames,
     true,
     true,
     true,
     true},
    {OutputFormat::Hicolor,
     "hicolor",
     {},
     false,
     kHicolorSides,
     kLargestSquareSide,
     checkSquareSides,
     writeHicolorOutput,
     hicolorNames,
     false,
     false,
     true},
    {OutputFormat::Ios,
     "ios",
     {},
     false,
     kIosSides,
     kLargestSquareSide,
     nullptr,
     writeIosOutput,
     iosNames,
     false,
     true},
    {OutputFormat::Android,
     "android",
     {},
     false,
     kAndroidSides,
     kLargestSquareSide,
     nullptr,
     writeAndroidOutput,
     androidNames,
     false,
     true},
    {OutputFormat::Msix,
     "msix",
     {},
     false,
     kMsixSides,
     kLargestSquareSide,
     nullptr,
     writeMsixOutput,
     msixNames},
};

}  // namespace

std::span<const OutputFormatRow> outputFormats() {
    return kFormats;
}

const OutputFormatRow& outputFormatRow(OutputFormat format) {
    for (const OutputFormatRow& row : kFormats) {
        if (row.format == format) return row;
    }
    return kFormats[0];
}

std::optional<OutputFormat> outputFormatNamed(const std::string& name) {
    for (const OutputFormatRow& row : kFormats) {
        if (name == row.name) return row.format;
    }
    return std::nullopt;
}

std::optional<OutputFormat> outputFormatOfFile(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    for (const OutputFormatRow& row : kFormats) {
        for (const char* e : row.extensions) {
            if (extension == e) return row.format;
        }
    }
    return std::nullopt;
}

std::string outputFormatNames() {
    std::string names;
    const std::size_t count = std::size(kFormats);
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) names += i + 1 == count ? " or " : ", ";
        names += kFormats[i].name;
    }
    return names;
}

Check checkSquareSides(std::span<const int> sides) {
    return checkSidesUpTo(sides, kLargestSquareSide);
}

Check checkSidesUpTo(std::span<const int> sides, int largest) {
    for (int side : sides) {
        if (side < 1 || side > largest) {
            return Fault{FaultKind::Usage, "--sizes: \"" + std::to_string(side) +
                                               "\" is not a size from 1 to " +
                                               std::to_string(largest)};
        }
    }
    return {};
}

Result<ByteBuffer> pngFileOf(const IconSize& image) {
    return ByteBuffer(PEXOR_TRY(encodePngRgba(image.side, image.pixels)));
}

Fault writerFault(const Fault& cause, std::string message) {
    return Fault{cause.kind, std::move(message)};
}

Result<Output> pngFilesOf(const IconModel& icon,
                          const std::function<std::string(int side)>& nameOf) {
    Output out;
    for (const IconSize& image : icon.sizes) {
        Result<ByteBuffer> png = pngFileOf(image);
        if (!png.ok()) {
            return writerFault(png.fault(),
                               "the PNG of " + std::to_string(image.side) + " could not be made");
        }
        out.files.push_back({nameOf(image.side), png.take()});
    }
    return out;
}

}  // namespace pexor::output

/*
 * Holds the table of output formats that the command line is driven by: each row ties a format's
 * name, the extensions of -o FILE that pick it, its default sides, its check of --sizes, its
 * writer and the names it will write. Every lookup below scans this one table in order, so a row's
 * place sets --format's listing and the format of a fallback. Beside it sit helpers the writers
 * share: the range check of sides, PNG encoding of a model's squares and the rewording of a
 * writer's fault.
 */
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

// Only ico and icns rows have extensions; a row that leaves them empty is chosen by --format
// alone, never by outputFormatOfFile.
constexpr std::array<const char*, 1> kIcoExtensions{".ico"};
constexpr std::array<const char*, 1> kIcnsExtensions{".icns"};
// Seven sides from 16 to 1024, each double the last.
constexpr std::array<int, 7> kIcnsSides{16, 32, 64, 128, 256, 512, 1024};
// Sorted and ascending, like the other default lists.
constexpr std::array<int, 7> kPngSides{16, 32, 48, 64, 128, 256, 512};
// favicon.ico's three, its 96 PNG, the apple-touch-icon, the manifest's two
// and the pictures of its two maskable icons.
constexpr std::array<int, 9> kFaviconSides{
    16, 32, 48, 96, maskableInnerSide(192), 180, 192, maskableInnerSide(512), 512};
// The maskable pictures' sides come from maskableInnerSide, so this assert checks at compile time
// that they still fall in order among the fixed sides.
static_assert(std::is_sorted(kFaviconSides.begin(), kFaviconSides.end()));
// An icon theme's usual folder sizes, 22 and 24 among them.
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
    {.format = OutputFormat::Ico,
     .name = "ico",
     .extensions = kIcoExtensions,
     .oneFile = true,
     .defaultSides = kModernSides,
     .largestSide = kLargestIcoSide,
     .checkSides = checkIcoSides,
     .write = writeIcoOutput,
     .names = icoNames,
     .writesIco = true,
     .appFolder = "windows",
     .summary = "a Windows icon, NAME.ico"},
    {.format = OutputFormat::Icns,
     .name = "icns",
     .extensions = kIcnsExtensions,
     .oneFile = true,
     .defaultSides = kIcnsSides,
     .largestSide = kLargestSquareSide,
     .checkSides = checkIcnsSides,
     .write = writeIcnsOutput,
     .names = icnsNames,
     .appFolder = "macos",
     .takesMacosGrid = true,
     .summary = "an Apple icon, NAME.icns: {sides}; 16 and 32 as bitmaps with an 8-bit mask, "
                "the others as PNGs"},
    {.format = OutputFormat::Png,
     .name = "png",
     .oneFile = false,
     .defaultSides = kPngSides,
     .largestSide = kLargestSquareSide,
     .checkSides = checkSquareSides,
     .write = writePngOutput,
     .names = pngNames,
     .summary = "NAME-16.png, NAME-32.png, ... ({sides,}) into -o FOLDER"},
    {.format = OutputFormat::Favicon,
     .name = "favicon",
     .oneFile = false,
     .defaultSides = kFaviconSides,
     .largestSide = kLargestSquareSide,
     .checkSides = nullptr,
     .write = writeFaviconOutput,
     .names = faviconNames,
     .writesIco = true,
     .takesBackground = true,
     .keepsPicture = true,
     .takesThemeColour = true,
     .appFolder = "web",
     .summary = "favicon.ico (16, 32, 48), favicon-96x96.png, apple-touch-icon.png (180), "
                "icon-192.png, icon-512.png, their maskable icons icon-maskable-192.png and "
                "icon-maskable-512.png, site.webmanifest and, of an SVG, favicon.svg into -o "
                "FOLDER; the <link> lines for a page's head on standard output"},
    {.format = OutputFormat::Hicolor,
     .name = "hicolor",
     .oneFile = false,
     .defaultSides = kHicolorSides,
     .largestSide = kLargestSquareSide,
     .checkSides = checkSquareSides,
     .write = writeHicolorOutput,
     .names = hicolorNames,
     .keepsPicture = true,
     .appFolder = "linux",
     .summary = "hicolor/SIZExSIZE/apps/NAME.png ({sides,}) into -o FOLDER, an icon theme's "
                "tree"},
    {.format = OutputFormat::Ios,
     .name = "ios",
     .oneFile = false,
     .defaultSides = kIosSides,
     .largestSide = kLargestSquareSide,
     .checkSides = nullptr,
     .write = writeIosOutput,
     .names = iosNames,
     .takesBackground = true,
     .appFolder = "ios",
     .summary = "AppIcon.appiconset/ for Xcode: the one 1024 icon and Contents.json, opaque on "
                "--background"},
    {.format = OutputFormat::Android,
     .name = "android",
     .oneFile = false,
     .defaultSides = kAndroidSides,
     .largestSide = kLargestSquareSide,
     .checkSides = nullptr,
     .write = writeAndroidOutput,
     .names = androidNames,
     .takesBackground = true,
     .appFolder = "android",
     .summary = "res/mipmap-*/ (launcher icons 48 to 192, round ones, adaptive icon layers of "
                "108 dp), res/mipmap-anydpi-v26/ and the opaque ic_launcher-playstore.png (512)"},
    {.format = OutputFormat::Msix,
     .name = "msix",
     .oneFile = false,
     .defaultSides = kMsixSides,
     .largestSide = kLargestSquareSide,
     .checkSides = nullptr,
     .write = writeMsixOutput,
     .names = msixNames,
     .appFolder = "msix",
     .summary = "Images/: a Windows app package's assets (Square44x44Logo.targetsize-16.png, "
                "..., Square150x150Logo.scale-200.png, ...)"},
};

}  // namespace

// The span covers the whole table in --format's order; it points into static storage, so it stays
// valid for the program's life.
std::span<const OutputFormatRow> outputFormats() {
    return kFormats;
}

// A linear search by enum value; each of the eight OutputFormat values has one row, and an
// unmatched value gets the first row, ico.
const OutputFormatRow& outputFormatRow(OutputFormat format) {
    for (const OutputFormatRow& row : kFormats) {
        if (row.format == format) return row;
    }
    return kFormats[0];
}

// Matches --format's word exactly, case and all: "ICO" gives nullopt.
std::optional<OutputFormat> outputFormatNamed(const std::string& name) {
    for (const OutputFormatRow& row : kFormats) {
        if (name == row.name) return row.format;
    }
    return std::nullopt;
}

// Only the last extension counts, lowered first: "logo.tar.ICNS" gives ".icns" and icns; a path
// with no extension gives an empty string and nullopt.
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

// Joins the names with commas and "or" before the last: for the eight rows, "ico, icns, png,
// favicon, hicolor, ios, android or msix".
std::string outputFormatNames() {
    std::string names;
    const std::size_t count = std::size(kFormats);
    for (std::size_t i = 0; i < count; ++i) {
        // i + 1 == count marks the last name, which takes " or " instead of ", ".
        if (i > 0) names += i + 1 == count ? " or " : ", ";
        names += kFormats[i].name;
    }
    return names;
}

Check checkSquareSides(std::span<const int> sides) {
    return checkSidesUpTo(sides, kLargestSquareSide);
}

// Stops at the first side out of 1 to largest and names it: with largest 256, sides {16, 300, 0}
// fail on 300; an empty span passes.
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

// PEXOR_TRY returns the encoder's fault unchanged; only a successful encoding is wrapped as a
// ByteBuffer.
Result<ByteBuffer> pngFileOf(const IconSize& image) {
    return ByteBuffer(PEXOR_TRY(encodePngRgba(image.side, image.pixels)));
}

// Keeps the cause's kind, so exit handling by kind still works, but puts the writer's own message
// in place of the cause's.
Fault writerFault(const Fault& cause, std::string message) {
    return Fault{cause.kind, std::move(message)};
}

// One PNG per size in the model's order, each named by nameOf from its side; the first PNG that
// fails ends the whole output, so no partial file list is returned.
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

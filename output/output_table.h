#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "base/result.h"
#include "icon/icon_model.h"
#include "picture/picture.h"

namespace pexor::output {

enum class OutputFormat { Ico, Icns, Png, Favicon, Hicolor, Ios, Android, Msix };

// A picture besides the main one that a platform's icon set takes, each
// given by its own option: iOS's dark and tinted appearances, Android's
// background and monochrome layers.
enum class OtherPicture { Dark, Tinted, AndroidBackground, Monochrome };

// The share of an Android foreground layer's side left empty on each side
// of the picture: the layer is 108 dp, the picture the central 66 dp, so
// that it lies within the 72 dp every launcher shows whatever its mask.
inline constexpr double kAndroidInset = 21.0 / 108.0;

// What a writer is given: the icon, one size per side the format makes (the
// same model the window writes its icons from), and what else a format may
// need.
struct OutputRequest {
    IconModel icon;
    std::string name;                        // file names of png and hicolor, the manifest's name
    std::uint32_t background = 0xFFFFFFFFu;  // opaque, under the touch and maskable icons
    std::uint32_t theme = 0xFFFFFFFFu;       // the web manifest's theme colour
    bool pngEntries = false;                 // every ICO entry a PNG (--png)
    // The picture as it was read, for a format that keeps a copy of it (the
    // hicolor theme's scalable folder takes an SVG as it is).
    PictureFormat pictureFormat = PictureFormat::None;
    std::span<const std::uint8_t> pictureBytes;
    // The share of an Android foreground layer left empty around the
    // picture, on each side (--inset).
    double inset = kAndroidInset;
    // The other pictures given, and the square of one of them at a side,
    // made when a writer asks (or the fault of its file).
    std::vector<OtherPicture> others;
    std::function<Result<IconSize>(OtherPicture, int side)> otherSquare;

    // The size of that side, or null.
    const IconSize* image(int side) const { return icon.find(side); }
    bool has(OtherPicture picture) const {
        for (OtherPicture p : others) {
            if (p == picture) return true;
        }
        return false;
    }
};

// A file to write: its path relative to the output folder, and its bytes.
struct OutputFile {
    std::string path;
    ByteBuffer bytes;
};

// What a writer gives: the files, and text for standard output (the
// favicon's <link> lines). A writer that gives nothing returns the fault
// instead, its message what pexor-ico prints of it.
struct Output {
    std::vector<OutputFile> files;
    std::string printed;
};

using OutputWriter = Result<Output> (*)(const OutputRequest&);
// The files a format writes for an icon of `name` and these sides, known
// before any picture is read, so that a batch can refuse collisions first.
using OutputNames = std::vector<std::string> (*)(const std::string& name,
                                                 std::span<const int> sides);
// Why `sides` can't be made in the format, its message a usage error's.
using SidesCheck = Check (*)(std::span<const int> sides);

struct OutputFormatRow {
    OutputFormat format;
    const char* name;                              // as --format takes it
    std::span<const char* const> extensions = {};  // of -o FILE that choose it, lower case
    bool oneFile;                                  // one file (ico, icns); else files in a folder
    std::span<const int> defaultSides;
    int largestSide;        // what --sizes may name
    SidesCheck checkSides;  // null: --sizes is refused
    OutputWriter write;
    OutputNames names;
    bool writesIco = false;        // writes an ICO, whose entries --png makes PNGs
    bool takesBackground = false;  // --background colours what it writes
    // Writes a copy of the picture as it was read (OutputRequest's
    // pictureBytes), which must be kept until then.
    bool keepsPicture = false;
    bool takesThemeColour = false;  // --theme-colour goes into what it writes
    // The subfolder of --format app's folder it writes into, its platform's;
    // null: not part of app.
    const char* appFolder = nullptr;
    bool takesMacosGrid = false;  // --macos-grid places its artwork on Apple's grid
    // What --help says it writes. "{sides}" stands for the default sides as
    // "16, 32 and 64", "{sides,}" for them as "16, 32, 64".
    const char* summary = "";
};

// The table, in --format's order.
std::span<const OutputFormatRow> outputFormats();
const OutputFormatRow& outputFormatRow(OutputFormat format);
std::optional<OutputFormat> outputFormatNamed(const std::string& name);
// The format a file's extension names (".ico", ".ICNS"), if any.
std::optional<OutputFormat> outputFormatOfFile(const std::string& path);
// "ico, icns, png, favicon or hicolor".
std::string outputFormatNames();

}  // namespace pexor::output

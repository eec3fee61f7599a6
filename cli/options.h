#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/result.h"
#include "cli/platform_options.h"
#include "icon/window_formats.h"
#include "output/macos_grid.h"
#include "output/output_table.h"
#include "scale/scale_filter.h"

namespace pexor::cli {

// The name that stands for standard input as a picture and for standard
// output as the icon.
inline constexpr const char* kStandardStream = "-";

// --size-file SIDE=FILE: the picture in FILE stands for the SIDE entry.
struct SizeFile {
    int side = 0;
    std::string file;
    bool operator==(const SizeFile&) const = default;
};

// One format of a --format list or of app: its sides, and the subfolder of
// -o FOLDER its files go into (empty: the folder itself).
struct FormatTarget {
    output::OutputFormat format = output::OutputFormat::Ico;
    std::vector<int> sides;
    std::string folder;
    bool operator==(const FormatTarget&) const = default;
};

// What a command line asks pexor-ico to do.
struct Options {
    enum class Action { Make, Help, Version };
    Action action = Action::Make;
    std::vector<std::string> pictures;  // "-": standard input
    // -o: one icon file; a folder when it ends in '/' or names one that
    // exists; "-": standard output; empty: beside each picture.
    std::string output;
    // --format, or what -o's extension names; ico otherwise.
    output::OutputFormat format = output::OutputFormat::Ico;
    std::vector<int> sides;  // ascending; the format's default sides unless --sizes gave others
    // --format with a list of formats, or app: each written into -o FOLDER
    // from the one decoded picture. Empty for one format, which `format` and
    // `sides` describe.
    std::vector<FormatTarget> targets;
    std::string name;                        // --name: the files' name instead of the picture's
    std::uint32_t background = 0xFFFFFFFFu;  // --background, 0xAARRGGBB, opaque
    std::uint32_t theme = 0xFFFFFFFFu;       // --theme-colour; else the background's
    std::vector<SizeFile> sizeFiles;         // --size-file, each side once
    bool pngEntries = false;                 // --png: every ICO entry a PNG
    PlatformOptions platform;                // --ios-all-sizes, --dark-file, --inset, ...
    IconFormat classic = IconFormat::None;   // --classic: the window's bytes instead
    ScaleOptions scale;                      // --filter, --linear, --padding
    output::MacosGrid macosGrid = output::MacosGrid::None;  // --macos-grid, for icns
    bool keepOrientation = false;  // the pixels as stored, not turned upright
    bool keepColours = false;      // the colour numbers as stored, not sRGB
    bool allowTruncated = false;   // make an icon of a damaged picture too
    bool verbose = false;
    int jobs = 0;  // 0: one per core

    bool toStandardOutput() const { return output == kStandardStream; }
    bool severalFormats() const { return !targets.empty(); }
};

// The formats a picture is written in: the targets of a list or app, else
// the one of `format` and `sides` into -o itself.
std::vector<FormatTarget> formatTargets(const Options& options);
// Every side of every format, ascending, each once: what a picture is
// decoded for.
std::vector<int> allSides(const Options& options);

// Whether -o names a folder: a name ending in / or an existing folder.
bool namesFolder(const std::string& output);

// The options, or a usage error (a Usage fault whose message names what is
// wrong). `args` without the program's name, read as getopt_long reads them (bundled
// short options, "-j2", "--sizes=16", options after pictures, "--");
// `stdoutIsTerminal` refuses "-o -" where the icon would land on a terminal.
// getopt's state is global: one parse at a time.
Result<Options> parseArguments(std::span<const std::string> args, bool stdoutIsTerminal = false);

// "16,32,48,256" or "16, 32": sides from 1 to `largest`, each once, sorted;
// "windows": every size Windows 10 and 11 show an app's icon at; a usage
// error when the list isn't one.
Result<std::vector<int>> parseSides(const std::string& list, int largest = 256);

// "0.1" or "10%": a share from 0 up to below 0.5; nullopt otherwise.
std::optional<double> parsePadding(const std::string& text);

// "#rrggbb" (either case), "white" or "black" as 0xFFRRGGBB.
std::optional<std::uint32_t> parseColour(const std::string& text);

std::string helpText();
std::string versionText();

}  // namespace pexor::cli

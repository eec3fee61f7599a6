#include "cli/options.h"

#include <algorithm>
#include <charconv>

#include "icon/modern_icon.h"

#ifndef PEXOR_VERSION
#define PEXOR_VERSION "unknown"
#endif

namespace pexor::cli {
namespace {

bool parseInt(const std::string& text, int* value) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, *value);
    return ec == std::errc() && ptr == end && !text.empty();
}

}  // namespace

std::vector<int> parseSides(const std::string& list, std::string* error) {
    std::vector<int> sides;
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t comma = std::min(list.find(',', start), list.size());
        const std::string item = list.substr(start, comma - start);
        int side = 0;
        if (!parseInt(item, &side) || side < 1 || side > 256) {
            *error = "--sizes: \"" + item + "\" is not a size from 1 to 256";
            return {};
        }
        if (std::find(sides.begin(), sides.end(), side) != sides.end()) {
            *error = "--sizes: " + item + " is given twice";
            return {};
        }
        sides.push_back(side);
        start = comma + 1;
    }
    std::sort(sides.begin(), sides.end());
    return sides;
}

ParsedArguments parseArguments(std::span<const std::string> args) {
    ParsedArguments parsed;
    Options& o = parsed.options;
    bool sizesGiven = false;
    bool outputGiven = false;
    bool onlyPictures = false;
    auto fail = [&parsed](std::string message) {
        parsed.error = std::move(message);
        return parsed;
    };

    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        if (onlyPictures || arg.empty() || arg[0] != '-' || arg == "-") {
            o.pictures.push_back(arg);
            continue;
        }
        if (arg == "--") {
            onlyPictures = true;
            continue;
        }
        // --name=value is --name value.
        std::string value;
        bool inlineValue = false;
        if (arg.rfind("--", 0) == 0) {
            if (const std::size_t eq = arg.find('='); eq != std::string::npos) {
                value = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
                inlineValue = true;
            }
        }
        auto takeValue = [&](std::string* out) {
            if (inlineValue) {
                *out = value;
                return true;
            }
            if (i + 1 >= args.size()) return false;
            *out = args[++i];
            return true;
        };
        auto noValue = [&] { return !inlineValue; };

        if ((arg == "-h" || arg == "--help") && noValue()) {
            o.action = Options::Action::Help;
        } else if (arg == "--version" && noValue()) {
            o.action = Options::Action::Version;
        } else if ((arg == "-v" || arg == "--verbose") && noValue()) {
            o.verbose = true;
        } else if (arg == "-o" || arg == "--output") {
            if (outputGiven) return fail("-o is given twice");
            if (!takeValue(&o.output) || o.output.empty())
                return fail(arg + " needs a file or folder");
            outputGiven = true;
        } else if (arg == "--sizes") {
            std::string list;
            if (!takeValue(&list)) return fail("--sizes needs a list such as 16,32,48,256");
            std::string error;
            o.sides = parseSides(list, &error);
            if (o.sides.empty()) return fail(error);
            sizesGiven = true;
        } else if (arg == "--classic") {
            std::string which;
            if (!takeValue(&which)) return fail("--classic needs 16, 32 or both");
            if (which == "16") {
                o.classic = IconFormat::Single16;
            } else if (which == "32") {
                o.classic = IconFormat::Single32;
            } else if (which == "both") {
                o.classic = IconFormat::Pair;
            } else {
                return fail("--classic takes 16, 32 or both, not \"" + which + "\"");
            }
        } else if (arg == "-j" || arg == "--jobs") {
            std::string count;
            if (!takeValue(&count) || !parseInt(count, &o.jobs) || o.jobs < 1) {
                return fail(arg + " needs a number of pictures to make at once, 1 or more");
            }
        } else {
            return fail("unknown option " + args[i]);
        }
    }

    if (o.action != Options::Action::Make) return parsed;
    if (o.classic != IconFormat::None && sizesGiven) {
        return fail("--classic makes the window's sizes; it takes no --sizes");
    }
    if (!sizesGiven) o.sides.assign(kModernSides.begin(), kModernSides.end());
    if (o.pictures.empty()) return fail("no picture given");
    if (o.pictures.size() > 1 && !o.output.empty() && o.output.back() != '/') {
        return fail("-o " + o.output +
                    " names one icon; for several pictures give a folder ending in /");
    }
    return parsed;
}

std::string helpText() {
    return R"(Usage: pexor-ico PICTURE... [-o ICON.ico | -o FOLDER/] [options]

Makes a Windows icon file from each picture (BMP, JPEG, GIF, ICO, CUR, PCX,
PNG or TIFF, known by its content).

By default an icon holds the sizes 16, 24, 32, 48, 64, 128 and 256, each a
32-bit image with soft edges and its transparency mask, 256 stored as PNG.
A picture that isn't square is centred on a transparent square.

Options:
  -o, --output ICON.ico   write the icon of the one picture given here
  -o, --output FOLDER/    write each icon into FOLDER, named after its picture
                          (without -o, each icon is written beside its picture)
      --sizes LIST        the sizes to make, from 1 to 256: --sizes 16,32,48,256
      --classic 16|32|both
                          write exactly what the Pexor window saves for the
                          picture: 16x16, 32x32 or both, 24 bits, 1-bit mask
  -j, --jobs N            make at most N icons at once (default: one per core)
  -v, --verbose           name each icon written
  -h, --help              show this help and exit
      --version           show the version and exit

An icon is written to a temporary file in its folder and renamed, so no
partial icon is ever left, and a picture given as input is never overwritten.
A picture that can't be made into an icon is named on standard error with
the reason; the others are still made.

Exit status: 0 when every icon was written, 1 when a picture was refused or
an icon could not be written, 2 for a usage error.
)";
}

std::string versionText() {
    return std::string("pexor-ico ") + PEXOR_VERSION + "\n";
}

}  // namespace pexor::cli

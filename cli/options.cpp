/*
 * Turns pexor-ico's arguments into Options and writes the help and version texts. parseArguments
 * runs getopt_long over copies of the words and records each value and which options were given.
 * Once every word is read, it settles the formats from --format or -o's extension, and each
 * format's sides from --sizes or the format's own. It then refuses, with a Usage fault, every
 * combination of options, outputs and pictures that can't be made. parseSides, parsePadding and
 * parseColour read single values; formatTargets and allSides give the formats to write and their
 * sides. helpText takes its size lists and format lines from the output format table.
 */
#include "cli/options.h"

#include <getopt.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string_view>
#include <system_error>

#include "icon/modern_icon.h"
#include "scale/square_scale.h"

#ifndef PEXOR_VERSION
// versionText prints this when the build defines no version.
#define PEXOR_VERSION "unknown"
#endif

namespace pexor::cli {
namespace {

// Only a whole decimal number with nothing around it passes. from_chars takes no leading blank or
// '+', so " 5" and "+5" fail; "5x" fails because ptr stops short; a number too large for int fails
// on ec. An empty text is refused explicitly.
bool parseInt(const std::string& text, int* value) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, *value);
    return ec == std::errc() && ptr == end && !text.empty();
}

// The long options' codes, above every character a short option may be, so
// that getopt's optopt says which spelling a mistake was made in.
enum LongOption : int {
    // The codes after this need no particular order: kLongOptions alone ties each one to its name.
    kFirstLong = 256,
    kOutput = kFirstLong,
    kSizes,
    kClassic,
    kJobs,
    kVerbose,
    kHelp,
    kVersion,
    kFilter,
    kLinear,
    kKeepOrientation,
    kKeepColours,
    kAllowTruncated,
    kFormat,
    kBackground,
    kName,
    kSizeFile,
    kPng,
    kThemeColour,
    kIosAllSizes,
    kDarkFile,
    kTintedFile,
    kAndroidBackgroundFile,
    kMonochromeFile,
    kInset,
    kPadding,
    kMacosGrid,
};

// '-' first: each picture comes back in its place as code 1, so options
// may follow pictures whatever POSIXLY_CORRECT says, and nothing is
// permuted. ':' next: a missing value comes back as ':', apart from an
// unknown option.
constexpr const char* kShortOptions = "-:ho:vj:";
// Every entry makes getopt_long return its code, since no flag pointer is given; the all-null
// entry ends the table, and spelled and unknownLongOption skip it by its null name. --macos-grid
// has an optional value, which getopt takes only when attached with '='.
constexpr option kLongOptions[] = {
    {"output", required_argument, nullptr, kOutput},
    {"sizes", required_argument, nullptr, kSizes},
    {"classic", required_argument, nullptr, kClassic},
    {"jobs", required_argument, nullptr, kJobs},
    {"verbose", no_argument, nullptr, kVerbose},
    {"help", no_argument, nullptr, kHelp},
    {"version", no_argument, nullptr, kVersion},
    {"filter", required_argument, nullptr, kFilter},
    {"linear", no_argument, nullptr, kLinear},
    {"keep-orientation", no_argument, nullptr, kKeepOrientation},
    {"keep-colours", no_argument, nullptr, kKeepColours},
    {"allow-truncated", no_argument, nullptr, kAllowTruncated},
    {"format", required_argument, nullptr, kFormat},
    {"background", required_argument, nullptr, kBackground},
    {"name", required_argument, nullptr, kName},
    {"size-file", required_argument, nullptr, kSizeFile},
    {"png", no_argument, nullptr, kPng},
    {"theme-colour", required_argument, nullptr, kThemeColour},
    {"ios-all-sizes", no_argument, nullptr, kIosAllSizes},
    {"dark-file", required_argument, nullptr, kDarkFile},
    {"tinted-file", required_argument, nullptr, kTintedFile},
    {"android-background-file", required_argument, nullptr, kAndroidBackgroundFile},
    {"monochrome-file", required_argument, nullptr, kMonochromeFile},
    {"inset", required_argument, nullptr, kInset},
    {"padding", required_argument, nullptr, kPadding},
    {"macos-grid", optional_argument, nullptr, kMacosGrid},
    {nullptr, 0, nullptr, 0},
};

// An option as the command line spelled it: "-o" or "--output".
std::string spelled(int code) {
    // A short code is its own character, so 'o' gives "-o". A code that no entry has gives "?".
    if (code < kFirstLong) return std::string("-") + char(code);
    for (const option& o : kLongOptions) {
        if (o.name != nullptr && o.val == code) return std::string("--") + o.name;
    }
    return "?";
}

// What an option's value is, for the message that it is missing or wrong.
std::string valueWanted(int code) {
    // Short and long spellings share one text, so "-j 0" and "--jobs 0" get the same message.
    switch (code) {
        case 'o':
        case kOutput:
            return "an icon file, a folder or -";
        case kSizes:
            return "a list such as 16,32,48,256, or windows";
        case kClassic:
            return "16, 32 or both";
        case 'j':
        case kJobs:
            return "a number of pictures to make at once, 1 or more";
        case kFilter:
            return "lanczos, cubic, box or nearest";
        case kFormat:
            // The format names come from the output table, so this text follows it.
            return output::outputFormatNames() + ", a list of them such as ico,icns, or app";
        case kPadding:
            return "a share of the side such as 0.1 or 10%, below 0.5";
        case kBackground:
        case kThemeColour:
            return "a colour: #rrggbb, white or black";
        case kName:
            return "a file name without a folder";
        case kSizeFile:
            return "SIDE=FILE, such as 16=small.png";
        case kDarkFile:
        case kTintedFile:
        case kAndroidBackgroundFile:
        case kMonochromeFile:
            return "a picture file";
        case kInset:
            return "a share of the side, such as 0.2 or 20%";
        default:
            return "a value";
    }
}

// "--ver" may be the start of several long options; any other word is no
// option at all.
std::string unknownLongOption(const std::string& word) {
    // The name runs from after "--" up to any '=': for "--verb=x", find gives 6, and the substring
    // from 2 of length 4 is "verb". With no '=', npos minus 2 is still huge, and substr takes the
    // rest.
    const std::string name = word.substr(2, word.find('=') - 2);
    std::string matches;
    int count = 0;
    for (const option& o : kLongOptions) {
        // A prefix comparison against every long name; a name shorter than the prefix is cut by
        // substr, so it can never match.
        if (o.name == nullptr || std::string_view(o.name).substr(0, name.size()) != name) continue;
        matches += (count++ == 0 ? "" : " or ") + std::string("--") + o.name;
    }
    // Only when two or more names begin with the prefix is the word called ambiguous; with one or
    // none it is reported as unknown.
    if (count > 1) return "--" + name + " may be " + matches;
    return "unknown option " + word;
}

std::string trimmed(const std::string& text) {
    // Only blanks and tabs are stripped, from both ends; a text of nothing else gives empty. For "
    // 16 ", first is 1 and the last non-blank is at 2, so the length is 2.
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// --sizes windows: the sizes Windows 10 and 11 show an app's icon at, from
// the taskbar and title bars to the Start menu's tiles and large icons,
// at each display scale.
constexpr int kWindowsSides[] = {16, 20, 24, 30, 32, 36, 40, 48, 60, 64, 72, 80, 96, 256};

}  // namespace

// The word windows gives the fixed list, refused as a whole if any of its sides is above the
// format's largest. Otherwise each comma-separated item must be a whole number from 1 to largest,
// given once. The result is in ascending order either way.
Result<std::vector<int>> parseSides(const std::string& list, int largest) {
    // Trimmed first, so " windows " counts, but "Windows" doesn't: the comparison is exact.
    if (trimmed(list) == "windows") {
        // kWindowsSides is already ascending, so it is returned without sorting.
        std::vector<int> sides(std::begin(kWindowsSides), std::end(kWindowsSides));
        for (int side : sides) {
            if (side > largest) {
                return Fault{FaultKind::Usage, "--sizes windows: " + std::to_string(side) +
                                                   " is larger than " + std::to_string(largest)};
            }
        }
        return sides;
    }
    std::vector<int> sides;
    std::size_t start = 0;
    // Because of `<=`, the item after the last comma is read too. "16," ends with an empty item
    // that parseInt refuses, and an empty list fails on its one empty item. For "16,32": items
    // "16" and "32", then start is 6, past the length of 5, and the loop ends.
    while (start <= list.size()) {
        // find gives npos when no comma is left; min clamps it to the end so substr stays in
        // range.
        const std::size_t comma = std::min(list.find(',', start), list.size());
        const std::string item = trimmed(list.substr(start, comma - start));
        int side = 0;
        if (!parseInt(item, &side) || side < 1 || side > largest) {
            return Fault{FaultKind::Usage, "--sizes: \"" + item + "\" is not a size from 1 to " +
                                               std::to_string(largest)};
        }
        // Duplicates are compared as numbers, so "16,016" is refused as given twice, the message
        // naming the second spelling.
        if (std::find(sides.begin(), sides.end(), side) != sides.end()) {
            return Fault{FaultKind::Usage, "--sizes: " + item + " is given twice"};
        }
        sides.push_back(side);
        start = comma + 1;
    }
    std::sort(sides.begin(), sides.end());
    return sides;
}

// A trailing '%' divides by 100: "10%" gives 10 / 100 = 0.1. Only the outer blanks are trimmed, so
// "10 %" leaves "10 ", where ptr stops at the blank and the text is refused.
std::optional<double> parsePadding(const std::string& text) {
    std::string number = trimmed(text);
    double scale = 1;
    if (!number.empty() && number.back() == '%') {
        number.pop_back();
        scale = 100;
    }
    double value = 0;
    const char* end = number.data() + number.size();
    const auto [ptr, ec] = std::from_chars(number.data(), end, value);
    if (number.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    value /= scale;
    // 0.5 itself is refused: a margin of half the side on each of two opposite edges would cover
    // the whole side.
    if (!(value >= 0 && value < 0.5)) return std::nullopt;  // NaN fails too
    return value;
}

// With one format, Options holds its format and sides outside `targets`; this gives both cases as
// a list, the single target with an empty last member like a target outside app.
std::vector<FormatTarget> formatTargets(const Options& options) {
    if (options.severalFormats()) return options.targets;
    return {{options.format, options.sides, {}}};
}

// Every side any format makes, ascending and once each: an ico of 16 and 32 with a png of 32 and
// 64 gives 16, 32, 64.
std::vector<int> allSides(const Options& options) {
    std::vector<int> sides;
    for (const FormatTarget& target : formatTargets(options))
        sides.insert(sides.end(), target.sides.begin(), target.sides.end());
    std::sort(sides.begin(), sides.end());
    sides.erase(std::unique(sides.begin(), sides.end()), sides.end());
    return sides;
}

// The result is opaque ARGB: the six hex digits fill the low 24 bits and the top byte is forced to
// FF, so "#102030" gives 0xFF102030. Names are matched exactly, so "White" is refused.
std::optional<std::uint32_t> parseColour(const std::string& text) {
    if (text == "white") return 0xFFFFFFFFu;
    if (text == "black") return 0xFF000000u;
    if (text.size() != 7 || text[0] != '#') return std::nullopt;
    std::uint32_t rgb = 0;
    // Base 16 accepts either letter case but no "0x" and, for an unsigned type, no sign. "#0x1234"
    // parses only the "0", so ptr falls short and it is refused.
    const auto [ptr, ec] = std::from_chars(text.data() + 1, text.data() + 7, rgb, 16);
    if (ec != std::errc() || ptr != text.data() + 7) return std::nullopt;
    return 0xFF000000u | rgb;
}

// A trailing '/' names a folder whether or not it exists, so a folder still to be made can be
// given. Otherwise only an existing directory counts, an is_directory error counting as no. No -o
// (empty) and the standard stream's name are never folders.
bool namesFolder(const std::string& output) {
    if (output.empty() || output == kStandardStream) return false;
    if (output.back() == '/') return true;
    std::error_code ec;
    return std::filesystem::is_directory(output, ec);
}

Result<Options> parseArguments(std::span<const std::string> args, bool stdoutIsTerminal) {
    Options o;
    auto fail = [](std::string message) { return Fault{FaultKind::Usage, std::move(message)}; };

    // getopt_long takes char* words; it gets copies.
    std::vector<std::string> words{"pexor-ico"};
    // argv points into `words`, which is never resized once the pointers are taken, so they stay
    // valid through the loop. The leading program name fills argv[0], which getopt skips.
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const int argc = int(words.size());

    bool outputGiven = false;
    bool sizesGiven = false;
    std::string sizesList;
    std::optional<output::OutputFormat> format;
    std::string formatList;                    // --format as given
    std::vector<output::OutputFormat> listed;  // a list's formats, or app's
    bool app = false;
    bool paddingGiven = false;
    bool gridGiven = false;
    bool backgroundGiven = false;
    bool themeGiven = false;
    bool nameGiven = false;
    std::vector<std::string> notForClassic;  // options --classic takes none of, as spelled
    optind = 0;                              // glibc starts afresh, permutation state included
    opterr = 0;                              // the messages are ours
    for (;;) {
        const int code = getopt_long(argc, argv.data(), kShortOptions, kLongOptions, nullptr);
        if (code == -1) break;
        if (code == 1) {
            // A picture word, returned as code 1 with its text in optarg and kept in command-line
            // order.
            o.pictures.emplace_back(optarg);
            continue;
        }
        if (code == '?') {
            // getopt_long sets optopt to 0 for a long word it can't match, unknown or ambiguous.
            // It sets optopt to the long code when a no-value long option was given "=value", and
            // to the character for an unknown short option. argv[optind - 1] is the word just
            // read.
            if (optopt == 0) return fail(unknownLongOption(argv[optind - 1]));
            if (optopt >= kFirstLong) return fail(spelled(optopt) + " takes no value");
            return fail("unknown option " + spelled(optopt));
        }
        // A missing required value returns ':' because of the ':' in kShortOptions, and optopt
        // names the option.
        if (code == ':') return fail(spelled(optopt) + " needs " + valueWanted(optopt));
        // optarg is null for an option without a value, and for a bare --macos-grid.
        const std::string value = optarg != nullptr ? optarg : "";
        switch (code) {
            case 'h':
            case kHelp:
                o.action = Options::Action::Help;
                break;
            case kVersion:
                o.action = Options::Action::Version;
                break;
            case 'v':
            case kVerbose:
                o.verbose = true;
                break;
            case 'o':
            case kOutput:
                if (outputGiven) return fail(spelled(code) + " is given twice");
                // "-o ''" is refused rather than taken as no -o, which would put each icon beside
                // its picture.
                if (value.empty()) return fail(spelled(code) + " needs " + valueWanted(code));
                o.output = value;
                outputGiven = true;
                break;
            case kSizes:
                // Read once the format, and so the largest size, is known.
                if (sizesGiven) return fail("--sizes is given twice");
                // Kept as text: parseSides needs each format's largest side, and the formats are
                // known only after the loop.
                sizesList = value;
                sizesGiven = true;
                notForClassic.push_back("--sizes");
                break;
            case kFormat:
                // formatList serves as the given-once flag; that works because an empty value is
                // refused before it is stored.
                if (!formatList.empty()) return fail("--format is given twice");
                if (value.empty()) return fail("--format needs " + valueWanted(code));
                formatList = value;
                notForClassic.push_back("--format");
                // app takes every row with an app folder, in table order, and breaks before the
                // single-format case below, so `format` stays unset.
                if (value == "app") {
                    app = true;
                    for (const output::OutputFormatRow& row : output::outputFormats()) {
                        if (row.appFolder != nullptr) listed.push_back(row.format);
                    }
                    break;
                }
                // Read like --sizes: each comma-separated item is trimmed, so "ico, icns" works,
                // and each format may be named once.
                for (std::size_t start = 0; start <= value.size();) {
                    const std::size_t comma = std::min(value.find(',', start), value.size());
                    const std::string item = trimmed(value.substr(start, comma - start));
                    const std::optional<output::OutputFormat> named =
                        output::outputFormatNamed(item);
                    if (!named) {
                        return fail("--format takes " + output::outputFormatNames() +
                                    ", a list of them or app, not \"" + item + "\"");
                    }
                    if (std::find(listed.begin(), listed.end(), *named) != listed.end())
                        return fail("--format: " + item + " is given twice");
                    listed.push_back(*named);
                    start = comma + 1;
                }
                // A one-item list is a plain single format; only two or more make `several` below.
                if (listed.size() == 1) format = listed[0];
                break;
            case kPadding: {
                if (paddingGiven) return fail("--padding is given twice");
                const std::optional<double> padding = parsePadding(value);
                if (!padding) {
                    return fail(
                        "--padding takes a share of the side from 0 up to below 0.5 "
                        "(0.1 or 10%), not \"" +
                        value + "\"");
                }
                o.scale.padding = *padding;
                paddingGiven = true;
                notForClassic.push_back("--padding");
                break;
            }
            case kMacosGrid:
                if (gridGiven) return fail("--macos-grid is given twice");
                // A bare --macos-grid has a null optarg. "--macos-grid=" gives an empty value,
                // which is neither null nor "rounded", so it is refused.
                if (optarg == nullptr) {
                    o.macosGrid = output::MacosGrid::Plain;
                } else if (value == "rounded") {
                    o.macosGrid = output::MacosGrid::Rounded;
                } else {
                    return fail("--macos-grid takes no value or =rounded, not \"" + value + "\"");
                }
                gridGiven = true;
                notForClassic.push_back("--macos-grid");
                break;
            case kBackground: {
                if (backgroundGiven) return fail("--background is given twice");
                const std::optional<std::uint32_t> colour = parseColour(value);
                if (!colour) {
                    return fail("--background takes #rrggbb, white or black, not \"" + value +
                                "\"");
                }
                o.background = *colour;
                backgroundGiven = true;
                notForClassic.push_back("--background");
                break;
            }
            case kThemeColour: {
                if (themeGiven) return fail("--theme-colour is given twice");
                const std::optional<std::uint32_t> colour = parseColour(value);
                if (!colour) {
                    return fail("--theme-colour takes #rrggbb, white or black, not \"" + value +
                                "\"");
                }
                o.theme = *colour;
                themeGiven = true;
                notForClassic.push_back("--theme-colour");
                break;
            }
            case kName:
                if (nameGiven) return fail("--name is given twice");
                // "." and ".." would name folders, and a '/' would put a folder in the name, so
                // all are refused, as is an empty name.
                if (value.empty() || value == "." || value == ".." ||
                    value.find('/') != std::string::npos) {
                    return fail("--name takes a file name without a folder, not \"" + value + "\"");
                }
                o.name = value;
                nameGiven = true;
                notForClassic.push_back("--name");
                break;
            case kSizeFile: {
                // Only the first '=' splits, so a file name may itself hold '='. The side must
                // parse whole and lie from 1 to kLargestSquareSide, and the file part must not be
                // empty.
                const std::size_t equals = value.find('=');
                SizeFile entry;
                if (equals == std::string::npos ||
                    !parseInt(value.substr(0, equals), &entry.side) || entry.side < 1 ||
                    entry.side > kLargestSquareSide || equals + 1 == value.size()) {
                    return fail("--size-file takes SIDE=FILE with a size from 1 to " +
                                std::to_string(kLargestSquareSide) + ", not \"" + value + "\"");
                }
                entry.file = value.substr(equals + 1);
                // One file per side; several --size-file options for different sides are allowed.
                for (const SizeFile& other : o.sizeFiles) {
                    if (other.side == entry.side) {
                        return fail("--size-file: the size " + std::to_string(entry.side) +
                                    " is given twice");
                    }
                }
                o.sizeFiles.push_back(std::move(entry));
                notForClassic.push_back("--size-file");
                break;
            }
            case kPng:
                o.pngEntries = true;
                notForClassic.push_back("--png");
                break;
            case kIosAllSizes:
                o.platform.iosAllSizes = true;
                notForClassic.push_back("--ios-all-sizes");
                break;
            case kDarkFile:
            case kTintedFile:
            case kAndroidBackgroundFile:
            case kMonochromeFile: {
                // The four picture options share this body; the last branch is reached only by
                // kAndroidBackgroundFile.
                const output::OtherPicture picture =
                    code == kDarkFile         ? output::OtherPicture::Dark
                    : code == kTintedFile     ? output::OtherPicture::Tinted
                    : code == kMonochromeFile ? output::OtherPicture::Monochrome
                                              : output::OtherPicture::AndroidBackground;
                if (value.empty()) return fail(spelled(code) + " needs " + valueWanted(code));
                for (const OtherFile& other : o.platform.others) {
                    if (other.picture == picture) return fail(spelled(code) + " is given twice");
                }
                o.platform.others.push_back({picture, value});
                // Kept as spelled so a --classic refusal names the exact option given.
                notForClassic.push_back(spelled(code));
                break;
            }
            case kInset:
                // An inset holding a value means --inset was already read; a refused value fails
                // before it could count as given.
                if (o.platform.inset) return fail("--inset is given twice");
                o.platform.inset = parseInset(value);
                if (!o.platform.inset) {
                    return fail(
                        "--inset takes a share of the side from 0 to below 0.5 (or 50%), "
                        "not \"" +
                        value + "\"");
                }
                notForClassic.push_back("--inset");
                break;
            // --classic is not put in notForClassic, and a repeated --classic replaces the earlier
            // choice.
            case kClassic:
                if (value == "16") {
                    o.classic = IconFormat::Single16;
                } else if (value == "32") {
                    o.classic = IconFormat::Single32;
                } else if (value == "both") {
                    o.classic = IconFormat::Pair;
                } else {
                    return fail("--classic takes 16, 32 or both, not \"" + value + "\"");
                }
                break;
            case 'j':
            case kJobs:
                // -j and --jobs may repeat, and the last one wins; 0, negatives and words that
                // aren't numbers are refused.
                if (!parseInt(value, &o.jobs) || o.jobs < 1)
                    return fail(spelled(code) + " needs " + valueWanted(code));
                break;
            case kFilter: {
                const std::optional<ScaleFilter> filter = scaleFilterNamed(value);
                if (!filter) {
                    return fail("--filter takes lanczos, cubic, box or nearest, not \"" + value +
                                "\"");
                }
                o.scale.filter = *filter;
                notForClassic.push_back("--filter");
                break;
            }
            case kLinear:
                o.scale.linear = true;
                notForClassic.push_back("--linear");
                break;
            case kKeepOrientation:
                o.keepOrientation = true;
                notForClassic.push_back("--keep-orientation");
                break;
            case kKeepColours:
                o.keepColours = true;
                notForClassic.push_back("--keep-colours");
                break;
            case kAllowTruncated:
                o.allowTruncated = true;
                notForClassic.push_back("--allow-truncated");
                break;
            // Every code the two tables return has a case above, so this is reached only by a code
            // that has no case.
            default:
                return fail("unknown option " + spelled(code));
        }
    }
    // getopt_long stops at "--" and leaves optind past it, so every word after it is a picture,
    // even one that begins with '-'.
    for (int i = optind; i < argc; ++i) o.pictures.emplace_back(argv[i]);  // after --

    // Help and version skip every check below, whatever else was given, and need no picture.
    if (o.action != Options::Action::Make) return o;
    // Only the first option --classic can't take is named.
    if (o.classic != IconFormat::None && !notForClassic.empty()) {
        return fail("--classic writes what the window saves; it takes no " + notForClassic[0]);
    }
    if (o.pictures.empty()) return fail("no picture given");
    // Standard input can be read once, so it may be given only once.
    const auto fromInput = std::count(o.pictures.begin(), o.pictures.end(), kStandardStream);
    if (fromInput > 1) return fail("- (standard input) is given twice");
    // Worked out once here, since it may look at the file system.
    const bool folder = namesFolder(o.output);

    // The format: as asked, or what -o's extension names, or an ICO; a list
    // or app writes each of its formats into -o FOLDER.
    const bool several = listed.size() > 1;
    // The order: --format's single format; a list's first; -o's extension, or ICO when it names
    // none; otherwise o.format keeps its Options default.
    if (format) {
        o.format = *format;
    } else if (several) {
        o.format = listed[0];
    } else if (!o.output.empty() && !folder && !o.toStandardOutput()) {
        o.format = output::outputFormatOfFile(o.output).value_or(output::OutputFormat::Ico);
    }
    std::vector<const output::OutputFormatRow*> rows;
    if (several) {
        for (output::OutputFormat f : listed) rows.push_back(&output::outputFormatRow(f));
    } else {
        rows.push_back(&output::outputFormatRow(o.format));
    }
    const output::OutputFormatRow& row = *rows[0];
    // Messages quote what was asked: the list as typed, or the single row's name, even when that
    // came from -o's extension.
    const std::string asked = std::string("--format ") + (several ? formatList : row.name);
    // Only a single one-file format can write to a file or to standard output; a list always
    // writes into a folder.
    const bool oneFile = !several && row.oneFile;
    // True when any chosen format's row has `column` set, so an option that suits only some
    // formats is allowed when at least one of them takes it.
    const auto anyRow = [&rows](bool output::OutputFormatRow::*column) {
        return std::any_of(rows.begin(), rows.end(),
                           [column](const output::OutputFormatRow* r) { return r->*column; });
    };
    // "--format favicon or --format hicolor": the table's formats with `column`.
    const auto formatsWith = [](bool output::OutputFormatRow::*column) {
        std::string formats;
        for (const output::OutputFormatRow& r : output::outputFormats()) {
            if (!(r.*column)) continue;
            formats += (formats.empty() ? "--format " : " or --format ") + std::string(r.name);
        }
        return formats;
    };
    // A --classic given with --format was already refused above, so o.format here comes from -o's
    // extension or the default: "--classic 16 -o x.icns" is refused.
    if (o.classic != IconFormat::None && o.format != output::OutputFormat::Ico) {
        return fail("--classic writes an ICO file, not " + std::string(row.name));
    }
    if (!oneFile) {
        if (o.toStandardOutput()) {
            return fail("-o - writes one file; " + asked +
                        " writes several: give -o FOLDER (one that exists, or a name ending in /)");
        }
        if (!folder) {
            return fail(asked +
                        " writes several files: give -o FOLDER (one that exists, or a name ending "
                        "in /)");
        }
    }

    // Each format's sides: --sizes, which every format of a list must take,
    // or its own.
    std::vector<FormatTarget> targets;
    // Without --sizes, a row's sides are its defaults. A row with no checkSides makes its own
    // sizes and refuses --sizes. Otherwise the list is parsed against the row's largest side and
    // then checked by the row. A single format's refusal is returned as it is; in a list, it is
    // prefixed with the format that refused.
    for (const output::OutputFormatRow* r : rows) {
        const std::string named = std::string("--format ") + r->name;
        FormatTarget target{r->format, {}, app ? r->appFolder : ""};
        if (!sizesGiven) {
            target.sides.assign(r->defaultSides.begin(), r->defaultSides.end());
        } else if (r->checkSides == nullptr) {
            return fail("--sizes: " + named + " makes the sizes it needs; it takes no --sizes");
        } else {
            Result<std::vector<int>> sides = parseSides(sizesList, r->largestSide);
            // A parse fault is passed on as a Check, so both failures take one path.
            Check taken = sides.ok() ? r->checkSides(sides.value()) : Check(sides.fault());
            if (!taken.ok()) {
                if (!several) return taken.fault();
                return fail(named + " refuses " + taken.fault().message);
            }
            target.sides = sides.take();
        }
        targets.push_back(std::move(target));
    }
    {
        std::vector<output::OutputFormat> formats;
        for (FormatTarget& target : targets) {
            formats.push_back(target.format);
            // Each target's sides go to applyPlatformSides by pointer after --sizes is settled;
            // checkPlatformOptions then sees every chosen format at once.
            applyPlatformSides(o.platform, target.format, &target.sides);
        }
        PEXOR_TRY(checkPlatformOptions(o.platform, formats, asked));
    }
    // o.sides is the first target's; o.targets is filled only for a list.
    o.sides = targets[0].sides;
    if (several) o.targets = std::move(targets);
    // Taken after o.targets is set, so it covers every format of a list.
    const std::vector<int> sides = allSides(o);
    // Checked against the final sides: with sides 16 and 32, "--size-file 20=a.png" is refused,
    // and the message lists "16, 32".
    for (const SizeFile& entry : o.sizeFiles) {
        if (std::find(sides.begin(), sides.end(), entry.side) == sides.end()) {
            std::string made;
            for (int side : sides) made += (made.empty() ? "" : ", ") + std::to_string(side);
            return fail("--size-file " + std::to_string(entry.side) + "=" + entry.file +
                        ": the icon has no size " + std::to_string(entry.side) + " (it has " +
                        made + ")");
        }
    }
    if (o.pngEntries && !anyRow(&output::OutputFormatRow::writesIco)) {
        return fail("--png stores ICO entries as PNG; " + asked + " writes no ICO");
    }
    if (gridGiven && !anyRow(&output::OutputFormatRow::takesMacosGrid)) {
        return fail("--macos-grid places the macOS icon's artwork; it takes " +
                    formatsWith(&output::OutputFormatRow::takesMacosGrid));
    }
    // The rounded grid's plate is the background's colour.
    const bool plate = o.macosGrid == output::MacosGrid::Rounded;
    // --background is accepted when any chosen format takes it or the rounded grid uses it as its
    // plate. The refusal lists every format that takes it.
    if (backgroundGiven && !anyRow(&output::OutputFormatRow::takesBackground) && !plate) {
        std::vector<std::string> takers;
        for (const output::OutputFormatRow& r : output::outputFormats()) {
            if (r.takesBackground) takers.emplace_back(r.name);
        }
        std::string formats = "--format ";
        for (std::size_t i = 0; i < takers.size(); ++i) {
            // For takers a, b and c: i 1 adds ", " and i 2 adds " or ", giving "a, b or c".
            if (i > 0) formats += i + 1 == takers.size() ? " or " : ", ";
            formats += takers[i];
        }
        return fail("--background is the colour under the opaque icons of " + formats +
                    " and the plate of --macos-grid=rounded; " + asked + " takes none");
    }
    if (themeGiven && !anyRow(&output::OutputFormatRow::takesThemeColour)) {
        return fail("--theme-colour is the web manifest's; it takes " +
                    formatsWith(&output::OutputFormatRow::takesThemeColour));
    }
    // The theme colour follows the background when not given, and the background may itself be the
    // Options default.
    if (!themeGiven) o.theme = o.background;
    if (nameGiven && o.pictures.size() > 1) {
        return fail("--name names the files of one picture; give one picture");
    }

    // A one-file format with no -o, or with a folder, names the icon after its picture, which
    // standard input doesn't have.
    if (fromInput == 1 && oneFile && (o.output.empty() || folder)) {
        return fail(
            "- (standard input) has no name to make the icon's name from; give -o ICON.ico or "
            "-o -");
    }
    // A folder format names its files after the picture unless --name is given.
    if (fromInput == 1 && !oneFile && !nameGiven) {
        return fail("- (standard input) has no name to make the files' names from; give --name");
    }
    if (o.toStandardOutput()) {
        if (o.pictures.size() > 1) return fail("-o - writes one icon; give one picture");
        // An icon's bytes are refused on a terminal; the caller tells whether standard output is
        // one.
        if (stdoutIsTerminal) {
            return fail("will not write an icon to a terminal; redirect standard output");
        }
    }
    // Several pictures need a folder or no -o, which puts each icon beside its picture; a file
    // name can hold only one icon.
    if (o.pictures.size() > 1 && !o.output.empty() && !folder) {
        return fail("-o " + o.output +
                    " names one icon; for several pictures give a folder that exists or a name "
                    "ending in /");
    }
    return o;
}

namespace {

// Where the help's text of an option begins.
constexpr std::string_view kOptionColumn = "                          ";

// "16, 24, 32 and 256": the sides joined by commas, `last` before the last
// one; after the first `breakAfter` sides the line ends and the next begins
// at `indent`, as the help's columns are wrapped.
std::string sideList(std::span<const int> sides, std::string_view last, std::size_t breakAfter = 0,
                     std::string_view indent = {}) {
    // For 16, 24, 32, 256 with last " and ": "16, 24, 32 and 256". At breakAfter, the separator
    // loses its last blank and a line break and `indent` follow: breakAfter 2 gives "16, 24," and
    // then "32 and 256" on the next line. The default of 0 never breaks, since the test runs only
    // from i 1.
    std::string list;
    for (std::size_t i = 0; i < sides.size(); ++i) {
        if (i > 0) {
            std::string_view separator = i + 1 == sides.size() ? last : ", ";
            if (i == breakAfter) {
                // Every separator used ends in a blank: ", ", " and ", " or ".
                separator.remove_suffix(1);  // the blank gives way to the line's end
                list.append(separator).append("\n").append(indent);
            } else {
                list.append(separator);
            }
        }
        list += std::to_string(sides[i]);
    }
    return list;
}

// `text` wrapped into lines of at most 79 columns: the first begins with
// `first`, the others with `indent`; a word longer than a line stands alone.
std::string wrapped(std::string_view first, std::string_view text, std::string_view indent) {
    // Greedy fill: a word joins the line while the line's length, plus a blank, plus the word,
    // stays within 79. The length is measured from lineStart, so `first` and `indent` count toward
    // it. A run of blanks gives empty words, which are skipped.
    constexpr std::size_t kWidth = 79;
    std::string out(first);
    std::size_t lineStart = 0;
    bool lineEmpty = true;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find(' ', at), text.size());
        const std::string_view word = text.substr(at, end - at);
        at = end + 1;
        if (word.empty()) continue;
        // The first word of any line is always placed, even when it is longer than a line, so such
        // a word stands alone.
        if (!lineEmpty && out.size() - lineStart + 1 + word.size() > kWidth) {
            out.append("\n");
            lineStart = out.size();
            out.append(indent);
            lineEmpty = true;
        }
        if (!lineEmpty) out += ' ';
        out.append(word);
        lineEmpty = false;
    }
    return out + "\n";
}

// Each format of the table on a line of its own, its name and then what it
// writes (its summary, the sides put in), as the help lists them under
// --format; then which formats write into a folder and app's folders.
std::string formatHelp() {
    // Names are padded to the longest, so every summary starts in one column: kOptionColumn, two
    // blanks, the name, two blanks.
    std::size_t nameWidth = 0;
    for (const output::OutputFormatRow& row : output::outputFormats())
        nameWidth = std::max(nameWidth, std::string_view(row.name).size());
    const std::string nameIndent(kOptionColumn.size() + 2 + nameWidth + 2, ' ');
    std::string help;
    std::vector<std::string> folders;
    std::vector<std::string> oneFile;
    std::vector<std::string> app;
    for (const output::OutputFormatRow& row : output::outputFormats()) {
        std::string summary = row.summary;
        // In a summary, {sides} becomes the row's default sides joined with " and ", and {sides,}
        // joins them with ", " throughout; only the first place of each mark is filled in.
        for (const auto& [mark, last] : {std::pair{"{sides}", " and "}, {"{sides,}", ", "}}) {
            const std::size_t at = summary.find(mark);
            if (at != std::string::npos)
                summary.replace(at, std::string_view(mark).size(),
                                sideList(row.defaultSides, last));
        }
        std::string first = std::string(kOptionColumn) + "  " + row.name;
        // resize pads the name to the summary column; it never truncates, since nameWidth is the
        // longest name.
        first.resize(nameIndent.size(), ' ');
        help += wrapped(first, summary, nameIndent);
        (row.oneFile ? oneFile : folders).push_back(row.name);
        if (row.appFolder != nullptr)
            app.push_back(std::string(row.appFolder) + "/ (" + row.name + ")");
    }
    // "a, b and c".
    const auto joined = [](const std::vector<std::string>& words) {
        std::string text;
        for (std::size_t i = 0; i < words.size(); ++i)
            text += (i == 0 ? "" : i + 1 == words.size() ? " and " : ", ") + words[i];
        return text;
    };
    help += wrapped(kOptionColumn,
                    joined(folders) + " need -o FOLDER; -o - takes " + joined(oneFile) + " only",
                    kOptionColumn);
    help += "      --format LIST       several formats, each written into -o FOLDER from the\n";
    help += wrapped(kOptionColumn,
                    "picture read once: --format ico,icns,png (a one-file format's file named as "
                    "in a folder, NAME.ico); --sizes must suit each of them",
                    kOptionColumn);
    help += "      --format app        every platform's icons into -o FOLDER, a folder each:\n";
    help += wrapped(kOptionColumn, joined(app), kOptionColumn);
    return help;
}

}  // namespace

// The size lists come from the tables: the window's multi-size format (the
// default icon) and the output formats' default sides and largest sides.
std::string helpText() {
    using output::OutputFormat;
    using output::outputFormatRow;
    // Looked up so the largest sides and the icns sizes in the help follow the table.
    const output::OutputFormatRow& ico = outputFormatRow(OutputFormat::Ico);
    const output::OutputFormatRow& icns = outputFormatRow(OutputFormat::Icns);
    const output::OutputFormatRow& png = outputFormatRow(OutputFormat::Png);
    // The raw text is cut wherever numbers are put in. The --sizes windows list breaks after 8
    // sides and the icns list after 6, each new line starting at kOptionColumn so they line up
    // with the options' text.
    return R"(Usage: pexor-ico PICTURE... [-o ICON.ico | -o FOLDER | -o -] [options]
       pexor-ico PICTURE... --format png|favicon|hicolor -o FOLDER [options]
       pexor-ico PICTURE --format ios|android|msix -o FOLDER [options]

Makes a Windows icon file (or, with --format, an Apple icon, PNGs, a web
site's favicons, an icon theme or an app's icons for iOS, Android or the
Microsoft Store) from each picture (BMP, JPEG, GIF, ICO, CUR,
PCX, PNG, TIFF, WebP, AVIF or SVG, known by its content; an SVG is drawn
afresh at each size). A PICTURE of - is read from standard input; it needs
-o ICON.ico or -o - (or --name for a folder format).

By default an icon holds the sizes )" +
           sideList(kMultiSizes, " and ") + R"(, each a
32-bit image with soft edges and its transparency mask, 256 stored as PNG.
A picture that isn't square is centred on a transparent square. A picture
whose file says it is stored turned (EXIF orientation) is turned upright.

Options:
  -o, --output ICON.ico   write the icon of the one picture given here
  -o, --output FOLDER     write each icon into FOLDER (one that exists, or a
                          name ending in / that is made), named after its
                          picture; without -o, each icon goes beside its picture
  -o -                    write the one picture's icon to standard output
                          (never to a terminal)
      --format FORMAT     what to write for each picture (by default what -o's
                          extension names, .ico or .icns; else ico):
)" + formatHelp() +
           R"(      --padding SHARE     a transparent margin on each edge of every size, a
                          share of its side below 0.5: --padding 0.1 or 10%;
                          a --size-file's picture is put in as it is
      --macos-grid[=rounded]
                          place the Apple icon's picture on Apple's grid: in
                          the central 824 of 1024 pixels at every size;
                          =rounded also puts it on a rounded square of
                          --background, clipped to it; icns only (of a list,
                          the icns)
      --sizes LIST        the sizes to make, given once: --sizes 16,32,48,256;
                          --sizes windows: every size Windows 10 and 11 show
                          an app's icon at ()" +
           sideList(kWindowsSides, " and ", 8, kOptionColumn) + R"();
                          from 1 to )" +
           std::to_string(ico.largestSide) + " for ico, " +
           sideList(icns.defaultSides, " or ", 6, kOptionColumn) + " for icns, 1 to " +
           std::to_string(png.largestSide) + R"( for png and hicolor; the
                          favicon's, ios's, android's and msix's sizes are
                          fixed by their platforms: they take no --sizes
      --name NAME         name the files NAME instead of after the picture
                          (one picture only): --name org.example.App
      --background COLOUR the colour under the favicon's apple-touch-icon
                          and maskable icons, the iOS icon and Google Play's
                          icon, Android's background layer, the manifest's
                          background and the plate of --macos-grid=rounded:
                          #rrggbb, white (the default) or black
      --theme-colour COLOUR
                          the favicon manifest's theme colour (the browser's
                          title bar of the installed site): #rrggbb, white or
                          black; by default --background's
      --ios-all-sizes     ios: every size of the classic list (iPhone, iPad
                          and App Store) instead of the one 1024
      --dark-file FILE, --tinted-file FILE
                          ios: the picture of the dark or tinted appearance,
                          its transparency kept
      --android-background-file FILE
                          android: a picture as the background layer instead
                          of the --background colour
      --monochrome-file FILE
                          android: the picture of the monochrome (themed)
                          layer; by default the picture's shape in white
      --inset SHARE       android: the share of the layer's side left empty
                          on each side of the picture: 0.25 or 25%; by default
                          21 of 108 dp, the picture in the central 66 dp
      --size-file SIDE=FILE
                          put the picture FILE in the SIDE entry as it is
                          (scaled only when it isn't SIDE pixels) instead of
                          scaling the main picture; may be given for several
                          sizes: --size-file 16=small.png
      --png               store every ICO entry as PNG (read by Windows Vista
                          and later): smaller icons of photos
      --filter NAME       how each size is scaled from the picture:
                            lanczos  the default: sharp
                            cubic    softer
                            box      the area average of the pixels covered
                            nearest  hard pixels, for pixel art
                          a whole enlargement (16 to 32) copies each pixel as a
                          block with every filter
      --linear            average in linear light instead of on the stored
                          sRGB values
      --keep-orientation  keep the picture as stored instead of upright
      --keep-colours      keep the colour numbers as stored instead of turning
                          them into sRGB as the picture's colour profile says
      --allow-truncated   make the icon of a picture whose data is cut short
                          or damaged, with a warning, instead of refusing it
      --classic 16|32|both
                          write exactly what the Pexor window saves for the
                          picture: 16x16, 32x32 or both, 24 bits, 1-bit mask;
                          it takes no --sizes, --filter, --linear,
                          --keep-orientation, --keep-colours,
                          --allow-truncated or any option of the other formats
  -j, --jobs N            make at most N icons at once (default: one per core)
  -v, --verbose           name each icon written (on standard error when the
                          icon goes to standard output)
  -h, --help              show this help and exit
      --version           show the version and exit

Options may come before or after the pictures, and short ones together
(-vj2); every argument after -- is a picture.

Each file is written to a temporary file in its folder and renamed, so no
partial file is ever left, and a picture given as input is never overwritten.
A picture that can't be made into an icon is named on standard error with
the reason; the others are still made. A picture whose files another picture
of the batch writes is refused too. A batch of several pictures ends with
a line that counts the icons (or pictures) written and the pictures refused; on a terminal,
a batch of more than 4 pictures shows its progress.

Exit status: 0 when every icon was written, 1 when a picture was refused or
an icon could not be written, 2 for a usage error.
)";
}

// PEXOR_VERSION is a string literal given by the build, or the fallback defined above.
std::string versionText() {
    return std::string("pexor-ico ") + PEXOR_VERSION + "\n";
}

}  // namespace pexor::cli

/*
 * Checks how parseArguments turns a command line into Options and how it refuses one. The first
 * test runs a table of accepted command lines twice, the second time with POSIXLY_CORRECT set.
 * Each expected Options is built from the defaults, the case's pictures and kDefault sides, then
 * the case's lambda applies what differs, and the result is compared field by field. Further tests
 * cover --help and --version, check that the help's size lists come from kMultiSizes and the
 * output format table, run a table of refused lines each with its exact usage message, and check
 * parseSides against the windows preset and a largest side.
 */
#include "cli/options.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "icon/modern_icon.h"
#include "tests/support/fixtures.h"

namespace pexor::cli {
namespace {

// Standard output counts as not a terminal unless a case says otherwise, so only the cases that
// pass true meet the refusal to write an icon to a terminal.
Result<Options> parse(std::vector<std::string> args, bool stdoutIsTerminal = false) {
    return parseArguments(args, stdoutIsTerminal);
}

// These are the sides a command line gets when nothing chooses a format or sizes. They are copied
// into a vector so they compare directly with Options::sides; the format cases replace them with
// their own defaults.
const std::vector<int> kDefault(kModernSides.begin(), kModernSides.end());

// A folder that exists, named without a trailing slash.
std::string existingFolder() {
    // Naming the folder without a trailing slash checks that several pictures may go to -o FOLDER
    // when the folder exists. A name that isn't a folder, such as x.ico, is refused in the usage
    // errors below.
    const std::string path = test::tempFolder() + "/options-folder";
    std::filesystem::create_directories(path);
    return path;
}

TEST(PexorIcoOptions, ReadsWhatEachCommandLineAsks) {
    const std::string folder = existingFolder();
    // One accepted command line: args as given, pictures as parseArguments must return them in
    // order, set as the lambda that applies to default Options only what this line changes, and
    // stdoutIsTerminal for the terminal check.
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> pictures;
        std::function<void(Options&)> set;  // what differs from the defaults
        bool stdoutIsTerminal = false;
    };
    // The cases are grouped by subject: plain forms, getopt's forms, scaling, standard input and
    // output, formats from -o or --format, colours, presets, platform sets, padding and grids,
    // lists and app.
    const Case cases[] = {
        {{"a.png"}, {"a.png"}, [](Options&) {}},
        {{"a.png", "-o", "b.ico"}, {"a.png"}, [](Options& o) { o.output = "b.ico"; }},
        {{"--output=out/", "a.png", "b.jpg"},
         {"a.png", "b.jpg"},
         [](Options& o) { o.output = "out/"; }},
        {{"a.png", "b.jpg", "-o", folder},
         {"a.png", "b.jpg"},
         [&](Options& o) { o.output = folder; }},
        {{"a.png", "--sizes", "256,16,48,32"},
         {"a.png"},
         [](Options& o) {
             // --sizes come back sorted ascending whatever order they are given in: 256,16,48,32
             // gives 16, 32, 48, 256.
             o.sides = {16, 32, 48, 256};
         }},
        {{"--sizes=1", "a.png"}, {"a.png"}, [](Options& o) { o.sides = {1}; }},
        {{"--sizes", " 32 , 16", "a.png"},
         {"a.png"},
         [](Options& o) {
             // Blanks around each item are dropped, so " 32 , 16" gives 16 and 32. A blank inside
             // an item, as in "16 32", is refused among the usage errors.
             o.sides = {16, 32};
         }},
        {{"--classic", "16", "a.png"},
         {"a.png"},
         [](Options& o) { o.classic = IconFormat::Single16; }},
        {{"--classic=32", "a.png"},
         {"a.png"},
         [](Options& o) { o.classic = IconFormat::Single32; }},
        {{"a.png", "--classic", "both", "-v"},
         {"a.png"},
         [](Options& o) {
             // both chooses Pair, and a -v after the value still counts.
             o.classic = IconFormat::Pair;
             o.verbose = true;
         }},
        {{"-j", "1", "--verbose", "a.png"},
         {"a.png"},
         [](Options& o) {
             o.verbose = true;
             // -j 1 is the smallest jobs value accepted; -j 0 is refused below.
             o.jobs = 1;
         }},
        // getopt's forms: values joined to short options, bundles, options
        // after pictures, and -- ending the options.
        {{"-j2", "a.png"}, {"a.png"}, [](Options& o) { o.jobs = 2; }},
        {{"-ob.ico", "a.png"}, {"a.png"}, [](Options& o) { o.output = "b.ico"; }},
        {{"a.png", "-vj3", "b.png", "-o", "out/"},
         {"a.png", "b.png"},
         [](Options& o) {
             // -vj3 is v followed by j, which takes the rest of the word, 3, as its value. The
             // picture after it stays a picture, and the -o after that still applies.
             o.output = "out/";
             o.verbose = true;
             o.jobs = 3;
         }},
        {{"a.png", "-vob.ico"},
         {"a.png"},
         [](Options& o) {
             // In -vob.ico the letter o takes the rest of the word, so the output is b.ico and no
             // further letters are read as options.
             o.output = "b.ico";
             o.verbose = true;
         }},
        {{"--", "-o", "--sizes"}, {"-o", "--sizes"}, [](Options&) {}},
        {{"a.png", "--", "-v"}, {"a.png", "-v"}, [](Options&) {}},
        // Scaling, orientation and damage.
        {{"--filter", "nearest", "a.png"},
         {"a.png"},
         [](Options& o) {
             // --filter chooses the filter alone; linear stays false unless --linear is given.
             o.scale = {ScaleFilter::Nearest, false};
         }},
        {{"a.png", "--filter=box", "--linear"},
         {"a.png"},
         [](Options& o) {
             o.scale = {ScaleFilter::Box, true};
         }},
        {{"--filter=cubic", "--filter=lanczos", "a.png"},
         {"a.png"},
         [](Options& o) {
             // A second --filter replaces the first, so lanczos wins here. This differs from -o,
             // --sizes and --padding, which are refused when given twice.
             o.scale = {ScaleFilter::Lanczos, false};
         }},
        {{"--keep-orientation", "a.png", "--allow-truncated"},
         {"a.png"},
         [](Options& o) {
             // These two flags may come before or after the picture.
             o.keepOrientation = true;
             o.allowTruncated = true;
         }},
        // Standard input and output.
        {{"-", "-o", "x.ico"}, {"-"}, [](Options& o) { o.output = "x.ico"; }},
        {{"-", "-o", "-"}, {"-"}, [](Options& o) { o.output = "-"; }},
        {{"-o-", "a.png"}, {"a.png"}, [](Options& o) { o.output = "-"; }},
        {{"a.png", "-o", "x.ico"}, {"a.png"}, [](Options& o) { o.output = "x.ico"; }, true},
        // The output formats: from -o's extension, or --format with a folder.
        {{"a.png", "-o", "A.ICNS"},
         {"a.png"},
         [](Options& o) {
             // The extension picks the format whatever its letter case: A.ICNS gives icns, and
             // icns's default sides replace kDefault.
             o.output = "A.ICNS";
             o.format = output::OutputFormat::Icns;
             o.sides = {16, 32, 64, 128, 256, 512, 1024};
         }},
        {{"a.png", "-o", "x.icns", "--sizes", "1024,16"},
         {"a.png"},
         [](Options& o) {
             // Sizes that icns holds are kept and sorted, so 1024,16 gives 16 and 1024. A side
             // icns lacks, such as 48, is refused among the usage errors.
             o.output = "x.icns";
             o.format = output::OutputFormat::Icns;
             o.sides = {16, 1024};
         }},
        {{"a.png", "--format=icns", "-o", "-"},
         {"a.png"},
         [](Options& o) {
             // --format icns with -o - writes the one icns file to standard output.
             o.output = "-";
             o.format = output::OutputFormat::Icns;
             o.sides = {16, 32, 64, 128, 256, 512, 1024};
         }},
        {{"a.png", "-o", "x.png"}, {"a.png"}, [](Options& o) { o.output = "x.png"; }},
        {{"a.png", "--format", "png", "-o", "icons/", "--sizes", "20,600", "--name", "tool"},
         {"a.png"},
         [](Options& o) {
             // Here png comes from --format, and -o names a folder by its trailing slash; -o x.png
             // in the case before keeps the default format. png takes sides up to 1024, so 600
             // passes where the default format's limit is 256.
             o.output = "icons/";
             o.format = output::OutputFormat::Png;
             o.sides = {20, 600};
             o.name = "tool";
         }},
        {{"a.png", "b.png", "--format", "hicolor", "-o", folder},
         {"a.png", "b.png"},
         [folder](Options& o) {
             // hicolor takes two pictures into the folder that exists, named without a slash, and
             // its fixed default sides replace kDefault.
             o.output = folder;
             o.format = output::OutputFormat::Hicolor;
             o.sides = {16, 22, 24, 32, 48, 64, 128, 256, 512};
         }},
        // The theme colour is the background's unless given.
        {{"--format", "favicon", "-o", "site/", "--background", "#1a2B3c", "--png", "a.png"},
         {"a.png"},
         [](Options& o) {
             // favicon makes its own sides. #1a2B3c, with letters of either case, is read into
             // 0xFF1A2B3C, an opaque colour with FF in the top byte. The theme colour copies the
             // background because no theme colour is given.
             o.output = "site/";
             o.format = output::OutputFormat::Favicon;
             o.sides = {16, 32, 48, 96, 108, 180, 192, 288, 512};
             o.background = 0xFF1A2B3Cu;
             o.theme = 0xFF1A2B3Cu;
             o.pngEntries = true;
         }},
        {{"a.png", "--format", "favicon", "-o", "site/", "--background=black", "--theme-colour",
          "#AA3300"},
         {"a.png"},
         [](Options& o) {
             o.output = "site/";
             o.format = output::OutputFormat::Favicon;
             o.sides = {16, 32, 48, 96, 108, 180, 192, 288, 512};
             // black reads as 0xFF000000. A theme colour given on its own keeps its value instead
             // of following the background.
             o.background = 0xFF000000u;
             o.theme = 0xFFAA3300u;
         }},
        {{"a.png", "--format", "favicon", "-o", "site/", "--theme-colour=white"},
         {"a.png"},
         [](Options& o) {
             // Only the output, format and sides differ: --theme-colour=white leaves theme equal
             // to the default Options' value, and background is untouched.
             o.output = "site/";
             o.format = output::OutputFormat::Favicon;
             o.sides = {16, 32, 48, 96, 108, 180, 192, 288, 512};
         }},
        // Every size Windows 10 and 11 show an app's icon at.
        {{"a.png", "--sizes", "windows"},
         {"a.png"},
         [](Options& o) { o.sides = {16, 20, 24, 30, 32, 36, 40, 48, 60, 64, 72, 80, 96, 256}; }},
        {{"a.png", "--format=png", "-o", "d/", "--sizes= windows"},
         {"a.png"},
         [](Options& o) {
             // A blank before windows is dropped as it is for numbers, and the preset sets the
             // same fourteen sides for png as for the icon above.
             o.output = "d/";
             o.format = output::OutputFormat::Png;
             o.sides = {16, 20, 24, 30, 32, 36, 40, 48, 60, 64, 72, 80, 96, 256};
         }},
        {{"a.png", "--size-file", "16=small.png", "--size-file=32=dir/x=y.png", "--png"},
         {"a.png"},
         [](Options& o) {
             // Each --size-file splits at its first '=', so 32=dir/x=y.png names the file
             // dir/x=y.png. Both sides are in the default set, as a --size-file side must be.
             o.sizeFiles = {{16, "small.png"}, {32, "dir/x=y.png"}};
             o.pngEntries = true;
         }},
        {{"-", "--format", "png", "-o", "out/", "--name", "from-input"},
         {"-"},
         [](Options& o) {
             // Standard input feeds png's several files here because --name gives them a name; the
             // same line without it is refused below.
             o.output = "out/";
             o.format = output::OutputFormat::Png;
             o.sides = {16, 32, 48, 64, 128, 256, 512};
             o.name = "from-input";
         }},
        // The platforms' sets: their sides as the platform fixes them,
        // changed only by their own options.
        {{"a.png", "--format", "ios", "-o", "d/", "--ios-all-sizes", "--dark-file", "dark.png",
          "--background", "black"},
         {"a.png"},
         [](Options& o) {
             // ios sets its own thirteen sides. --ios-all-sizes and --dark-file are kept in
             // platform, the dark picture as an OtherPicture entry.
             o.output = "d/";
             o.format = output::OutputFormat::Ios;
             o.sides = {20, 29, 40, 58, 60, 76, 80, 87, 120, 152, 167, 180, 1024};
             o.background = 0xFF000000u;
             o.theme = 0xFF000000u;  // --theme-colour follows --background
             o.platform.iosAllSizes = true;
             o.platform.others = {{output::OtherPicture::Dark, "dark.png"}};
         }},
        {{"a.png", "--format", "android", "-o", "d/", "--inset", "25%", "--monochrome-file",
          "m.png", "--android-background-file", "b.png"},
         {"a.png"},
         [](Options& o) {
             // Worked: 54 times 1, 1.5, 2, 3 and 4 gives 54, 81, 108, 162 and 216, merged with 48,
             // 72, 96, 144, 192 and 512, which the inset doesn't change. 25% reads as 0.25, and
             // each extra picture goes into platform.others in the order given.
             o.output = "d/";
             o.format = output::OutputFormat::Android;
             // 108 dp less a quarter each side: 54 dp, at each density.
             o.sides = {48, 54, 72, 81, 96, 108, 144, 162, 192, 216, 512};
             o.platform.inset = 0.25;
             o.platform.others = {{output::OtherPicture::Monochrome, "m.png"},
                                  {output::OtherPicture::AndroidBackground, "b.png"}};
         }},
        {{"a.png", "--format", "android", "-o", "d/", "--inset=0"},
         {"a.png"},
         [](Options& o) {
             // With no inset the full 108 dp appears, as 108, 162, 216, 324 and 432, among the
             // same fixed sides.
             o.output = "d/";
             o.format = output::OutputFormat::Android;
             o.sides = {48, 72, 96, 108, 144, 162, 192, 216, 324, 432, 512};
             o.platform.inset = 0.0;
         }},
        {{"a.png", "--padding", "10%"}, {"a.png"}, [](Options& o) { o.scale.padding = 0.1; }},
        {{"a.png", "--padding=0.25", "--format", "png", "-o", "out/"},
         {"a.png"},
         [](Options& o) {
             // A bare fraction is read as it stands, just as 10% in the case before reads as 0.1;
             // png's default sides replace kDefault.
             o.scale.padding = 0.25;
             o.output = "out/";
             o.format = output::OutputFormat::Png;
             o.sides = {16, 32, 48, 64, 128, 256, 512};
         }},
        {{"a.png", "--padding", "0", "-o", "a.icns", "--macos-grid"},
         {"a.png"},
         [](Options& o) {
             // --padding 0 is accepted, and --macos-grid with no value means Plain; icns comes
             // from the extension.
             o.output = "a.icns";
             o.format = output::OutputFormat::Icns;
             o.sides = {16, 32, 64, 128, 256, 512, 1024};
             o.macosGrid = output::MacosGrid::Plain;
         }},
        {{"a.png", "--format", "icns", "-o", "-", "--macos-grid=rounded", "--background", "black"},
         {"a.png"},
         [](Options& o) {
             o.output = "-";
             o.format = output::OutputFormat::Icns;
             o.sides = {16, 32, 64, 128, 256, 512, 1024};
             // =rounded chooses Rounded and lets --background through for icns, which otherwise
             // refuses it; the theme follows the background.
             o.macosGrid = output::MacosGrid::Rounded;
             o.background = o.theme = 0xFF000000u;
         }},
        // A list: each format with the sizes asked, into -o itself.
        {{"a.png", "--format", "icns, png", "--sizes", "32,16", "-o", "out/"},
         {"a.png"},
         [](Options& o) {
             // Each listed format becomes a target with the asked sides, sorted, and no folder.
             // format and sides mirror the first target, and the blank after the comma is dropped.
             o.output = "out/";
             o.format = output::OutputFormat::Icns;
             o.sides = {16, 32};
             o.targets = {{output::OutputFormat::Icns, {16, 32}, ""},
                          {output::OutputFormat::Png, {16, 32}, ""}};
         }},
        // A list of one is that format.
        {{"a.png", "--format", "png", "-o", "out/"},
         {"a.png"},
         [](Options& o) {
             // With one format, targets stays empty, so the fields compare as for a plain --format
             // png.
             o.output = "out/";
             o.format = output::OutputFormat::Png;
             o.sides = {16, 32, 48, 64, 128, 256, 512};
         }},
        // app: every row of the table with a platform's folder, its own
        // sizes, into that folder; the grid for its macOS icon.
        {{"a.png", "--format", "app", "-o", "out/", "--macos-grid", "--padding", "5%"},
         {"a.png"},
         [](Options& o) {
             // The expected value comes from the table: each row with an appFolder becomes a
             // target, in table order, with that row's default sides and folder. format and sides
             // copy the first of them, and 5% padding reads as 0.05.
             o.output = "out/";
             o.scale.padding = 0.05;
             o.macosGrid = output::MacosGrid::Plain;
             for (const output::OutputFormatRow& row : output::outputFormats()) {
                 if (row.appFolder == nullptr) continue;
                 o.targets.push_back({row.format,
                                      {row.defaultSides.begin(), row.defaultSides.end()},
                                      row.appFolder});
             }
             o.format = o.targets.at(0).format;
             o.sides = o.targets.at(0).sides;
         }},
    };
    // POSIXLY_CORRECT would stop getopt at the first picture unless told
    // to return each one in its place.
    for (const bool posixly : {false, true}) {
        // The variable stays set through every case of the second pass and is removed once both
        // passes end, so every case must give the same Options in both passes.
        if (posixly) ::setenv("POSIXLY_CORRECT", "1", 1);
        for (const Case& c : cases) {
            // The trace names the command line and the pass, since each case runs twice.
            SCOPED_TRACE(testing::PrintToString(c.args) + (posixly ? " POSIXLY_CORRECT" : ""));
            const Result<Options> p = parse(c.args, c.stdoutIsTerminal);
            // ASSERT stops the test at the first refused line, since there is then no Options to
            // compare.
            ASSERT_TRUE(p.ok()) << p.fault().message;
            // Expected values start from default Options, then take the case's pictures and
            // kDefault sides before set applies what differs, so each case lists only its changes.
            Options want;
            want.pictures = c.pictures;
            want.sides = kDefault;
            c.set(want);
            const Options& got = p.value();
            // Every accepted line here asks to make icons, not for help or version.
            EXPECT_EQ(got.action, Options::Action::Make);
            EXPECT_EQ(got.pictures, want.pictures);
            EXPECT_EQ(got.output, want.output);
            EXPECT_EQ(got.sides, want.sides);
            EXPECT_EQ(got.classic, want.classic);
            EXPECT_EQ(got.scale.filter, want.scale.filter);
            EXPECT_EQ(got.scale.linear, want.scale.linear);
            EXPECT_EQ(got.keepOrientation, want.keepOrientation);
            EXPECT_EQ(got.allowTruncated, want.allowTruncated);
            EXPECT_EQ(got.verbose, want.verbose);
            EXPECT_EQ(got.jobs, want.jobs);
            EXPECT_EQ(got.format, want.format);
            EXPECT_EQ(got.name, want.name);
            EXPECT_EQ(got.background, want.background);
            EXPECT_EQ(got.theme, want.theme);
            EXPECT_EQ(got.sizeFiles, want.sizeFiles);
            EXPECT_EQ(got.pngEntries, want.pngEntries);
            EXPECT_EQ(got.platform, want.platform);
            EXPECT_EQ(got.scale.padding, want.scale.padding);
            EXPECT_EQ(got.macosGrid, want.macosGrid);
            EXPECT_EQ(got.targets, want.targets);
        }
    }
    ::unsetenv("POSIXLY_CORRECT");
}

TEST(PexorIcoOptions, HelpAndVersionNeedNoPicture) {
    // Help needs no picture, and it wins over a picture or over a -v bundled before the h.
    EXPECT_EQ(parse({"--help"}).value().action, Options::Action::Help);
    EXPECT_EQ(parse({"a.png", "-h"}).value().action, Options::Action::Help);
    EXPECT_EQ(parse({"-vh"}).value().action, Options::Action::Help);
    // --version gives the Version action, and its text starts with the program's name and a blank.
    EXPECT_EQ(parse({"--version"}).value().action, Options::Action::Version);
    EXPECT_TRUE(parse({"--version"}).ok());
    EXPECT_EQ(versionText().rfind("pexor-ico ", 0), 0u);
    // Every option and filter is in the help.
    for (const char* named : {"--output",
                              "--sizes",
                              "--filter",
                              "lanczos",
                              "cubic",
                              "box",
                              "nearest",
                              "--linear",
                              "--keep-orientation",
                              "--allow-truncated",
                              "--classic 16|32|both",
                              "--jobs",
                              "--verbose",
                              "--help",
                              "--version",
                              "-o -",
                              "A PICTURE of - is read from standard",
                              "--format",
                              "icns",
                              "favicon",
                              "hicolor",
                              "--background",
                              "--name",
                              "--size-file",
                              "--png",
                              "--theme-colour",
                              "--sizes windows",
                              "favicon-96x96.png",
                              "icon-maskable-512.png",
                              "favicon.svg",

                              "ios",
                              "android",
                              "msix",
                              "--ios-all-sizes",
                              "--dark-file",
                              "--tinted-file",
                              "--android-background-file",
                              "--monochrome-file",
                              "--inset"}) {
        // Each name is looked for as a substring anywhere in the help, so this checks that it is
        // present, not where it is placed.
        EXPECT_NE(helpText().find(named), std::string::npos) << named;
    }
}

// The help's size lists are the tables' (the window's multi-size format, the
// output formats' default and largest sides): a change of a table changes
// --help, or fails here.
TEST(PexorIcoOptions, HelpListsTheSizesOfTheTables) {
    // The help with its line ends and column indents as single blanks.
    std::string flat;
    // Each blank or line end becomes one space, runs of them collapse, and leading ones are
    // dropped: "sizes\n      16" becomes "sizes 16".
    for (const char c : helpText()) {
        const bool blank = c == ' ' || c == '\n';
        if (!blank || (!flat.empty() && flat.back() != ' ')) flat += blank ? ' ' : c;
    }
    // Joins the sides with commas and puts last before the final one: 16, 32, 48 with " and "
    // gives "16, 32 and 48", and a single side gives just its number.
    const auto list = [](std::span<const int> sides, const std::string& last) {
        std::string text;
        for (std::size_t i = 0; i < sides.size(); ++i) {
            if (i > 0) text += i + 1 == sides.size() ? last : ", ";
            text += std::to_string(sides[i]);
        }
        return text;
    };
    using output::OutputFormat;
    // The rows are looked up by format, so each expected phrase follows the table rather than
    // fixed numbers.
    const output::OutputFormatRow& ico = output::outputFormatRow(OutputFormat::Ico);
    const output::OutputFormatRow& icns = output::outputFormatRow(OutputFormat::Icns);
    const output::OutputFormatRow& png = output::outputFormatRow(OutputFormat::Png);
    const output::OutputFormatRow& hicolor = output::outputFormatRow(OutputFormat::Hicolor);
    // The help names one largest side for png and hicolor.
    ASSERT_EQ(png.largestSide, hicolor.largestSide);
    // Each phrase is built from the tables, so changing a table without changing the help text
    // fails here.
    for (const std::string& want : {
             "By default an icon holds the sizes " + list(kMultiSizes, " and ") + ", each a",
             "an Apple icon, NAME.icns: " + list(icns.defaultSides, " and ") + ";",
             "NAME-32.png, ... (" + list(png.defaultSides, ", ") + ") into -o FOLDER",
             "apps/NAME.png (" + list(hicolor.defaultSides, ", ") + ") into -o FOLDER",
             "from 1 to " + std::to_string(ico.largestSide) + " for ico, " +
                 list(icns.defaultSides, " or ") + " for icns, 1 to " +
                 std::to_string(png.largestSide) + " for png and hicolor;",
         }) {
        // The search runs on the flattened help, so the way the help wraps its lines doesn't
        // matter.
        EXPECT_NE(flat.find(want), std::string::npos) << want;
    }
}

TEST(PexorIcoOptions, UsageErrorsSayWhatIsWrong) {
    struct Case {
        std::vector<std::string> args;
        std::string error;
        bool stdoutIsTerminal = false;
    };
    // Every option that --classic refuses is reported as this text followed by the option's name.
    const std::string classic = "--classic writes what the window saves; it takes no ";
    // Used where - has no -o naming an icon file: alone, or with a folder as -o.
    const std::string noName =
        "- (standard input) has no name to make the icon's name from; give -o ICON.ico or -o -";
    // Cases to note: "32,16, 32" is a duplicate once blanks are dropped; --ver is an ambiguous
    // prefix of two long options; -vx names only the unknown letter; the windows preset with icns
    // reports 20, its first side icns lacks; a --size-file side outside the icon's sides lists the
    // sides the icon has, and for a list of formats the union of theirs.
    const Case cases[] = {
        {{}, "no picture given"},
        {{"-o", "x.ico"}, "no picture given"},
        {{"a.png", "-o"}, "-o needs an icon file, a folder or -"},
        {{"a.png", "--output="}, "--output needs an icon file, a folder or -"},
        {{"a.png", "-o", "x.ico", "-o", "y.ico"}, "-o is given twice"},
        {{"a.png", "-ox.ico", "--output", "y.ico"}, "--output is given twice"},
        {{"a.png", "b.png", "-o", "x.ico"},
         "-o x.ico names one icon; for several pictures give a folder that exists or a name "
         "ending in /"},
        {{"a.png", "--sizes", "0,16"}, "--sizes: \"0\" is not a size from 1 to 256"},
        {{"a.png", "--sizes", "16,257"}, "--sizes: \"257\" is not a size from 1 to 256"},
        {{"a.png", "--sizes", "16,,32"}, "--sizes: \"\" is not a size from 1 to 256"},
        {{"a.png", "--sizes", "16,32,"}, "--sizes: \"\" is not a size from 1 to 256"},
        {{"a.png", "--sizes", "16 32"}, "--sizes: \"16 32\" is not a size from 1 to 256"},
        {{"a.png", "--sizes", "16x16"}, "--sizes: \"16x16\" is not a size from 1 to 256"},
        {{"a.png", "--sizes", "32,16, 32"}, "--sizes: 32 is given twice"},
        {{"a.png", "--sizes", "16", "--sizes=32"}, "--sizes is given twice"},
        {{"a.png", "--sizes"}, "--sizes needs a list such as 16,32,48,256, or windows"},
        {{"a.png", "--classic", "48"}, "--classic takes 16, 32 or both, not \"48\""},
        {{"a.png", "--classic", "16", "--sizes", "16"}, classic + "--sizes"},
        {{"a.png", "--filter", "box", "--classic", "16"}, classic + "--filter"},
        {{"a.png", "--classic", "both", "--linear"}, classic + "--linear"},
        {{"a.png", "--classic", "32", "--keep-orientation"}, classic + "--keep-orientation"},
        {{"a.png", "--classic", "32", "--allow-truncated"}, classic + "--allow-truncated"},
        {{"a.png", "--filter", "Lanczos"},
         "--filter takes lanczos, cubic, box or nearest, not \"Lanczos\""},
        {{"a.png", "--filter"}, "--filter needs lanczos, cubic, box or nearest"},
        {{"a.png", "-j", "0"}, "-j needs a number of pictures to make at once, 1 or more"},
        {{"a.png", "-j"}, "-j needs a number of pictures to make at once, 1 or more"},
        {{"a.png", "--jobs=two"}, "--jobs needs a number of pictures to make at once, 1 or more"},
        {{"a.png", "--verbose=yes"}, "--verbose takes no value"},
        {{"a.png", "--linear=1"}, "--linear takes no value"},
        {{"a.png", "--ver"}, "--ver may be --verbose or --version"},
        {{"a.png", "--nope"}, "unknown option --nope"},
        {{"a.png", "-x"}, "unknown option -x"},
        {{"a.png", "-vx"}, "unknown option -x"},
        {{"-"}, noName},
        {{"a.png", "--format", "svg"},
         "--format takes ico, icns, png, favicon, hicolor, ios, android or msix, a list of them or "
         "app, not \"svg\""},
        {{"a.png", "--format"},
         "--format needs ico, icns, png, favicon, hicolor, ios, android or msix, a list of them "
         "such as ico,icns, "
         "or app"},
        {{"a.png", "--format", "ico,app", "-o", "d/"},
         "--format takes ico, icns, png, favicon, hicolor, ios, android or msix, a list of them or "
         "app, not \"app\""},
        {{"a.png", "--format", "ico,png,ico", "-o", "d/"}, "--format: ico is given twice"},
        {{"a.png", "--format", "ico,icns", "-o", "x.ico"},
         "--format ico,icns writes several files: give -o FOLDER (one that exists, or a name "
         "ending in /)"},
        {{"a.png", "--format", "app", "-o", "-"},
         "-o - writes one file; --format app writes several: give -o FOLDER (one that exists, or "
         "a name ending in /)"},
        {{"a.png", "--format", "ico,icns", "-o", "d/", "--sizes", "48"},
         "--format icns refuses --sizes: an Apple icon holds 16, 32, 64, 128, 256, 512 and 1024, "
         "not 48"},
        {{"a.png", "--format", "png,ico", "-o", "d/", "--sizes", "16,512"},
         "--format ico refuses --sizes: \"512\" is not a size from 1 to 256"},
        {{"a.png", "--format", "app", "-o", "d/", "--sizes", "16"},
         "--sizes: --format favicon makes the sizes it needs; it takes no --sizes"},
        {{"a.png", "--format", "png,hicolor", "-o", "d/", "--png"},
         "--png stores ICO entries as PNG; --format png,hicolor writes no ICO"},
        {{"a.png", "--format", "ico,png", "-o", "d/", "--size-file", "20=s.png"},
         "--size-file 20=s.png: the icon has no size 20 (it has 16, 24, 32, 48, 64, 128, 256, "
         "512)"},
        {{"-", "--format", "ico,icns", "-o", "d/"},
         "- (standard input) has no name to make the files' names from; give --name"},
        {{"a.png", "--padding", "0.5"},
         "--padding takes a share of the side from 0 up to below 0.5 (0.1 or 10%), not \"0.5\""},
        {{"a.png", "--padding", "50%"},
         "--padding takes a share of the side from 0 up to below 0.5 (0.1 or 10%), not \"50%\""},
        {{"a.png", "--padding", "-0.1"},
         "--padding takes a share of the side from 0 up to below 0.5 (0.1 or 10%), not \"-0.1\""},
        {{"a.png", "--padding", "nan"},
         "--padding takes a share of the side from 0 up to below 0.5 (0.1 or 10%), not \"nan\""},
        {{"a.png", "--padding", "%"},
         "--padding takes a share of the side from 0 up to below 0.5 (0.1 or 10%), not \"%\""},
        {{"a.png", "--padding", "0.1", "--padding", "0.2"}, "--padding is given twice"},
        {{"a.png", "--classic", "16", "--padding", "0.1"}, classic + "--padding"},
        {{"a.png", "--macos-grid"},
         "--macos-grid places the macOS icon's artwork; it takes --format icns"},
        {{"a.png", "--format", "png,favicon", "-o", "d/", "--macos-grid=rounded"},
         "--macos-grid places the macOS icon's artwork; it takes --format icns"},
        {{"a.png", "-o", "x.icns", "--macos-grid=square"},
         "--macos-grid takes no value or =rounded, not \"square\""},
        {{"a.png", "-o", "x.icns", "--macos-grid", "--background", "black"},
         "--background is the colour under the opaque icons of --format favicon, ios or "
         "android and the plate of --macos-grid=rounded; --format icns takes none"},
        {{"a.png", "--format", "ico", "--format", "ico"}, "--format is given twice"},
        {{"a.png", "--format", "png"},
         "--format png writes several files: give -o FOLDER (one that exists, or a name ending "
         "in /)"},
        {{"a.png", "--format", "hicolor", "-o", "x.ico"},
         "--format hicolor writes several files: give -o FOLDER (one that exists, or a name "
         "ending in /)"},
        {{"a.png", "--format", "favicon", "-o", "-"},
         "-o - writes one file; --format favicon writes several: give -o FOLDER (one that "
         "exists, or a name ending in /)"},
        {{"a.png", "-o", "x.icns", "--sizes", "48"},
         "--sizes: an Apple icon holds 16, 32, 64, 128, 256, 512 and 1024, not 48"},
        {{"a.png", "--format", "png", "-o", "d/", "--sizes", "1025"},
         "--sizes: \"1025\" is not a size from 1 to 1024"},
        {{"a.png", "--format", "favicon", "-o", "d/", "--sizes", "16"},
         "--sizes: --format favicon makes the sizes it needs; it takes no --sizes"},
        {{"a.png", "--background", "white"},
         "--background is the colour under the opaque icons of --format favicon, ios or "
         "android and the plate of --macos-grid=rounded; --format ico takes none"},
        {{"a.png", "-o", "d/", "--format", "png", "--theme-colour", "white"},
         "--theme-colour is the web manifest's; it takes --format favicon"},
        {{"a.png", "--format", "favicon", "-o", "d/", "--theme-colour", "#abc"},
         "--theme-colour takes #rrggbb, white or black, not \"#abc\""},
        {{"a.png", "--format", "favicon", "-o", "d/", "--theme-colour"},
         "--theme-colour needs a colour: #rrggbb, white or black"},
        {{"a.png", "--format", "favicon", "-o", "d/", "--theme-colour", "white",
          "--theme-colour=black"},
         "--theme-colour is given twice"},
        {{"a.png", "--classic", "16", "--theme-colour", "black"}, classic + "--theme-colour"},
        {{"a.png", "--sizes", "windows,512"}, "--sizes: \"windows\" is not a size from 1 to 256"},
        {{"a.png", "--sizes", "Windows"}, "--sizes: \"Windows\" is not a size from 1 to 256"},
        {{"a.png", "-o", "x.icns", "--sizes", "windows"},
         "--sizes: an Apple icon holds 16, 32, 64, 128, 256, 512 and 1024, not 20"},
        {{"a.png", "--format", "favicon", "-o", "d/", "--sizes", "windows"},
         "--sizes: --format favicon makes the sizes it needs; it takes no --sizes"},
        {{"a.png", "--format", "ios", "-o", "d/", "--sizes", "1024"},
         "--sizes: --format ios makes the sizes it needs; it takes no --sizes"},
        {{"a.png", "--format", "android", "-o", "d/", "--sizes", "48"},
         "--sizes: --format android makes the sizes it needs; it takes no --sizes"},
        {{"a.png", "--format", "msix", "-o", "d/", "--sizes", "44"},
         "--sizes: --format msix makes the sizes it needs; it takes no --sizes"},
        {{"a.png", "--format", "android", "-o", "d/", "--dark-file", "d.png"},
         "--dark-file is for --format ios; --format android takes none"},
        {{"a.png", "--format", "ios", "-o", "d/", "--monochrome-file", "m.png"},
         "--monochrome-file is for --format android; --format ios takes none"},
        {{"a.png", "--format", "msix", "-o", "d/", "--android-background-file", "b.png"},
         "--android-background-file is for --format android; --format msix takes none"},
        {{"a.png", "--format", "ios", "-o", "d/", "--tinted-file", "t.png", "--tinted-file",
          "u.png"},
         "--tinted-file is given twice"},
        {{"a.png", "--format", "android", "-o", "d/", "--ios-all-sizes"},
         "--ios-all-sizes is for --format ios; --format android takes none"},
        {{"a.png", "--format", "ios", "-o", "d/", "--inset", "0.1"},
         "--inset is for --format android; --format ios takes none"},
        {{"a.png", "--format", "android", "-o", "d/", "--inset", "0.5"},
         "--inset takes a share of the side from 0 to below 0.5 (or 50%), not \"0.5\""},
        {{"a.png", "--format", "android", "-o", "d/", "--inset", "-1%"},
         "--inset takes a share of the side from 0 to below 0.5 (or 50%), not \"-1%\""},
        {{"a.png", "--format", "android", "-o", "d/", "--size-file", "108=f.png"},
         "--size-file 108=f.png: the icon has no size 108 (it has 48, 66, 72, 96, 99, 132, 144, "
         "192, 198, 264, 512)"},
        {{"a.png", "--classic", "16", "--dark-file", "d.png"}, classic + "--dark-file"},
        {{"a.png", "--format", "favicon", "-o", "d/", "--background", "#12345"},
         "--background takes #rrggbb, white or black, not \"#12345\""},
        {{"a.png", "--format", "favicon", "-o", "d/", "--background", "red"},
         "--background takes #rrggbb, white or black, not \"red\""},
        {{"a.png", "b.png", "--name", "x", "-o", "d/"},
         "--name names the files of one picture; give one picture"},
        {{"a.png", "--name", "d/x"}, "--name takes a file name without a folder, not \"d/x\""},
        {{"a.png", "--name", ".."}, "--name takes a file name without a folder, not \"..\""},
        {{"a.png", "--size-file", "16"},
         "--size-file takes SIDE=FILE with a size from 1 to 1024, not \"16\""},
        {{"a.png", "--size-file", "x=a.png"},
         "--size-file takes SIDE=FILE with a size from 1 to 1024, not \"x=a.png\""},
        {{"a.png", "--size-file", "16="},
         "--size-file takes SIDE=FILE with a size from 1 to 1024, not \"16=\""},
        {{"a.png", "--size-file", "16=a", "--size-file", "16=b"},
         "--size-file: the size 16 is given twice"},
        {{"a.png", "--size-file", "20=s.png"},
         "--size-file 20=s.png: the icon has no size 20 (it has 16, 24, 32, 48, 64, 128, 256)"},
        {{"a.png", "--size-file", "16=s.png", "--sizes", "32"},
         "--size-file 16=s.png: the icon has no size 16 (it has 32)"},
        {{"a.png", "-o", "x.icns", "--png"},
         "--png stores ICO entries as PNG; --format icns writes no ICO"},
        {{"a.png", "--classic", "16", "--png"}, classic + "--png"},
        {{"a.png", "--classic", "16", "-o", "x.icns"}, "--classic writes an ICO file, not icns"},
        {{"-", "--format", "png", "-o", "d/"},
         "- (standard input) has no name to make the files' names from; give --name"},
        {{"-", "-o", "out/"}, noName},
        {{"-", "-", "-o", "x.ico"}, "- (standard input) is given twice"},
        {{"a.png", "b.png", "-o", "-"}, "-o - writes one icon; give one picture"},
        {{"a.png", "-o", "-"},
         "will not write an icon to a terminal; redirect standard output",
         true},
        {{"-", "-o-"}, "will not write an icon to a terminal; redirect standard output", true},
    };
    // Each line must be refused with the Usage kind and exactly this message, and each failure
    // prints the command line to show which case failed.
    for (const Case& c : cases) {
        const Result<Options> p = parse(c.args, c.stdoutIsTerminal);
        ASSERT_FALSE(p.ok()) << testing::PrintToString(c.args);
        EXPECT_EQ(p.fault().kind, FaultKind::Usage) << testing::PrintToString(c.args);
        EXPECT_EQ(p.fault().message, c.error) << testing::PrintToString(c.args);
    }
}

// The preset is refused whole where a size of it is beyond what the format
// takes.
TEST(PexorIcoOptions, TheWindowsPresetKeepsToTheLargestSize) {
    // parseSides takes the text and the largest side allowed; windows passes at 256, which is the
    // preset's largest side.
    ASSERT_TRUE(parseSides("windows", 256).ok());
    // At 64 the preset is refused whole, naming 72, the first of its sides above 64, while 60 and
    // 64 still fit.
    const Result<std::vector<int>> small = parseSides("windows", 64);
    ASSERT_FALSE(small.ok());
    EXPECT_EQ(small.fault().kind, FaultKind::Usage);
    EXPECT_EQ(small.fault().message, "--sizes windows: 72 is larger than 64");
}

}  // namespace
}  // namespace pexor::cli

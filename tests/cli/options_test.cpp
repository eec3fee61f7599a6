#include "cli/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "icon/modern_icon.h"

namespace pexor::cli {
namespace {

ParsedArguments parse(std::vector<std::string> args) {
    return parseArguments(args);
}

const std::vector<int> kDefault(kModernSides.begin(), kModernSides.end());

TEST(PexorIcoOptions, ReadsWhatEachCommandLineAsks) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> pictures;
        std::string output;
        std::vector<int> sides;
        IconFormat classic;
        bool verbose;
        int jobs;
    };
    const Case cases[] = {
        {{"a.png"}, {"a.png"}, "", kDefault, IconFormat::None, false, 0},
        {{"a.png", "-o", "b.ico"}, {"a.png"}, "b.ico", kDefault, IconFormat::None, false, 0},
        {{"--output=out/", "a.png", "b.jpg"},
         {"a.png", "b.jpg"},
         "out/",
         kDefault,
         IconFormat::None,
         false,
         0},
        {{"a.png", "--sizes", "256,16,48,32"},
         {"a.png"},
         "",
         {16, 32, 48, 256},
         IconFormat::None,
         false,
         0},
        {{"--sizes=1", "a.png"}, {"a.png"}, "", {1}, IconFormat::None, false, 0},
        {{"--classic", "16", "a.png"}, {"a.png"}, "", kDefault, IconFormat::Single16, false, 0},
        {{"--classic=32", "a.png"}, {"a.png"}, "", kDefault, IconFormat::Single32, false, 0},
        {{"a.png", "--classic", "both", "-v"}, {"a.png"}, "", kDefault, IconFormat::Pair, true, 0},
        {{"-j", "1", "--verbose", "a.png"}, {"a.png"}, "", kDefault, IconFormat::None, true, 1},
        {{"--", "-o", "--sizes"}, {"-o", "--sizes"}, "", kDefault, IconFormat::None, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const ParsedArguments p = parse(c.args);
        ASSERT_TRUE(p.ok()) << p.error;
        EXPECT_EQ(p.options.action, Options::Action::Make);
        EXPECT_EQ(p.options.pictures, c.pictures);
        EXPECT_EQ(p.options.output, c.output);
        EXPECT_EQ(p.options.sides, c.sides);
        EXPECT_EQ(p.options.classic, c.classic);
        EXPECT_EQ(p.options.verbose, c.verbose);
        EXPECT_EQ(p.options.jobs, c.jobs);
    }
}

TEST(PexorIcoOptions, HelpAndVersionNeedNoPicture) {
    EXPECT_EQ(parse({"--help"}).options.action, Options::Action::Help);
    EXPECT_EQ(parse({"a.png", "-h"}).options.action, Options::Action::Help);
    EXPECT_EQ(parse({"--version"}).options.action, Options::Action::Version);
    EXPECT_TRUE(parse({"--version"}).ok());
    EXPECT_NE(helpText().find("--classic 16|32|both"), std::string::npos);
    EXPECT_EQ(versionText().rfind("pexor-ico ", 0), 0u);
}

TEST(PexorIcoOptions, UsageErrorsSayWhatIsWrong) {
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    const Case cases[] = {
        {{}, "no picture"},
        {{"-o", "x.ico"}, "no picture"},
        {{"a.png", "-o"}, "-o needs"},
        {{"a.png", "--output="}, "--output needs"},
        {{"a.png", "-o", "x.ico", "-o", "y.ico"}, "twice"},
        {{"a.png", "b.png", "-o", "x.ico"}, "folder ending in /"},
        {{"a.png", "--sizes", "0,16"}, "\"0\" is not a size"},
        {{"a.png", "--sizes", "16,257"}, "\"257\" is not a size"},
        {{"a.png", "--sizes", "16,,32"}, "\"\" is not a size"},
        {{"a.png", "--sizes", "16,32,"}, "\"\" is not a size"},
        {{"a.png", "--sizes", "16x16"}, "\"16x16\""},
        {{"a.png", "--sizes", "32,16,32"}, "32 is given twice"},
        {{"a.png", "--sizes"}, "--sizes needs"},
        {{"a.png", "--classic", "48"}, "16, 32 or both"},
        {{"a.png", "--classic", "16", "--sizes", "16"}, "no --sizes"},
        {{"a.png", "-j", "0"}, "-j needs"},
        {{"a.png", "--jobs=two"}, "--jobs needs"},
        {{"a.png", "--verbose=yes"}, "unknown option --verbose=yes"},
        {{"a.png", "-x"}, "unknown option -x"},
    };
    for (const Case& c : cases) {
        const ParsedArguments p = parse(c.args);
        EXPECT_FALSE(p.ok()) << testing::PrintToString(c.args);
        EXPECT_NE(p.error.find(c.says), std::string::npos)
            << testing::PrintToString(c.args) << ": " << p.error;
    }
}

}  // namespace
}  // namespace pexor::cli

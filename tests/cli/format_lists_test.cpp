// The texts that list pexor-ico's output formats (--help, the manual page,
// the README) list the rows of the output format table, each once, in its
// order, and nothing else as a format.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "cli/options.h"
#include "output/output_table.h"
#include "tests/support/test_data.h"

namespace pexor::cli {
namespace {

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string sourceFile(const std::string& relative) {
    return readText(test::dataPath("../../" + relative));
}

std::vector<std::string> tableNames() {
    std::vector<std::string> names;
    for (const output::OutputFormatRow& row : output::outputFormats()) names.push_back(row.name);
    return names;
}

// The formats --help lists under --format FORMAT: the lines of that option
// up to the next option whose text begins with a name and its description.
std::vector<std::string> helpFormats(const std::string& help) {
    std::istringstream lines(help);
    std::vector<std::string> names;
    bool inside = false;
    const std::regex option("^  -|^      --");
    const std::regex format("^ {28}([^ ]+) {2,}[^ ].*");
    for (std::string line; std::getline(lines, line);) {
        if (std::regex_search(line, option)) {
            if (inside) break;
            inside = line.rfind("      --format FORMAT ", 0) == 0;
            continue;
        }
        std::smatch match;
        if (inside && std::regex_match(line, match, format)) names.push_back(match.str(1));
    }
    return names;
}

// The formats the manual page lists under --format FORMAT: each ".B name"
// that begins an item of its indented list (.RS to .RE).
std::vector<std::string> manualFormats(const std::string& manual) {
    const std::size_t from = manual.find(".BI \\-\\-format \" FORMAT\"\n");
    if (from == std::string::npos) return {};
    const std::size_t start = manual.find(".RS\n", from);
    const std::size_t end = manual.find(".RE\n", start);
    if (start == std::string::npos || end == std::string::npos) return {};
    const std::string list = manual.substr(start, end - start);
    std::vector<std::string> names;
    const std::regex item("\\.TP\n\\.B ([^\n ]+)\n");
    for (auto it = std::sregex_iterator(list.begin(), list.end(), item);
         it != std::sregex_iterator(); ++it) {
        names.push_back((*it).str(1));
    }
    return names;
}

// The formats the README's synopsis lists: --format a|b|c[,...].
std::vector<std::string> readmeFormats(const std::string& readme) {
    std::smatch match;
    if (!std::regex_search(readme, match, std::regex("\\[--format ([a-z0-9|]+)\\[,\\.\\.\\.\\]")))
        return {};
    std::vector<std::string> names;
    std::istringstream words(match.str(1));
    for (std::string name; std::getline(words, name, '|');) names.push_back(name);
    return names;
}

TEST(PexorIcoFormatLists, HelpManualAndReadmeListTheTablesFormats) {
    const std::vector<std::string> want = tableNames();
    ASSERT_GE(want.size(), 5u);
    EXPECT_EQ(helpFormats(helpText()), want);
    EXPECT_EQ(manualFormats(sourceFile("desktop/man/pexor-ico.1")), want);
    EXPECT_EQ(readmeFormats(sourceFile("README.md")), want);
}

// The readers above find a list that differs from the table: a name left
// out, one more, or the order changed.
TEST(PexorIcoFormatLists, AListThatDiffersFromTheTableIsFound) {
    const std::string help =
        "      --format FORMAT     what to write\n"
        "                            ico      a Windows icon\n"
        "                            gif      not a format\n"
        "                          the folder formats\n"
        "      --sizes LIST        the sizes\n"
        "                            png      not under --format\n";
    EXPECT_EQ(helpFormats(help), (std::vector<std::string>{"ico", "gif"}));
    const std::string manual =
        ".BI \\-\\-format \" FORMAT\"\nText.\n.RS\n.TP\n.B icns\nA.\n"
        ".TP\n.B ico\nB.\n.RE\n.TP\n.B png\n";
    EXPECT_EQ(manualFormats(manual), (std::vector<std::string>{"icns", "ico"}));
    EXPECT_EQ(readmeFormats("    [--format ico|png[,...] | --format app]"),
              (std::vector<std::string>{"ico", "png"}));
}

}  // namespace
}  // namespace pexor::cli

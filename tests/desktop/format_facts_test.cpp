// Every place that tells the user which pictures the program reads names
// each format of the picture format table, the one place that decides.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "picture/formats.h"
#include "tests/support/scripted_prompts.h"
#include "ui/main/main_window.h"

namespace pexor {
namespace {

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The first match of `pattern` in `text`, or empty.
std::string firstMatch(const std::string& text, const std::string& pattern) {
    std::smatch match;
    return std::regex_search(text, match, std::regex(pattern)) ? match.str(0) : std::string();
}

// Whether `name` stands in `text` as a word of its own ("CUR", not the
// "CUR" of "CURSOR"); Chinese characters around it count as word breaks.
bool namesWord(const std::string& text, const std::string& name) {
    const auto isWordByte = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    };
    for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
        const bool startsWord = at == 0 || !isWordByte(text[at - 1]);
        const std::size_t end = at + name.size();
        if (startsWord && (end == text.size() || !isWordByte(text[end]))) return true;
    }
    return false;
}

// The open dialog's patterns for each format's files: the usual one and the
// others its files are known to go by.
const std::map<PictureFormat, std::vector<std::string>> kPatterns = {
    {PictureFormat::Bmp, {"*.bmp", "*.dib"}}, {PictureFormat::Jpeg, {"*.jpg", "*.jpeg", "*.jpe"}},
    {PictureFormat::Ico, {"*.ico"}},          {PictureFormat::Cur, {"*.cur"}},
    {PictureFormat::Gif, {"*.gif"}},          {PictureFormat::Pcx, {"*.pcx"}},
    {PictureFormat::Png, {"*.png"}},          {PictureFormat::Tiff, {"*.tif", "*.tiff"}},
    {PictureFormat::Webp, {"*.webp"}},        {PictureFormat::Avif, {"*.avif"}},
    {PictureFormat::Svg, {"*.svg"}},
};

TEST(FormatFacts, EveryTextThatListsThePictureFormatsNamesEachOfTheTable) {
    const std::string readme = readText(PEXOR_SOURCE_DIR "/README.md");
    const std::string metainfo =
        readText(PEXOR_BINARY_DIR "/desktop/" PEXOR_APP_ID ".metainfo.xml");
    const std::string packaging = readText(PEXOR_BINARY_DIR "/CPackConfig.cmake");
    const std::string manual = readText(PEXOR_SOURCE_DIR "/desktop/man/pexor.1");
    const struct {
        const char* name;
        std::string text;
    } places[] = {
        {"README", firstMatch(readme, "It reads [^.]*pictures")},
        {"AppStream description", firstMatch(metainfo, "Pexor reads [^<]*picture")},
        {"window package description",
         firstMatch(packaging, "CPACK_DEBIAN_PEXOR_DESCRIPTION \"[^\"]*Pexor reads [^\"]*picture")},
        {"pexor-ico package description",
         firstMatch(packaging, "CPACK_DEBIAN_PEXOR-ICO_DESCRIPTION \"[^\"]*reads [^\"]*pictures")},
        {"manual page", firstMatch(manual, "It reads [^.]*pictures")},
        {"welcome text", kWelcomeText},
    };
    ASSERT_GE(pictureFormats().size(), 11u);
    for (const auto& place : places) {
        SCOPED_TRACE(place.name);
        ASSERT_FALSE(place.text.empty()) << "the list of formats is not where it was";
        for (const PictureFormatRow& row : pictureFormats())
            EXPECT_TRUE(namesWord(place.text, row.name)) << row.name << " in: " << place.text;
    }
}

TEST(FormatFacts, TheOpenDialogOffersTheFilesOfEveryFormat) {
    IconDocument document;
    test::ScriptedPrompts prompts;
    MainWindow window(document, prompts);
    window.runCreationHandler();
    std::string filter;
    prompts.expectFileDialog(std::nullopt, [&](const FileDialogSettings& s) { filter = s.filter; });
    window.selectPictures();
    // "图像文件|*.bmp;...|所有文件(*.*)|*.*": the picture entry's patterns.
    const std::string pictures = firstMatch(filter, "^[^|]*\\|[^|]*");
    ASSERT_FALSE(pictures.empty()) << filter;
    for (const PictureFormatRow& row : pictureFormats()) {
        SCOPED_TRACE(row.name);
        const auto pattern = kPatterns.find(row.format);
        ASSERT_NE(pattern, kPatterns.end()) << "a new format: give it its pattern here";
        for (const std::string& wanted : pattern->second) {
            // Whole patterns: "*.tif" must not be found inside "*.tiff".
            const std::string listed = ";" + pictures.substr(pictures.find('|') + 1) + ";";
            EXPECT_NE(listed.find(";" + wanted + ";"), std::string::npos) << pictures;
        }
    }
}

}  // namespace
}  // namespace pexor

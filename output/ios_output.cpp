#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "output/platform_images.h"
#include "output/writers.h"

namespace pexor::output {
namespace {

constexpr const char* kFolder = "AppIcon.appiconset/";
constexpr int kStoreSide = 1024;

// One image of an app icon set as Apple's asset catalog documents it: the
// idiom, the size in points and the scale; its pixels are size x scale.
struct IosEntry {
    const char* idiom;
    const char* points;  // "20", "83.5"
    int scale;
    int side;
};

// The classic list, before Xcode 14 made one 1024 universal icon enough:
// the iPhone's and iPad's home screen, settings and spotlight sizes, and the
// App Store's.
constexpr IosEntry kClassicEntries[] = {
    {"iphone", "20", 2, 40},  {"iphone", "20", 3, 60},  {"iphone", "29", 2, 58},
    {"iphone", "29", 3, 87},  {"iphone", "40", 2, 80},  {"iphone", "40", 3, 120},
    {"iphone", "60", 2, 120}, {"iphone", "60", 3, 180}, {"ipad", "20", 1, 20},
    {"ipad", "20", 2, 40},    {"ipad", "29", 1, 29},    {"ipad", "29", 2, 58},
    {"ipad", "40", 1, 40},    {"ipad", "40", 2, 80},    {"ipad", "76", 1, 76},
    {"ipad", "76", 2, 152},   {"ipad", "83.5", 2, 167}, {"ios-marketing", "1024", 1, 1024},
};

// An appearance besides the light one: its picture, its name in the file
// names and its value in Contents.json.
struct Appearance {
    OtherPicture picture;
    const char* fileWord;
    const char* value;
};
constexpr Appearance kAppearances[] = {
    {OtherPicture::Dark, "Dark", "dark"},
    {OtherPicture::Tinted, "Tinted", "tinted"},
};

// The classic list is written when the icon has more sizes than the one
// universal icon (--ios-all-sizes gives them all).
bool classic(std::span<const int> sides) {
    return sides.size() > 1;
}

// "AppIcon-20@2x~ipad.png", "AppIcon-Dark-1024.png".
std::string fileName(const IosEntry* entry, const char* appearance) {
    std::string name = "AppIcon";
    if (appearance != nullptr) name += std::string("-") + appearance;
    if (entry == nullptr) return name + "-" + std::to_string(kStoreSide) + ".png";
    name += std::string("-") + entry->points;
    if (std::string(entry->idiom) != "ios-marketing")
        name += "@" + std::to_string(entry->scale) + "x";
    if (std::string(entry->idiom) == "ipad") name += "~ipad";
    return name + ".png";
}

// Only the home screen's sizes have appearances; the App Store shows the
// light icon.
bool hasAppearances(const IosEntry& entry) {
    return std::string(entry.idiom) != "ios-marketing";
}

// The files of the set, one per distinct name, in the order written.
std::vector<std::string> setNames(bool all) {
    std::vector<std::string> names;
    const auto add = [&](const std::string& name) {
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    };
    if (!all) {
        add(fileName(nullptr, nullptr));
        for (const Appearance& a : kAppearances) add(fileName(nullptr, a.fileWord));
    } else {
        for (const IosEntry& e : kClassicEntries) add(fileName(&e, nullptr));
        for (const Appearance& a : kAppearances) {
            for (const IosEntry& e : kClassicEntries) {
                if (hasAppearances(e)) add(fileName(&e, a.fileWord));
            }
        }
    }
    return names;
}

}  // namespace

std::vector<int> iosClassicSides() {
    std::vector<int> sides;
    for (const IosEntry& e : kClassicEntries) sides.push_back(e.side);
    std::sort(sides.begin(), sides.end());
    sides.erase(std::unique(sides.begin(), sides.end()), sides.end());
    return sides;
}

std::vector<std::string> iosNames(const std::string&, std::span<const int> sides) {
    std::vector<std::string> names;
    for (const std::string& n : setNames(classic(sides))) names.push_back(kFolder + n);
    names.push_back(std::string(kFolder) + "Contents.json");
    return names;
}

// An Xcode asset catalog's app icon set: AppIcon.appiconset/ with its
// Contents.json and PNGs. The light icon is opaque, flattened on
// --background (the App Store refuses an icon with alpha); the dark and
// tinted ones keep their transparency, as Apple asks of them.
Result<Output> writeIosOutput(const OutputRequest& request) {
    const bool all = classic(request.icon.sides());
    Output out;
    nlohmann::ordered_json images = nlohmann::ordered_json::array();
    std::vector<std::string> written;
    const auto write = [&](const std::string& name, const Image& image) -> Check {
        if (std::find(written.begin(), written.end(), name) != written.end()) return {};
        written.push_back(name);
        return addPng(&out, kFolder + name, image);
    };
    const auto entryOf = [&](const IosEntry* e, const std::string& name,
                             const Appearance* appearance) {
        nlohmann::ordered_json entry;
        if (appearance != nullptr) {
            entry["appearances"] = nlohmann::ordered_json::array(
                {{{"appearance", "luminosity"}, {"value", appearance->value}}});
        }
        entry["filename"] = name;
        if (e == nullptr) {
            entry["idiom"] = "universal";
            entry["platform"] = "ios";
            entry["size"] = "1024x1024";
        } else {
            entry["idiom"] = e->idiom;
            entry["scale"] = std::to_string(e->scale) + "x";
            entry["size"] = std::string(e->points) + "x" + e->points;
        }
        images.push_back(std::move(entry));
    };

    // The light icon first, then each appearance given.
    std::vector<const IosEntry*> entries;
    if (all) {
        for (const IosEntry& e : kClassicEntries) entries.push_back(&e);
    } else {
        entries.push_back(nullptr);
    }
    for (const IosEntry* e : entries) {
        const int side = e == nullptr ? kStoreSide : e->side;
        const IconSize* square = PEXOR_TRY(sizeOf(request, side, "the iOS icon"));
        const std::string name = fileName(e, nullptr);
        PEXOR_TRY(write(name, flattened(Image::of(*square), request.background)));
        entryOf(e, name, nullptr);
    }
    for (const Appearance& a : kAppearances) {
        if (!request.has(a.picture)) continue;
        for (const IosEntry* e : entries) {
            if (e != nullptr && !hasAppearances(*e)) continue;
            const int side = e == nullptr ? kStoreSide : e->side;
            Result<IconSize> square = otherSquareOf(request, a.picture, side);
            if (!square.ok()) return square.fault();
            const std::string name = fileName(e, a.fileWord);
            PEXOR_TRY(write(name, Image::of(square.value())));
            entryOf(e, name, &a);
        }
    }

    nlohmann::ordered_json contents;
    contents["images"] = std::move(images);
    contents["info"] = {{"author", "pexor"}, {"version", 1}};
    const std::string json = contents.dump(2) + "\n";
    out.files.push_back({std::string(kFolder) + "Contents.json",
                         ByteBuffer(std::span<const std::uint8_t>(
                             reinterpret_cast<const std::uint8_t*>(json.data()), json.size()))});
    return out;
}

}  // namespace pexor::output

#include <string>
#include <vector>

#include "output/platform_images.h"
#include "output/writers.h"

namespace pexor::output {
namespace {

constexpr const char* kFolder = "Images/";

// An asset of a Windows app's package, by the name its manifest gives it,
// and its size at scale 100; the square ones are the picture, the wide
// one the picture centred on a transparent ground.
struct MsixAsset {
    const char* name;
    int width;
    int height;
};
constexpr MsixAsset kScaledAssets[] = {
    {"Square44x44Logo", 44, 44}, {"Square150x150Logo", 150, 150}, {"Wide310x150Logo", 310, 150},
    {"SmallTile", 71, 71},       {"LargeTile", 310, 310},         {"StoreLogo", 50, 50},
};
// The scales Windows picks among for the screen's pixel density.
constexpr int kScales[] = {100, 125, 150, 200, 400};
// The app list's, taskbar's and Start's icon at the sizes it is shown at,
// each also without the plate behind it in the dark and light themes.
constexpr int kTargetSizes[] = {16, 20, 24, 30, 32, 36, 40, 48, 60, 64, 72, 80, 96, 256};
constexpr const char* kTargetForms[] = {"", "_altform-unplated", "_altform-lightunplated"};

// A length at a scale, rounded half up as Microsoft's table of sizes does
// (150 at 125 is 188).
int scaled(int length, int scale) {
    return (length * scale + 50) / 100;
}

std::string targetName(int size, const char* form) {
    return std::string(kFolder) + "Square44x44Logo.targetsize-" + std::to_string(size) + form +
           ".png";
}

std::string scaledName(const MsixAsset& asset, int scale) {
    return std::string(kFolder) + asset.name + ".scale-" + std::to_string(scale) + ".png";
}

}  // namespace

std::vector<std::string> msixNames(const std::string&, std::span<const int>) {
    std::vector<std::string> names;
    for (int size : kTargetSizes) {
        for (const char* form : kTargetForms) names.push_back(targetName(size, form));
    }
    for (const MsixAsset& asset : kScaledAssets) {
        for (int scale : kScales) names.push_back(scaledName(asset, scale));
    }
    return names;
}

// The images of an MSIX package's visual assets, named as the package's
// manifest finds them by its qualifiers (.targetsize-16, .scale-200,
// _altform-unplated), into Images/.
Result<Output> writeMsixOutput(const OutputRequest& request) {
    const std::string what = "the Windows app icon";
    Output out;
    for (int size : kTargetSizes) {
        const IconSize* square = PEXOR_TRY(sizeOf(request, size, what));
        for (const char* form : kTargetForms)
            PEXOR_TRY(addPng(&out, targetName(size, form), Image::of(*square)));
    }
    for (const MsixAsset& asset : kScaledAssets) {
        for (int scale : kScales) {
            const int width = scaled(asset.width, scale);
            const int height = scaled(asset.height, scale);
            const IconSize* square = PEXOR_TRY(sizeOf(request, height, what));
            PEXOR_TRY(addPng(&out, scaledName(asset, scale),
                             placed(*square, width, height, (width - height) / 2, 0)));
        }
    }
    return out;
}

}  // namespace pexor::output

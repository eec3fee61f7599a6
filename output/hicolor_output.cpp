#include <string>
#include <vector>

#include "output/writers.h"

namespace pexor::output {
namespace {

std::string sizedName(const std::string& name, int side) {
    const std::string size = std::to_string(side);
    return "hicolor/" + size + "x" + size + "/apps/" + name + ".png";
}

// The theme's scalable folder takes the picture itself when it is a vector
// one, written as it came.
bool isScalable(PictureFormat format) {
    return format == PictureFormat::Svg;
}

std::string scalableName(const std::string& name) {
    return "hicolor/scalable/apps/" + name + ".svg";
}

}  // namespace

std::vector<std::string> hicolorNames(const std::string& name, std::span<const int> sides) {
    std::vector<std::string> names;
    for (int side : sides) names.push_back(sizedName(name, side));
    // The scalable copy's name is kept too, whatever the picture: a batch
    // refuses two pictures of one name before it knows which are SVGs.
    names.push_back(scalableName(name));
    return names;
}

// An icon theme's tree: hicolor/16x16/apps/NAME.png and so on, as
// /usr/share/icons/ or ~/.local/share/icons/ hold them.
Result<Output> writeHicolorOutput(const OutputRequest& request) {
    Output out = PEXOR_TRY(
        pngFilesOf(request.icon, [&](int side) { return sizedName(request.name, side); }));
    if (isScalable(request.pictureFormat)) {
        out.files.push_back({scalableName(request.name), ByteBuffer(request.pictureBytes)});
    }
    return out;
}

}  // namespace pexor::output

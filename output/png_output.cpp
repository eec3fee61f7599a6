/*
 * Builds each PNG file name as NAME-SIDE.png and writes one file per icon size through pngFilesOf,
 * so pngNames and writePngOutput always agree on names.
 */
#include <string>
#include <vector>

#include "output/writers.h"

namespace pexor::output {
namespace {

// For name "app" and side 16 this gives "app-16.png".
std::string pngName(const std::string& name, int side) {
    return name + "-" + std::to_string(side) + ".png";
}

}  // namespace

std::vector<std::string> pngNames(const std::string& name, std::span<const int> sides) {
    std::vector<std::string> names;
    for (int side : sides) names.push_back(pngName(name, side));
    return names;
}

// NAME-16.png, NAME-32.png, ...: one PNG per side.
Result<Output> writePngOutput(const OutputRequest& request) {
    return pngFilesOf(request.icon, [&](int side) { return pngName(request.name, side); });
}

}  // namespace pexor::output

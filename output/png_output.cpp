#include <string>
#include <vector>

#include "output/writers.h"

namespace pexor::output {
namespace {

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
    Output out;
    for (const IconSize& image : request.icon.sizes) {
        Result<ByteBuffer> png = pngFileOf(image);
        if (!png.ok()) {
            return writerFault(png.fault(),
                               "the PNG of " + std::to_string(image.side) + " could not be made");
        }
        out.files.push_back({pngName(request.name, image.side), png.take()});
    }
    return out;
}

}  // namespace pexor::output

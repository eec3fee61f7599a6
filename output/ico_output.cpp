#include <vector>

#include "icon/ico_writer.h"
#include "output/writers.h"

namespace pexor::output {
namespace {

// --png: every entry a PNG. Measured on a photo (docs/outputs.md), zlib
// level 4 with libpng choosing among all five filters row by row gives the
// smallest files that still come within 1.2 times the default icon's time:
// 39 % smaller than the default icon at about 1.1 times its time. Level 6
// and up save a few hundred bytes more at 1.25 times and over.
constexpr PngCompression kPngEntryCompression{4, 0xF8};  // PNG_ALL_FILTERS

}  // namespace

Check checkIcoSides(std::span<const int> sides) {
    return checkSidesUpTo(sides, kLargestIcoSide);
}

std::vector<std::string> icoNames(const std::string& name, std::span<const int>) {
    return {name + ".ico"};
}

// The entries pexor-ico writes: 32-bit DIBs with their mask, 256 as a PNG;
// with --png all of them PNGs.
Result<Output> writeIcoOutput(const OutputRequest& request) {
    IcoOptions options = kModernIco;
    if (request.pngEntries) {
        options.kind = IcoEntryKind::Png;
        options.compression = kPngEntryCompression;
    }
    Result<ByteBuffer> ico = writeIco(request.icon, options);
    if (!ico.ok())
        return writerFault(ico.fault(), "the icon could not be made: " + ico.fault().message);
    return Output{{{request.name + ".ico", ico.take()}}, {}};
}

}  // namespace pexor::output

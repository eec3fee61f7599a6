// The whole way from picture bytes to icon bytes, as the main window takes
// it but without widgets: the bytes become the background picture of an
// 84x84 preview surface, and the three extractions draw it onto the 16x16
// and 32x32 icon surfaces, whose sizes the classic writer writes. The icon
// made must be a file of the window's length that reads back, through the
// check Save runs, as the icon it was written from.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/bytes.h"
#include "fuzz/check.h"
#include "icon/extraction.h"
#include "icon/ico_check.h"
#include "icon/ico_writer.h"
#include "picture/decode.h"
#include "picture/surface.h"

namespace {

void checkIcon(const pexor::IconModel& made, std::size_t size) {
    const pexor::Result<pexor::ByteBuffer> icon = pexor::writeIco(made, pexor::kClassicIco);
    pexor::fuzz::require(icon.ok() && icon->size() == size);
    pexor::fuzz::require(!pexor::checkIconFile(icon->span(), made, pexor::kClassicIco));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const pexor::ByteBuffer bytes(std::vector<std::uint8_t>(data, data + size));
    pexor::Surface preview(84, 84);
    preview.setBackgroundPicture(bytes);
    pexor::Surface icon16(16, 16);
    pexor::Surface icon32(32, 32);

    const pexor::Surface* previews[] = {&preview};
    const pexor::SideSurface surfaces[] = {{16, &icon16}, {32, &icon32}};
    const auto extract = [&](pexor::IconFormat format, pexor::StretchMode mode) {
        return pexor::extractFormat(format, previews, surfaces, mode);
    };
    checkIcon(extract(pexor::IconFormat::Single16, pexor::StretchMode::ColourOnColour), 894);
    checkIcon(extract(pexor::IconFormat::Single32, pexor::StretchMode::Halftone), 3262);
    checkIcon(extract(pexor::IconFormat::Pair, pexor::StretchMode::Halftone), 4150);
    return 0;
}

#include "icon/classic_icon.h"

#include <utility>

#include "icon/extraction.h"
#include "icon/ico_writer.h"
#include "picture/decode.h"
#include "picture/surface.h"

namespace pexor {

Result<ByteBuffer> classicIcon(ByteBuffer pictureBytes, IconFormat format) {
    if (format == IconFormat::None) return Fault{FaultKind::Unsupported, "no icon format"};
    Surface preview(kPreviewSide, kPreviewSide);
    preview.setBackgroundPicture(std::move(pictureBytes));
    if (!preview.backgroundIsPicture()) {
        // The surface keeps only the picture; the reason it has none comes
        // from the same decode, asked again on this rare way out.
        const PictureResult refused = decodePicture(preview.backgroundPicture().span(),
                                                    DecodeHint{kPreviewSide, kPreviewSide});
        Fault fault =
            refused.ok() ? Fault{FaultKind::NotAPicture, "not a picture"} : refused.fault();
        if (preview.backgroundPicture().empty()) fault = {FaultKind::NotAPicture, "empty file"};
        return fault;
    }
    Surface icon16(16, 16);
    Surface icon32(32, 32);
    // One picture serves both sizes of the pair.
    const Surface* previews[] = {&preview};
    const SideSurface surfaces[] = {{16, &icon16}, {32, &icon32}};
    const IconModel icon = extractFormat(format, previews, surfaces, StretchMode::Halftone);
    return writeIco(icon, kClassicIco);
}

}  // namespace pexor

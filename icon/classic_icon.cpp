#include "icon/classic_icon.h"

#include <utility>

#include "icon/extraction.h"
#include "icon/ico_writer.h"
#include "picture/decode.h"
#include "picture/surface.h"

namespace pexor {

ClassicIcon classicIcon(ByteBuffer pictureBytes, IconFormat format) {
    if (format == IconFormat::None) return {{}, Fault{FaultKind::Unsupported, "no icon format"}};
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
        return {{}, std::move(fault)};
    }
    Surface icon16(16, 16);
    Surface icon32(32, 32);
    IconModel icon;
    switch (format) {
        case IconFormat::Single16:
            icon = extract16(preview, icon16, StretchMode::Halftone);
            break;
        case IconFormat::Single32:
            icon = extract32(preview, icon32, StretchMode::Halftone);
            break;
        default:
            icon = extractPair(preview, preview, icon16, icon32, StretchMode::Halftone);
            break;
    }
    IcoWrite written = writeIco(icon, kClassicIco);
    return {std::move(written.bytes), std::move(written.fault)};
}

}  // namespace pexor

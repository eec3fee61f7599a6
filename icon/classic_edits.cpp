/*
 * Converts a size's extracted pixel blocks into editable icon sizes, and those sizes back into an
 * icon model, for the classic formats. prepareEditIcons makes one editable size per format size
 * from each image's pixels. commitIconEdits gathers each image's edited size into a new model in
 * format order. iconMatchesFormat checks that the model and the blocks have the shape both steps
 * expect.
 */
#include "icon/classic_edits.h"

#include <algorithm>

#include "icon/extraction.h"
#include "icon/ico_writer.h"
#include "icon/icon_layout.h"

namespace pexor {

ByteBuffer classicIconFile(const IconModel& icon) {
    if (icon.sizes.empty()) return {};
    Result<ByteBuffer> written = writeIco(icon, kClassicIco);
    // A failed write returns the same empty buffer as an empty model, so callers can't tell the
    // two apart.
    return written.ok() ? written.take() : ByteBuffer();
}

IconSize editSizeOf(int size, const PixelBlock& pixels) {
    return sizeOfPixelBlock(size, pixels);
}

ByteBuffer editIconOf(int size, const PixelBlock& pixels) {
    return classicIconFile(IconModel{{editSizeOf(size, pixels)}});
}

std::vector<IconSize> prepareEditIcons(IconFormat format, std::span<const IconImage> images) {
    std::vector<IconSize> sizes;
    for (int size : formatSizes(format)) {
        const IconImage* image = findImage(images, size);
        // A format size with no image is built from an empty block rather than skipped, so the
        // result has one entry per format size.
        sizes.push_back(editSizeOf(size, image ? image->pixels : PixelBlock()));
    }
    return sizes;
}

IconModel commitIconEdits(IconFormat format, const IconModel& icon,
                          std::span<const IconImage> images) {
    const std::span<const int> sizes = formatSizes(format);
    if (sizes.empty()) return icon;
    IconModel committed;
    for (int size : sizes) {
        const IconImage* image = findImage(images, size);
        // A size with no image contributes a default IconSize, keeping one entry per format size
        // in format order.
        committed.sizes.push_back(image ? image->edit : IconSize());
    }
    return committed;
}

bool iconMatchesFormat(IconFormat format, const IconModel& icon,
                       std::span<const IconImage> images) {
    const std::span<const int> sizes = formatSizes(format);
    if (sizes.empty()) return false;
    for (int size : sizes) {
        const IconImage* image = findImage(images, size);
        if (!image || image->pixels.size() != iconLayout::pixelBytes(size)) return false;
    }
    // The model's sides must equal the format's sizes in count and order.
    return std::ranges::equal(icon.sides(), sizes);
}

}  // namespace pexor

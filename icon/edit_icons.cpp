/*
 * Works on icon files as raw bytes. An editable one-image icon is a size's template with the
 * extracted pixels written in. commitIconEdits copies each edited image back into the output file
 * at its place. iconMatchesFormat checks the output file's length and header bytes against the
 * format's template before editing may start.
 */
#include "icon/edit_icons.h"

#include "icon/extraction.h"
#include "icon/icon_layout.h"
#include "icon/templates.h"

namespace pexor {

namespace {

const ByteBuffer& editIconIn(std::span<const IconImage> images, int size) {
    // A shared empty buffer stands for a size with no image, so a reference can be returned in
    // every case.
    static const ByteBuffer none;
    const IconImage* image = findImage(images, size);
    return image ? image->editIcon : none;
}

}  // namespace

ByteBuffer editIconOf(int size, const PixelBlock& pixels) {
    const int sizes[] = {size};
    return withPixels(templateOf(sizes), iconLayout::singleImage(size).pixels + 1, pixels);
}

std::vector<ByteBuffer> prepareEditIcons(IconFormat format, std::span<const IconImage> images) {
    std::vector<ByteBuffer> icons;
    for (int size : formatSizes(format)) {
        const IconImage* image = findImage(images, size);
        icons.push_back(editIconOf(size, image ? image->pixels : PixelBlock()));
    }
    return icons;
}

ByteBuffer commitIconEdits(IconFormat format, const ByteBuffer& outputIcon,
                           std::span<const IconImage> images) {
    const std::span<const int> sizes = formatSizes(format);
    // With one image, the edited file replaces the output icon whole, headers included.
    if (sizes.size() == 1) return editIconIn(images, sizes.front());
    ByteBuffer icon = outputIcon;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const std::size_t bytes = iconLayout::imageBytes(sizes[i]);
        // The last imageBytes bytes of each edited file are its image, written over the same span
        // of the output; the bytes before that span are kept.
        icon = icon.replaced(iconLayout::imagePlace(sizes, i).image + 1, bytes,
                             editIconIn(images, sizes[i]).last(bytes));
    }
    return icon;
}

bool iconMatchesFormat(IconFormat format, const ByteBuffer& outputIcon,
                       std::span<const IconImage> images) {
    const std::span<const int> sizes = formatSizes(format);
    if (sizes.empty()) return false;
    for (int size : sizes) {
        const IconImage* image = findImage(images, size);
        if (!image || image->pixels.size() != iconLayout::pixelBytes(size)) return false;
    }
    const std::size_t headers = iconLayout::headersBytes(sizes.size());
    // Both the total length and every header byte must equal the template's, so a file with
    // another directory is refused even when its length fits.
    return outputIcon.size() == iconLayout::fileBytes(sizes) &&
           outputIcon.first(headers) == templateOf(sizes).first(headers);
}

}  // namespace pexor

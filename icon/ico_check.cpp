/*
 * Checks an encoded icon file against the model it was written from. It decodes the file with the
 * ICO reader, indexes the decoded square images by side, and compares each model size's pixels
 * with what the reader gives for the entry kind the options choose for that side. shownPixel
 * predicts the reader's pixel, and mismatch wraps a message as a corrupt ICO fault.
 */
#include "icon/ico_check.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "picture/ico.h"

namespace pexor {
namespace {

// A pixel as the reader gives back what the writer made of it.
std::uint32_t shownPixel(const IconSize& size, std::size_t i, IcoEntryKind kind, bool anyAlpha) {
    const std::uint32_t p = size.pixels[i];
    // Without alpha the reader takes transparency from the mask: 0x00112233 with its mask bit set
    // stays 0x00112233, and with it clear becomes 0xFF112233. A 32-bit entry counts as alpha-less
    // only when no pixel of the size has a nonzero alpha byte.
    if (kind == IcoEntryKind::Dib24 || (kind == IcoEntryKind::Dib32 && !anyAlpha))
        return (p & 0x00FFFFFFu) | (size.mask[i] != 0 ? 0 : 0xFF000000u);
    return p;
}

Fault mismatch(std::string message) {
    return Fault{FaultKind::Corrupt, std::move(message), PictureFormat::Ico};
}

}  // namespace

std::optional<Fault> checkIconFile(std::span<const std::uint8_t> file, const IconModel& icon,
                                   const IcoOptions& options) {
    DecodeHint hint;
    hint.keepAlpha = true;  // every image of the file, not only the one shown
    const PictureResult read = decodeIco(file, hint);
    if (!read.ok()) {
        // The reader's own fault is passed on, tagged as an ICO fault.
        Fault fault = read.fault();
        fault.format = PictureFormat::Ico;
        return fault;
    }
    std::map<int, const Picture*> bySide;
    const auto add = [&](const Picture& p) {
        // Non-square images are left out. emplace keeps the first image of a side, and the shown
        // one is added first.
        if (p.width == p.height) bySide.emplace(p.width, &p);
    };
    const Picture& shown = *read.value();
    add(shown);
    for (const std::shared_ptr<const Picture>& other : shown.otherSizes) add(*other);
    // The count is compared before any pixel, so an extra or lost image is reported as such.
    if (1 + shown.otherSizes.size() != icon.sizes.size()) {
        return mismatch("the file holds " + std::to_string(1 + shown.otherSizes.size()) +
                        " images, the icon " + std::to_string(icon.sizes.size()));
    }
    for (const IconSize& size : icon.sizes) {
        const auto found = bySide.find(size.side);
        if (found == bySide.end() || !size.valid())
            return mismatch("the size " + std::to_string(size.side) + " is missing");
        const Picture& shown = *found->second;
        // This is the writer's rule for choosing the entry kind, so the prediction follows the
        // bytes the writer made.
        const IcoEntryKind kind =
            size.side >= options.pngFromSide ? IcoEntryKind::Png : options.kind;
        const bool anyAlpha = std::any_of(size.pixels.begin(), size.pixels.end(),
                                          [](std::uint32_t p) { return (p >> 24) != 0; });
        for (std::size_t i = 0; i < size.pixels.size(); ++i) {
            if (shown.pixels[i] != shownPixel(size, i, kind, anyAlpha)) {
                // Turns index i into column and row: side 16, i = 35 gives (3, 2).
                const std::size_t side = std::size_t(size.side);
                return mismatch("the size " + std::to_string(size.side) + " differs at pixel (" +
                                std::to_string(i % side) + ", " + std::to_string(i / side) + ")");
            }
        }
    }
    return std::nullopt;
}

}  // namespace pexor

/*
 * Holds the limits that decoders check before allocating, the text of their size and damage
 * faults, and the allocation of a filled canvas. The size check comes first, straight after a
 * header is read. The memory checks then weigh the held input against what the decode will make.
 */
#include "picture/canvas.h"

#include "base/checked.h"
#include "base/fresh_buffer.h"

namespace pexor {

Check pictureSizeFault(std::int64_t width, std::int64_t height) {
    const std::string size = std::to_string(width) + " x " + std::to_string(height);
    if (width <= 0 || height <= 0) {
        return Fault{FaultKind::Corrupt, "picture has no pixels (" + size + ")"};
    }
    if (width > kMaxPictureSide || height > kMaxPictureSide) {
        return Fault{FaultKind::TooLarge, "picture too large: " + size + " pixels, more than " +
                                              std::to_string(kMaxPictureSide) + " on a side"};
    }
    // Both sides are at most 65535 here, so the product cannot overflow. A 20000 x 6000 picture
    // passes the side check but is refused here at 120 million pixels.
    if (width * height > kMaxPicturePixels) {
        return Fault{FaultKind::TooLarge, "picture too large: " + size + " pixels, more than " +
                                              std::to_string(kMaxPicturePixels / 1'000'000) +
                                              " megapixels"};
    }
    return {};
}

Check pictureMemoryFault(std::uint64_t heldBytes, std::int64_t width, std::int64_t height) {
    return decodeMemoryFault(heldBytes, std::uint64_t(width) * std::uint64_t(height) * 4);
}

Check decodeMemoryFault(std::uint64_t heldBytes, std::uint64_t workingBytes) {
    // Checked by subtraction so that nothing can overflow: 400 MB held leaves 48 MB of working
    // bytes. If more than the cap is already held, the check fails before the subtraction could
    // wrap.
    if (heldBytes <= kMostDecodeBytes && workingBytes <= kMostDecodeBytes - heldBytes) return {};
    return Fault{FaultKind::TooLarge, "picture needs more memory than a picture may take"};
}

std::uint64_t rowsDestinationBytes(std::int64_t width, std::int64_t height, int factor) {
    if (factor <= 1) return std::uint64_t(width) * std::uint64_t(height) * 4;
    const auto shrunk = [factor](std::int64_t side) {
        // Rounded up, so a partial band still counts: a 1000-pixel side at factor 3 gives 334.
        return std::uint64_t((side + factor - 1) / factor);
    };
    return shrunk(width) * shrunk(height) * 20;
}

bool dataCouldFill(std::uint64_t pixels, std::uint64_t dataBytes, std::uint64_t pixelsPerByte) {
    if (pixels <= kAlwaysAffordablePixels) return true;
    // If the product overflows, the data could fill any picture, so it is accepted.
    const auto most = checkedMul(dataBytes, pixelsPerByte);
    return !most || *most >= pixels;
}

Fault rowsDamage(FaultKind kind, std::int64_t rows, std::int64_t height, const std::string& what) {
    const char* stopped = kind == FaultKind::Truncated ? " ends after " : " unreadable after ";
    return {kind,
            what + stopped + std::to_string(rows) + " of " + std::to_string(height) + " rows"};
}

std::shared_ptr<Picture> makePicture(int width, int height, std::uint32_t fill) {
    auto picture = std::make_shared<Picture>();
    picture->width = width;
    picture->height = height;
    const std::size_t count = std::size_t(width) * std::size_t(height);
    picture->pixels.reserve(count);
    prepareFreshBuffer(picture->pixels.data(), count * sizeof(std::uint32_t));
    picture->pixels.assign(count, fill);
    return picture;
}

}  // namespace pexor

#pragma once

// What every fuzz target checks of a decoder's answer besides "no crash":
// a refusal says why, and a picture is as large as it says and within the
// decoders' cap. A broken promise aborts, which libFuzzer records as a crash.

#include <cstdint>
#include <cstdlib>
#include <span>

#include "picture/canvas.h"
#include "picture/picture.h"

namespace pexor::fuzz {

inline void require(bool condition) {
    if (!condition) std::abort();
}

inline void checkPicture(const Picture& picture) {
    require(picture.width > 0 && picture.height > 0);
    require(picture.width <= kMaxPictureSide && picture.height <= kMaxPictureSide);
    require(std::int64_t(picture.width) * picture.height <= kMaxPicturePixels);
    require(picture.pixels.size() == std::size_t(picture.width) * std::size_t(picture.height));
}

inline void checkResult(const PictureResult& result) {
    if (result.ok())
        checkPicture(*result.value());
    else
        require(!result.fault().message.empty());
}

// The largest picture (by the size its file states) that a target also
// decodes whole. The program always decodes for a preview; a whole decode of
// a picture near the cap is something only tests ask for, and it may take
// longer and more memory under the sanitizers than the 3 s and 512 MB every
// fuzz input is held to, which would hide the findings those bounds are for.
inline constexpr std::int64_t kMostWholeDecodePixels = 16'000'000;

// A decoder's answers for the bytes: for a preview as the program asks
// (84 x 84), with a hint so small that most rows go through the row reducer,
// and whole, unless the picture is larger than kMostWholeDecodePixels.
template <class Decode>
void checkDecodes(Decode decode, std::span<const std::uint8_t> bytes) {
    const PictureResult preview = decode(bytes, DecodeHint{84, 84});
    checkResult(preview);
    checkResult(decode(bytes, DecodeHint{2, 2}));
    if (preview.ok()) {
        const Picture& p = *preview.value();
        const std::int64_t width = p.fullWidth > 0 ? p.fullWidth : p.width;
        const std::int64_t height = p.fullHeight > 0 ? p.fullHeight : p.height;
        if (width * height > kMostWholeDecodePixels) return;
    }
    checkResult(decode(bytes, DecodeHint{}));
}

}  // namespace pexor::fuzz

#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace pexor {

// What the numbers of a picture's pixels stand for, where its file says they
// are other than sRGB. Each picture format's row of the table finds it in
// the file's bytes (findColour); a picture without one, or whose file says
// sRGB, is shown as stored.

// The CIE xy chromaticities of a white point and three primaries (a PNG's
// cHRM).
struct Chromaticities {
    double whiteX = 0, whiteY = 0;
    double redX = 0, redY = 0;
    double greenX = 0, greenY = 0;
    double blueX = 0, blueY = 0;
};

// Colour primaries and transfer characteristics by their ITU-T H.273 code
// points, as PNG's cICP and AVIF's nclx give them (1 and 13: sRGB).
struct CodedColour {
    int primaries = 2;  // 2: unspecified
    int transfer = 2;
};

struct ColourDescription {
    // An ICC profile, whole (a JPEG's segments put together in order).
    std::vector<std::uint8_t> profile;
    // Or, without a profile, what a PNG's gAMA and cHRM chunks state: the
    // file's encoding exponent (gAMA / 100000; 0 where none is stated) and
    // the primaries (sRGB's where none are stated).
    double gamma = 0;
    std::optional<Chromaticities> chromaticities;
    // Or code points (cICP, nclx), which come before a profile.
    std::optional<CodedColour> coded;
    // The pixels hold a CMYK JPEG's C, M, Y and K bytes (blue's byte to
    // alpha's) for the profile to turn into colours, 255 meaning no ink
    // where `inverted` (as Adobe writes them).
    bool cmyk = false;
    bool inverted = false;
    // Why the description can't be used, empty when it can: the colours are
    // then kept as stored, with a warning.
    std::string unusable;
    // The description runs past the bytes that were looked at (a file's
    // first part): the whole file would tell.
    bool cutShort = false;
};

// The profiles, after reassembly or inflation, that are looked at; larger
// ones are ignored (the largest printing profiles are a few megabytes).
inline constexpr std::size_t kLargestColourProfile = std::size_t(8) << 20;

// A description of `profile`, or an unusable one when it is empty or larger
// than kLargestColourProfile.
std::shared_ptr<const ColourDescription> profileColour(std::vector<std::uint8_t> profile);
// The unusable description of a profile larger than kLargestColourProfile.
std::shared_ptr<const ColourDescription> tooLargeColour();
// A description that can't be used, saying why.
std::shared_ptr<const ColourDescription> unusableColour(std::string why, bool cutShort = false);
// The code points' description; null for sRGB's (primaries 1, transfer 13)
// and where either is unspecified.
std::shared_ptr<const ColourDescription> codedColour(CodedColour coded);

// The finders of the picture table's formats: the picture's description in
// its file's bytes, or null where the file states none or states sRGB.
// They read the container's structure only, never pixels, and never fail:
// a broken description is an unusable one.
std::shared_ptr<const ColourDescription> findPngColour(std::span<const std::uint8_t> bytes);
std::shared_ptr<const ColourDescription> findJpegColour(std::span<const std::uint8_t> bytes);
std::shared_ptr<const ColourDescription> findWebpColour(std::span<const std::uint8_t> bytes);
std::shared_ptr<const ColourDescription> findTiffColour(std::span<const std::uint8_t> bytes);
std::shared_ptr<const ColourDescription> findAvifColour(std::span<const std::uint8_t> bytes);
std::shared_ptr<const ColourDescription> findBmpColour(std::span<const std::uint8_t> bytes);

}  // namespace pexor

#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "base/result.h"

namespace pexor {

enum class PictureFormat { None, Bmp, Jpeg, Ico, Cur, Gif, Pcx, Png, Tiff, Webp, Avif, Svg };

// The kind's name as tests and logs print it ("TooLarge", ...).
const char* faultKindName(FaultKind kind);

struct Picture;
struct ColourDescription;

// Either a picture, or the fault that kept it from being made (base/result.h).
// A decoder returns a Fault where it refuses; what it checks or reads on the
// way returns a Check or a Result of its own, passed on with PEXOR_TRY:
//     const PcxHeader h = PEXOR_TRY(readHeader(bytes));
//     PEXOR_TRY(pictureSizeFault(h.width, h.height));
using PictureResult = Result<std::shared_ptr<const Picture>>;

// A picture that can be drawn afresh at any size (a vector drawing), so that
// each size of an icon is drawn at that size instead of scaled from one.
class VectorDrawing {
public:
    virtual ~VectorDrawing() = default;
    // The drawing filling exactly width x height pixels, within the same
    // bounds on time and memory as any decode; or the fault that stopped it.
    virtual PictureResult draw(int width, int height) const = 0;
};

// A decoded picture: pixels 0xAARRGGBB (straight alpha), rows top-down.
// Alpha is 255 everywhere except in icon and cursor images, where the AND
// mask gives 0 and a 32-bit image gives its own alpha.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    bool hasTransparency = false;
    // The size the file states, where a decoder made a smaller picture for a
    // hint (0: the picture's own size). Fitting into a preview goes by it.
    int fullWidth = 0;
    int fullHeight = 0;
    // Where a decoder made it smaller: how many of the stated size's pixels
    // each of its pixels stands for along a side, as a fraction (8 / 1 for
    // libjpeg at 1/8, 8 / 3 at 3/8, 11 / 1 for blocks of 11 × 11). The last
    // column and row stand only for what is left of the stated size, so
    // drawing weighs them by that.
    int spanNumerator = 1;
    int spanDenominator = 1;
    // How the pixels are to be turned to stand upright: an EXIF / TIFF
    // orientation value, 1 to 8 (1: as they are), which uprightPicture
    // applies. A JPEG's or PNG's pixels are as stored and this is the
    // file's value. A TIFF's rows come flipped as libtiff's RGBA interface
    // flips them (what the window shows), and this is the turn
    // those flips leave: 1 for the file's 1 to 4, a diagonal mirror (5 or 7)
    // for its 5 to 8.
    int orientation = 1;
    // Set when the decoder made a picture of damaged data instead of
    // refusing it (rows cut short, filled in): what is missing or wrong. The
    // window shows such a picture as it is; pexor-ico refuses it
    // unless asked to go on.
    std::optional<Fault> damage{};
    // Where the file holds the picture at other sizes too (an icon's other
    // images): those pictures, without others of their own. An icon of many
    // sizes draws each size from the best of them.
    std::vector<std::shared_ptr<const Picture>> otherSizes{};
    // Where the file is a drawing (pixels are then the drawing at its stated
    // size): the drawing, which an icon draws at each of its sizes.
    std::shared_ptr<const VectorDrawing> drawing{};
    // What the pixels' numbers stand for where the file describes them as
    // other than sRGB (picture/colour_description.h): the format's finder
    // reads it from the file after decoding; null for sRGB and for a file
    // that says nothing. srgbPicture turns such pixels into sRGB.
    std::shared_ptr<const ColourDescription> colour{};
};

// The largest size the caller will draw the picture at; 0 means full size.
// A decoder may then decode at a reduced size (never below these bounds).
struct DecodeHint {
    int maxWidth = 0;
    int maxHeight = 0;
    // The picture is drawn whole inside maxWidth x maxHeight with its aspect
    // ratio kept (centred on a square icon), so only the side that fills the
    // bound needs four source pixels per drawn pixel; the other is drawn
    // smaller by the same ratio. Off: each side is held to its own bound, as
    // a picture stretched onto the whole rectangle needs.
    bool keepAspect = false;
    // Transparency that the window shows opaque comes through as alpha: a
    // GIF's transparent colour, and the alpha bytes of a 32-bit BMP.
    bool keepAlpha = false;
    // The threads the decoder may use for this one picture, its own
    // included: 1 keeps it on the caller's thread. Only a decode that
    // splits its work evenly uses more (an uncompressed BMP shrunk as its
    // rows are read, in two runs of whole bands).
    int threads = 1;
    // A CMYK picture whose file carries a colour profile keeps its C, M, Y
    // and K bytes in the pixels, for srgbPicture to turn into colours with
    // the profile. Off, the plain formula turns them into colours as they
    // are decoded, as the window shows them.
    bool keepCmykForProfile = false;
};

// How far a decoder may shrink a picture for a hint: it stops where each
// pixel the picture is drawn at still stands for at least this many pixels a
// side, so the final area average barely differs from one over the full
// picture.
inline constexpr int kSourcePixelsPerTarget = 4;

// What people read: the format's name from the format table, then the
// message ("PNG image data cut short"); the message alone for a fault of no
// format.
std::string faultText(const Fault& fault);

// The kind, then faultText: "TooLarge: BMP picture too large: ...", for
// logs, pexor-ico and test failures.
std::ostream& operator<<(std::ostream& out, FaultKind kind);
std::ostream& operator<<(std::ostream& out, const Fault& fault);

}  // namespace pexor

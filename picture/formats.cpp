#include "picture/formats.h"

#include "picture/avif.h"
#include "picture/bmp.h"
#include "picture/gif.h"
#include "picture/ico.h"
#include "picture/jpeg.h"
#include "picture/pcx.h"
#include "picture/png.h"
#include "picture/svg.h"
#include "picture/tiff.h"
#include "picture/webp.h"

namespace pexor {
namespace {

constexpr PictureFormatRow kFormats[] = {
    {PictureFormat::Bmp, "BMP", sniffBmp, decodeBmp},
    {PictureFormat::Jpeg, "JPEG", sniffJpeg, decodeJpeg},
    {PictureFormat::Ico, "ICO", sniffIco, decodeIco},
    {PictureFormat::Cur, "CUR", sniffCur, decodeIco},
    {PictureFormat::Gif, "GIF", sniffGif, decodeGif},
    {PictureFormat::Pcx, "PCX", sniffPcx, decodePcx},
    {PictureFormat::Png, "PNG", sniffPng, decodePng},
    {PictureFormat::Tiff, "TIFF", sniffTiff, decodeTiff},
    {PictureFormat::Webp, "WebP", sniffWebp, decodeWebp},
    {PictureFormat::Avif, "AVIF", sniffAvif, decodeAvif},
    // Text: looked at last, after every format known by a binary signature.
    {PictureFormat::Svg, "SVG", sniffSvg, decodeSvg},
};

}  // namespace

std::span<const PictureFormatRow> pictureFormats() {
    return kFormats;
}

}  // namespace pexor

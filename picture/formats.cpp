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
    {PictureFormat::Bmp, "BMP", sniffBmp, decodeBmp, decodeBmpStreamed},
    {PictureFormat::Jpeg, "JPEG", sniffJpeg, decodeJpeg, nullptr},
    {PictureFormat::Ico, "ICO", sniffIco, decodeIco, nullptr},
    {PictureFormat::Cur, "CUR", sniffCur, decodeIco, nullptr},
    {PictureFormat::Gif, "GIF", sniffGif, decodeGif, nullptr},
    {PictureFormat::Pcx, "PCX", sniffPcx, decodePcx, nullptr},
    {PictureFormat::Png, "PNG", sniffPng, decodePng, nullptr},
    {PictureFormat::Tiff, "TIFF", sniffTiff, decodeTiff, nullptr},
    {PictureFormat::Webp, "WebP", sniffWebp, decodeWebp, nullptr},
    {PictureFormat::Avif, "AVIF", sniffAvif, decodeAvif, nullptr},
    // Text: looked at last, after every format known by a binary signature.
    {PictureFormat::Svg, "SVG", sniffSvg, decodeSvg, nullptr},
};

}  // namespace

std::span<const PictureFormatRow> pictureFormats() {
    return kFormats;
}

}  // namespace pexor

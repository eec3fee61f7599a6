/*
 * Keeps the readable picture formats in a constant table, where each row pairs a format with its
 * name, a signature test and a decoder, and hands that table out as a read-only span.
 */
#include "runtime/picture/formats.h"

#include "runtime/picture/bmp.h"
#include "runtime/picture/gif.h"
#include "runtime/picture/ico.h"
#include "runtime/picture/jpeg.h"
#include "runtime/picture/pcx.h"
#include "runtime/picture/png.h"
#include "runtime/picture/tiff.h"

namespace pexor {
namespace {

// CUR files use the same decoder as ICO files; only their signature test differs.
constexpr PictureFormatRow kFormats[] = {
    {PictureFormat::Bmp, "BMP", sniffBmp, decodeBmp},
    {PictureFormat::Jpeg, "JPEG", sniffJpeg, decodeJpeg},
    {PictureFormat::Ico, "ICO", sniffIco, decodeIco},
    {PictureFormat::Cur, "CUR", sniffCur, decodeIco},
    {PictureFormat::Gif, "GIF", sniffGif, decodeGif},
    {PictureFormat::Pcx, "PCX", sniffPcx, decodePcx},
    {PictureFormat::Png, "PNG", sniffPng, decodePng},
    {PictureFormat::Tiff, "TIFF", sniffTiff, decodeTiff},
};

}  // namespace

std::span<const PictureFormatRow> pictureFormats() {
    // The table has static storage, so the returned span stays valid for the whole program.
    return kFormats;
}

}  // namespace pexor

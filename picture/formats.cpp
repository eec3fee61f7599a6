/*
 * Holds the one table of picture formats and builds the open dialog's filter from it. Rows are
 * listed in the order sniffing tries them, with SVG last because it is known by text rather than a
 * binary signature. pictureFilePatterns splits each row's blank-separated extensions and joins
 * them, in table order, into semicolon-separated "*." patterns.
 */
#include "picture/formats.h"

#include <string_view>

#include "picture/avif.h"
#include "picture/bmp.h"
#include "picture/decoding_bytes.h"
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

// Rows that stop early leave the remaining members null. Only BMP has a streamed decoder, and ICO
// and CUR share one decoder.
constexpr PictureFormatRow kFormats[] = {
    {PictureFormat::Bmp, "BMP", "bmp dib", sniffBmp, decodeBmp, decodeBmpStreamed, bmpDecodingBytes,
     findBmpColour},
    {PictureFormat::Jpeg, "JPEG", "jpg jpeg jpe jfif", sniffJpeg, decodeJpeg, nullptr,
     jpegDecodingBytes, findJpegColour},
    {PictureFormat::Ico, "ICO", "ico", sniffIco, decodeIco, nullptr, icoDecodingBytes},
    {PictureFormat::Cur, "CUR", "cur", sniffCur, decodeIco, nullptr, icoDecodingBytes},
    {PictureFormat::Gif, "GIF", "gif", sniffGif, decodeGif, nullptr, gifDecodingBytes},
    {PictureFormat::Pcx, "PCX", "pcx", sniffPcx, decodePcx, nullptr, pcxDecodingBytes},
    {PictureFormat::Png, "PNG", "png", sniffPng, decodePng, nullptr, pngDecodingBytes,
     findPngColour},
    {PictureFormat::Tiff, "TIFF", "tif tiff", sniffTiff, decodeTiff, nullptr, tiffDecodingBytes,
     findTiffColour},
    {PictureFormat::Webp, "WebP", "webp", sniffWebp, decodeWebp, nullptr, nullptr, findWebpColour},
    {PictureFormat::Avif, "AVIF", "avif", sniffAvif, decodeAvif, nullptr, nullptr, findAvifColour},
    // Text: looked at last, after every format known by a binary signature.
    {PictureFormat::Svg, "SVG", "svg", sniffSvg, decodeSvg, nullptr},
};

}  // namespace

std::span<const PictureFormatRow> pictureFormats() {
    return kFormats;
}

std::string pictureFilePatterns() {
    std::string patterns;
    for (const PictureFormatRow& row : kFormats) {
        std::string_view rest(row.extensions);
        while (!rest.empty()) {
            // npos for the last extension; substr then takes everything left.
            const std::size_t blank = rest.find(' ');
            const std::string_view extension = rest.substr(0, blank);
            // Doubled or trailing blanks give empty pieces, which add no pattern.
            if (!extension.empty()) {
                if (!patterns.empty()) patterns += ';';
                patterns += "*.";
                patterns += extension;
            }
            // For example, "jpg jpeg" adds "*.jpg", then "*.jpeg"; after the last piece the rest
            // is emptied, which ends the loop.
            rest = blank == std::string_view::npos ? std::string_view() : rest.substr(blank + 1);
        }
    }
    return patterns;
}

}  // namespace pexor

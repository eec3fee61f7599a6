/*
 * Checks that sniffPicture picks a PictureFormat from a buffer's leading bytes alone. Each
 * signature is tested against near misses that must give None: one byte changed, a field out of
 * range, or the buffer cut short. WebP, AVIF and SVG are judged by content, so their rows test
 * where in the data the telling bytes may sit. Rows are SniffCase tables, compared through
 * pictureFormatName so that a failure prints readable names. The last two tests go through
 * decodePicture to check the fault for bytes no format claims and how a decoder's fault prints.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "picture/decode.h"

namespace pexor {
namespace {

// One table row: a label printed on failure, the leading bytes handed to sniffPicture, and the
// format those bytes must give.
struct SniffCase {
    const char* name;
    std::vector<std::uint8_t> head;
    PictureFormat format;
};

// The first bytes decide; the file name is never looked at.
TEST(SniffPicture, KnowsEachFormatByItsFirstBytes) {
    // The icon rows read bytes 4 and 5 as a little-endian image count, so {0, 1} means 256 and is
    // accepted, while a count of zero, a type other than 1 or 2, or a nonzero first byte gives
    // None.
    const SniffCase cases[] = {
        {"BMP", {'B', 'M', 0x36, 0x10, 0, 0}, PictureFormat::Bmp},
        {"BMP of any size field", {'B', 'M', 0xFF, 0xFF, 0xFF, 0xFF}, PictureFormat::Bmp},
        {"OS/2 bitmap array", {'B', 'A', 0x36, 0x10, 0, 0}, PictureFormat::None},
        {"JPEG", {0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10}, PictureFormat::Jpeg},
        {"JPEG without its second marker", {0xFF, 0xD8, 0, 0, 0, 0}, PictureFormat::Jpeg},
        {"ICO with one image", {0, 0, 1, 0, 1, 0}, PictureFormat::Ico},
        {"ICO with 256 images", {0, 0, 1, 0, 0, 1}, PictureFormat::Ico},
        {"ICO with no image", {0, 0, 1, 0, 0, 0}, PictureFormat::None},
        {"CUR with one image", {0, 0, 2, 0, 1, 0}, PictureFormat::Cur},
        {"CUR with no image", {0, 0, 2, 0, 0, 0}, PictureFormat::None},
        {"icon-like type 3", {0, 0, 3, 0, 1, 0}, PictureFormat::None},
        {"icon with reserved word set", {1, 0, 1, 0, 1, 0}, PictureFormat::None},
        {"GIF87a", {'G', 'I', 'F', '8', '7', 'a'}, PictureFormat::Gif},
        {"GIF89a", {'G', 'I', 'F', '8', '9', 'a'}, PictureFormat::Gif},
        {"GIF86a", {'G', 'I', 'F', '8', '6', 'a'}, PictureFormat::None},
        {"GIF89b", {'G', 'I', 'F', '8', '9', 'b'}, PictureFormat::None},
        {"PCX version 5, 8 bits", {0x0A, 5, 1, 8, 0, 0}, PictureFormat::Pcx},
        {"PCX version 0, 8 bits", {0x0A, 0, 1, 8, 0, 0}, PictureFormat::Pcx},
        {"PCX version 6, 8 bits", {0x0A, 6, 1, 8, 0, 0}, PictureFormat::None},
        {"PCX 8 bits, not run-length", {0x0A, 5, 0, 8, 0, 0}, PictureFormat::None},
        {"PCX version 3, 1 bit", {0x0A, 3, 1, 1, 0, 0}, PictureFormat::Pcx},
        {"PCX version 5, 1 bit", {0x0A, 5, 1, 1, 0, 0}, PictureFormat::Pcx},
        {"PCX version 6, 1 bit", {0x0A, 6, 1, 1, 0, 0}, PictureFormat::None},
        {"PCX version 3, 4 bits", {0x0A, 3, 1, 4, 0, 0}, PictureFormat::None},
        {"PCX version 3, 2 bits", {0x0A, 3, 1, 2, 0, 0}, PictureFormat::None},
        {"PNG", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}, PictureFormat::Png},
        {"PNG signature cut to six bytes", {0x89, 'P', 'N', 'G', '\r', '\n'}, PictureFormat::None},
        {"PNG signature with a changed line ending",
         {0x89, 'P', 'N', 'G', '\n', '\n', 0x1A, '\n'},
         PictureFormat::None},
        {"TIFF little-endian", {'I', 'I', 42, 0, 8, 0}, PictureFormat::Tiff},
        {"TIFF big-endian", {'M', 'M', 0, 42, 0, 0}, PictureFormat::Tiff},
        {"BigTIFF", {'I', 'I', 43, 0, 8, 0}, PictureFormat::Tiff},
        {"BigTIFF, big-endian", {'M', 'M', 0, 43, 0, 8}, PictureFormat::Tiff},
        {"TIFF of mixed byte order", {'I', 'I', 0, 42, 0, 0}, PictureFormat::None},
        {"DCX", {0xB1, 0x68, 0xDE, 0x3A, 0, 0}, PictureFormat::None},
        {"5-byte BMP", {'B', 'M', 0, 0, 0}, PictureFormat::None},
        {"5-byte GIF", {'G', 'I', 'F', '8', '9'}, PictureFormat::None},
        {"empty", {}, PictureFormat::None},
    };
    for (const auto& c : cases) {
        // Comparing names rather than enum values makes a mismatch print both formats as text.
        EXPECT_STREQ(pictureFormatName(sniffPicture(c.head)), pictureFormatName(c.format))
            << c.name;
    }
}

// The bytes of a string literal, NULs within it included.
template <std::size_t N>
std::vector<std::uint8_t> textBytes(const char (&text)[N]) {
    // N counts the literal's terminating NUL, so N - 1 drops only that one and keeps NULs inside
    // the text, such as the zero bytes of a RIFF size.
    return {text, text + N - 1};
}

// An ISO base media file's first box: ftyp with a major brand, a minor
// version and compatible brands.
std::vector<std::uint8_t> ftyp(const std::string& major, const std::string& compatible) {
    // The four NULs are the minor version. For ftyp("avif", "mif1miafMA1A") the box body is 4 + 4
    // + 12 = 20 bytes, so its size is 28.
    const std::string box = major + std::string(4, '\0') + compatible;
    const std::size_t size = box.size() + 8;
    // The size is 32-bit big-endian and counts its own 4 bytes and the 4-byte type. Only the low
    // two bytes are filled, which holds for bodies under 65528 bytes.
    std::vector<std::uint8_t> bytes = {0, 0, std::uint8_t(size >> 8), std::uint8_t(size)};
    const std::string rest = "ftyp" + box;
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    return bytes;
}

TEST(SniffPicture, KnowsWebpAvifAndSvgByTheirContent) {
    // In the "avif outside the ftyp box" row the size 0x10 covers only the size, "ftyp", "mif1"
    // and the four-NUL minor version (16 bytes), so the trailing avif lies past the box and must
    // not count as a compatible brand.
    const SniffCase cases[] = {
        {"WebP", textBytes("RIFF\x24\0\0\0WEBPVP8 "), PictureFormat::Webp},
        {"WebP of any RIFF size", textBytes("RIFF\xFF\xFF\xFF\xFFWEBP"), PictureFormat::Webp},
        {"RIFF WAVE", textBytes("RIFF\x24\0\0\0WAVEfmt "), PictureFormat::None},
        {"RIFF cut before its form type", textBytes("RIFF\x24\0\0\0WEB"), PictureFormat::None},
        {"AVIF", ftyp("avif", "mif1miafMA1A"), PictureFormat::Avif},
        {"AVIF sequence", ftyp("avis", "msf1avif"), PictureFormat::Avif},
        {"AVIF as a compatible brand", ftyp("mif1", "miafavif"), PictureFormat::Avif},
        {"HEIF", ftyp("heic", "mif1heic"), PictureFormat::None},
        {"MP4", ftyp("isom", "isomavc1"), PictureFormat::None},
        {"avif outside the ftyp box",
         textBytes("\0\0\0\x10"
                   "ftypmif1\0\0\0\0avif"),
         PictureFormat::None},
        {"avif brand in another box", textBytes("\0\0\0\x14moovavif\0\0\0\0avif"),
         PictureFormat::None},
        {"SVG", textBytes("<svg xmlns='http://www.w3.org/2000/svg'/>"), PictureFormat::Svg},
        {"SVG after a declaration, a comment and a document type",
         textBytes("\xEF\xBB\xBF<?xml version='1.0'?>\n<!-- drawn -->\n<!DOCTYPE svg PUBLIC "
                   "'-//W3C//DTD SVG 1.1//EN' 'x.dtd' [<!ENTITY a '>'>]>\n<svg>"),
         PictureFormat::Svg},
        {"SVG with no attributes", textBytes("  <svg>"), PictureFormat::Svg},
        {"XHTML holding an SVG", textBytes("<html><svg></svg></html>"), PictureFormat::None},
        {"an element named svgz", textBytes("<svgz>"), PictureFormat::None},
        {"a comment never closed", textBytes("<!-- <svg>"), PictureFormat::None},
        {"text naming svg", textBytes("draw <svg> here"), PictureFormat::None},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(pictureFormatName(sniffPicture(c.head)), pictureFormatName(c.format))
            << c.name;
    }
}

TEST(SniffPicture, GoesByWhereTheSignatureSits) {
    // A valid signature at offset 0 is enough, whatever bytes follow it.
    std::vector<std::uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a'};
    gif.resize(4096, 0xEE);
    EXPECT_EQ(sniffPicture(gif), PictureFormat::Gif);
    // The same six signature bytes at offset 6 give None, so sniffing does not search past the
    // start.
    std::vector<std::uint8_t> text = {'h', 'e', 'l', 'l', 'o', ' ', 'G', 'I', 'F', '8', '9', 'a'};
    EXPECT_EQ(sniffPicture(text), PictureFormat::None);
}

TEST(SniffPicture, DecodingWhatIsNoPictureIsAnError) {
    // These are the DCX bytes that the first table sniffs as None, padded to eight bytes.
    const std::vector<std::uint8_t> dcx = {0xB1, 0x68, 0xDE, 0x3A, 0, 0, 0, 0};
    const PictureResult result = decodePicture(dcx);
    EXPECT_FALSE(result.ok());
    // A buffer that no format claims fails with NotAPicture instead of reaching any decoder.
    EXPECT_EQ(result.fault().kind, FaultKind::NotAPicture) << result.fault();
}

// A decoder's fault reads with the name of the row that decoded it; bytes
// that no row takes have no format to name.
TEST(SniffPicture, AFaultReadsWithItsRowsFormatName) {
    // Each row pairs a file with the exact text its fault prints: the kind, a colon, then the
    // message. That message names the format when a decoder took the bytes.
    const struct {
        std::vector<std::uint8_t> file;
        const char* printed;
    } cases[] = {
        {{'B', 'M', 0, 0, 0, 0}, "Truncated: BMP file header cut short"},
        {{0x0A, 5, 1, 8, 0, 0}, "Truncated: PCX header cut short"},
        {{0xB1, 0x68, 0xDE, 0x3A, 0, 0}, "NotAPicture: not a picture format we read"},
    };
    // Both decoder rows are only six bytes long, so each format is recognised but its header is
    // cut short.
    for (const auto& c : cases) {
        const PictureResult result = decodePicture(c.file);
        ASSERT_FALSE(result.ok()) << c.printed;
        std::ostringstream printed;
        printed << result.fault();
        EXPECT_EQ(printed.str(), c.printed);
    }
}

}  // namespace
}  // namespace pexor

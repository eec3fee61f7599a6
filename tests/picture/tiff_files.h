#pragma once

#include <cstdint>
#include <vector>

// The tag values a TiffPicture names (EXTRASAMPLE_UNASSALPHA, ORIENTATION_BOTRIGHT).
#include <tiff.h>

namespace pexor::test {

// An 8-bit RGB or RGBA picture for libtiff to write, uncompressed.
struct TiffPicture {
    int width = 0;
    int height = 0;
    int samples = 3;                // 3: RGB; 4: RGB and an extra sample
    std::uint16_t extraSample = 0;  // for 4 samples: EXTRASAMPLE_ASSOCALPHA or _UNASSALPHA
    std::uint16_t orientation = 1;  // the Orientation tag
    int rowsPerStrip = 0;           // 0: one strip
    bool separatePlanes = false;    // each sample in a plane of its own
    int tileSide = 0;               // square tiles of this side (a multiple of 16); 0: strips
    std::uint16_t compression = COMPRESSION_NONE;
    // The directory before the image data, as some writers place it (so a
    // file cut short keeps it); libtiff's own place is after the data.
    bool directoryFirst = false;
    bool bigTiff = false;                       // written as a BigTIFF (64-bit offsets, magic 43)
    std::vector<std::uint8_t> iccProfile = {};  // tag 34675 when not empty
    // width x height x samples bytes, the rows in the order they are stored.
    std::vector<std::uint8_t> data = {};
};

// The file libtiff writes for the picture.
std::vector<std::uint8_t> writeTiff(const TiffPicture& picture);

// A picture of any samples for libtiff to write in one strip or in tiles: `rows` are
// the scanlines as libtiff takes them (samples in the machine's byte order,
// 12-bit ones packed from the top bit), `colourMap` red, green and blue
// entries for a palette.
struct TiffSamples {
    int width = 0;
    int height = 0;
    std::uint16_t bits = 8;
    std::uint16_t samples = 1;
    std::uint16_t format = SAMPLEFORMAT_UINT;
    std::uint16_t photometric = PHOTOMETRIC_MINISBLACK;
    std::uint16_t compression = COMPRESSION_NONE;
    std::vector<std::uint8_t> rows = {};
    std::vector<std::uint16_t> colourMap = {};
    int tileSide = 0;  // square tiles of this side (a multiple of 16); 0: one strip
};
std::vector<std::uint8_t> writeTiffSamples(const TiffSamples& picture);

}  // namespace pexor::test

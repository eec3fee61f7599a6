#pragma once

#include <tiffio.h>

#include <string>

#include "picture/library_names.h"
#include "picture/picture.h"

namespace pexor {

// The functions TIFF pictures are decoded with, from libtiff. It is opened
// when the first TIFF picture is decoded, not linked: it brings libwebp,
// libzstd, liblzma, libLerc (with the C++ library), libjbig and libdeflate,
// whose loading every start of the program would pay, for every format.
// Each pointer has the type of the function in libtiff's header, so the two
// can't drift apart; TIFFGetField's are variadic, and called as such.
struct TiffFunctions {
    decltype(&::TIFFOpenOptionsAlloc) TIFFOpenOptionsAlloc = nullptr;
    decltype(&::TIFFOpenOptionsFree) TIFFOpenOptionsFree = nullptr;
    decltype(&::TIFFOpenOptionsSetErrorHandlerExtR) TIFFOpenOptionsSetErrorHandlerExtR = nullptr;
    decltype(&::TIFFOpenOptionsSetWarningHandlerExtR) TIFFOpenOptionsSetWarningHandlerExtR =
        nullptr;
    decltype(&::TIFFOpenOptionsSetMaxSingleMemAlloc) TIFFOpenOptionsSetMaxSingleMemAlloc = nullptr;
    decltype(&::TIFFClientOpenExt) TIFFClientOpenExt = nullptr;
    decltype(&::TIFFClose) TIFFClose = nullptr;
    decltype(&::TIFFSetErrorHandler) TIFFSetErrorHandler = nullptr;
    decltype(&::TIFFSetWarningHandler) TIFFSetWarningHandler = nullptr;
    decltype(&::TIFFGetField) TIFFGetField = nullptr;
    decltype(&::TIFFGetFieldDefaulted) TIFFGetFieldDefaulted = nullptr;
    decltype(&::TIFFIsTiled) TIFFIsTiled = nullptr;
    decltype(&::TIFFIsCODECConfigured) TIFFIsCODECConfigured = nullptr;
    decltype(&::TIFFNumberOfStrips) TIFFNumberOfStrips = nullptr;
    decltype(&::TIFFNumberOfTiles) TIFFNumberOfTiles = nullptr;
    decltype(&::TIFFGetStrileOffset) TIFFGetStrileOffset = nullptr;
    decltype(&::TIFFGetStrileByteCount) TIFFGetStrileByteCount = nullptr;
    decltype(&::TIFFComputeStrip) TIFFComputeStrip = nullptr;
    decltype(&::TIFFScanlineSize) TIFFScanlineSize = nullptr;
    decltype(&::TIFFScanlineSize64) TIFFScanlineSize64 = nullptr;
    decltype(&::TIFFStripSize64) TIFFStripSize64 = nullptr;
    decltype(&::TIFFVStripSize64) TIFFVStripSize64 = nullptr;
    decltype(&::TIFFTileSize64) TIFFTileSize64 = nullptr;
    decltype(&::TIFFReadScanline) TIFFReadScanline = nullptr;
    decltype(&::TIFFReadEncodedStrip) TIFFReadEncodedStrip = nullptr;
    decltype(&::TIFFReadTile) TIFFReadTile = nullptr;
    decltype(&::TIFFRGBAImageOK) TIFFRGBAImageOK = nullptr;
    decltype(&::TIFFRGBAImageBegin) TIFFRGBAImageBegin = nullptr;
    decltype(&::TIFFRGBAImageGet) TIFFRGBAImageGet = nullptr;
    decltype(&::TIFFRGBAImageEnd) TIFFRGBAImageEnd = nullptr;
};

// The functions, or a fault naming the library or function missing
// ("pictures need libtiff.so.6, which could not be loaded: ...").
struct TiffLibrary {
    TiffFunctions functions;
    Check fault;
};

// Opens the library and binds every function.
TiffLibrary loadTiffLibrary(const std::string& name);

// The library the build found, loaded by the first call, once, whichever
// thread of a batch makes it; later calls wait for it and share the result.
// The first load also turns off libtiff's process-wide handlers, which
// print to stderr: each file's messages go to handlers of its own.
const TiffLibrary& tiffLibrary();

}  // namespace pexor

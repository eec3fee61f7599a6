#pragma once

#include <avif/avif.h>

#include <string>

#include "picture/library_names.h"
#include "picture/picture.h"

namespace pexor {

// The functions AVIF pictures are decoded with, from libavif. It is opened
// when the first AVIF picture is decoded, not linked: with its AV1 codecs
// it brings 23 more shared libraries, whose loading every start of the
// program would pay, for every format. Each pointer has the type of the function in
// libavif's header, so the two can't drift apart.
struct AvifFunctions {
    decltype(&::avifDecoderCreate) avifDecoderCreate = nullptr;
    decltype(&::avifDecoderDestroy) avifDecoderDestroy = nullptr;
    decltype(&::avifDecoderSetIOMemory) avifDecoderSetIOMemory = nullptr;
    decltype(&::avifDecoderParse) avifDecoderParse = nullptr;
    decltype(&::avifDecoderNextImage) avifDecoderNextImage = nullptr;
    decltype(&::avifRGBImageSetDefaults) avifRGBImageSetDefaults = nullptr;
    decltype(&::avifImageYUVToRGB) avifImageYUVToRGB = nullptr;
    decltype(&::avifResultToString) avifResultToString = nullptr;
};

// The functions, or a fault naming the library or function missing
// ("pictures need libavif.so.15, which could not be loaded: ...").
struct AvifLibrary {
    AvifFunctions functions;
    Check fault;
};

// Opens the library and binds every function.
AvifLibrary loadAvifLibrary(const std::string& name);

// The library the build found, loaded by the first call, once, whichever
// thread of a batch makes it; later calls wait for it and share the result.
const AvifLibrary& avifLibrary();

}  // namespace pexor

#pragma once

#include <webp/decode.h>
#include <webp/demux.h>

#include <string>

#include "picture/library_names.h"
#include "picture/picture.h"

namespace pexor {

// The functions WebP pictures are decoded with, from libwebp and, for
// animations, libwebpdemux. They are opened when the first WebP picture is
// decoded, not linked, so that a start of the program for another format
// loads neither. Each pointer has the type of the function in libwebp's
// headers. The headers' inline wrappers (WebPGetFeatures,
// WebPInitDecoderConfig, WebPDemuxPartial, ...) call the *Internal
// functions with the headers' ABI version; those are bound, and webp.cpp
// passes the version as the wrappers do.
struct WebpFunctions {
    decltype(&::WebPGetFeaturesInternal) WebPGetFeaturesInternal = nullptr;
    decltype(&::WebPInitDecoderConfigInternal) WebPInitDecoderConfigInternal = nullptr;
    decltype(&::WebPIDecode) WebPIDecode = nullptr;
    decltype(&::WebPIUpdate) WebPIUpdate = nullptr;
    decltype(&::WebPIDecodedArea) WebPIDecodedArea = nullptr;
    decltype(&::WebPIDelete) WebPIDelete = nullptr;
    // libwebpdemux
    decltype(&::WebPDemuxInternal) WebPDemuxInternal = nullptr;
    decltype(&::WebPDemuxGetI) WebPDemuxGetI = nullptr;
    decltype(&::WebPDemuxDelete) WebPDemuxDelete = nullptr;
    decltype(&::WebPAnimDecoderOptionsInitInternal) WebPAnimDecoderOptionsInitInternal = nullptr;
    decltype(&::WebPAnimDecoderNewInternal) WebPAnimDecoderNewInternal = nullptr;
    decltype(&::WebPAnimDecoderGetNext) WebPAnimDecoderGetNext = nullptr;
    decltype(&::WebPAnimDecoderDelete) WebPAnimDecoderDelete = nullptr;
};

// The functions, or a fault naming the library or function missing
// ("pictures need libwebp.so.7, which could not be loaded: ...").
struct WebpLibrary {
    WebpFunctions functions;
    Check fault;
};

// Opens the libraries and binds every function.
WebpLibrary loadWebpLibrary(const WebpLibraryNames& names);

// The libraries the build found, loaded by the first call, once, whichever
// thread of a batch makes it; later calls wait for it and share the result.
const WebpLibrary& webpLibrary();

}  // namespace pexor

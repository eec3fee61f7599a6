/*
 * Binds the libwebp and libwebpdemux functions by name into one WebpFunctions table. webpLibrary
 * keeps the result of loadWebpLibrary in a function-local static, so the libraries are opened once
 * per process, and the first caller pays for the load.
 */
#include "picture/webp_library.h"

#include "base/library.h"

namespace pexor {

// Each function bound under its own name.
#define PEXOR_BIND(name) binder.bind(f.name, #name)

WebpLibrary loadWebpLibrary(const WebpLibraryNames& names) {
    WebpLibrary library;
    WebpFunctions& f = library.functions;
    SymbolBinder binder;
    binder.open(names.webp);
    PEXOR_BIND(WebPGetFeaturesInternal);
    PEXOR_BIND(WebPInitDecoderConfigInternal);
    PEXOR_BIND(WebPIDecode);
    PEXOR_BIND(WebPIUpdate);
    PEXOR_BIND(WebPIDecodedArea);
    PEXOR_BIND(WebPIDelete);
    binder.open(names.demux);
    PEXOR_BIND(WebPDemuxInternal);
    PEXOR_BIND(WebPDemuxGetI);
    PEXOR_BIND(WebPDemuxDelete);
    PEXOR_BIND(WebPAnimDecoderOptionsInitInternal);
    PEXOR_BIND(WebPAnimDecoderNewInternal);
    PEXOR_BIND(WebPAnimDecoderGetNext);
    PEXOR_BIND(WebPAnimDecoderDelete);
    // If any symbol is missing, every pointer is cleared and the fault is recorded, so callers see
    // either the full table or none.
    if (!binder.missing().empty()) {
        library.functions = {};
        library.fault = Fault{FaultKind::Unsupported, "pictures need " + binder.missing()};
    }
    return library;
}

#undef PEXOR_BIND

const WebpLibrary& webpLibrary() {
    static const WebpLibrary library = loadWebpLibrary(builtWebpLibraryNames());
    return library;
}

}  // namespace pexor

/*
 * Binds libavif's decoding functions by name from a shared library opened at run time.
 * loadAvifLibrary either fills every pointer or clears them all and records an Unsupported fault.
 * avifLibrary keeps one loaded copy for the process.
 */
#include "picture/avif_library.h"

#include "base/library.h"

namespace pexor {

// Each function bound under its own name.
#define PEXOR_BIND(name) binder.bind(f.name, #name)

AvifLibrary loadAvifLibrary(const std::string& name) {
    AvifLibrary library;
    AvifFunctions& f = library.functions;
    SymbolBinder binder;
    binder.open(name);
    PEXOR_BIND(avifDecoderCreate);
    PEXOR_BIND(avifDecoderDestroy);
    PEXOR_BIND(avifDecoderSetIOMemory);
    PEXOR_BIND(avifDecoderParse);
    PEXOR_BIND(avifDecoderNextImage);
    PEXOR_BIND(avifRGBImageSetDefaults);
    PEXOR_BIND(avifImageYUVToRGB);
    PEXOR_BIND(avifResultToString);
    // A non-empty list means at least one name could not be bound.
    if (!binder.missing().empty()) {
        // Cleared so that no caller uses a partial set: whenever the fault is set, every pointer
        // is null.
        library.functions = {};
        library.fault = Fault{FaultKind::Unsupported, "pictures need " + binder.missing()};
    }
    return library;
}

#undef PEXOR_BIND

const AvifLibrary& avifLibrary() {
    static const AvifLibrary library = loadAvifLibrary(builtAvifLibraryName());
    return library;
}

}  // namespace pexor

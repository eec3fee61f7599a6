/*
 * Opens libtiff by name at run time and fills a table of its functions, each bound under its own
 * name. loadTiffLibrary does the binding. tiffLibrary keeps one loaded copy for the process and,
 * after a successful load, clears libtiff's process-wide handlers.
 */
#include "picture/tiff_library.h"

#include "base/library.h"

namespace pexor {

// Each function bound under its own name.
#define PEXOR_BIND(name) binder.bind(f.name, #name)

TiffLibrary loadTiffLibrary(const std::string& name) {
    TiffLibrary library;
    TiffFunctions& f = library.functions;
    SymbolBinder binder;
    binder.open(name);
    PEXOR_BIND(TIFFOpenOptionsAlloc);
    PEXOR_BIND(TIFFOpenOptionsFree);
    PEXOR_BIND(TIFFOpenOptionsSetErrorHandlerExtR);
    PEXOR_BIND(TIFFOpenOptionsSetWarningHandlerExtR);
    PEXOR_BIND(TIFFOpenOptionsSetMaxSingleMemAlloc);
    PEXOR_BIND(TIFFClientOpenExt);
    PEXOR_BIND(TIFFClose);
    PEXOR_BIND(TIFFSetErrorHandler);
    PEXOR_BIND(TIFFSetWarningHandler);
    PEXOR_BIND(TIFFGetField);
    PEXOR_BIND(TIFFGetFieldDefaulted);
    PEXOR_BIND(TIFFIsTiled);
    PEXOR_BIND(TIFFIsCODECConfigured);
    PEXOR_BIND(TIFFNumberOfStrips);
    PEXOR_BIND(TIFFNumberOfTiles);
    PEXOR_BIND(TIFFGetStrileOffset);
    PEXOR_BIND(TIFFGetStrileByteCount);
    PEXOR_BIND(TIFFComputeStrip);
    PEXOR_BIND(TIFFScanlineSize);
    PEXOR_BIND(TIFFScanlineSize64);
    PEXOR_BIND(TIFFStripSize64);
    PEXOR_BIND(TIFFVStripSize64);
    PEXOR_BIND(TIFFTileSize64);
    PEXOR_BIND(TIFFReadScanline);
    PEXOR_BIND(TIFFReadEncodedStrip);
    PEXOR_BIND(TIFFReadTile);
    PEXOR_BIND(TIFFRGBAImageOK);
    PEXOR_BIND(TIFFRGBAImageBegin);
    PEXOR_BIND(TIFFRGBAImageGet);
    PEXOR_BIND(TIFFRGBAImageEnd);
    if (!binder.missing().empty()) {
        // If any name failed to bind, every pointer is reset to null. Callers then get either a
        // full table or a fault, never one that is half bound.
        library.functions = {};
        library.fault = Fault{FaultKind::Unsupported, "pictures need " + binder.missing()};
    }
    return library;
}

#undef PEXOR_BIND

const TiffLibrary& tiffLibrary() {
    // A function-local static is initialised once even when several threads call at the same time.
    // Later callers reuse that result.
    static const TiffLibrary library = [] {
        TiffLibrary loaded = loadTiffLibrary(builtTiffLibraryName());
        // The handler setters are called only after a successful load, because after a fault their
        // pointers are null.
        if (loaded.fault.ok()) {
            loaded.functions.TIFFSetErrorHandler(nullptr);
            loaded.functions.TIFFSetWarningHandler(nullptr);
        }
        return loaded;
    }();
    return library;
}

}  // namespace pexor

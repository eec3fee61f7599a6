/*
 * Returns the sonames the build defined as macros, one string or struct of strings per format.
 */
#include "picture/library_names.h"

namespace pexor {

// The names come from picture/CMakeLists.txt.
SvgLibraryNames builtSvgLibraryNames() {
    // Braced in the order of SvgLibraryNames's fields: rsvg, cairo, gio, gobject, glib, xml.
    return {PEXOR_RSVG_LIBRARY,    PEXOR_CAIRO_LIBRARY, PEXOR_GIO_LIBRARY,
            PEXOR_GOBJECT_LIBRARY, PEXOR_GLIB_LIBRARY,  PEXOR_XML_LIBRARY};
}

std::string builtAvifLibraryName() {
    return PEXOR_AVIF_LIBRARY;
}

std::string builtTiffLibraryName() {
    return PEXOR_TIFF_LIBRARY;
}

WebpLibraryNames builtWebpLibraryNames() {
    return {PEXOR_WEBP_LIBRARY, PEXOR_WEBPDEMUX_LIBRARY};
}

std::string builtLcmsLibraryName() {
    return PEXOR_LCMS_LIBRARY;
}

}  // namespace pexor

#pragma once

#include <string>

namespace pexor {

// The sonames of the libraries SVG, AVIF, TIFF and WebP pictures are read
// with, as the build found them; they are opened by these names when the
// first such picture is decoded (svg_library.h, avif_library.h,
// tiff_library.h, webp_library.h). Apart from those
// headers, so that code beside Qt, whose `signals` GIO's headers trip
// over, can name them.

// The libraries of SVG pictures, by soname.
struct SvgLibraryNames {
    std::string rsvg;     // "librsvg-2.so.2"
    std::string cairo;    // "libcairo.so.2"
    std::string gio;      // "libgio-2.0.so.0"
    std::string gobject;  // "libgobject-2.0.so.0"
    std::string glib;     // "libglib-2.0.so.0"
    std::string xml;      // "libxml2.so.2"
};

SvgLibraryNames builtSvgLibraryNames();

// libavif's soname ("libavif.so.15").
std::string builtAvifLibraryName();

// libtiff's soname ("libtiff.so.6").
std::string builtTiffLibraryName();

// The libraries of WebP pictures, by soname.
struct WebpLibraryNames {
    std::string webp;   // "libwebp.so.7"
    std::string demux;  // "libwebpdemux.so.2", for animations
};

WebpLibraryNames builtWebpLibraryNames();

// Little CMS 2's soname ("liblcms2.so.2"), which pictures' colour
// descriptions are read with (lcms_library.h).
std::string builtLcmsLibraryName();

}  // namespace pexor

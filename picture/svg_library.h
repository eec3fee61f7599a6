#pragma once

#include <cairo.h>
#include <librsvg/rsvg.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <string>

#include "picture/library_names.h"
#include "picture/picture.h"

namespace pexor {

// The functions SVG pictures are read with, from librsvg (with cairo, GIO,
// GObject and GLib) and libxml2. These libraries are opened when the first
// SVG picture is decoded, not linked: they bring 40 more shared libraries
// (Pango, fontconfig, gdk-pixbuf, ...), whose loading every start of the
// program would pay, for every format. Each pointer has the type of the function in the
// library's own header, so the two can't drift apart.

// What the count of the elements <use> draws calls (svg_references.cpp).
struct XmlFunctions {
    decltype(&::xmlReadMemory) xmlReadMemory = nullptr;
    decltype(&::xmlFreeDoc) xmlFreeDoc = nullptr;
    decltype(&::xmlDocGetRootElement) xmlDocGetRootElement = nullptr;
    decltype(&::xmlNodeListGetString) xmlNodeListGetString = nullptr;
    // libxml2's free function is a variable holding a function pointer.
    decltype(&::xmlFree) xmlFree = nullptr;
    decltype(&::xmlInitParser) xmlInitParser = nullptr;
};

struct SvgFunctions {
    decltype(&::rsvg_handle_new_from_stream_sync) rsvg_handle_new_from_stream_sync = nullptr;
    decltype(&::rsvg_handle_set_dpi) rsvg_handle_set_dpi = nullptr;
    decltype(&::rsvg_handle_get_intrinsic_size_in_pixels) rsvg_handle_get_intrinsic_size_in_pixels =
        nullptr;
    decltype(&::rsvg_handle_get_intrinsic_dimensions) rsvg_handle_get_intrinsic_dimensions =
        nullptr;
    decltype(&::rsvg_handle_render_document) rsvg_handle_render_document = nullptr;
    decltype(&::cairo_format_stride_for_width) cairo_format_stride_for_width = nullptr;
    decltype(&::cairo_image_surface_create_for_data) cairo_image_surface_create_for_data = nullptr;
    decltype(&::cairo_surface_flush) cairo_surface_flush = nullptr;
    decltype(&::cairo_surface_destroy) cairo_surface_destroy = nullptr;
    decltype(&::cairo_create) cairo_create = nullptr;
    decltype(&::cairo_scale) cairo_scale = nullptr;
    decltype(&::cairo_status) cairo_status = nullptr;
    decltype(&::cairo_destroy) cairo_destroy = nullptr;
    decltype(&::g_memory_input_stream_new_from_data) g_memory_input_stream_new_from_data = nullptr;
    decltype(&::g_object_unref) g_object_unref = nullptr;
    decltype(&::g_error_free) g_error_free = nullptr;
    XmlFunctions xml;
};

// The functions, or a fault naming the library or function missing
// ("pictures need librsvg-2.so.2, which could not be loaded: ...").
struct SvgLibrary {
    SvgFunctions functions;
    Check fault;
};

// Opens the libraries and binds every function.
SvgLibrary loadSvgLibrary(const SvgLibraryNames& names);

// The libraries the build found, loaded by the first call, once, whichever
// thread of a batch makes it; later calls wait for it and share the result.
const SvgLibrary& svgLibrary();

}  // namespace pexor

/*
 * Binds the librsvg, cairo, GIO, GObject, GLib and libxml2 functions by name into one table, then
 * hands out a single copy of it through svgLibrary. If any name fails to bind, the whole table is
 * emptied and a fault of kind Unsupported names what is missing, so callers must check fault
 * before calling any pointer.
 */
#include "picture/svg_library.h"

#include "base/library.h"

namespace pexor {

// Each function bound under its own name.
#define PEXOR_BIND(table, name) binder.bind(table.name, #name)

SvgLibrary loadSvgLibrary(const SvgLibraryNames& names) {
    SvgLibrary library;
    SvgFunctions& f = library.functions;
    SymbolBinder binder;
    binder.open(names.rsvg);
    PEXOR_BIND(f, rsvg_handle_new_from_stream_sync);
    PEXOR_BIND(f, rsvg_handle_set_dpi);
    PEXOR_BIND(f, rsvg_handle_get_intrinsic_size_in_pixels);
    PEXOR_BIND(f, rsvg_handle_get_intrinsic_dimensions);
    PEXOR_BIND(f, rsvg_handle_render_document);
    binder.open(names.cairo);
    PEXOR_BIND(f, cairo_format_stride_for_width);
    PEXOR_BIND(f, cairo_image_surface_create_for_data);
    PEXOR_BIND(f, cairo_surface_flush);
    PEXOR_BIND(f, cairo_surface_destroy);
    PEXOR_BIND(f, cairo_create);
    PEXOR_BIND(f, cairo_scale);
    PEXOR_BIND(f, cairo_status);
    PEXOR_BIND(f, cairo_destroy);
    binder.open(names.gio);
    PEXOR_BIND(f, g_memory_input_stream_new_from_data);
    binder.open(names.gobject);
    PEXOR_BIND(f, g_object_unref);
    binder.open(names.glib);
    PEXOR_BIND(f, g_error_free);
    // The libxml2 functions sit in their own nested table so the counting of <use> draws takes
    // only what it needs.
    XmlFunctions& x = f.xml;
    binder.open(names.xml);
    PEXOR_BIND(x, xmlReadMemory);
    PEXOR_BIND(x, xmlFreeDoc);
    PEXOR_BIND(x, xmlDocGetRootElement);
    PEXOR_BIND(x, xmlNodeListGetString);
    PEXOR_BIND(x, xmlFree);
    PEXOR_BIND(x, xmlInitParser);
    // Resetting the table keeps a partly bound set of pointers from ever being used.
    if (!binder.missing().empty()) {
        library.functions = {};
        library.fault = Fault{FaultKind::Unsupported, "pictures need " + binder.missing()};
        return library;
    }
    // libxml2 sets up its tables on first use; done here, once, it is done
    // before threads of a batch share it.
    x.xmlInitParser();
    return library;
}

#undef PEXOR_BIND

const SvgLibrary& svgLibrary() {
    // A function-local static is initialised once, and C++ makes concurrent first callers wait for
    // that one load.
    static const SvgLibrary library = loadSvgLibrary(builtSvgLibraryNames());
    return library;
}

}  // namespace pexor

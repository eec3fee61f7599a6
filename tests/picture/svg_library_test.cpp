/*
 * Checks that svgLibrary() loads the rsvg, cairo, GObject, GLib and libxml2 functions once and
 * hands every caller the same result. It also checks that loadSvgLibrary, given changed library
 * names, reports the first missing library or function as an Unsupported fault and leaves the
 * function pointers null.
 */
#include "picture/svg_library.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace pexor {
namespace {

// The libraries the build found load, with every function.
TEST(SvgLibrary, TheBuiltLibrariesLoadWithEveryFunction) {
    // A reference to the one shared instance; the address check further down depends on this.
    const SvgLibrary& library = svgLibrary();
    ASSERT_TRUE(library.fault.ok()) << library.fault.fault();
    const SvgFunctions& f = library.functions;
    EXPECT_NE(f.rsvg_handle_render_document, nullptr);
    EXPECT_NE(f.cairo_destroy, nullptr);
    EXPECT_NE(f.g_memory_input_stream_new_from_data, nullptr);
    EXPECT_NE(f.g_object_unref, nullptr);
    EXPECT_NE(f.g_error_free, nullptr);
    EXPECT_NE(f.xml.xmlReadMemory, nullptr);
    ASSERT_NE(f.xml.xmlFree, nullptr);
    // libxml2's xmlFree is a variable holding the free function, so both the pointer to it and the
    // function it holds must be non-null.
    EXPECT_NE(*f.xml.xmlFree, nullptr);
    // Loaded once: every call shares the first's result.
    EXPECT_EQ(&svgLibrary(), &library);
    // rfind with a start position of 0 only matches at the beginning, so this is a prefix test on
    // the built name.
    EXPECT_EQ(builtSvgLibraryNames().rsvg.rfind("librsvg-2.so.", 0), 0u);
}

// Any library missing, or a function missing from one, refuses SVG
// pictures with a fault naming it, and binds nothing.
TEST(SvgLibrary, WhatIsMissingIsNamed) {
    const struct {
        const char* name;
        std::function<void(SvgLibraryNames&)> change;
        std::string message;
    } cases[] = {
        {"no librsvg", [](SvgLibraryNames& n) { n.rsvg = "libpexor-absent.so.1"; },
         "pictures need libpexor-absent.so.1, which could not be loaded: "
         "libpexor-absent.so.1: cannot open shared object file"},
        {"no cairo", [](SvgLibraryNames& n) { n.cairo = "libpexor-absent.so.2"; },
         "pictures need libpexor-absent.so.2, which could not be loaded: "
         "libpexor-absent.so.2: cannot open shared object file"},
        {"no libxml2", [](SvgLibraryNames& n) { n.xml = "libpexor-absent.so.3"; },
         "pictures need libpexor-absent.so.3, which could not be loaded: "
         "libpexor-absent.so.3: cannot open shared object file"},
        {"a library without the functions", [](SvgLibraryNames& n) { n.rsvg = "libc.so.6"; },
         "pictures need rsvg_handle_new_from_stream_sync of libc.so.6, which it lacks"},
        {"GLib in GObject's place", [](SvgLibraryNames& n) { n.gobject = n.glib; },
         "pictures need g_object_unref of " + builtSvgLibraryNames().glib + ", which it lacks"},
    };
    for (const auto& c : cases) {
        SvgLibraryNames names = builtSvgLibraryNames();
        c.change(names);
        const SvgLibrary library = loadSvgLibrary(names);
        ASSERT_FALSE(library.fault.ok()) << c.name;
        EXPECT_EQ(library.fault.fault().kind, FaultKind::Unsupported) << c.name;
        // Only the start of the message is compared, so any text the system loader adds after it
        // does not matter.
        EXPECT_EQ(library.fault.fault().message.substr(0, c.message.size()), c.message) << c.name;
        // Even when just one library is missing, no function from any of them is left bound.
        EXPECT_EQ(library.functions.rsvg_handle_new_from_stream_sync, nullptr) << c.name;
        EXPECT_EQ(library.functions.xml.xmlReadMemory, nullptr) << c.name;
    }
}

}  // namespace
}  // namespace pexor

#include "picture/tiff_library.h"

#include <gtest/gtest.h>

#include <string>

namespace pexor {
namespace {

// The library the build found loads, with every function, once.
TEST(TiffLibrary, TheBuiltLibraryLoadsWithEveryFunction) {
    const TiffLibrary& library = tiffLibrary();
    ASSERT_TRUE(library.fault.ok()) << library.fault.fault();
    EXPECT_NE(library.functions.TIFFClientOpenExt, nullptr);
    EXPECT_NE(library.functions.TIFFGetFieldDefaulted, nullptr);
    EXPECT_NE(library.functions.TIFFRGBAImageEnd, nullptr);
    EXPECT_EQ(library.functions.TIFFIsCODECConfigured(COMPRESSION_NONE), 1);
    EXPECT_EQ(&tiffLibrary(), &library);
}

// A library missing, or one without libtiff's functions, refuses TIFF
// pictures with a fault naming it, and binds nothing.
TEST(TiffLibrary, WhatIsMissingIsNamed) {
    const struct {
        const char* name;
        std::string library;
        std::string message;
    } cases[] = {
        {"no libtiff", "libpexor-absent.so.6",
         "pictures need libpexor-absent.so.6, which could not be loaded: "
         "libpexor-absent.so.6: cannot open shared object file"},
        {"a library without the functions", "libc.so.6",
         "pictures need TIFFOpenOptionsAlloc of libc.so.6, which it lacks"},
    };
    for (const auto& c : cases) {
        const TiffLibrary library = loadTiffLibrary(c.library);
        ASSERT_FALSE(library.fault.ok()) << c.name;
        EXPECT_EQ(library.fault.fault().kind, FaultKind::Unsupported) << c.name;
        EXPECT_EQ(library.fault.fault().message.substr(0, c.message.size()), c.message) << c.name;
        EXPECT_EQ(library.functions.TIFFOpenOptionsAlloc, nullptr) << c.name;
        EXPECT_EQ(library.functions.TIFFGetField, nullptr) << c.name;
    }
}

}  // namespace
}  // namespace pexor

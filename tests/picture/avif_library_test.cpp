#include "picture/avif_library.h"

#include <gtest/gtest.h>

#include <string>

namespace pexor {
namespace {

// The library the build found loads, with every function, once.
TEST(AvifLibrary, TheBuiltLibraryLoadsWithEveryFunction) {
    const AvifLibrary& library = avifLibrary();
    ASSERT_TRUE(library.fault.ok()) << library.fault.fault();
    EXPECT_NE(library.functions.avifDecoderCreate, nullptr);
    EXPECT_NE(library.functions.avifImageYUVToRGB, nullptr);
    EXPECT_STREQ(library.functions.avifResultToString(AVIF_RESULT_OK), "OK");
    EXPECT_EQ(&avifLibrary(), &library);
}

// A library missing, or one without libavif's functions, refuses AVIF
// pictures with a fault naming it, and binds nothing.
TEST(AvifLibrary, WhatIsMissingIsNamed) {
    const struct {
        const char* name;
        std::string library;
        std::string message;
    } cases[] = {
        {"no libavif", "libpexor-absent.so.15",
         "pictures need libpexor-absent.so.15, which could not be loaded: "
         "libpexor-absent.so.15: cannot open shared object file"},
        {"a library without the functions", "libc.so.6",
         "pictures need avifDecoderCreate of libc.so.6, which it lacks"},
    };
    for (const auto& c : cases) {
        const AvifLibrary library = loadAvifLibrary(c.library);
        ASSERT_FALSE(library.fault.ok()) << c.name;
        EXPECT_EQ(library.fault.fault().kind, FaultKind::Unsupported) << c.name;
        EXPECT_EQ(library.fault.fault().message.substr(0, c.message.size()), c.message) << c.name;
        EXPECT_EQ(library.functions.avifDecoderCreate, nullptr) << c.name;
    }
}

}  // namespace
}  // namespace pexor

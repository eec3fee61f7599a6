/*
 * Checks that webpLibrary() loads the libwebp and libwebpdemux the build found, binds their
 * functions and hands back one shared object on every call. It also checks that loadWebpLibrary,
 * given a library that cannot be opened or that lacks the functions, gives an Unsupported fault
 * naming the library or function and leaves every function pointer null.
 */
#include "picture/webp_library.h"

#include <gtest/gtest.h>

#include <string>

namespace pexor {
namespace {

// The libraries the build found load, with every function, once.
TEST(WebpLibrary, TheBuiltLibrariesLoadWithEveryFunction) {
    const WebpLibrary& library = webpLibrary();
    ASSERT_TRUE(library.fault.ok()) << library.fault.fault();
    EXPECT_NE(library.functions.WebPIDecode, nullptr);
    EXPECT_NE(library.functions.WebPAnimDecoderDelete, nullptr);
    WebPDecoderConfig config;
    // The Internal init functions take the ABI version these headers were built with and return
    // true only if the loaded library accepts it, so a header and library mismatch fails here.
    EXPECT_TRUE(library.functions.WebPInitDecoderConfigInternal(&config, WEBP_DECODER_ABI_VERSION));
    WebPAnimDecoderOptions options;
    EXPECT_TRUE(
        library.functions.WebPAnimDecoderOptionsInitInternal(&options, WEBP_DEMUX_ABI_VERSION));
    // A second call giving the same address shows the libraries are loaded once and kept.
    EXPECT_EQ(&webpLibrary(), &library);
}

// Either library missing, or one without libwebp's functions, refuses WebP
// pictures with a fault naming it, and binds nothing.
TEST(WebpLibrary, WhatIsMissingIsNamed) {
    // Names the build found, so the bad cases can pair a real libwebp with a missing or wrong
    // partner.
    const std::string webp = builtWebpLibraryNames().webp;
    const struct {
        const char* name;
        WebpLibraryNames libraries;
        std::string message;
    } cases[] = {
        {"no libwebp",
         {"libpexor-absent.so.7", builtWebpLibraryNames().demux},
         "pictures need libpexor-absent.so.7, which could not be loaded: "
         "libpexor-absent.so.7: cannot open shared object file"},
        {"no libwebpdemux",
         {webp, "libpexor-absent.so.2"},
         "pictures need libpexor-absent.so.2, which could not be loaded: "
         "libpexor-absent.so.2: cannot open shared object file"},
        {"a library without the functions",
         {"libc.so.6", "libc.so.6"},
         "pictures need WebPGetFeaturesInternal of libc.so.6, which it lacks"},
        {"libwebp in place of libwebpdemux",
         {webp, webp},
         "pictures need WebPDemuxInternal of " + webp + ", which it lacks"},
    };
    for (const auto& c : cases) {
        const WebpLibrary library = loadWebpLibrary(c.libraries);
        ASSERT_FALSE(library.fault.ok()) << c.name;
        EXPECT_EQ(library.fault.fault().kind, FaultKind::Unsupported) << c.name;
        // Only the start of the message, up to the expected length, is compared, so whatever the
        // system loader adds after its "cannot open" text does not matter.
        EXPECT_EQ(library.fault.fault().message.substr(0, c.message.size()), c.message) << c.name;
        // Both pointers stay null even where libwebp itself loaded and only libwebpdemux failed,
        // as in the last case: a fault leaves nothing half bound.
        EXPECT_EQ(library.functions.WebPGetFeaturesInternal, nullptr) << c.name;
        EXPECT_EQ(library.functions.WebPDemuxInternal, nullptr) << c.name;
    }
}

}  // namespace
}  // namespace pexor

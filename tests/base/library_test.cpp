#include "base/library.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace pexor {
namespace {

// Functions are bound into pointers of their own type and called through them.
TEST(SymbolBinder, BindsTypedFunctionsOfALibrary) {
    SymbolBinder binder;
    decltype(&std::strlen) length = nullptr;
    decltype(&std::strcmp) compare = nullptr;
    binder.open("libc.so.6");
    binder.bind(length, "strlen");
    binder.bind(compare, "strcmp");
    EXPECT_EQ(binder.missing(), "");
    ASSERT_NE(length, nullptr);
    ASSERT_NE(compare, nullptr);
    EXPECT_EQ(length("pexor"), 5u);
    EXPECT_EQ(compare("a", "a"), 0);
}

// The first thing missing is named, and nothing after it is bound, from
// that library or the next.
TEST(SymbolBinder, TheFirstThingMissingStopsIt) {
    decltype(&std::strlen) length = nullptr;
    {
        SymbolBinder binder;
        binder.open("libpexor-absent.so.7");
        binder.bind(length, "strlen");
        binder.open("libc.so.6");
        binder.bind(length, "strlen");
        EXPECT_EQ(binder.missing().rfind("libpexor-absent.so.7, which could not be loaded: "
                                         "libpexor-absent.so.7: cannot open shared object file",
                                         0),
                  0u)
            << binder.missing();
        EXPECT_EQ(length, nullptr);
    }
    {
        SymbolBinder binder;
        decltype(&std::strlen) absent = nullptr;
        binder.open("libc.so.6");
        binder.bind(absent, "pexor_no_such_function");
        binder.bind(length, "strlen");
        EXPECT_EQ(binder.missing(), "pexor_no_such_function of libc.so.6, which it lacks");
        EXPECT_EQ(absent, nullptr);
        EXPECT_EQ(length, nullptr);
    }
}

}  // namespace
}  // namespace pexor

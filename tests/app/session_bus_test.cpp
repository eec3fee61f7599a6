#include "app/session_bus.h"

#include <gtest/gtest.h>

namespace pexor {
namespace {

TEST(SessionBus, ABusIsStartedForNobodyOnlyWhereNoneIsGivenOrFound) {
    const struct {
        const char* name;
        const char* address;
        const char* runtimeDirectory;
        bool runtimeBusIsSocket;
        bool disabled;
    } cases[] = {
        {"a desktop session's bus", "unix:path=/run/user/1000/bus", "/run/user/1000", true, false},
        {"a bus given, none at the usual place", "unix:path=/tmp/bus", nullptr, false, false},
        {"none given, one at $XDG_RUNTIME_DIR/bus", nullptr, "/run/user/1000", true, false},
        {"none given, an empty address, one found", "", "/run/user/1000", true, false},
        {"none given, nothing at $XDG_RUNTIME_DIR/bus", nullptr, "/run/user/1000", false, true},
        {"none given, no runtime directory (ssh, Xvfb)", nullptr, nullptr, false, true},
        {"an empty address and an empty runtime directory", "", "", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shouldDisableSessionBus(c.address, c.runtimeDirectory, c.runtimeBusIsSocket),
                  c.disabled);
    }
}

}  // namespace
}  // namespace pexor

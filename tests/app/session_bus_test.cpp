#include "app/session_bus.h"

#include <gtest/gtest.h>

namespace pexor {
namespace {

TEST(SessionBus, DisabledOnlyWhereNoneIsGivenOrFoundAndNoneCouldBeStarted) {
    const struct {
        const char* name;
        const char* address;
        const char* runtimeDirectory;
        bool runtimeBusIsSocket;
        bool dbusLaunch;
        bool disabled;
    } cases[] = {
        {"a desktop session's bus", "unix:path=/run/user/1000/bus", "/run/user/1000", true, false,
         false},
        {"a bus given, none at the usual place", "unix:path=/tmp/bus", nullptr, false, false,
         false},
        {"none given, one at $XDG_RUNTIME_DIR/bus", nullptr, "/run/user/1000", true, false, false},
        {"an empty address, one at $XDG_RUNTIME_DIR/bus", "", "/run/user/1000", true, false, false},
        {"none given or found, dbus-launch to ask", nullptr, "/run/user/1000", false, true, false},
        {"none given or found, no runtime directory, dbus-launch to ask", nullptr, nullptr, false,
         true, false},
        {"none given or found, no dbus-launch", nullptr, "/run/user/1000", false, false, true},
        {"no runtime directory, no dbus-launch (ssh, Xvfb)", nullptr, nullptr, false, false, true},
        {"an empty address and runtime directory, no dbus-launch", "", "", false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shouldDisableSessionBus(c.address, c.runtimeDirectory, c.runtimeBusIsSocket,
                                          c.dbusLaunch),
                  c.disabled);
    }
}

}  // namespace
}  // namespace pexor

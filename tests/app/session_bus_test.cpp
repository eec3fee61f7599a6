/*
 * Checks, through tables of cases, when the session bus is disabled and when it is looked up ahead
 * of time. It also checks how an address is cut from dbus-launch output, and how SessionBusLookUp
 * runs a given program and reads its answer. The decision functions take the environment as plain
 * arguments (address, runtime directory, whether its bus is a socket, whether dbus-launch exists,
 * display), so no case reads the real environment. The last two tests write a shell script into a
 * fresh folder from tempFolder, point SessionBusLookUp at it and delete the folder afterwards.
 */
#include "app/session_bus.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace pexor {
namespace {

// Per the table, a null or empty address, no socket at the runtime directory's bus and no
// dbus-launch must all hold for the bus to be disabled; the fifth case has neither an address nor
// a socket but does have dbus-launch, so it stays enabled.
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

// Only the fourth and fifth cases expect a look-up: nothing is given or found as a socket,
// dbus-launch is there and the display is non-empty; dropping any one of these, as the later cases
// do, gives false.
TEST(SessionBus, LookedUpBeforehandOnlyWhereAnAutolaunchWouldAsk) {
    const struct {
        const char* name;
        const char* address;
        const char* runtimeDirectory;
        bool runtimeBusIsSocket;
        bool dbusLaunch;
        const char* display;
        bool lookUp;
    } cases[] = {
        {"a desktop session's bus", "unix:path=/run/user/1000/bus", "/run/user/1000", true, true,
         ":0", false},
        {"a bus given", "unix:path=/tmp/bus", nullptr, false, true, ":0", false},
        {"none given, one at $XDG_RUNTIME_DIR/bus", nullptr, "/run/user/1000", true, true, ":0",
         false},
        {"none given or found, dbus-launch, a display (Xvfb)", nullptr, nullptr, false, true, ":99",
         true},
        {"an empty address, no socket, dbus-launch, a display", "", "/run/user/1000", false, true,
         ":0", true},
        {"no dbus-launch", nullptr, nullptr, false, false, ":0", false},
        {"no display to find a bus through", nullptr, nullptr, false, true, nullptr, false},
        {"an empty display", nullptr, nullptr, false, true, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shouldLookUpSessionBus(c.address, c.runtimeDirectory, c.runtimeBusIsSocket,
                                         c.dbusLaunch, c.display),
                  c.lookUp);
    }
}

// The table expects the text up to the first NUL or newline; output that is empty, begins with a
// NUL, has no colon, or has nothing before its colon gives no address.
TEST(SessionBus, AutolaunchAddressIsTheTextBeforeTheBinaryPart) {
    using namespace std::string_literals;
    const struct {
        std::string output;
        // nullopt marks output with no address, which is different from an empty string.
        std::optional<std::string> address;
    } cases[] = {
        {"unix:path=/tmp/dbus-Ab,guid=60154b\0\x34\x08\0\0\x01\0\x40\0"s,
         "unix:path=/tmp/dbus-Ab,guid=60154b"},
        {"unix:abstract=/tmp/dbus-Q,guid=1\n"s, "unix:abstract=/tmp/dbus-Q,guid=1"},
        {""s, std::nullopt},
        {"\0unix:path=/tmp/x"s, std::nullopt},
        {"no address here"s, std::nullopt},
        {":path=/tmp/x"s, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        EXPECT_EQ(autolaunchAddress(c.output), c.address);
    }
}

// A stand-in dbus-launch: records its arguments, prints an address the way
// --binary-syntax does and exits with `code`.
std::string fakeDbusLaunch(const std::string& folder, int code) {
    const std::string path = folder + "/dbus-launch";
    std::ofstream script(path);
    // The script writes its arguments to a file named arguments beside it, so a test can compare
    // them later; printf puts the address, a NUL and two more bytes on stdout, in the shape
    // autolaunchAddress cuts.
    script << "#!/bin/sh\n"
           << "echo \"$@\" > '" << folder << "/arguments'\n"
           << "printf 'unix:path=/tmp/dbus-fake,guid=0123\\000\\001\\002'\n"
           << "exit " << code << "\n";
    // The stream is closed first so the whole script is on disk before it is made executable and
    // run.
    script.close();
    ::chmod(path.c_str(), 0755);
    return path;
}

std::string tempFolder() {
    char name[] = "/tmp/pexor-session-bus-XXXXXX";
    // mkdtemp rewrites the XXXXXX in name in place, so on success name holds the created folder's
    // path; on failure the empty string returned is what callers assert against.
    return ::mkdtemp(name) != nullptr ? name : "";
}

TEST(SessionBus, LookUpAsksDbusLaunchAsAnAutolaunchDoes) {
    const std::string folder = tempFolder();
    ASSERT_FALSE(folder.empty());
    // The second argument reaches dbus-launch as the value after --autolaunch, as the recorded
    // arguments below show.
    SessionBusLookUp lookUp(fakeDbusLaunch(folder, 0), "3d1219c7c4c5404aaa1f6d2a48adfda4");
    // The expected result stops at the NUL the script printed, so the bytes after it are dropped.
    EXPECT_EQ(lookUp.wait(), "unix:path=/tmp/dbus-fake,guid=0123");
    std::ifstream recorded(folder + "/arguments");
    std::stringstream arguments;
    arguments << recorded.rdbuf();
    EXPECT_EQ(arguments.str(),
              "--autolaunch 3d1219c7c4c5404aaa1f6d2a48adfda4 --binary-syntax --close-stderr\n");
    // Removes the folder together with the script and the arguments file written inside it.
    std::system(("rm -rf '" + folder + "'").c_str());
}

TEST(SessionBus, NoAddressWhenDbusLaunchFailsOrIsMissing) {
    const std::string folder = tempFolder();
    ASSERT_FALSE(folder.empty());
    // This script prints an address before it exits with 1, yet the look-up is expected to give
    // empty text, so a nonzero exit outweighs any output.
    SessionBusLookUp failing(fakeDbusLaunch(folder, 1), "3d1219c7c4c5404aaa1f6d2a48adfda4");
    EXPECT_EQ(failing.wait(), "");
    // A path with no program behind it also gives empty text rather than an error.
    SessionBusLookUp missing(folder + "/no-such-program", "3d1219c7c4c5404aaa1f6d2a48adfda4");
    EXPECT_EQ(missing.wait(), "");
    std::system(("rm -rf '" + folder + "'").c_str());
}

}  // namespace
}  // namespace pexor

/*
 * Tests how a D-Bus session bus address is found through an X display. It covers the selection
 * name built from user and machine id, the rules for accepting a window property as an address,
 * the current user's name, and lookups against a virtual X server. BusOnDisplay owns the selection
 * and carries the address for as long as it lives. A script written to a temporary folder records
 * whether SessionBusLookUp had to run dbus-launch.
 */
#include "app/display_session_bus.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "app/session_bus.h"
#include "tests/welcome/x_windows.h"

namespace pexor {
namespace {

using namespace std::string_literals;

// Test data only: a machine id, and an address in the form the property carries.
constexpr const char* kMachine = "3d1219c7c4c5404aaa1f6d2a48adfda4";
constexpr const char* kAddress = "unix:path=/tmp/dbus-OnDisplay,guid=4c7f";

// The name is the fixed prefix, the user, an underscore and the machine id, joined with nothing
// between them.
TEST(DisplaySessionBus, SelectionIsNamedAfterUserAndMachine) {
    EXPECT_EQ(sessionBusSelection("anna", kMachine),
              "_DBUS_SESSION_BUS_SELECTION_anna_3d1219c7c4c5404aaa1f6d2a48adfda4");
}

// The table accepts a value only when it is of type STRING, in 8-bit format, read whole with no
// bytes after, and non-empty with a transport part. A NUL cuts the value short; every other case
// gives nullopt.
TEST(DisplaySessionBus, OnlyAWholeEightBitStringIsAnAddress) {
    const std::uint32_t cardinal = XCB_ATOM_CARDINAL;
    const std::uint32_t string = XCB_ATOM_STRING;
    const struct {
        const char* name;
        std::uint32_t type;
        std::uint8_t format;
        std::uint32_t bytesAfter;
        std::string value;
        std::optional<std::string> address;
    } cases[] = {
        {"as dbus-launch writes it", string, 8, 0, kAddress, kAddress},
        {"ended by a NUL", string, 8, 0, "unix:abstract=/tmp/x,guid=1\0junk"s,
         "unix:abstract=/tmp/x,guid=1"},
        {"no such property (type None)", XCB_ATOM_NONE, 0, 0, "", std::nullopt},
        {"another type", cardinal, 8, 0, kAddress, std::nullopt},
        {"16-bit units", string, 16, 0, kAddress, std::nullopt},
        {"longer than was read", string, 8, 12, kAddress, std::nullopt},
        {"empty", string, 8, 0, "", std::nullopt},
        {"no transport", string, 8, 0, "/tmp/dbus-x", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(propertyBusAddress(c.type, c.format, c.bytesAfter, c.value), c.address);
    }
}

// The name must be non-empty. It is compared with USER only when USER is set and non-empty.
TEST(DisplaySessionBus, UserIsTheOneRunningTheProgram) {
    const std::string user = currentUserName();
    ASSERT_FALSE(user.empty());
    // The shell's record of the login agrees where it has one.
    if (const char* logName = std::getenv("USER"); logName != nullptr && *logName != '\0')
        EXPECT_EQ(user, logName);
}

// A bus's address left on a display the way dbus-launch leaves it: a window
// that owns the selection and carries the address, for as long as the
// object lives. The selection is given up before the connection ends: the
// server notices a closed connection only some time later.
class BusOnDisplay {
public:
    // If connecting fails, the constructor returns at once and ok stays false. An input-only
    // window that is never mapped holds the property and owns the selection. The property is set
    // before the selection is taken, so a reader that finds the owner also finds the address.
    BusOnDisplay(const std::string& display, const std::string& selection,
                 const std::string& address)
        : connection_(xcb_connect(display.c_str(), nullptr)) {
        xcb_connection_t* c = connection_;
        if (xcb_connection_has_error(c) != 0) return;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        const xcb_window_t window = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, -20, -20, 10, 10, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        const xcb_atom_t property = atom("_DBUS_SESSION_BUS_ADDRESS");
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, property, XCB_ATOM_STRING, 8,
                            static_cast<std::uint32_t>(address.size()), address.data());
        selection_ = atom(selection);
        xcb_set_selection_owner(c, window, selection_, XCB_CURRENT_TIME);
        // The round trip makes the server handle the window, property and selection before ok_ is
        // set and the test queries the display.
        sync();
        ok_ = xcb_connection_has_error(c) == 0;
    }
    ~BusOnDisplay() {
        xcb_set_selection_owner(connection_, XCB_WINDOW_NONE, selection_, XCB_CURRENT_TIME);
        sync();
        xcb_disconnect(connection_);
    }
    BusOnDisplay(const BusOnDisplay&) = delete;
    BusOnDisplay& operator=(const BusOnDisplay&) = delete;

    bool ok() const { return ok_; }

private:
    // A round trip: the requests before it are done once it returns.
    void sync() {
        // Only the wait for the reply matters; the reply itself is thrown away.
        std::free(
            xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }

    // Interns the name, creating the atom when it is missing, because only_if_exists is 0. A
    // failed reply gives None.
    xcb_atom_t atom(const std::string& name) {
        xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
            connection_,
            xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(name.size()), name.data()),
            nullptr);
        const xcb_atom_t a = r != nullptr ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(r);
        return a;
    }

    xcb_connection_t* connection_;
    xcb_atom_t selection_ = XCB_ATOM_NONE;
    bool ok_ = false;
};

// Checks that the address is seen only while the selection for this exact user and machine is
// owned.
TEST(DisplaySessionBus, ReadsTheAddressTheDisplaysBusLeft) {
    xwatch::VirtualDisplay display;
    ASSERT_TRUE(display.ok()) << "needs Xvfb";
    // Xvfb starts afresh, selections gone, whenever its last client leaves.
    const xwatch::Display keepsTheServerUp(display.name());
    ASSERT_TRUE(keepsTheServerUp.ok());
    EXPECT_EQ(displaySessionBus(display.name(), "anna", kMachine), std::nullopt)
        << "nobody owns the selection yet";
    {
        BusOnDisplay bus(display.name(), sessionBusSelection("anna", kMachine), kAddress);
        ASSERT_TRUE(bus.ok());
        EXPECT_EQ(displaySessionBus(display.name(), "anna", kMachine), kAddress);
        // Another user's or machine's bus is not ours.
        EXPECT_EQ(displaySessionBus(display.name(), "bert", kMachine), std::nullopt);
        EXPECT_EQ(displaySessionBus(display.name(), "anna", "0123456789abcdef0123456789abcdef"),
                  std::nullopt);
    }
    // The owner gave the selection up.
    EXPECT_EQ(displaySessionBus(display.name(), "anna", kMachine), std::nullopt);
}

// Both an unreachable display and an empty display name give nullopt rather than an error.
TEST(DisplaySessionBus, NoAddressWithoutADisplay) {
    // A display number no server listens on.
    EXPECT_EQ(displaySessionBus(":9873", "anna", kMachine), std::nullopt);
    EXPECT_EQ(displaySessionBus("", "", kMachine), std::nullopt);
}

// A stand-in dbus-launch that notes it was run and answers with its own
// address.
std::string recordingDbusLaunch(const std::string& folder) {
    // When run, the script touches a marker file and prints a different address ended by a NUL, so
    // the test can tell which source answered.
    const std::string path = folder + "/dbus-launch";
    std::ofstream script(path);
    script << "#!/bin/sh\n"
           << "touch '" << folder << "/ran'\n"
           << "printf 'unix:path=/tmp/dbus-launched,guid=99\\000'\n";
    script.close();
    ::chmod(path.c_str(), 0755);
    return path;
}

// While the display's bus is present, the lookup returns it without running the script. Once the
// selection is given up, the lookup runs the script and returns its address without the NUL.
TEST(DisplaySessionBus, LookUpStartsDbusLaunchOnlyWhereTheDisplayHasNoBus) {
    xwatch::VirtualDisplay display;
    ASSERT_TRUE(display.ok()) << "needs Xvfb";
    const xwatch::Display keepsTheServerUp(display.name());
    ASSERT_TRUE(keepsTheServerUp.ok());
    // mkdtemp fills in the XXXXXX in place, giving a fresh folder.
    char name[] = "/tmp/pexor-display-bus-XXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    const std::string folder = name;
    const std::string dbusLaunch = recordingDbusLaunch(folder);
    const std::string user = currentUserName();
    {
        // The lookup takes no user name, so the selection is made for currentUserName.
        BusOnDisplay bus(display.name(), sessionBusSelection(user, kMachine), kAddress);
        ASSERT_TRUE(bus.ok());
        SessionBusLookUp lookUp(dbusLaunch, kMachine, display.name());
        EXPECT_EQ(lookUp.wait(), kAddress);
        EXPECT_NE(::access((folder + "/ran").c_str(), F_OK), 0) << "dbus-launch was started";
    }
    SessionBusLookUp lookUp(dbusLaunch, kMachine, display.name());
    EXPECT_EQ(lookUp.wait(), "unix:path=/tmp/dbus-launched,guid=99");
    EXPECT_EQ(::access((folder + "/ran").c_str(), F_OK), 0) << "dbus-launch was not asked";
    // Removes the folder together with the script and the marker file.
    std::system(("rm -rf '" + folder + "'").c_str());
}

}  // namespace
}  // namespace pexor

#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace pexor {

// Where a session has no D-Bus session bus, the first thing in Qt that asks
// for one (the accessibility bridge, while the main window is made) has
// libdbus autolaunch one: it forks and searches PATH for dbus-launch, which
// then finds the display's bus or starts one. Where dbus-launch is nowhere
// on PATH that search can only fail, and it costs time before the window's
// first map. So where no bus is given (DBUS_SESSION_BUS_ADDRESS), none sits
// where libdbus looks next ($XDG_RUNTIME_DIR/bus) and there is no dbus-launch
// to ask, the program says there is none ("disabled:"), which libdbus takes
// as a bus that can't be reached: the same outcome, at once. The arguments
// are the variables' values, null when unset, whether $XDG_RUNTIME_DIR/bus
// is a socket and whether PATH holds a dbus-launch.
bool shouldDisableSessionBus(const char* sessionBusAddress, const char* runtimeDirectory,
                             bool runtimeBusIsSocket, bool dbusLaunchOnPath);

// Sets DBUS_SESSION_BUS_ADDRESS to "disabled:" where shouldDisableSessionBus
// says so, before the application object exists.
void disableMissingSessionBus();

// Where no bus is given or found but a dbus-launch is there to ask and an X
// display to ask it about (autolaunch finds the bus through the display),
// libdbus's autolaunch runs `dbus-launch --autolaunch <machine id>
// --binary-syntax --close-stderr` at the first request for the bus, made on
// the main thread while the main window is built: a process start and X
// round trips, and a new bus daemon the first time on a display, 10 to 40 ms
// before the window's first map. Whether to ask dbus-launch beforehand, from
// the same facts as shouldDisableSessionBus and the value of DISPLAY.
bool shouldLookUpSessionBus(const char* sessionBusAddress, const char* runtimeDirectory,
                            bool runtimeBusIsSocket, bool dbusLaunchOnPath, const char* display);

// The bus address in the output of `dbus-launch --binary-syntax`: the text up
// to the first NUL (or line end), when it has the form "transport:...".
std::optional<std::string> autolaunchAddress(std::string_view output);

// Finds the bus libdbus's autolaunch would find, on a thread of its own while
// the application object connects to the display, and hands the answer to
// libdbus as DBUS_SESSION_BUS_ADDRESS: the same bus (the one the display
// already has, or the one dbus-launch starts for it), found beside the other
// start-up work instead of in the middle of the window's construction. The
// address a bus left on the display is read from it directly
// (display_session_bus.h), as dbus-launch would read it, without starting
// dbus-launch, a process that would compete with the start-up for the
// processors; only where the display has none is dbus-launch asked to start
// one. Child processes (the browser) get the address too, and so find the
// bus without their own autolaunch. When both fail, nothing is set and
// libdbus tries on its own, as it would have.
class SessionBusLookUp {
public:
    // Starts the look-up where shouldLookUpSessionBus says so.
    SessionBusLookUp();
    // Reads the address on `display` (unless it is "") for the user running
    // the program and `machineId`, else runs `dbusLaunch` (a path) with the
    // autolaunch arguments for `machineId`, whatever the environment says.
    SessionBusLookUp(const std::string& dbusLaunch, const std::string& machineId,
                     const std::string& display = {});
    ~SessionBusLookUp();
    SessionBusLookUp(const SessionBusLookUp&) = delete;
    SessionBusLookUp& operator=(const SessionBusLookUp&) = delete;

    // Waits for the answer and returns it, empty when there is none.
    const std::string& wait();
    // Waits, then sets DBUS_SESSION_BUS_ADDRESS to the answer if there is
    // one. Called on the main thread before anything asks for the bus.
    void apply();

private:
    void start(const std::string& dbusLaunch, const std::string& machineId,
               const std::string& display);

    std::thread thread_;
    std::string address_;
};

}  // namespace pexor

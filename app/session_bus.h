#pragma once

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

}  // namespace pexor

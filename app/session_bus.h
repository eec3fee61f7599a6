#pragma once

namespace pexor {

// Where a session has no D-Bus session bus, the first thing in Qt that asks
// for one (the accessibility bridge, while the main window is made) has
// libdbus start one: it searches PATH for dbus-launch, and where that is
// installed, starts a bus daemon for the display that outlives the program.
// Either costs time before the window's first map, for a bus nobody there
// listens on. So where no bus is given (DBUS_SESSION_BUS_ADDRESS) and none
// sits where libdbus looks next ($XDG_RUNTIME_DIR/bus), the program says
// there is none ("disabled:"), which libdbus takes as a bus that can't be
// reached. The arguments are the variables' values, null when unset, and
// whether $XDG_RUNTIME_DIR/bus is a socket.
bool shouldDisableSessionBus(const char* sessionBusAddress, const char* runtimeDirectory,
                             bool runtimeBusIsSocket);

// Sets DBUS_SESSION_BUS_ADDRESS to "disabled:" where shouldDisableSessionBus
// says so, before the application object exists.
void disableMissingSessionBus();

}  // namespace pexor

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pexor {

// dbus-launch leaves the address of the bus it started for an X display on
// that display: a window of its own owns the selection
// _DBUS_SESSION_BUS_SELECTION_<user>_<machine id> and carries the address in
// its property _DBUS_SESSION_BUS_ADDRESS. `dbus-launch --autolaunch` looks
// there first and starts a bus only when nothing is there; reading the
// property ourselves gives the same answer without starting a process.

// The selection's name for a user and a machine id.
std::string sessionBusSelection(std::string_view user, std::string_view machineId);

// The address in the owner's property as the display returned it: its type,
// format, the bytes the display says are left unread and the value. Only an
// 8-bit STRING read whole, of the form "transport:...", is an address (what
// dbus-launch accepts); the value's text ends at its first NUL.
std::optional<std::string> propertyBusAddress(std::uint32_t type, std::uint8_t format,
                                              std::uint32_t bytesAfter, std::string_view value);

// Connects to `display` and reads the address there for `user` on the
// machine `machineId`; nullopt when the display can't be reached, nobody owns
// the selection or the property is not an address.
std::optional<std::string> displaySessionBus(const std::string& display, std::string_view user,
                                             std::string_view machineId);

// The name of the user running the program, as dbus-launch names the
// selection after it; "" when there is none.
std::string currentUserName();

}  // namespace pexor

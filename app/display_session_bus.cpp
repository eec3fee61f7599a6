/*
 * Reads the session bus address that dbus-launch left on an X display, without starting a process.
 * displaySessionBus connects, interns the selection name from sessionBusSelection and the property
 * name in one round trip, asks who owns the selection, and reads that window's property. It then
 * passes the property's type, format, leftover count and text to propertyBusAddress, which checks
 * its shape and leaves the address test to autolaunchAddress. Any failure along the way yields
 * nullopt. The connection and each reply are released by their unique_ptr deleters on every
 * return. currentUserName supplies the user part of the selection name.
 */
#include "app/display_session_bus.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <vector>

#include <xcb/xcb.h>

#include "app/session_bus.h"

namespace pexor {

// For user u and machine id 42 this gives _DBUS_SESSION_BUS_SELECTION_u_42.
std::string sessionBusSelection(std::string_view user, std::string_view machineId) {
    std::string name = "_DBUS_SESSION_BUS_SELECTION_";
    name.append(user);
    name += '_';
    name.append(machineId);
    return name;
}

std::optional<std::string> propertyBusAddress(std::uint32_t type, std::uint8_t format,
                                              std::uint32_t bytesAfter, std::string_view value) {
    // A property of another type or width, or one longer than the units asked for (bytesAfter
    // above 0), is refused rather than read cut short.
    if (type != XCB_ATOM_STRING || format != 8 || bytesAfter != 0) return std::nullopt;
    return autolaunchAddress(value);
}

namespace {

struct Disconnect {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};
// xcb replies are allocated by the library with malloc and must be released with free.
struct Free {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, Free>;

}  // namespace

std::optional<std::string> displaySessionBus(const std::string& display, std::string_view user,
                                             std::string_view machineId) {
    // An empty user or id names a selection that dbus-launch would not own, so no connection is
    // attempted.
    if (user.empty() || machineId.empty()) return std::nullopt;
    // xcb_connect always returns a connection object, one in an error state
    // when the display can't be reached.
    const std::unique_ptr<xcb_connection_t, Disconnect> connection(
        xcb_connect(display.c_str(), nullptr));
    if (xcb_connection_has_error(connection.get()) != 0) return std::nullopt;
    xcb_connection_t* const c = connection.get();

    // Both atoms in one round trip; a name that was never interned means
    // nobody ever owned the selection, so nothing is created for it.
    const std::string selectionName = sessionBusSelection(user, machineId);
    constexpr std::string_view propertyName = "_DBUS_SESSION_BUS_ADDRESS";
    // The intern request carries the name's length in 16 bits, so a longer name is refused rather
    // than truncated by the cast.
    if (selectionName.size() > UINT16_MAX) return std::nullopt;
    const xcb_intern_atom_cookie_t selectionCookie = xcb_intern_atom(
        c, 1, static_cast<std::uint16_t>(selectionName.size()), selectionName.data());
    const xcb_intern_atom_cookie_t propertyCookie =
        xcb_intern_atom(c, 1, static_cast<std::uint16_t>(propertyName.size()), propertyName.data());
    const ReplyPtr<xcb_intern_atom_reply_t> selection(
        xcb_intern_atom_reply(c, selectionCookie, nullptr));
    const ReplyPtr<xcb_intern_atom_reply_t> property(
        xcb_intern_atom_reply(c, propertyCookie, nullptr));
    // A failed request gives a null reply; with only_if_exists set, a name that was never interned
    // comes back as XCB_ATOM_NONE.
    if (!selection || !property || selection->atom == XCB_ATOM_NONE ||
        property->atom == XCB_ATOM_NONE)
        return std::nullopt;

    const ReplyPtr<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection->atom), nullptr));
    // No owner means no dbus-launch holds the selection on this display, so there is no property
    // to read.
    if (!owner || owner->owner == XCB_WINDOW_NONE) return std::nullopt;

    // dbus-launch reads at most 1024 four-byte units and wants all of it.
    const ReplyPtr<xcb_get_property_reply_t> value(xcb_get_property_reply(
        c, xcb_get_property(c, 0, owner->owner, property->atom, XCB_ATOM_STRING, 0, 1024),
        nullptr));
    if (!value) return std::nullopt;
    const int length = xcb_get_property_value_length(value.get());
    if (length < 0) return std::nullopt;
    const std::string_view text(static_cast<const char*>(xcb_get_property_value(value.get())),
                                static_cast<std::size_t>(length));
    return propertyBusAddress(value->type, value->format, value->bytes_after, text);
}

// getpwuid_r needs a buffer from the caller, and sysconf may report no limit (-1), hence the 4096
// fallback. On ERANGE the buffer doubles until it reaches 1 MiB, after which the loop stops. A uid
// with no entry, or any other error, leaves found null and gives "".
std::string currentUserName() {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    if (size <= 0) size = 4096;
    std::vector<char> buffer(static_cast<std::size_t>(size));
    passwd entry{};
    passwd* found = nullptr;
    while (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE &&
           buffer.size() < (1u << 20))
        buffer.resize(buffer.size() * 2);
    return found != nullptr && found->pw_name != nullptr ? found->pw_name : "";
}

}  // namespace pexor

/*
 * Starts an Xvfb server, connects to a display with xcb and answers questions about its windows:
 * which viewable top-level windows, or windows inside a frame, carry a given _NET_WM_NAME title,
 * when such a window gets mapped, how deeply viewable windows nest, and what pixels a window
 * shows. VirtualDisplay forks Xvfb and reads the display number back through a pipe; its name() is
 * what a Display connects to. Display interns its two atoms once in the constructor, and every
 * later query is a blocking round trip whose reply Reply frees. watchTopLevelMaps() must come
 * before the watched program starts, or waitForTitledMap() cannot see the map.
 */
#include "tests/welcome/x_windows.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <xcb/xcb.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace pexor::xwatch {
namespace {

// xcb hands out replies and events as malloc'd memory, so each is owned by a unique_ptr that calls
// std::free.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> reply(T* r) {
    return Reply<T>(r, &std::free);
}

// Interns (creating if needed) the atom for `name`; 0, which X uses for "no atom", when the
// request gets no reply.
std::uint32_t atom(xcb_connection_t* c, const char* name) {
    const auto r = reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::string(name).size()), name),
        nullptr));
    return r ? r->atom : 0;
}

}  // namespace

// On any failure (pipe, fork, exec, no number written), name_ stays empty and ok() is false. If
// fork fails, server_ is -1 and the read below sees end of file at once, because the only writer
// is closed.
VirtualDisplay::VirtualDisplay() {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return;
    server_ = ::fork();
    if (server_ == 0) {
        ::close(pipeFds[0]);
        // The child passes its write end's descriptor number to -displayfd. 127 is the
        // conventional exit status when the program cannot be run.
        const std::string fd = std::to_string(pipeFds[1]);
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24",
                 "-nolisten", "tcp", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    // Xvfb writes its display number once it accepts clients.
    std::string number;
    char c;
    ssize_t n;
    // Reads one byte at a time, retrying reads cut by a signal. Digits build the number and a
    // newline ends it. Any other byte is skipped, and end of file or another error stops the loop
    // with what was read so far.
    while ((n = ::read(pipeFds[0], &c, 1)) == 1 || (n < 0 && errno == EINTR))
        if (n == 1 && c >= '0' && c <= '9')
            number += c;
        else if (n == 1 && c == '\n')
            break;
    ::close(pipeFds[0]);
    // Both a started child and a number are needed. A child whose exec failed writes nothing, so
    // the display stays not ok, but the destructor still reaps it.
    if (server_ > 0 && !number.empty()) name_ = ":" + number;
}

VirtualDisplay::~VirtualDisplay() {
    // Only a child this object forked is signalled and waited for, so no zombie is left.
    if (server_ <= 0) return;
    ::kill(server_, SIGTERM);
    ::waitpid(server_, nullptr, 0);
}

Display::Display(const std::string& name) {
    int screenNumber = 0;
    // xcb_connect always returns a connection object, even on failure, so a failed one is freed
    // here and connection_ stays null.
    xcb_connection_t* c = xcb_connect(name.c_str(), &screenNumber);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    // The screen number parsed from the name (":1.2" gives 2) picks the root window by stepping
    // through the setup's screen list.
    for (int i = 0; i < screenNumber; ++i) xcb_screen_next(&screens);
    connection_ = c;
    root_ = screens.data->root;
    netWmName_ = atom(c, "_NET_WM_NAME");
    utf8String_ = atom(c, "UTF8_STRING");
}

Display::~Display() {
    if (connection_ != nullptr) xcb_disconnect(connection_);
}

// The direct children of `window`, bottom to top in stacking order; empty when the query fails,
// for example for a window that no longer exists.
std::vector<std::uint32_t> Display::children(std::uint32_t window) {
    const auto tree =
        reply(xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr));
    if (!tree) return {};
    const xcb_window_t* list = xcb_query_tree_children(tree.get());
    return {list, list + xcb_query_tree_children_length(tree.get())};
}

bool Display::viewable(std::uint32_t window) {
    const auto attributes = reply(xcb_get_window_attributes_reply(
        connection_, xcb_get_window_attributes(connection_, window), nullptr));
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

// Asks for up to 256 four-byte units (1024 bytes) of _NET_WM_NAME of type UTF8_STRING. A property
// of another type returns no value bytes, so it reads as an empty string, as does a failed
// request.
std::string Display::title(std::uint32_t window) {
    const auto property = reply(xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, netWmName_, utf8String_, 0, 256),
        nullptr));
    if (!property) return {};
    const auto* text = static_cast<const char*>(xcb_get_property_value(property.get()));
    return std::string(text,
                       static_cast<std::size_t>(xcb_get_property_value_length(property.get())));
}

std::vector<std::uint32_t> Display::titledWindows(const std::string& wanted) {
    std::vector<std::uint32_t> found;
    if (!ok()) return found;
    // A window manager puts the program's window inside a frame of its own.
    for (const std::uint32_t top : children(root_)) {
        // Unmapped top-level windows and everything inside them are skipped.
        if (!viewable(top)) continue;
        if (title(top) == wanted) {
            found.push_back(top);
            // A top-level window that matches is reported alone; its children are not searched as
            // well.
            continue;
        }
        // Only one level down: a title nested deeper inside a frame is not found.
        for (const std::uint32_t inner : children(top))
            if (viewable(inner) && title(inner) == wanted) found.push_back(inner);
    }
    return found;
}

void Display::watchTopLevelMaps() {
    if (!ok()) return;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // Substructure notifications on the root report each map of its direct children, which are the
    // top-level windows and window-manager frames.
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection_);
}

double Display::waitForTitledMap(const std::string& wanted, double deadlineMs) {
    if (!ok()) return -1;
    const int fd = xcb_get_file_descriptor(connection_);
    for (;;) {
        // Drains every event already queued before waiting again, so several maps arriving
        // together are all seen.
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            // Timed as it is taken from the connection, before any question
            // about the window is asked.
            const double at = nowMs();
            // Owning the event frees it at the end of each pass, on `continue` and `return` alike.
            const auto owned = reply(event);
            // The top bit of response_type marks an event sent by a client, so it is masked off
            // before comparing the type.
            if ((event->response_type & 0x7F) != XCB_MAP_NOTIFY) continue;
            const std::uint32_t window = reinterpret_cast<xcb_map_notify_event_t*>(event)->window;
            if (title(window) == wanted) return at;
            // A window manager maps its frame, the program's window inside.
            for (const std::uint32_t inner : children(window))
                if (title(inner) == wanted) return at;
        }
        // A broken connection would make poll report it readable again and again, so it ends the
        // wait.
        if (xcb_connection_has_error(connection_)) return -1;
        const double left = deadlineMs - nowMs();
        if (left <= 0) return -1;
        // poll's result is not checked; the loop drains any events and tests the deadline again.
        // The +1 keeps a fraction of a millisecond left (0.4 truncates to 0) from becoming a poll
        // that returns at once and spins.
        pollfd wait{fd, POLLIN, 0};
        ::poll(&wait, 1, static_cast<int>(left) + 1);
    }
}

// Recurses only into viewable children, so an unmapped child hides its whole subtree. A window
// with a viewable child that has a viewable child of its own gives 2.
int Display::viewableDepth(std::uint32_t window) {
    int deepest = 0;
    for (const std::uint32_t child : children(window))
        if (viewable(child)) {
            const int depth = 1 + viewableDepth(child);
            if (depth > deepest) deepest = depth;
        }
    return deepest;
}

std::vector<std::uint32_t> Display::pixels(std::uint32_t window) {
    const auto geometry =
        reply(xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr));
    // Only depth-24 windows are read, the depth whose Z-pixmap pixels the length check below
    // expects to be 32 bits each.
    if (!geometry || geometry->depth != 24) return {};
    const auto image =
        reply(xcb_get_image_reply(connection_,
                                  xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0,
                                                0, geometry->width, geometry->height, ~0u),
                                  nullptr));
    if (!image) return {};
    // width and height are 16-bit, so the product is done in size_t. A 1024x768 window gives
    // 786432 pixels and 3145728 bytes.
    const std::size_t count = std::size_t{geometry->width} * geometry->height;
    // Any other data length (another bits-per-pixel or row padding) means the layout is not one
    // 32-bit word per pixel, so nothing is returned.
    if (static_cast<std::size_t>(xcb_get_image_data_length(image.get())) != count * 4) return {};
    std::vector<std::uint32_t> out(count);
    std::memcpy(out.data(), xcb_get_image_data(image.get()), count * 4);
    // Only the colour: the pad byte of a 24-bit pixel is left as it comes.
    for (std::uint32_t& pixel : out) pixel &= 0xffffffu;
    return out;
}

double nowMs() {
    using namespace std::chrono;
    // The steady clock's epoch is arbitrary, so these values are only good for differences and
    // deadlines, with fractions of a millisecond kept.
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace pexor::xwatch

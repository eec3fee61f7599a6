/*
 * Decides from the environment whether libdbus can find a session bus, and either marks the bus
 * absent or finds it early. disableMissingSessionBus and the default SessionBusLookUp constructor
 * gather the same facts: the given address, a socket at $XDG_RUNTIME_DIR/bus, a dbus-launch on
 * PATH and DISPLAY. They pass these facts to the pure predicates. The look-up copies environ on
 * the calling thread, then, on its own thread, tries the display's property and runs dbus-launch
 * only when that fails. wait joins the thread before address_ is read, and apply must run before
 * anything asks for the bus.
 */
#include "app/session_bus.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>

#include "app/display_session_bus.h"

// The process environment, copied by start for the dbus-launch child.
extern char** environ;

namespace pexor {

bool shouldDisableSessionBus(const char* sessionBusAddress, const char* runtimeDirectory,
                             bool runtimeBusIsSocket, bool dbusLaunchOnPath) {
    // A given address wins in both predicates, so neither "disabled:" nor a look-up ever replaces
    // it.
    if (sessionBusAddress != nullptr && *sessionBusAddress != '\0') return false;
    const bool hasRuntimeDirectory = runtimeDirectory != nullptr && *runtimeDirectory != '\0';
    if (hasRuntimeDirectory && runtimeBusIsSocket) return false;
    // With no address and no runtime socket, the result is true without dbus-launch and false with
    // it, since autolaunch could still succeed.
    return !dbusLaunchOnPath;
}

bool shouldLookUpSessionBus(const char* sessionBusAddress, const char* runtimeDirectory,
                            bool runtimeBusIsSocket, bool dbusLaunchOnPath, const char* display) {
    // Without a display autolaunch has nothing to find the bus through, and without dbus-launch
    // nothing to ask.
    if (display == nullptr || *display == '\0' || !dbusLaunchOnPath) return false;
    if (sessionBusAddress != nullptr && *sessionBusAddress != '\0') return false;
    const bool hasRuntimeDirectory = runtimeDirectory != nullptr && *runtimeDirectory != '\0';
    return !(hasRuntimeDirectory && runtimeBusIsSocket);
}

std::optional<std::string> autolaunchAddress(std::string_view output) {
    // The explicit length keeps the NUL in the set, which the literal alone would end at. With
    // neither character present, end is npos and substr keeps the whole output.
    const std::size_t end = output.find_first_of(std::string_view("\0\n", 2));
    const std::string_view address = output.substr(0, end);
    const std::size_t colon = address.find(':');
    // Text without a colon, or one starting with a colon, is refused; "unix:path=/tmp/b\n" gives
    // "unix:path=/tmp/b".
    if (colon == std::string_view::npos || colon == 0) return std::nullopt;
    return std::string(address);
}

namespace {

// The dbus-launch found in one of PATH's folders, or "".
std::string dbusLaunchOnPath() {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return {};
    const std::string folders = path;
    std::size_t start = 0;
    // Using <= lets the entry after a trailing colon, and an empty PATH, be tried as "." too.
    while (start <= folders.size()) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        // An empty entry is the current folder.
        const std::string folder = end > start ? folders.substr(start, end - start) : ".";
        const std::string candidate = folder + "/dbus-launch";
        // The first executable match in PATH order wins.
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return {};
}

bool runtimeBusIsSocket(const char* runtimeDirectory) {
    if (runtimeDirectory == nullptr || *runtimeDirectory == '\0') return false;
    struct stat st {};
    // stat follows symbolic links, so a link to a socket counts as well.
    return ::stat((std::string(runtimeDirectory) + "/bus").c_str(), &st) == 0 &&
           S_ISSOCK(st.st_mode);
}

// The machine id libdbus names the autolaunched bus after: the first line of
// /var/lib/dbus/machine-id, else of /etc/machine-id.
std::string machineId() {
    for (const char* file : {"/var/lib/dbus/machine-id", "/etc/machine-id"}) {
        std::ifstream in(file);
        std::string line;
        // An empty first line falls through to the next file; when neither file gives a line the
        // result is "", and the look-up does not start.
        if (in && std::getline(in, line) && !line.empty()) return line;
    }
    return {};
}

// Runs dbus-launch as libdbus's autolaunch does and returns its output, or
// "" when it can't be run or fails. Only async-signal-safe work happens
// between the fork and the exec (posix_spawn), as this runs beside other
// threads; the child's descriptors are /dev/null, the pipe, and no others.
std::string runAutolaunch(const std::string& dbusLaunch, const std::string& id,
                          const std::vector<std::string>& environment) {
    int out[2];
    // O_CLOEXEC keeps children spawned by other threads from holding the pipe; the dup2 onto
    // descriptor 1 gives the child a copy without the flag.
    if (::pipe2(out, O_CLOEXEC) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    // The child starts with no signals blocked, whatever this thread blocks.
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);

    std::string args[] = {"dbus-launch", "--autolaunch", id, "--binary-syntax", "--close-stderr"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // Copies are taken because posix_spawn wants non-const char* while environment is const.
    std::vector<std::string> env = environment;
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_t child = -1;
    const int spawned =
        ::posix_spawn(&child, dbusLaunch.c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(out[1]);
    std::string output;
    if (spawned == 0) {
        char buffer[512];
        for (;;) {
            const ssize_t n = ::read(out[0], buffer, sizeof buffer);
            if (n > 0) {
                // An address is short; more than this is not an answer.
                if (output.size() < 4096) output.append(buffer, static_cast<std::size_t>(n));
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            break;
        }
    }
    ::close(out[0]);
    // Both pipe ends are closed before this return on every path.
    if (spawned != 0) return {};
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A death by signal or a non-zero exit discards whatever was read.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    return output;
}

}  // namespace

void disableMissingSessionBus() {
    const char* runtimeDirectory = std::getenv("XDG_RUNTIME_DIR");
    if (shouldDisableSessionBus(std::getenv("DBUS_SESSION_BUS_ADDRESS"), runtimeDirectory,
                                runtimeBusIsSocket(runtimeDirectory), !dbusLaunchOnPath().empty()))
        ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

SessionBusLookUp::SessionBusLookUp() {
    const char* runtimeDirectory = std::getenv("XDG_RUNTIME_DIR");
    const std::string dbusLaunch = dbusLaunchOnPath();
    const char* display = std::getenv("DISPLAY");
    if (!shouldLookUpSessionBus(std::getenv("DBUS_SESSION_BUS_ADDRESS"), runtimeDirectory,
                                runtimeBusIsSocket(runtimeDirectory), !dbusLaunch.empty(), display))
        return;
    // Without a machine id no selection can be named, so nothing starts and address_ stays empty.
    const std::string id = machineId();
    // shouldLookUpSessionBus wants a display.
    if (!id.empty()) start(dbusLaunch, id, display);
}

SessionBusLookUp::SessionBusLookUp(const std::string& dbusLaunch, const std::string& machineId,
                                   const std::string& display) {
    start(dbusLaunch, machineId, display);
}

SessionBusLookUp::~SessionBusLookUp() {
    wait();
}

void SessionBusLookUp::start(const std::string& dbusLaunch, const std::string& machineId,
                             const std::string& display) {
    // The child's environment is copied here, on the calling thread: other
    // threads may change the process's own while the look-up runs.
    std::vector<std::string> environment;
    for (char** e = environ; e != nullptr && *e != nullptr; ++e) environment.emplace_back(*e);
    thread_ =
        std::thread([this, dbusLaunch, machineId, display, environment = std::move(environment)] {
            if (!display.empty()) {
                // On success the display's answer is final; only nullopt leads on to dbus-launch.
                if (auto found = displaySessionBus(display, currentUserName(), machineId)) {
                    address_ = std::move(*found);
                    return;
                }
            }
            address_ =
                autolaunchAddress(runAutolaunch(dbusLaunch, machineId, environment)).value_or("");
        });
}

const std::string& SessionBusLookUp::wait() {
    if (thread_.joinable()) thread_.join();
    return address_;
}

void SessionBusLookUp::apply() {
    // An empty answer leaves the environment alone, so libdbus tries on its own as before.
    if (!wait().empty()) ::setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
}

}  // namespace pexor

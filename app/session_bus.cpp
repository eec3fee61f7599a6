#include "app/session_bus.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace pexor {

bool shouldDisableSessionBus(const char* sessionBusAddress, const char* runtimeDirectory,
                             bool runtimeBusIsSocket, bool dbusLaunchOnPath) {
    if (sessionBusAddress != nullptr && *sessionBusAddress != '\0') return false;
    const bool hasRuntimeDirectory = runtimeDirectory != nullptr && *runtimeDirectory != '\0';
    if (hasRuntimeDirectory && runtimeBusIsSocket) return false;
    return !dbusLaunchOnPath;
}

namespace {

// Whether an executable dbus-launch is in one of PATH's folders.
bool dbusLaunchOnPath() {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return false;
    const std::string folders = path;
    std::size_t start = 0;
    while (start <= folders.size()) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        // An empty entry is the current folder.
        const std::string folder = end > start ? folders.substr(start, end - start) : ".";
        if (::access((folder + "/dbus-launch").c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

void disableMissingSessionBus() {
    const char* runtimeDirectory = std::getenv("XDG_RUNTIME_DIR");
    bool socket = false;
    if (runtimeDirectory != nullptr && *runtimeDirectory != '\0') {
        struct stat st {};
        socket = ::stat((std::string(runtimeDirectory) + "/bus").c_str(), &st) == 0 &&
                 S_ISSOCK(st.st_mode);
    }
    if (shouldDisableSessionBus(std::getenv("DBUS_SESSION_BUS_ADDRESS"), runtimeDirectory, socket,
                                dbusLaunchOnPath()))
        ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

}  // namespace pexor

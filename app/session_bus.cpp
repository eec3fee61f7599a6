#include "app/session_bus.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace pexor {

bool shouldDisableSessionBus(const char* sessionBusAddress, const char* runtimeDirectory,
                             bool runtimeBusIsSocket) {
    if (sessionBusAddress != nullptr && *sessionBusAddress != '\0') return false;
    const bool hasRuntimeDirectory = runtimeDirectory != nullptr && *runtimeDirectory != '\0';
    return !(hasRuntimeDirectory && runtimeBusIsSocket);
}

void disableMissingSessionBus() {
    const char* runtimeDirectory = std::getenv("XDG_RUNTIME_DIR");
    bool socket = false;
    if (runtimeDirectory != nullptr && *runtimeDirectory != '\0') {
        struct stat st {};
        socket = ::stat((std::string(runtimeDirectory) + "/bus").c_str(), &st) == 0 &&
                 S_ISSOCK(st.st_mode);
    }
    if (shouldDisableSessionBus(std::getenv("DBUS_SESSION_BUS_ADDRESS"), runtimeDirectory, socket))
        ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

}  // namespace pexor

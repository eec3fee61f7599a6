#include "base/temporary_names.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <mutex>

namespace pexor {
namespace {

// One slot per thread that may be writing a file at once: pexor-ico runs at
// most a thread per core.
constexpr int kSlots = 256;

struct Slot {
    // 0: free; 1: being filled or emptied; 2: holds a name to remove.
    std::atomic<int> state{0};
    char path[PATH_MAX]{};
};

constinit Slot slots[kSlots];

static_assert(std::atomic<int>::is_always_lock_free);

void removeTemporariesAndEnd(int signal) {
    const int saved = errno;
    for (Slot& slot : slots) {
        if (slot.state.load() == 2) ::unlink(slot.path);
    }
    // The default action ends the process with the signal's status.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
    errno = saved;
}

void installHandlers() {
    for (const int signal : {SIGINT, SIGTERM}) {
        struct sigaction now {};
        if (::sigaction(signal, nullptr, &now) != 0 || now.sa_handler != SIG_DFL) continue;
        struct sigaction handler {};
        handler.sa_handler = removeTemporariesAndEnd;
        sigemptyset(&handler.sa_mask);
        sigaddset(&handler.sa_mask, SIGINT);
        sigaddset(&handler.sa_mask, SIGTERM);
        ::sigaction(signal, &handler, nullptr);
    }
}

}  // namespace

int rememberTemporaryName(const char* path) {
    static std::once_flag installed;
    std::call_once(installed, installHandlers);
    const std::size_t length = std::strlen(path);
    if (length >= PATH_MAX) return -1;
    for (int i = 0; i < kSlots; ++i) {
        int expected = 0;
        if (!slots[i].state.compare_exchange_strong(expected, 1)) continue;
        std::memcpy(slots[i].path, path, length + 1);
        slots[i].state.store(2);
        return i;
    }
    return -1;
}

void forgetTemporaryName(int slot) {
    if (slot >= 0 && slot < kSlots) slots[slot].state.store(0);
}

int temporaryNamesHeld() {
    int held = 0;
    for (const Slot& slot : slots) held += slot.state.load() == 2 ? 1 : 0;
    return held;
}

}  // namespace pexor

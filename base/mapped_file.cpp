#include "base/mapped_file.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <mutex>

namespace pexor {

namespace {

// The guarded mappings, in a table the signal handler reads without locks:
// a slot's start is set last when it is taken and cleared first when it is
// given back, so the handler never sees a half-written one.
constexpr int kSlots = 64;
struct Slot {
    std::atomic<std::uintptr_t> start{0};
    std::atomic<std::size_t> length{0};  // the whole pages mapped
    std::atomic<bool> cut{false};
};
Slot slots[kSlots];
std::mutex slotsLock;  // taking and giving back; never the handler

struct sigaction previous {};

std::uintptr_t pageSize() {
    static const std::uintptr_t size = std::uintptr_t(::sysconf(_SC_PAGESIZE));
    return size;
}

// Replaces the pages of a guarded mapping from the one that faulted to the
// mapping's end with zeros; any other fault goes where it went before.
void onBusError(int signal, siginfo_t* info, void* context) {
    const auto at = reinterpret_cast<std::uintptr_t>(info->si_addr);
    for (Slot& slot : slots) {
        const std::uintptr_t start = slot.start.load(std::memory_order_acquire);
        const std::size_t length = slot.length.load(std::memory_order_acquire);
        if (start == 0 || at < start || at - start >= length) continue;
        const std::uintptr_t page = at & ~(pageSize() - 1);
        void* zeros = ::mmap(reinterpret_cast<void*>(page), start + length - page, PROT_READ,
                             MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
        if (zeros == MAP_FAILED) break;
        slot.cut.store(true, std::memory_order_relaxed);
        return;
    }
    if (previous.sa_flags & SA_SIGINFO) {
        if (previous.sa_sigaction != nullptr) previous.sa_sigaction(signal, info, context);
        return;
    }
    if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
        previous.sa_handler(signal);
        return;
    }
    // The default action: returning makes the same access fault again,
    // now without this handler.
    ::signal(SIGBUS, SIG_DFL);
}

bool installGuard() {
    struct sigaction action {};
    action.sa_sigaction = onBusError;
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    ::sigemptyset(&action.sa_mask);
    return ::sigaction(SIGBUS, &action, &previous) == 0;
}

int takeSlot(std::uintptr_t start, std::size_t length) {
    const std::lock_guard<std::mutex> hold(slotsLock);
    for (int i = 0; i < kSlots; ++i) {
        if (slots[i].start.load(std::memory_order_relaxed) != 0) continue;
        slots[i].cut.store(false, std::memory_order_relaxed);
        slots[i].length.store(length, std::memory_order_release);
        slots[i].start.store(start, std::memory_order_release);
        return i;
    }
    return -1;
}

}  // namespace

std::shared_ptr<const MappedFile> MappedFile::map(int fd, std::size_t size) {
    static const bool guarded = installGuard();
    if (!guarded || size == 0) return nullptr;
    void* start = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (start == MAP_FAILED) return nullptr;
    const std::size_t pages = (size + pageSize() - 1) & ~(pageSize() - 1);
    const int slot = takeSlot(reinterpret_cast<std::uintptr_t>(start), pages);
    if (slot < 0) {
        ::munmap(start, size);
        return nullptr;
    }
    return std::shared_ptr<const MappedFile>(
        new MappedFile(static_cast<const std::uint8_t*>(start), size, slot));
}

MappedFile::~MappedFile() {
    {
        const std::lock_guard<std::mutex> hold(slotsLock);
        slots[slot_].start.store(0, std::memory_order_release);
    }
    ::munmap(const_cast<std::uint8_t*>(start_), size_);
}

bool MappedFile::cut() const {
    return slots[slot_].cut.load(std::memory_order_relaxed);
}

}  // namespace pexor

/*
 * Thin wrappers over dlopen, dlsym, dlclose and memfd_create. A null library handle gives null or
 * does nothing, and memoryFile fills the file completely before returning its descriptor.
 */
#include "runtime/base/library.h"

#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>

namespace pexor {

void* openLibrary(const std::string& pathOrName) {
    return ::dlopen(pathOrName.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void* librarySymbol(void* library, const char* name) {
    return library == nullptr ? nullptr : ::dlsym(library, name);
}

void closeLibrary(void* library) {
    if (library != nullptr) ::dlclose(library);
}

bool writeAll(int fd, const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        // An interrupted write is retried; a zero-byte or failed write returns false, so a
        // descriptor that takes nothing can't loop forever.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

int memoryFile(const char* name, std::span<const std::uint8_t> bytes) {
    const int fd = ::memfd_create(name, MFD_CLOEXEC);
    if (fd < 0) return -1;
    if (!writeAll(fd, bytes.data(), bytes.size())) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::string descriptorPath(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}

}  // namespace pexor

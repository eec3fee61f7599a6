/*
 * Loops over write and pread until the whole span is done, retrying after signal interruptions;
 * writeAll stops at the first refusal, preadAll stops early only at end of file.
 */
#include "base/descriptor_io.h"

#include <sys/types.h>
#include <unistd.h>

#include <cerrno>

namespace pexor {

bool writeAll(int fd, const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        // A write of zero bytes counts as refused, so the loop cannot spin forever.
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

std::size_t preadAll(int fd, std::uint8_t* into, std::size_t n, std::uint64_t offset) {
    std::size_t got = 0;
    while (got < n) {
        const ssize_t r = ::pread(fd, into + got, n - got, static_cast<off_t>(offset + got));
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return kReadFailed;
        // Zero means end of file: the short count is returned, not an error.
        if (r == 0) break;
        got += static_cast<std::size_t>(r);
    }
    return got;
}

}  // namespace pexor

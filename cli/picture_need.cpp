#include "cli/picture_need.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "base/files.h"
#include "base/fresh_buffer.h"
#include "cli/decoded_picture.h"
#include "cli/standard_input.h"
#include "icon/modern_icon.h"
#include "picture/canvas.h"
#include "picture/decoding_bytes.h"

namespace pexor::cli {
namespace {

// Enough of a file for its header: a JPEG's frame header after its EXIF and
// colour profile segments, a GIF's first image after its comments. A header
// further in counts as the most a decode takes.
constexpr std::size_t kHeaderBytes = std::size_t(256) << 10;

}  // namespace

std::uint64_t pictureNeed(const std::string& picture, const Options& options) {
    if (picture == kStandardStream) return std::uint64_t(kMaxWholeFileBytes) + kMostDecodeBytes;
    const int fd = ::open(picture.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return 0;
    struct stat st {};
    std::vector<std::uint8_t> header;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
        std::uint64_t(st.st_size) <= kMaxWholeFileBytes) {
        const std::size_t wanted = std::min<std::size_t>(std::size_t(st.st_size), kHeaderBytes);
        header.reserve(wanted);
        prepareFreshBuffer(header.data(), wanted);  // its pages in one call, not a fault each
        header.resize(wanted);
        std::size_t got = 0;
        while (got < header.size()) {
            const ssize_t n = ::pread(fd, header.data() + got, header.size() - got, off_t(got));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += std::size_t(n);
        }
        header.resize(got);
    }
    ::close(fd);
    if (header.empty()) return 0;  // refused before anything is held
    // An old-style icon decodes the picture for its preview: counted whole.
    const DecodeHint hint =
        options.classic != IconFormat::None ? DecodeHint{} : modernDecodeHint(options.sides);
    return std::uint64_t(st.st_size) + decodingBytes(header, hint);
}

}  // namespace pexor::cli

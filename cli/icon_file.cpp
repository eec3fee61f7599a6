#include "cli/icon_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <system_error>

#include "base/files.h"
#include "cli/printed_name.h"

namespace pexor::cli {

std::string writeIconFile(const std::string& path, const ByteBuffer& icon) {
    struct stat link {};
    struct stat target {};
    if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode) &&
        ::stat(path.c_str(), &target) != 0 && errno == ENOENT) {
        return "cannot write " + printedName(path) +
               ": it is a symbolic link to a file that doesn't exist";
    }
    if (replaceFileAtomically(path, icon)) return {};
    return "cannot write " + printedName(path) + ": " + std::generic_category().message(errno);
}

}  // namespace pexor::cli

/*
 * Writes an icon file through replaceFileAtomically, first refusing a name that is a symbolic link
 * to nothing, and turns any failure into a WriteError that names the file.
 */
#include "cli/icon_file.h"

#include <sys/stat.h>

#include <cerrno>

#include "base/files.h"
#include "cli/printed_name.h"

namespace pexor::cli {

Check writeIconFile(const std::string& path, const ByteBuffer& icon) {
    struct stat link {};
    struct stat target {};
    // lstat looks at the link itself, while stat follows it; ENOENT from stat means the link's
    // target doesn't exist. A link to an existing file, or any other stat error, goes on to the
    // replace.
    if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode) &&
        ::stat(path.c_str(), &target) != 0 && errno == ENOENT) {
        return Fault{FaultKind::WriteError,
                     "cannot write " + printedName(path) +
                         ": it is a symbolic link to a file that doesn't exist"};
    }
    Check replaced = replaceFileAtomically(path, icon);
    if (!replaced.ok()) {
        return Fault{FaultKind::WriteError,
                     "cannot write " + printedName(path) + ": " + replaced.fault().message};
    }
    return {};
}

}  // namespace pexor::cli

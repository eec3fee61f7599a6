/*
 * Resolves an exported symbol from a shared library. Each address is cached under its run
 * directory, library and entry name, so each combination is opened and looked up once. If the
 * symbol is not found, fatalError is called before anything reaches the cache.
 */
#include "skin/library_entry.h"

#include <map>
#include <tuple>

#include "base/fatal.h"
#include "base/library.h"
#include "base/process.h"

namespace pexor {
namespace {

using Key = std::tuple<std::string, std::string, std::string>;

std::map<Key, void*>& entries() {
    static std::map<Key, void*> cache;
    return cache;
}

// A name with a slash is opened as given; otherwise the run directory's copy is tried before the
// system's own search.
void* loadLibrary(const std::string& library, const std::string& runDirectory) {
    if (library.find('/') != std::string::npos) return openLibrary(library);
    if (void* handle = openLibrary(runDirectory + "/" + library)) return handle;
    return openLibrary(library);
}

}  // namespace

void* libraryEntry(const std::string& library, const std::string& entry,
                   const std::string& runDirectory) {
    const Key key{runDirectory, library, entry};
    if (const auto found = entries().find(key); found != entries().end()) return found->second;

    void* address = nullptr;
    if (void* handle = loadLibrary(library, runDirectory)) {
        registerLoadedLibrary(handle);
        address = librarySymbol(handle, entry.c_str());
    }
    if (address == nullptr)
        fatalError(FatalCode::None,
                   "无法找到指定DLL库文件“" + library + "”中的输出命令“" + entry + "”");
    entries().emplace(key, address);
    return address;
}

}  // namespace pexor

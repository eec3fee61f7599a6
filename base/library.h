#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace pexor {

// Loading shared libraries and the files they come from. Every place that
// opens a library goes through here, so the flags and the bookkeeping are
// the same everywhere.

// Opens a library by path or by name (the system's library search), with
// every symbol bound at once and kept local to it; null when it can't be
// loaded.
void* openLibrary(const std::string& pathOrName);
// The address of an exported symbol, or null.
void* librarySymbol(void* library, const char* name);
// Unloads a library opened with openLibrary.
void closeLibrary(void* library);
// Why the last openLibrary on this thread failed, as the system says it.
std::string libraryError();

// Binds functions of libraries opened by name at run time into typed
// pointers: open() a library, then bind() each function it gives. The first
// library or function missing is kept as text for a message, and nothing
// after it is bound. The libraries stay loaded for the process's life: the
// pointers outlive the binder, and GLib, for one, can't be unloaded.
class SymbolBinder {
public:
    // Opens the library the next functions come from.
    void open(const std::string& name);
    // Points `slot` at the function (or variable) `name` of the library
    // opened last; leaves it null once something is missing.
    template <typename T>
    void bind(T*& slot, const char* name) {
        slot = reinterpret_cast<T*>(find(name));
    }
    // Empty when everything was bound, else what is missing:
    // "libfoo.so.1, which could not be loaded: <reason>" or
    // "foo_bar of libfoo.so.1, which it lacks".
    const std::string& missing() const { return missing_; }

private:
    void* find(const char* name);

    void* library_ = nullptr;
    std::string name_;
    std::string missing_;
};

// An anonymous in-memory file holding `bytes`, closed on exec, or -1. Its
// path /proc/self/fd/<fd> opens it as a library or runs it as a program,
// so a file the executable carries is used without writing it anywhere.
int memoryFile(const char* name, std::span<const std::uint8_t> bytes);
// The path of a descriptor as /proc/self/fd/<fd>.
std::string descriptorPath(int fd);

}  // namespace pexor

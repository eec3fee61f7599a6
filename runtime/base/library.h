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

// Writes the whole buffer to a descriptor, resuming after short writes and
// signals; false when the descriptor refuses it.
bool writeAll(int fd, const void* data, std::size_t size);

// An anonymous in-memory file holding `bytes`, closed on exec, or -1. Its
// path /proc/self/fd/<fd> opens it as a library or runs it as a program,
// so a file the executable carries is used without writing it anywhere.
int memoryFile(const char* name, std::span<const std::uint8_t> bytes);
// The path of a descriptor as /proc/self/fd/<fd>.
std::string descriptorPath(int fd);

}  // namespace pexor

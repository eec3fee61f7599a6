#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

// Running the readers other people wrote (Pillow, Python's json and xml,
// aapt) from a test: Debian's own Python, whose packages tools/packages
// installs, whatever python3 comes first on the PATH.
namespace pexor::test {

inline constexpr const char* kDebianPython = "/usr/bin/python3";

// Whether Debian's Python has Pillow (python3-pil).
inline bool havePillow() {
    return std::filesystem::exists(kDebianPython) &&
           std::system((std::string(kDebianPython) + " -c 'import PIL' 2>/dev/null").c_str()) == 0;
}

// A shell command's exit status (as pclose gives it, -1 when it could not
// start) and its standard output.
struct CommandRun {
    int status = -1;
    std::string out;
};
inline CommandRun runCommand(const std::string& command) {
    CommandRun r;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return r;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        r.out.append(buffer, n);
    r.status = ::pclose(pipe);
    return r;
}

}  // namespace pexor::test

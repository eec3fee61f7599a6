#pragma once

#include <span>
#include <string>
#include <vector>

#include "icon/icon_format.h"

namespace pexor::cli {

// What a command line asks pexor-ico to do.
struct Options {
    enum class Action { Make, Help, Version };
    Action action = Action::Make;
    std::vector<std::string> pictures;
    std::string
        output;  // -o: one icon file, or a folder when it ends in '/'; empty: beside each picture
    std::vector<int> sides;  // ascending; the default sides unless --sizes gave others
    IconFormat classic = IconFormat::None;  // --classic: the window's bytes instead
    bool verbose = false;
    int jobs = 0;  // 0: one per core
};

// The options, or a usage error (the message names what is wrong).
struct ParsedArguments {
    Options options;
    std::string error;
    bool ok() const { return error.empty(); }
};
// `args` without the program's name.
ParsedArguments parseArguments(std::span<const std::string> args);

// "16,32,48,256": sides from 1 to 256, each once, sorted; empty with
// `error` set when the list isn't one.
std::vector<int> parseSides(const std::string& list, std::string* error);

std::string helpText();
std::string versionText();

}  // namespace pexor::cli

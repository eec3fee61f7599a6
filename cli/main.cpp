// pexor-ico: icons of today's sizes, or the window's classic ones, from the
// command line. Everything but reading argv and asking which streams are
// terminals lives in batch.cpp, where the tests reach it.
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "cli/batch.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const pexor::cli::Terminals terminals{::isatty(STDOUT_FILENO) == 1,
                                          ::isatty(STDERR_FILENO) == 1};
    return pexor::cli::runPexorIco(args, std::cin, std::cout, std::cerr, terminals);
}

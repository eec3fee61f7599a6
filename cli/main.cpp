// pexor-ico: icons of today's sizes, or the window's classic ones, from the
// command line. Everything but reading argv and asking which streams are
// terminals lives in batch.cpp, where the tests reach it.
#include <malloc.h>
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "cli/batch.h"

int main(int argc, char** argv) {
    // A decoded picture's buffers are tens of megabytes. By default the
    // allocator maps each one afresh and unmaps it when freed, and every
    // unmapping stops the batch's other threads to flush their address
    // translations; keeping blocks up to 64 MB in the allocator's heaps for
    // the next picture made a two-thread batch of wallpapers take about 8 %
    // less time. What a heap keeps is bounded by the same 64 MB per thread;
    // larger buffers are still mapped and returned at once.
    constexpr int kKeptBlockBytes = 64 << 20;
    ::mallopt(M_MMAP_THRESHOLD, kKeptBlockBytes);
    ::mallopt(M_TRIM_THRESHOLD, kKeptBlockBytes);
    const std::vector<std::string> args(argv + 1, argv + argc);
    const pexor::cli::Terminals terminals{::isatty(STDOUT_FILENO) == 1,
                                          ::isatty(STDERR_FILENO) == 1};
    return pexor::cli::runPexorIco(args, std::cin, std::cout, std::cerr, terminals);
}

// pexor_extract <picture> <16|32|both> <icon.ico>
// Runs the program's extraction path without a window: classicIcon, which
// pexor-ico --classic runs too, makes the picture an 84 x 84 preview's
// background picture (decoded once, as the window does), draws it onto the
// icon surfaces and writes the icon with the classic options.
// A file that can't be read, or bytes that are no picture, exit 1 with the
// reason on stderr ("<picture>: is not a regular file", "not a picture:
// <picture>: Truncated: PNG image data cut short"); no icon is written.
#include <cstdio>
#include <sstream>
#include <string>
#include <utility>

#include "base/files.h"
#include "icon/classic_icon.h"

int main(int argc, char** argv) {
    using namespace pexor;
    if (argc != 4) {
        std::fprintf(stderr, "usage: pexor_extract <picture> <16|32|both> <icon.ico>\n");
        return 2;
    }
    const std::string format = argv[2];
    if (format != "16" && format != "32" && format != "both") return 2;

    // Read as the window reads a picture it opens.
    Result<ByteBuffer> read = mapWholeFileOrFault(argv[1]);
    if (!read.ok()) {
        std::fprintf(stderr, "%s: %s\n", argv[1], read.fault().message.c_str());
        return 1;
    }
    const Result<ByteBuffer> made = classicIcon(read.take(), format == "16"   ? IconFormat::Single16
                                                             : format == "32" ? IconFormat::Single32
                                                                              : IconFormat::Pair);
    if (!made.ok()) {
        std::ostringstream fault;
        fault << made.fault();
        std::fprintf(stderr, "not a picture: %s: %s\n", argv[1], fault.str().c_str());
        return 1;
    }
    // Through a temporary file and a rename, so a full disk leaves no
    // truncated icon behind.
    if (!replaceFileAtomically(argv[3], made.value()).ok()) {
        std::fprintf(stderr, "cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}

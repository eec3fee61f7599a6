#pragma once

#include <string>

namespace pexor::cli {

// A file name as pexor-ico's messages print it: as it is, unless it holds a
// control character (a newline, an escape, ...), which would break the
// message's line or drive the terminal. Such a name is printed quoted the
// way bash's $'...' reads it back: "a\nb" as $'a\nb', with \', \\, \n, \t,
// \r, \e and \xHH for the other control bytes; bytes from 0x80 up (UTF-8)
// are kept.
std::string printedName(const std::string& name);

}  // namespace pexor::cli

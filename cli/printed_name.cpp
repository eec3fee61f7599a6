/*
 * Returns a name as it is unless a byte is below 0x20 or equals 0x7F. Otherwise it builds a $'...'
 * string byte by byte: quote, backslash, newline, tab, return and escape get short escapes, and
 * any other control byte gets a \xHH pair.
 */
#include "cli/printed_name.h"

#include <algorithm>

namespace pexor::cli {
namespace {

bool isControl(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

}  // namespace

std::string printedName(const std::string& name) {
    // Quotes and backslashes are escaped only once a control byte forces quoting, so "it's" comes
    // back unchanged.
    if (std::none_of(name.begin(), name.end(), [](char c) { return isControl(c); })) return name;
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string quoted = "$'";
    for (const char ch : name) {
        // As unsigned, bytes from 0x80 up are above 0x7F, so they are not control bytes and are
        // copied as they are.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '\'':
                quoted += "\\'";
                break;
            case '\\':
                quoted += "\\\\";
                break;
            case '\n':
                quoted += "\\n";
                break;
            case '\t':
                quoted += "\\t";
                break;
            case '\r':
                quoted += "\\r";
                break;
            case 0x1B:
                quoted += "\\e";
                break;
            default:
                if (isControl(c)) {
                    quoted += "\\x";
                    // The high nibble, then the low one: byte 0x07 gives \x07 and byte 0x7F gives
                    // \x7F.
                    quoted += kHex[c >> 4];
                    quoted += kHex[c & 15];
                } else {
                    quoted += ch;
                }
        }
    }
    return quoted + "'";
}

}  // namespace pexor::cli

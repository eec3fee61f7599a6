/*
 * Reads a key's raw value out of a query string, turns a percent-escaped value into capped,
 * well-formed UTF-8 text, and escapes text back the other way. decodeText unescapes first, then
 * checks the decoded size and hands the bytes to isCleanUtf8. encodeText escapes every byte, so
 * clean text of 1 to kMaxTextBytes bytes encodes to at most 3 * kMaxTextBytes characters, which
 * decodeText takes back; the empty text encodes to an empty string, which decodeText refuses.
 */
#include "welcome/browser/speech_text.h"

#include <cstdint>

namespace pexor::speech {
namespace {

// The -1 for a non-hex character is what makes decodeText refuse a malformed escape.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Walks UTF-8 sequence by sequence; false at the first byte that breaks it.
bool isCleanUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<std::uint8_t>(text[i]);
        if (lead < 0x80) {
            // Bytes below 0x20 other than tab, line feed and carriage return are refused, and so
            // is DEL.
            if ((lead < 0x20 && lead != '\t' && lead != '\n' && lead != '\r') || lead == 0x7F)
                return false;
            ++i;
            continue;
        }
        std::size_t length;
        std::uint32_t code;
        std::uint32_t minimum;
        // 0xC0 and 0xC1 can only begin overlong two-byte forms, so they fall to the else branch,
        // as do stray trail bytes 0x80 to 0xBF and 0xF5 to 0xFF.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2, code = lead & 0x1F, minimum = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3, code = lead & 0x0F, minimum = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4, code = lead & 0x07, minimum = 0x10000;
        } else {
            return false;
        }
        // A sequence cut off at the end fails here instead of reading past the text.
        if (text.size() - i < length) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto trail = static_cast<std::uint8_t>(text[i + k]);
            if ((trail & 0xC0) != 0x80) return false;
            // Each trail byte adds six bits: for E4 B8 AD the code goes 0x4, then 0x138, then
            // 0x4E2D.
            code = (code << 6) | (trail & 0x3F);
        }
        // The minimum refuses overlong forms; for example, E0 80 80 gives 0, below 0x800. F4 90 80
        // 80 gives 0x110000 and is refused too.
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        // C1 control characters.
        if (code >= 0x80 && code < 0xA0) return false;
        i += length;
    }
    return true;
}

}  // namespace

// The first pair whose text before its '=' equals the key wins. A matching pair with no '=' gives
// an empty value, not nothing, and the value is returned still escaped.
std::optional<std::string_view> queryValue(std::string_view query, std::string_view key) {
    while (!query.empty()) {
        const std::size_t end = query.find('&');
        const std::string_view pair = query.substr(0, end);
        const std::size_t equals = pair.find('=');
        if (pair.substr(0, equals) == key)
            return equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1);
        if (end == std::string_view::npos) break;
        // This skips past the '&'; a trailing '&' leaves the query empty and ends the loop.
        query.remove_prefix(end + 1);
    }
    return std::nullopt;
}

std::optional<std::string> decodeText(std::string_view escaped) {
    // Each byte takes at most three characters; a longer value can't decode
    // within the cap, so it is refused before any work.
    if (escaped.empty() || escaped.size() > 3 * kMaxTextBytes) return std::nullopt;
    std::string text;
    // Decoding never lengthens the text, so this one reservation is enough.
    text.reserve(escaped.size());
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        const char c = escaped[i];
        if (c == '%') {
            // A '%' needs two more characters after it, so "%4" at the end fails.
            if (escaped.size() - i < 3) return std::nullopt;
            const int high = hexDigit(escaped[i + 1]);
            const int low = hexDigit(escaped[i + 2]);
            if (high < 0 || low < 0) return std::nullopt;
            // For example, "%E4" gives 14 * 16 + 4 = 228.
            text += static_cast<char>(high * 16 + low);
            i += 2;
        } else if (c > 0x20 && c < 0x7F) {
            text += c;
        } else {
            return std::nullopt;
        }
    }
    // The cap applies to decoded bytes: 3 * kMaxTextBytes characters of escapes decode to exactly
    // kMaxTextBytes.
    if (text.size() > kMaxTextBytes || !isCleanUtf8(text)) return std::nullopt;
    return text;
}

std::string encodeText(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(text.size() * 3);
    for (const char c : text) {
        const auto byte = static_cast<std::uint8_t>(c);
        encoded += '%';
        // The high nibble comes first, so byte 0xE4 becomes "%E4".
        encoded += kHex[byte >> 4];
        encoded += kHex[byte & 0x0F];
    }
    return encoded;
}

}  // namespace pexor::speech

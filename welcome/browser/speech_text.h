#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace pexor::speech {

// The longest text the service speaks, in bytes of UTF-8. The welcome text
// is a tenth of it; anything longer is no welcome.
inline constexpr std::size_t kMaxTextBytes = 4096;

// The raw (still escaped) value of `key` in a query string such as
// "a=1&text=%41"; nothing when the key is missing.
std::optional<std::string_view> queryValue(std::string_view query, std::string_view key);

// Decodes a percent-encoded UTF-8 text strictly: "%" must be followed by two
// hexadecimal digits, other bytes must be printable ASCII, and the result
// must be well-formed UTF-8 (no overlong forms, surrogates or code points
// past U+10FFFF) without control characters other than tab and line
// breaks. Nothing for an empty, malformed or oversized text.
std::optional<std::string> decodeText(std::string_view escaped);

// Every byte as "%" and two uppercase hexadecimal digits.
std::string encodeText(std::string_view text);

}  // namespace pexor::speech

#pragma once

#include <charconv>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "widgets/browser_protocol.h"

// The browser's side of its standard input (browser_protocol.h): the bytes
// the view writes, as they arrive in chunks, turned into commands. Plain
// C++, so that every stream, good or bad, can be tried without a browser.

namespace pexor::browser {

// The most HTML one command may carry. The welcome page is about a
// kilobyte; a length past this is no command, and the browser never buffers
// more than this while it waits for a page's bytes.
inline constexpr std::size_t kMostHtmlBytes = std::size_t(1) << 20;

struct Command {
    enum class Kind { Load, Html };
    Kind kind = Kind::Load;
    std::string address;  // load: the page; html: the base its addresses resolve against
    std::string html;     // html: the page's bytes
};

class CommandReader {
public:
    // Adds bytes as they came from the input.
    void add(std::string_view bytes) { input_.append(bytes); }

    // The next whole command, or nothing until more bytes come. A line that
    // is no command (an unknown verb, an html line without a base or with a
    // length that is no number or too large) is dropped, and reading goes
    // on with the next line.
    std::optional<Command> next() {
        for (;;) {
            const std::size_t lineEnd = input_.find('\n');
            if (lineEnd == std::string::npos) return std::nullopt;
            const std::string_view line(input_.data(), lineEnd);
            const std::size_t blank = line.find(' ');
            const std::string_view verb = line.substr(0, blank);
            const std::string_view rest =
                blank == std::string_view::npos ? std::string_view() : line.substr(blank + 1);
            if (verb == kLoad) {
                Command load{Command::Kind::Load, std::string(rest), {}};
                input_.erase(0, lineEnd + 1);
                return load;
            }
            if (verb == kHtml) {
                if (const auto length = htmlLength(rest)) {
                    const std::size_t split = rest.rfind(' ');
                    if (input_.size() - lineEnd - 1 < *length) return std::nullopt;
                    Command html{Command::Kind::Html, std::string(rest.substr(0, split)),
                                 input_.substr(lineEnd + 1, *length)};
                    input_.erase(0, lineEnd + 1 + *length);
                    return html;
                }
            }
            input_.erase(0, lineEnd + 1);  // no command: dropped
        }
    }

    // Bytes held that are not yet a whole command.
    std::size_t pendingBytes() const { return input_.size(); }

private:
    // The length at the end of an html line's rest ("<base> <length>"), or
    // nothing when it is no decimal number up to kMostHtmlBytes or no base
    // comes before it.
    static std::optional<std::size_t> htmlLength(std::string_view rest) {
        const std::size_t split = rest.rfind(' ');
        if (split == std::string_view::npos) return std::nullopt;
        const std::string_view digits = rest.substr(split + 1);
        std::size_t length = 0;
        const auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), length);
        if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() ||
            length > kMostHtmlBytes)
            return std::nullopt;
        return length;
    }

    std::string input_;
};

}  // namespace pexor::browser

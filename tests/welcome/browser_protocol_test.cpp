/*
 * Checks the browser protocol's picture header. A header written by pictureHeader for a size
 * parses back to the same width and height, with a byte count of width × height × 4. Every
 * malformed, out-of-range or oddly spaced line is refused.
 */
#include "widgets/browser_protocol.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace pexor::browser {
namespace {

TEST(BrowserProtocol, APictureHeaderReadsBackAsWritten) {
    // 1 and 4096 are the smallest and largest sides accepted, since the rejected lines show that 0
    // and 4097 fail.
    for (const auto& [width, height] : {std::pair{1, 1}, {152, 189}, {4096, 4096}}) {
        std::string line = pictureHeader(width, height);
        ASSERT_EQ(line.back(), '\n');
        // parsePictureHeader takes the line without its newline, and a trailing "\r" is not
        // stripped either.
        line.pop_back();
        const std::optional<PictureHeader> header = parsePictureHeader(line);
        ASSERT_TRUE(header.has_value()) << line;
        EXPECT_EQ(header->width, width);
        EXPECT_EQ(header->height, height);
        // For example, 152 × 189 × 4 = 114912 bytes.
        EXPECT_EQ(header->bytes, static_cast<std::size_t>(width) * height * 4);
    }
}

TEST(BrowserProtocol, AnythingElseIsNoPictureHeader) {
    const char* const lines[] = {
        "",
        "picture",
        "picture 152",
        "picture 152 189 4",
        "picture 0 189",
        "picture 152 0",
        "picture 4097 1",
        "picture 1 4097",
        "picture -1 189",
        "picture +1 189",
        "picture 152  189",
        "picture 152 189 ",
        "picture 0x10 189",
        "picture 99999999999999999999 1",
        "pictures 152 189",
        "load 152 189",
        "picture 152 189\r",
        "picture 000000000000000000000152 189",
    };
    for (const char* line : lines) EXPECT_FALSE(parsePictureHeader(line).has_value()) << line;
}

}  // namespace
}  // namespace pexor::browser

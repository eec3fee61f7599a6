/*
 * Table-driven test of CommandReader. Each case feeds its chunks to a fresh reader, collects every
 * command it yields after each chunk, and compares them, written as text, with the expected list
 * and with the bytes still pending. The cases cover commands split across chunks, html bodies
 * holding line ends, malformed lines being dropped, and the length limit: 1048576 is waited for,
 * 1048577 and above are dropped.
 */
#include "widgets/browser_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pexor::browser {
namespace {

// A command as a line of text, to compare whole lists at once.
std::string describe(const Command& c) {
    // An html command shows its body in brackets, so a body holding a newline still compares as
    // one string.
    return c.kind == Command::Kind::Load ? "load " + c.address
                                         : "html " + c.address + " [" + c.html + "]";
}

// Feeds the chunks in order, taking every command as soon as it is whole.
std::vector<std::string> read(const std::vector<std::string>& chunks, std::size_t* pending) {
    CommandReader reader;
    std::vector<std::string> commands;
    for (const std::string& chunk : chunks) {
        // Commands are drained after every chunk, so a command completed only by a later chunk is
        // seen as soon as that chunk arrives.
        reader.add(chunk);
        while (const auto c = reader.next()) commands.push_back(describe(*c));
    }
    // Read only after the last chunk, so it counts what the whole feed left incomplete.
    if (pending) *pending = reader.pendingBytes();
    return commands;
}

TEST(BrowserCommands, StreamsGoodAndBad) {
    const std::string page = htmlCommand("file:///run/", "<p>hi</p>");
    const struct {
        const char* name;
        std::vector<std::string> chunks;
        std::vector<std::string> commands;
        std::size_t pending;  // bytes still waiting to be a command
    } cases[] = {
        {"one load", {loadCommand("file:///run/woxl.htm")}, {"load file:///run/woxl.htm"}, 0},
        {"the view's html command", {page}, {"html file:///run/ [<p>hi</p>]"}, 0},
        {"html cut short waits for its bytes", {"html file:///run/ 9\n<p>h"}, {}, 24},
        {"html split across chunks",
         {"html file:///run/ 9\n<p>", "hi</p>"},
         {"html file:///run/ [<p>hi</p>]"},
         0},
        {"a line cut short waits for its end", {"load file:///ru"}, {}, 15},
        {"two commands in one chunk",
         {loadCommand("a") + page},
         {"load a", "html file:///run/ [<p>hi</p>]"},
         0},
        {"html bytes may hold line ends", {"html b 3\na\nb"}, {"html b [a\nb]"}, 0},
        {"an unknown command is dropped", {"show x\n" + loadCommand("a")}, {"load a"}, 0},
        {"a length that is no number is dropped", {"html b 1x\nload a\n"}, {"load a"}, 0},
        {"html without a base is dropped", {"html 5\nload a\n"}, {"load a"}, 0},
        {"a negative length is dropped", {"html b -1\nload a\n"}, {"load a"}, 0},
        {"a huge length is dropped, not waited for",
         {"html b 99999999999999999999\nload a\n", "html b 1048577\nload c\n"},
         {"load a", "load c"},
         0},
        {"the largest page is waited for", {"html b 1048576\nab"}, {}, 17},
        {"an empty line is dropped", {"\nload a\n"}, {"load a"}, 0},
    };
    for (const auto& c : cases) {
        std::size_t pending = 0;
        // The case name is streamed into the failure message, so a failing row can be found in the
        // table.
        EXPECT_EQ(read(c.chunks, &pending), c.commands) << c.name;
        EXPECT_EQ(pending, c.pending) << c.name;
    }
}

}  // namespace
}  // namespace pexor::browser

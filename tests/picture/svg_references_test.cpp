/*
 * Tests drawnElements, which parses SVG bytes with libxml2 and counts the elements a drawing would
 * render. Each <use> adds again everything its target holds, through chains of uses, and the count
 * stops once it passes a given limit. drawn() wraps a body in an svg root that declares the xlink
 * namespace and passes a default limit of 1000.
 */
#include "picture/svg_references.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "picture/svg_library.h"

namespace pexor {
namespace {

// libxml2, loaded with the SVG libraries.
const XmlFunctions& xml() {
    // Throws with the library's fault text, so a test fails plainly when the SVG libraries did not
    // load.
    const SvgLibrary& library = svgLibrary();
    if (!library.fault.ok()) throw std::runtime_error(faultText(library.fault.fault()));
    return library.functions.xml;
}

std::uint64_t drawn(const std::string& body, std::uint64_t most = 1000) {
    const std::string svg =
        "<svg xmlns='http://www.w3.org/2000/svg' "
        "xmlns:xlink='http://www.w3.org/1999/xlink'>" +
        body + "</svg>";
    return drawnElements(xml(), std::vector<std::uint8_t>(svg.begin(), svg.end()), most);
}

// Each element counts once, and each <use> once more for all the element it
// names holds, through uses of uses; loops and unknown names add nothing.
TEST(SvgReferences, CountsWhatEachUseDrawsAgain) {
    const struct {
        const char* name;
        std::string body;
        std::uint64_t count;
    } cases[] = {
        {"no uses", "<rect/><g><rect/></g>", 4},
        {"a use of a group of two", "<g id='a'><rect/></g><use xlink:href='#a'/>", 6},
        {"href without xlink", "<g id='a'><rect/></g><use href='#a'/>", 6},
        {"a use of a use", "<rect id='r'/><use id='u' href='#r'/><use href='#u'/>", 7},
        {"a use of itself", "<use id='u' href='#u'/>", 2},
        {"a name no element has", "<use href='#nothing'/>", 2},
        {"an outside reference", "<use href='other.svg#a'/>", 2},
    };
    for (const auto& c : cases) EXPECT_EQ(drawn(c.body), c.count) << c.name;
}

TEST(SvgReferences, StopsJustPastTheMostWhenUsesMultiply) {
    // Each level holds ten uses of the level below, so the count grows about tenfold per level and
    // passes 30000 long before level 9.
    std::string body = "<g id='u0'><rect/></g>";
    for (int i = 1; i <= 9; ++i) {
        body += "<g id='u" + std::to_string(i) + "'>";
        for (int k = 0; k < 10; ++k) body += "<use href='#u" + std::to_string(i - 1) + "'/>";
        body += "</g>";
    }
    // Counting stops one past the limit, at 30001, instead of expanding every reference.
    EXPECT_EQ(drawn(body, 30000), 30001u);
    // Two bytes that do not parse count as nothing drawn.
    EXPECT_EQ(drawnElements(xml(), std::vector<std::uint8_t>{'<', 's'}, 5), 0u);  // unreadable
}

}  // namespace
}  // namespace pexor

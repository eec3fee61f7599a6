/*
 * Parses the SVG with libxml2, with network access off and errors silenced, and counts the
 * elements drawing would walk once every <use> is followed to its target. Counter first indexes
 * every element that has an id, then counts recursively from the root. It memoises each node's
 * total, so a target used many times is walked once and each later use just adds the stored sum.
 * Totals saturate at most + 1, so callers only compare against the cap. A document libxml2 cannot
 * parse counts zero.
 */
#include "picture/svg_references.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <string>

#include "picture/svg_library.h"

namespace pexor {
namespace {

// Past this depth of nesting or chained references, count reports over the cap instead of
// recursing further, which keeps the stack bounded.
constexpr int kDeepestReference = 1000;

// Lets unique_ptr free the document through the dynamically bound xmlFreeDoc.
struct DocumentFree {
    const XmlFunctions& xml;
    void operator()(xmlDoc* doc) const { xml.xmlFreeDoc(doc); }
};

bool named(const xmlNode* node, const char* name) {
    return node->type == XML_ELEMENT_NODE &&
           std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

// An attribute's value by its local name, whatever its namespace
// (href and xlink:href alike).
std::string attribute(const XmlFunctions& xml, const xmlNode* node, const char* name) {
    for (const xmlAttr* a = node->properties; a != nullptr; a = a->next) {
        if (std::strcmp(reinterpret_cast<const char*>(a->name), name) != 0) continue;
        xmlChar* value = xml.xmlNodeListGetString(node->doc, a->children, 1);
        // A null value reads as an empty string, the same as a missing attribute.
        std::string text = value != nullptr ? reinterpret_cast<const char*>(value) : "";
        (*xml.xmlFree)(value);
        return text;
    }
    return {};
}

class Counter {
public:
    Counter(const XmlFunctions& xml, std::uint64_t most) : xml_(xml), most_(most) {}

    void index(const xmlNode* node) {
        for (; node != nullptr; node = node->next) {
            if (node->type != XML_ELEMENT_NODE) continue;
            // With duplicate ids, emplace keeps the first element, and later ones are ignored.
            if (const std::string id = attribute(xml_, node, "id"); !id.empty())
                ids_.emplace(id, node);
            index(node->children);
        }
    }

    // The elements drawing `node` walks, saturating just past the cap.
    std::uint64_t count(const xmlNode* node, int depth) {
        if (depth > kDeepestReference) return most_ + 1;
        if (const auto known = counted_.find(node); known != counted_.end()) return known->second;
        // The zero is stored before recursing, so a <use> that leads back to a node still being
        // counted gets 0 and the cycle ends.
        counted_[node] = 0;  // a loop counts nothing more; the renderer refuses it
        std::uint64_t n = 1;
        if (named(node, "use")) {
            const std::string href = attribute(xml_, node, "href");
            // Only references within this document ("#id") are followed; "#" alone or any other
            // form adds nothing.
            if (href.size() > 1 && href[0] == '#') {
                if (const auto target = ids_.find(href.substr(1)); target != ids_.end()) {
                    n += count(target->second, depth + 1);
                }
            }
        }
        // The loop stops once n passes the cap. For example, with most = 20000, ten levels of ten
        // uses each would reach 10^10 but stop at 20001.
        for (const xmlNode* child = node->children; child != nullptr && n <= most_;
             child = child->next) {
            if (child->type == XML_ELEMENT_NODE) n += count(child, depth + 1);
        }
        n = std::min(n, most_ + 1);
        counted_[node] = n;
        return n;
    }

private:
    const XmlFunctions& xml_;
    std::uint64_t most_;
    std::map<std::string, const xmlNode*> ids_;
    std::map<const xmlNode*, std::uint64_t> counted_;
};

}  // namespace

std::uint64_t drawnElements(const XmlFunctions& xml, std::span<const std::uint8_t> svg,
                            std::uint64_t most) {
    // xmlReadMemory takes an int length, so larger input is reported as over the cap.
    if (svg.size() > std::size_t(std::numeric_limits<int>::max())) return most + 1;
    const std::unique_ptr<xmlDoc, DocumentFree> doc(
        xml.xmlReadMemory(reinterpret_cast<const char*>(svg.data()), int(svg.size()), nullptr,
                          nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
        DocumentFree{xml});
    if (!doc) return 0;
    const xmlNode* root = xml.xmlDocGetRootElement(doc.get());
    if (root == nullptr) return 0;
    Counter counter(xml, most);
    counter.index(root);
    return counter.count(root, 0);
}

}  // namespace pexor

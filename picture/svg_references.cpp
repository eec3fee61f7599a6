#include "picture/svg_references.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <string>

namespace pexor {
namespace {

constexpr int kDeepestReference = 1000;

struct DocumentFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};

bool named(const xmlNode* node, const char* name) {
    return node->type == XML_ELEMENT_NODE &&
           std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

// An attribute's value by its local name, whatever its namespace
// (href and xlink:href alike).
std::string attribute(const xmlNode* node, const char* name) {
    for (const xmlAttr* a = node->properties; a != nullptr; a = a->next) {
        if (std::strcmp(reinterpret_cast<const char*>(a->name), name) != 0) continue;
        xmlChar* value = xmlNodeListGetString(node->doc, a->children, 1);
        std::string text = value != nullptr ? reinterpret_cast<const char*>(value) : "";
        xmlFree(value);
        return text;
    }
    return {};
}

class Counter {
public:
    explicit Counter(std::uint64_t most) : most_(most) {}

    void index(const xmlNode* node) {
        for (; node != nullptr; node = node->next) {
            if (node->type != XML_ELEMENT_NODE) continue;
            if (const std::string id = attribute(node, "id"); !id.empty()) ids_.emplace(id, node);
            index(node->children);
        }
    }

    // The elements drawing `node` walks, saturating just past the cap.
    std::uint64_t count(const xmlNode* node, int depth) {
        if (depth > kDeepestReference) return most_ + 1;
        if (const auto known = counted_.find(node); known != counted_.end()) return known->second;
        counted_[node] = 0;  // a loop counts nothing more; the renderer refuses it
        std::uint64_t n = 1;
        if (named(node, "use")) {
            const std::string href = attribute(node, "href");
            if (href.size() > 1 && href[0] == '#') {
                if (const auto target = ids_.find(href.substr(1)); target != ids_.end()) {
                    n += count(target->second, depth + 1);
                }
            }
        }
        for (const xmlNode* child = node->children; child != nullptr && n <= most_;
             child = child->next) {
            if (child->type == XML_ELEMENT_NODE) n += count(child, depth + 1);
        }
        n = std::min(n, most_ + 1);
        counted_[node] = n;
        return n;
    }

private:
    std::uint64_t most_;
    std::map<std::string, const xmlNode*> ids_;
    std::map<const xmlNode*, std::uint64_t> counted_;
};

}  // namespace

std::uint64_t drawnElements(std::span<const std::uint8_t> svg, std::uint64_t most) {
    if (svg.size() > std::size_t(std::numeric_limits<int>::max())) return most + 1;
    const std::unique_ptr<xmlDoc, DocumentFree> doc(
        xmlReadMemory(reinterpret_cast<const char*>(svg.data()), int(svg.size()), nullptr, nullptr,
                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    if (!doc) return 0;
    const xmlNode* root = xmlDocGetRootElement(doc.get());
    if (root == nullptr) return 0;
    Counter counter(most);
    counter.index(root);
    return counter.count(root, 0);
}

}  // namespace pexor

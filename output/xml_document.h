#pragma once

#include <string>
#include <utility>
#include <vector>

#include "base/result.h"

// XML documents written with libxml2's xmlTextWriter, which escapes names,
// values and text as XML wants them. libxml2 is opened when the first
// document is written, not linked: it and ICU, which it brings, would be
// loaded at every start of pexor-ico, whatever the format.
namespace pexor::output {

struct XmlElement {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::string text;
    std::vector<XmlElement> children;
};

// The document of `root`, UTF-8 with its declaration, indented by four
// blanks; or why libxml2 could not be opened or could not write it.
Result<std::string> xmlDocument(const XmlElement& root);

}  // namespace pexor::output

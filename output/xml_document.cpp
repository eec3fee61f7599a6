/*
 * Writes an XmlElement tree as an indented UTF-8 document through libxml2's text writer, whose
 * functions are looked up by name in a library opened at run time. xmlWriterLibrary loads and
 * binds them once, keeping the bound functions or a fault naming what is missing. xmlDocument
 * checks that fault, makes a memory buffer and a writer over it, and writeElement walks the tree
 * depth-first. The writer is freed before the buffer is read, and the buffer is freed on every
 * path.
 */
#include "output/xml_document.h"

#include <libxml/xmlwriter.h>

#include "base/library.h"
#include "picture/library_names.h"

namespace pexor::output {
namespace {

// The functions of libxml2 the documents are written with.
struct XmlWriterFunctions {
    // Each pointer has the type of the libxml2 declaration it is named after, so calls through it
    // are checked against libxml2's own signatures.
    decltype(&::xmlInitParser) xmlInitParser = nullptr;
    decltype(&::xmlBufferCreate) xmlBufferCreate = nullptr;
    decltype(&::xmlBufferFree) xmlBufferFree = nullptr;
    decltype(&::xmlBufferContent) xmlBufferContent = nullptr;
    decltype(&::xmlBufferLength) xmlBufferLength = nullptr;
    decltype(&::xmlNewTextWriterMemory) xmlNewTextWriterMemory = nullptr;
    decltype(&::xmlFreeTextWriter) xmlFreeTextWriter = nullptr;
    decltype(&::xmlTextWriterSetIndent) xmlTextWriterSetIndent = nullptr;
    decltype(&::xmlTextWriterSetIndentString) xmlTextWriterSetIndentString = nullptr;
    decltype(&::xmlTextWriterStartDocument) xmlTextWriterStartDocument = nullptr;
    decltype(&::xmlTextWriterEndDocument) xmlTextWriterEndDocument = nullptr;
    decltype(&::xmlTextWriterStartElement) xmlTextWriterStartElement = nullptr;
    decltype(&::xmlTextWriterEndElement) xmlTextWriterEndElement = nullptr;
    decltype(&::xmlTextWriterWriteAttribute) xmlTextWriterWriteAttribute = nullptr;
    decltype(&::xmlTextWriterWriteString) xmlTextWriterWriteString = nullptr;
};

struct XmlWriterLibrary {
    XmlWriterFunctions functions;
    Check fault;
};

// Binds the member and the symbol of the same name, so the two cannot drift apart; binder and f
// must be in scope.
#define PEXOR_BIND(name) binder.bind(f.name, #name)

XmlWriterLibrary loadXmlWriterLibrary() {
    XmlWriterLibrary library;
    XmlWriterFunctions& f = library.functions;
    SymbolBinder binder;
    binder.open(builtSvgLibraryNames().xml);
    PEXOR_BIND(xmlInitParser);
    PEXOR_BIND(xmlBufferCreate);
    PEXOR_BIND(xmlBufferFree);
    PEXOR_BIND(xmlBufferContent);
    PEXOR_BIND(xmlBufferLength);
    PEXOR_BIND(xmlNewTextWriterMemory);
    PEXOR_BIND(xmlFreeTextWriter);
    PEXOR_BIND(xmlTextWriterSetIndent);
    PEXOR_BIND(xmlTextWriterSetIndentString);
    PEXOR_BIND(xmlTextWriterStartDocument);
    PEXOR_BIND(xmlTextWriterEndDocument);
    PEXOR_BIND(xmlTextWriterStartElement);
    PEXOR_BIND(xmlTextWriterEndElement);
    PEXOR_BIND(xmlTextWriterWriteAttribute);
    PEXOR_BIND(xmlTextWriterWriteString);
    // One missing symbol voids them all: the functions are reset so nothing partly bound can be
    // called, and the fault lists what is missing.
    if (!binder.missing().empty()) {
        library.functions = {};
        library.fault = Fault{FaultKind::Unsupported, "XML files need " + binder.missing()};
        return library;
    }
    // Set up once, before the threads of a batch share the library.
    f.xmlInitParser();
    return library;
}

#undef PEXOR_BIND

const XmlWriterLibrary& xmlWriterLibrary() {
    // A function-local static, so the library is loaded once, on the first call, even when threads
    // call together; a failed load is kept, not retried.
    static const XmlWriterLibrary library = loadXmlWriterLibrary();
    return library;
}

const xmlChar* xml(const std::string& text) {
    return reinterpret_cast<const xmlChar*>(text.c_str());
}

// Writes the element and what it holds; false when libxml2 refused.
bool writeElement(const XmlWriterFunctions& f, xmlTextWriterPtr writer, const XmlElement& element) {
    // libxml2 returns a negative number on failure; any failure stops the walk at once, and
    // xmlDocument then discards the whole buffer.
    if (f.xmlTextWriterStartElement(writer, xml(element.name)) < 0) return false;
    for (const auto& [name, value] : element.attributes) {
        if (f.xmlTextWriterWriteAttribute(writer, xml(name), xml(value)) < 0) return false;
    }
    if (!element.text.empty() && f.xmlTextWriterWriteString(writer, xml(element.text)) < 0)
        return false;
    // Children follow the text in vector order; recursion goes as deep as the tree.
    for (const XmlElement& child : element.children) {
        if (!writeElement(f, writer, child)) return false;
    }
    return f.xmlTextWriterEndElement(writer) >= 0;
}

}  // namespace

Result<std::string> xmlDocument(const XmlElement& root) {
    const XmlWriterLibrary& library = xmlWriterLibrary();
    if (!library.fault.ok()) return library.fault.fault();
    const XmlWriterFunctions& f = library.functions;
    // Built up front so every later failure gives the same fault, e.g. "libxml2 could not write
    // <svg>" for a root named svg.
    const Fault failed{FaultKind::Unsupported, "libxml2 could not write <" + root.name + ">"};
    xmlBufferPtr buffer = f.xmlBufferCreate();
    if (buffer == nullptr) return Fault{FaultKind::OutOfMemory, "no memory for an XML file"};
    // 0 asks for no compression. The buffer is freed here because nothing else owns it yet.
    xmlTextWriterPtr writer = f.xmlNewTextWriterMemory(buffer, 0);
    if (writer == nullptr) {
        f.xmlBufferFree(buffer);
        return Fault{FaultKind::OutOfMemory, "no memory for an XML file"};
    }
    // The && chain stops at the first refused step; version and standalone are left to libxml2's
    // defaults.
    const bool ok = f.xmlTextWriterSetIndent(writer, 1) >= 0 &&
                    f.xmlTextWriterSetIndentString(writer, xml("    ")) >= 0 &&
                    f.xmlTextWriterStartDocument(writer, nullptr, "utf-8", nullptr) >= 0 &&
                    writeElement(f, writer, root) && f.xmlTextWriterEndDocument(writer) >= 0;
    // Freeing the writer flushes what it holds into the buffer.
    f.xmlFreeTextWriter(writer);
    std::string text;
    if (ok) {
        const int length = f.xmlBufferLength(buffer);
        const xmlChar* content = f.xmlBufferContent(buffer);
        if (length > 0 && content != nullptr)
            text.assign(reinterpret_cast<const char*>(content), std::size_t(length));
    }
    f.xmlBufferFree(buffer);
    // An empty result also counts as failure, so an empty document is never returned as success.
    if (!ok || text.empty()) return failed;
    return text;
}

}  // namespace pexor::output

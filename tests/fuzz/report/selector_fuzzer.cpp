// Selector XML on arbitrary bytes: no crash and no unbounded work; a
// document that reads writes a text that reads again and then writes the
// same text, and a selector read from it writes the same XML every time.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/vcl/core/xml_doc.h"
#include "report/predicate/selector.h"

namespace {

std::string selectorXml(const predicate::Selector& selector) {
    const auto document = selector.createDocumentToSave();
    selector.write(document->DocumentElement());
    return document->SaveToXML();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    TXMLDocument document;
    try {
        document.LoadFromXML(input);
    } catch (const EXMLDocError&) {
        return 0;
    }
    const std::string written = document.SaveToXML();
    TXMLDocument again;
    again.LoadFromXML(written); // throws (and so aborts) when the writer is wrong
    if (again.SaveToXML() != written) std::abort();

    predicate::Selector selector;
    try {
        selector.read(document.DocumentElement());
    } catch (const EXMLDocError&) {
        return 0;
    }
    const std::string first = selectorXml(selector);
    predicate::Selector reread;
    TXMLDocument saved;
    saved.LoadFromXML(first);
    reread.read(saved.DocumentElement());
    if (selectorXml(reread) != first) std::abort();
    return 0;
}

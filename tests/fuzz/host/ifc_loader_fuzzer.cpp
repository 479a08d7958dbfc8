// Feeds arbitrary bytes to the STEP reader and the IFC model builder: every
// record is parsed and every string decoded, then the whole model is built and
// dumped. Input that does not start like a STEP file is taken as the body of a
// DATA section, so that mutations reach the records.
#include <cstddef>
#include <cstdint>
#include <string>

#include "host/ifc/ifc_loader.h"
#include "host/ifc/step_file.h"
#include "host/model/model_dump.h"

namespace {

const char kHead[] = "ISO-10303-21;\nHEADER;\nFILE_SCHEMA(('IFC4'));\nENDSEC;\nDATA;\n";
const char kTail[] = "\nENDSEC;\nEND-ISO-10303-21;\n";

void walk(const host::ifc::StepFile& file, const host::ifc::StepValue& value,
          host::ifc::Diagnostics& diagnostics, int depth) {
    if (depth > 100) return;
    if (value.isString()) file.decode(value, diagnostics);
    if (value.kind() == host::ifc::StepKind::Typed)
        walk(file, value.inner(), diagnostics, depth + 1);
    for (host::ifc::StepValue element : value)
        walk(file, element, diagnostics, depth + 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    if (text.compare(0, 12, "ISO-10303-21") != 0) text = kHead + text + kTail;
    host::ifc::Diagnostics diagnostics(10);
    try {
        auto file = host::ifc::StepFile::fromText(text, diagnostics, "fuzz.ifc");
        host::ifc::StepArgs args;
        for (std::size_t i = 0; i < file->size(); ++i) {
            if (!file->parse(file->record(i), args, diagnostics)) continue;
            for (std::size_t a = 0; a < args.size(); ++a)
                walk(*file, args[a], diagnostics, 0);
        }
        host::model::Model model;
        host::ifc::loadIfcText(model, text, "fuzz.ifc", diagnostics);
        host::model::dumpModel(model);
    } catch (const host::ifc::ReadError&) {
    }
    return 0;
}

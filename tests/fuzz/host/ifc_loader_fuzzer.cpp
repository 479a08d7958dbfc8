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

void walk(const orvana::ifc::StepFile& file, const orvana::ifc::StepValue& value,
          orvana::ifc::Diagnostics& diagnostics, int depth) {
    if (depth > 100) return;
    if (value.is_string()) file.decode(value, diagnostics);
    if (value.kind() == orvana::ifc::StepKind::Typed)
        walk(file, value.inner(), diagnostics, depth + 1);
    for (orvana::ifc::StepValue element : value)
        walk(file, element, diagnostics, depth + 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    if (text.compare(0, 12, "ISO-10303-21") != 0) text = kHead + text + kTail;
    orvana::ifc::Diagnostics diagnostics(10);
    try {
        auto file = orvana::ifc::StepFile::from_text(text, diagnostics, "fuzz.ifc");
        orvana::ifc::StepArgs args;
        for (std::size_t i = 0; i < file->size(); ++i) {
            if (!file->parse(file->record(i), args, diagnostics)) continue;
            for (std::size_t a = 0; a < args.size(); ++a)
                walk(*file, args[a], diagnostics, 0);
        }
        orvana::model::Model model;
        orvana::ifc::load_ifc_text(model, text, "fuzz.ifc", diagnostics);
        orvana::model::dump_model(model);
    } catch (const orvana::ifc::ReadError&) {
    }
    return 0;
}

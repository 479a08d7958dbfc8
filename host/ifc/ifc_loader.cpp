/*
 * Loads a model from a path or from text in memory; both ways make a StepFile and pass it to
 * build(), which runs ModelBuilder on it. With Damaged::refuse two checks come first, so a
 * ReadError is thrown before the builder is given the model.
 */
#include "host/ifc/ifc_loader.h"

#include "host/ifc/model_builder.h"
#include "host/ifc/step_file.h"

namespace orvana::ifc {

namespace {

void build(model::Model& model, const StepFile& file, Diagnostics& diagnostics, Damaged damaged) {
    if (damaged == Damaged::refuse) {
        const Diagnostic& cut = file.cut_short();
        if (cut.line)
            throw ReadError(file.name() + ":" + std::to_string(cut.line) + ": " + cut.message,
                            cut.line);
        if (file.type_index("IFCPROJECT") == StepFile::kNoType) {
            // Named at the start of the data records (or the end of the text).
            const std::uint64_t line =
                file.line_of(file.size() ? file.record(0).begin : file.text().size());
            throw ReadError(
                file.name() + ":" + std::to_string(line) + ": the file has no IfcProject", line);
        }
    }
    ModelBuilder(file, model, diagnostics).build();
}

} // namespace

void load_ifc_file(model::Model& model, const std::string& path, Diagnostics& diagnostics,
                   Damaged damaged) {
    auto file = StepFile::open(path, diagnostics);
    build(model, *file, diagnostics, damaged);
}

void load_ifc_text(model::Model& model, std::string text, const std::string& name,
                   Diagnostics& diagnostics, Damaged damaged) {
    // The text is moved along, which spares a second copy of a large file.
    auto file = StepFile::from_text(std::move(text), diagnostics, name);
    build(model, *file, diagnostics, damaged);
}

} // namespace orvana::ifc

#include "host/ifc/ifc_loader.h"

#include "host/ifc/model_builder.h"
#include "host/ifc/step_file.h"

namespace host::ifc {

void loadIfcFile(model::Model& model, const std::string& path, Diagnostics& diagnostics) {
    auto file = StepFile::open(path, diagnostics);
    ModelBuilder(*file, model, diagnostics).build();
}

void loadIfcText(model::Model& model, std::string text, const std::string& name,
                 Diagnostics& diagnostics) {
    auto file = StepFile::fromText(std::move(text), diagnostics, name);
    ModelBuilder(*file, model, diagnostics).build();
}

} // namespace host::ifc

#include "host/ifc/ifc_loader.h"

#include "host/ifc/model_builder.h"
#include "host/ifc/step_file.h"

namespace orvana::ifc {

void load_ifc_file(model::Model& model, const std::string& path, Diagnostics& diagnostics) {
    auto file = StepFile::open(path, diagnostics);
    ModelBuilder(*file, model, diagnostics).build();
}

void load_ifc_text(model::Model& model, std::string text, const std::string& name,
                   Diagnostics& diagnostics) {
    auto file = StepFile::from_text(std::move(text), diagnostics, name);
    ModelBuilder(*file, model, diagnostics).build();
}

} // namespace orvana::ifc

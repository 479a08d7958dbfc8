#pragma once
// Reading IFC files (ISO 10303-21, IFC2X3 and IFC4) into the host's model.
#include <string>

#include "host/ifc/diagnostics.h"
#include "host/model/model.h"

namespace orvana::ifc {

// Adds the file's objects to the model, after those already loaded (call
// model.clear() first for a fresh model). Problems that leave the rest usable
// go to `diagnostics` with their lines; a file that cannot be read at all
// raises ReadError and leaves the model unchanged.
void load_ifc_file(model::Model& model, const std::string& path, Diagnostics& diagnostics);

// The same for a file's text in memory; `name` stands for the file.
void load_ifc_text(model::Model& model, std::string text, const std::string& name,
                   Diagnostics& diagnostics);

} // namespace orvana::ifc

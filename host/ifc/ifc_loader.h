#pragma once
// Reading IFC files (ISO 10303-21, IFC2X3 and IFC4) into the host's model.
#include <string>

#include "host/ifc/diagnostics.h"
#include "host/model/model.h"

namespace orvana::ifc {

// What a load does with a damaged file: one cut short (it ends inside a
// record, a string or a comment, or before its sections end) or without an
// IfcProject.
enum class Damaged {
    keep_what_is_there, // the model gets what the file holds, with warnings
    refuse,             // ReadError "FILE:LINE: reason"; the model unchanged
};

// Adds the file's objects to the model, after those already loaded (call
// model.clear() first for a fresh model). Problems that leave the rest usable
// go to `diagnostics` with their lines; a file that cannot be read at all, or
// a damaged one when the load refuses those, raises ReadError and leaves the
// model unchanged (the warnings found are in `diagnostics` all the same).
void load_ifc_file(model::Model& model, const std::string& path, Diagnostics& diagnostics,
                   Damaged damaged = Damaged::keep_what_is_there);

// The same for a file's text in memory; `name` stands for the file.
void load_ifc_text(model::Model& model, std::string text, const std::string& name,
                   Diagnostics& diagnostics, Damaged damaged = Damaged::keep_what_is_there);

} // namespace orvana::ifc

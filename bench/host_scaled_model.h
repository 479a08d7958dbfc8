#pragma once
// Scaled models for the host benchmarks: N copies of an IFC file's DATA
// section in one file, each copy with its record numbers moved past those of
// the copies before it and with fresh GlobalIds, so that the result is a model
// N times the size without clashes (each copy keeps its own project, which a
// reader reports).
#include <string>

namespace orvana::bench {

// The text of a model made of `copies` copies (1 to 15) of the STEP text `ifc`.
// Throws std::runtime_error when the text has no DATA section.
std::string scale_model(const std::string& ifc, int copies);

} // namespace orvana::bench

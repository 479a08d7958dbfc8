#pragma once
// Scaled models for the host benchmarks: N copies of an IFC file's DATA
// section in one file, each copy with its record numbers moved past those of
// the copies before it (so that numbers stay as dense as the file's own) and
// with GlobalIds of its own, so that the result is a model N times the size
// without clashes: one project, whose decomposition holds every copy's sites.
#include <string>

namespace orvana::bench {

// The text of a model made of `copies` copies (1 to 1000) of the STEP text
// `ifc`: copy k's record numbers are the file's plus k times its largest one;
// copy 0 keeps the file's GlobalIds, the others get GlobalIds made from their
// new record numbers, which begin with a character no 128-bit GlobalId has
// there, so they can't meet the file's own. Only copy 0 keeps the file's
// IfcProject records; the other copies' references to them name copy 0's,
// as a file holds one project. Throws std::runtime_error when the
// text has no DATA section or the count is out of range.
std::string scale_model(const std::string& ifc, int copies);

// Writes the model of `copies` copies of the file `in` to `out`. False with
// the reason when the input can't be read or scaled or the output can't be
// written whole; no file is left then that this call made, and a file of
// that name stays as it was (the model goes to a temporary file beside it,
// renamed into place once whole). An output that is no regular file (a
// device such as /dev/null) is written directly.
bool write_scaled_model(int copies, const std::string& in, const std::string& out,
                        std::string& error);

} // namespace orvana::bench

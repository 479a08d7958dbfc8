#pragma once
// Unit texts of an IFC file: the units the project assigns (IfcUnitAssignment)
// by unit type, and the text of any unit record (SI, conversion-based, derived,
// monetary, context-dependent). Texts are UTF-8: "mm", "m²", "kg", "°".
#include <string>
#include <string_view>
#include <unordered_map>

#include "host/ifc/diagnostics.h"
#include "host/ifc/step_file.h"

namespace orvana::ifc {

class ProjectUnits {
public:
    // Takes the units of the IfcUnitAssignment record with that number.
    void read(const StepFile& file, std::uint64_t assignment, Diagnostics& diagnostics);

    // The project's unit of a unit type ("LENGTHUNIT"); empty when none.
    std::string_view for_unit_type(std::string_view unit_type) const;
    // The project's unit of a measure type ("IFCLENGTHMEASURE",
    // "IFCPOSITIVELENGTHMEASURE"); empty when none.
    std::string_view for_measure(std::string_view measure_type) const;

    // The text of the unit record with that number; empty when unknown.
    static std::string unit_text(const StepFile& file, std::uint64_t unit,
                                 Diagnostics& diagnostics);

private:
    std::unordered_map<std::string, std::string> by_type_;
};

} // namespace orvana::ifc

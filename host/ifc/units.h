#pragma once
// Unit texts of an IFC file: the units the project assigns (IfcUnitAssignment)
// by unit type, and the text of any unit record (SI, conversion-based, derived,
// monetary, context-dependent). Texts are UTF-8: "mm", "m²", "kg", "°".
#include <string>
#include <string_view>
#include <unordered_map>

#include "host/ifc/diagnostics.h"
#include "host/ifc/step_file.h"

namespace host::ifc {

class ProjectUnits {
public:
    // Takes the units of the IfcUnitAssignment record with that number.
    void read(const StepFile& file, std::uint64_t assignment, Diagnostics& diagnostics);

    // The project's unit of a unit type ("LENGTHUNIT"); empty when none.
    std::string_view forUnitType(std::string_view unitType) const;
    // The project's unit of a measure type ("IFCLENGTHMEASURE",
    // "IFCPOSITIVELENGTHMEASURE"); empty when none.
    std::string_view forMeasure(std::string_view measureType) const;

    // The text of the unit record with that number; empty when unknown.
    static std::string unitText(const StepFile& file, std::uint64_t unit, Diagnostics& diagnostics);

private:
    std::unordered_map<std::string, std::string> byType_;
};

} // namespace host::ifc

#pragma once
// Small IFC models, each damaged in one way that costs the model part of
// what the file holds, with the warning the reader gives for it: a record
// without its closing parenthesis (the wall is lost, and the reference to
// it), a reference to a record the file lacks, a record id given twice (the
// first record, a point, is kept over the wall), a schema that is no IFC
// schema. A sound model of the same walls comes first.
#include <string>

namespace damaged_models {

struct Damage {
    const char* kind;
    std::string text;    // the model file
    const char* warning; // a part of the first warning
    int warnings;        // how many the reader gives
};

inline std::string walls(const std::string& schema, const std::string& wall_b,
                         const std::string& before_a = "", const std::string& contained = "#10,#11") {
    return "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('ViewDefinition [CoordinationView]'),'2;1');\n"
           "FILE_NAME('t.ifc','2024-01-01T00:00:00',(''),(''),'','','');\n"
           "FILE_SCHEMA(('" + schema + "'));\nENDSEC;\nDATA;\n"
           "#1=IFCPROJECT('0000000000000000000001',$,'Project',$,$,$,$,$,$);\n"
           "#2=IFCBUILDINGSTOREY('0000000000000000000002',$,'Storey',$,$,$,$,$,.ELEMENT.,$);\n"
           "#3=IFCRELAGGREGATES('0000000000000000000003',$,$,$,#1,(#2));\n" +
           before_a + "#10=IFCWALL('0000000000000000000010',$,'Wall A',$,$,$,$,$,$);\n" + wall_b +
           "\n#12=IFCRELCONTAINEDINSPATIALSTRUCTURE('0000000000000000000012',$,$,$,(" +
           contained + "),#2);\nENDSEC;\nEND-ISO-10303-21;\n";
}

inline const std::string wall_b = "#11=IFCWALL('0000000000000000000011',$,'Wall B',$,$,$,$,$,$);";

inline const Damage sound{"sound", walls("IFC4", wall_b), "", 0};

inline const Damage damages[] = {
    {"unclosed record", walls("IFC4", "#11=IFCWALL('0000000000000000000011',$,'Wall B',$,$,$,$,$,$;"),
     "line 12: record #11: ';' before the closing ')'", 2},
    {"missing record", walls("IFC4", wall_b, "", "#10,#11,#99"),
     "line 13: #12: reference to the missing record #99 ignored", 1},
    {"duplicate id", walls("IFC4", wall_b, "#10=IFCCARTESIANPOINT((0.,0.,0.));\n"),
     "line 12: duplicate record #10 ignored (the first one is kept)", 2},
    {"unknown schema", walls("CIS2", wall_b), "schema CIS2 is not an IFC schema; read as IFC", 1},
};

} // namespace damaged_models

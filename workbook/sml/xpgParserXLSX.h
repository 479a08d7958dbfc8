#pragma once
// The SpreadsheetML part documents: one document reads or writes the
// workbook, style sheet, shared strings, comments, worksheet, table, chart
// sheet and dialog sheet parts through
// the generated element classes of xpgParserXLSX.def. The root picks the part
// object by the name of the root element when reading and writes the one part
// it is asked for, with the root element's attributes kept as text.
#include <string>

#include "workbook/sml/xpgParserXLSX_elements.h"

namespace xpgParserXLSX {

class TXPGDocXLSX : public TXPGDocBase {
public:
    TXPGDocXLSX();
    ~TXPGDocXLSX() override;

    TCT_Stylesheet& GetStyleSheet() { return FRoot.FStyleSheet; }
    TCT_Sst& GetSst() { return FRoot.FSst; }
    TCT_Workbook& GetWorkbook() { return FRoot.FWorkbook; }
    TCT_Comments& GetComments() { return FRoot.FComments; }
    TCT_Worksheet& GetWorksheet() { return FRoot.FWorksheet; }
    TCT_Table& GetTable() { return FRoot.FTable; }
    TCT_Chartsheet& GetChartsheet() { return FRoot.FChartsheet; }
    TCT_Dialogsheet& GetDialogsheet() { return FRoot.FDialogsheet; }

    // Reads the whole stream into the element tree. Broken XML, nesting
    // beyond the reader's limit and an extra end tag raise; unknown names
    // are reported to FErrors and skipped.
    void LoadFromStream(TStream& stream);
    void LoadFromFile(const std::string& fileName);
    // The XML declaration, then the part of the given root class
    // (TCT_Stylesheet::StaticClass() and so on) with the root attributes.
    // The part's root element is written even when the part holds nothing.
    void SaveToStream(TStream& stream, const xpgPElement::TXpgClass& rootClass);
    template <class TPart> void SaveToStream(TStream& stream) {
        SaveToStream(stream, TPart::StaticClass());
    }

    T__ROOT__ FRoot;
    TXPGReader FReader;
    // The writer every save of the document goes through, made with it.
    TXpgWriteXML FWriter;
};

} // namespace xpgParserXLSX

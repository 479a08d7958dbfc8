#pragma once
// The application properties part ("docProps/app.xml") of a package: the
// application and its version, the heading pairs and titles of the parts
// (the sheet names), and the other document statistics, with the variant
// types of their vectors. The writer of a workbook fills and writes it on
// every save.
#include <string>

#include "workbook/package/xpgPXML.h"
#include "workbook/package/xpgParseDocPropsApp_elements.h"

namespace xpgParseDocPropsApp {

class TXPGDocDocPropsApp : public TXPGDocBase {
public:
    TXPGDocDocPropsApp();
    ~TXPGDocDocPropsApp() override;

    TCT_Properties& GetProperties() { return FRoot.FProperties; }

    // The declaration and the Properties element with the root attributes;
    // the element is written also when it holds nothing.
    void SaveToStream(TStream& stream);
    void SaveToFile(const std::string& fileName);
    // Reads a part into the properties; unknown names are reported to
    // FErrors and skipped, a vector item that does not convert raises.
    void LoadFromStream(TStream& stream);
    void LoadFromFile(const std::string& fileName);

    T__ROOT__ FRoot;
    TXPGReader FReader;
    // The writer every save goes through, made with the document; a save
    // starts it afresh, so nothing a failed save left open carries over.
    TXpgWriteXML FWriter;
};

} // namespace xpgParseDocPropsApp

// The parts of a read package that no reader opened: filed by their owners,
// written back under the same owners with the same relationship ids and
// bytes, sheet parts following their sheet model rather than its position.
#include <gtest/gtest.h>

#include "tests/workbook/model/model_fixture.h"
#include "tests/workbook/package/package_test_util.h"
#include "workbook/model/Xc12DataWorksheet5.h"
#include "workbook/model/Xc12FileData5.h"

namespace Xc12FileData5_saved_test {

using model_test::Model;
using package_test::Entries;
using package_test::OfficeRelType;
using package_test::Rels;
using package_test::U;
using package_test::Utf8;


const std::string kMs = "http://schemas.microsoft.com/office/2006/relationships/";

std::string Override(const std::string& part, const std::string& type) {
    return "<Override PartName=\"" + part + "\" ContentType=\"" + type + "\"/>";
}

// A macro workbook of two sheets (the first named by rId3, the second by
// rId1) with a custom properties part, two custom XML items with their
// properties, a signed VBA project, its own theme, and a first sheet with
// printer settings, a form control, an OLE object, an ActiveX control with
// its binary, a custom property, a table and a drawing (an image and a
// chart). The second sheet names the first sheet's form control too. A
// third custom XML item is named but missing from the archive.
Entries KeptPartsPackage() {
    std::string types =
        "<?xml version=\"1.0\"?><Types "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Default Extension=\"rels\" "
        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"bin\" ContentType=\"application/octet-stream\"/>" +
        Override("/xl/workbook.xml", "application/vnd.ms-excel.sheet.macroEnabled.main+xml") +
        Override("/docProps/custom.xml",
                 "application/vnd.openxmlformats-officedocument.custom-properties+xml") +
        Override("/xl/vbaProject.bin", "application/vnd.ms-office.vbaProject") +
        Override("/xl/vbaProjectSignature.bin", "application/vnd.ms-office.vbaProjectSignature") +
        Override("/customXml/itemProps1.xml",
                 "application/vnd.openxmlformats-officedocument.customXmlProperties+xml") +
        Override("/customXml/itemProps2.xml",
                 "application/vnd.openxmlformats-officedocument.customXmlProperties+xml") +
        Override("/xl/theme/theme1.xml",
                 "application/vnd.openxmlformats-officedocument.theme+xml") +
        Override("/xl/ctrlProps/ctrlProp1.xml", "application/vnd.ms-excel.controlproperties+xml") +
        Override("/xl/activeX/activeX1.xml", "application/vnd.ms-office.activeX+xml") + "</Types>";
    return {
        {"[Content_Types].xml", types},
        {"_rels/.rels",
         Rels({{"rId1", OfficeRelType("officeDocument"), "xl/workbook.xml"},
               {"rId2",
                "http://schemas.openxmlformats.org/package/2006/relationships/metadata/"
                "core-properties",
                "docProps/core.xml"},
               {"rId3", OfficeRelType("extended-properties"), "docProps/app.xml"},
               {"rId4", OfficeRelType("custom-properties"), "docProps/custom.xml"}})},
        {"docProps/core.xml", "<cp:coreProperties xmlns:cp=\"urn:core\"/>"},
        {"docProps/app.xml", "<Properties/>"},
        {"docProps/custom.xml", "<Properties>custom</Properties>"},
        {"xl/workbook.xml", "<workbook/>"},
        {"xl/_rels/workbook.xml.rels",
         Rels({{"rId3", OfficeRelType("worksheet"), "worksheets/sheet1.xml"},
               {"rId1", OfficeRelType("worksheet"), "worksheets/sheet2.xml"},
               {"rId2", OfficeRelType("theme"), "theme/theme1.xml"},
               {"rId4", OfficeRelType("styles"), "styles.xml"},
               {"rId5", kMs + "vbaProject", "vbaProject.bin"},
               {"rId6", OfficeRelType("customXml"), "../customXml/item1.xml"},
               {"rId7", OfficeRelType("customXml"), "../customXml/item2.xml"},
               {"rId8", OfficeRelType("calcChain"), "calcChain.xml"},
               {"rId9", OfficeRelType("customXml"), "../customXml/item3.xml"},
               {"rId10", OfficeRelType("hyperlink"), "!http://example.com/"}})},
        {"xl/theme/theme1.xml",
         "<a:theme xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
         "name=\"Own\"><a:themeElements><a:clrScheme name=\"Own\"><a:accent1>"
         "<a:srgbClr val=\"112233\"/></a:accent1></a:clrScheme></a:themeElements></a:theme>"},
        {"xl/styles.xml", "<styleSheet/>"},
        {"xl/calcChain.xml", "<calcChain/>"},
        {"xl/vbaProject.bin", std::string("VBA\0project", 11)},
        {"xl/_rels/vbaProject.bin.rels",
         Rels({{"rId1", kMs + "vbaProjectSignature", "vbaProjectSignature.bin"}})},
        {"xl/vbaProjectSignature.bin", "signature"},
        {"customXml/item1.xml", "<first/>"},
        {"customXml/_rels/item1.xml.rels",
         Rels({{"rId1", OfficeRelType("customXmlProps"), "itemProps1.xml"}})},
        {"customXml/itemProps1.xml", "<props1/>"},
        {"customXml/item2.xml", "<second/>"},
        {"customXml/_rels/item2.xml.rels",
         Rels({{"rId1", OfficeRelType("customXmlProps"), "itemProps2.xml"}})},
        {"customXml/itemProps2.xml", "<props2/>"},
        {"xl/worksheets/sheet1.xml", "<worksheet>first</worksheet>"},
        {"xl/worksheets/_rels/sheet1.xml.rels",
         Rels(
             {{"rId1", OfficeRelType("printerSettings"), "../printerSettings/printerSettings1.bin"},
              {"rId2", OfficeRelType("ctrlProp"), "../ctrlProps/ctrlProp1.xml"},
              {"rId3", OfficeRelType("oleObject"), "../embeddings/oleObject1.bin"},
              {"rId4", OfficeRelType("control"), "../activeX/activeX1.xml"},
              {"rId5", OfficeRelType("customProperty"), "../customProperty1.bin"},
              {"rId6", OfficeRelType("table"), "../tables/table1.xml"},
              {"rId7", OfficeRelType("drawing"), "../drawings/drawing1.xml"}})},
        {"xl/printerSettings/printerSettings1.bin", "printer"},
        {"xl/ctrlProps/ctrlProp1.xml", "<formControlPr/>"},
        {"xl/embeddings/oleObject1.bin", "ole"},
        {"xl/activeX/activeX1.xml", "<ax:ocx/>"},
        {"xl/activeX/_rels/activeX1.xml.rels",
         Rels({{"rId1", kMs + "activeXControlBinary", "activeX1.bin"}})},
        {"xl/activeX/activeX1.bin", "activeX binary"},
        {"xl/customProperty1.bin", "property"},
        {"xl/tables/table1.xml", "<table/>"},
        {"xl/drawings/drawing1.xml", "<xdr:wsDr/>"},
        {"xl/drawings/_rels/drawing1.xml.rels",
         Rels({{"rId1", OfficeRelType("image"), "../media/image1.png"},
               {"rId2", OfficeRelType("chart"), "../charts/chart1.xml"}})},
        {"xl/media/image1.png", "png"},
        {"xl/charts/chart1.xml", "<c:chartSpace/>"},
        {"xl/worksheets/sheet2.xml", "<worksheet>second</worksheet>"},
        {"xl/worksheets/_rels/sheet2.xml.rels",
         Rels({{"rId1", OfficeRelType("ctrlProp"), "../ctrlProps/ctrlProp2.xml"},
               {"rId2", OfficeRelType("ctrlProp"), "../ctrlProps/ctrlProp1.xml"}})},
        {"xl/ctrlProps/ctrlProp2.xml", "<formControlPr>2</formControlPr>"},
    };
}

// The relationship tree of a package: one line per relationship, indented
// by its depth: id, the last word of its type, the part it names.
std::string Tree(const TOPCItem& item, int depth = 0) {
    std::string out;
    for (int i = 0; i < item.Count(); ++i) {
        const TOPCItem& child = *item.GetItems(i);
        std::string type = Utf8(child.FType);
        out += std::string(size_t(depth) * 2, ' ') + Utf8(child.GetId()) + " " +
               type.substr(type.rfind('/') + 1) + " " +
               (child.FTargetMode == otmExternal ? Utf8(child.GetTarget())
                                                 : Utf8(child.AbsoluteTarget())) +
               "\n" + Tree(child, depth + 1);
    }
    return out;
}

std::string TreeOf(const std::string& package) {
    TMemoryStream stream(package);
    TOPC_XLSX opc;
    opc.OpenRead(stream, false);
    std::string tree = Tree(*opc.FRoot);
    opc.Close();
    return tree;
}

std::string EntryOf(const Entries& entries, const std::string& name) {
    for (auto& [entry, bytes] : entries)
        if (entry == name) return bytes;
    return "(missing)";
}

int CountOf(const Entries& entries, const std::string& name) {
    int n = 0;
    for (auto& entry : entries)
        n += entry.first == name;
    return n;
}

// A model read from the package as the xlsx reader reads one: the workbook,
// its styles, the sheets (registered in model order) and the first sheet's
// drawing, then the parts nobody opened are kept.
struct ReadModel {
    Model m;
    TXc12FileData& data = *m.manager.FFileData;
    TXc12DataWorksheet* first = m.manager.FWorksheets->Add(-1);
    TXc12DataWorksheet* second = m.manager.FWorksheets->Add(-1);

    explicit ReadModel(const std::string& package, bool registerFirst = true) {
        TMemoryStream stream(package);
        data.LoadFromStream(stream);
        data.FOPC->ReadWorkbook();
        data.FOPC->ReadStyles();
        data.FOPC->OpenAndReadSheet(u"rId3");
        data.FOPC->OpenAndReadDrawing(u"rId7");
        data.FOPC->CloseDrawing();
        data.FOPC->CloseSheet();
        data.FOPC->OpenAndReadSheet(u"rId1");
        data.FOPC->CloseSheet();
        if (registerFirst) data.AddSaveSheet(u"rId3", *first);
        data.AddSaveSheet(u"rId1", *second);
        data.ReadUnusedData();
        data.FOPC->Close();
    }

    // Saves the model's sheets as the xlsx writer does: the kept parts of
    // each sheet before its other parts (here a new drawing for the first).
    std::string Save() {
        TMemoryStream out;
        data.BeginSaveToStream(out);
        TOPCItem* workbook = data.FOPC->CreateWorkbook(data.GetHasMacros());
        for (int i = 0; i < m.manager.FWorksheets->Count(); ++i) {
            TXc12DataWorksheet* sheet = m.manager.FWorksheets->GetItems(i);
            TOPCItem* item = data.FOPC->CreateSheet(i + 1);
            data.WriteUnusedDataSheet(*sheet, item);
            if (sheet == first) {
                TOPCItem* drawing = data.FOPC->CreateDrawing(item, 1);
                data.WriteUnusedDataOwnedBy(u"xl/drawings/drawing1.xml", drawing);
                TMemoryStream bytes(std::string("<xdr:wsDr/>"));
                data.FOPC->ItemWrite(drawing, bytes);
                data.FOPC->ItemClose(drawing);
            }
            TMemoryStream bytes(std::string("<worksheet/>"));
            data.FOPC->ItemWrite(item, bytes);
            data.FOPC->ItemClose(item);
        }
        // A package without its workbook part is no workbook.
        TMemoryStream bytes(std::string("<workbook/>"));
        data.FOPC->ItemWrite(workbook, bytes);
        data.FOPC->ItemClose(workbook);
        data.CommitSaveToStream();
        return out.AsString();
    }
};

TEST(KeptParts, GoBackUnderTheirOwnersWithTheirIdsAndBytes) {
    Entries in = KeptPartsPackage();
    ReadModel model(package_test::MakeZip(in));
    EXPECT_TRUE(model.data.GetHasMacros());
    ASSERT_NE(model.data.StreamByName(u"vbaProject.bin"), nullptr);
    EXPECT_EQ(model.data.StreamByName(u"vbaProject.bin")->GetSize(), 11);

    std::string saved = model.Save();
    // The core properties and the workbook take ids the kept custom
    // properties (rId4) and kept workbook parts (rId2, rId5 to rId7) do not
    // hold; the other sheet parts pass over the kept ones.
    EXPECT_EQ(TreeOf(saved), "rId1 core-properties docProps/core.xml\n"
                             "rId2 officeDocument xl/workbook.xml\n"
                             "  rId1 worksheet xl/worksheets/sheet1.xml\n"
                             "    rId2 ctrlProp xl/ctrlProps/ctrlProp1.xml\n"
                             "    rId3 oleObject xl/embeddings/oleObject1.bin\n"
                             "    rId4 control xl/activeX/activeX1.xml\n"
                             "      rId1 activeXControlBinary xl/activeX/activeX1.bin\n"
                             "    rId5 customProperty xl/customProperty1.bin\n"
                             "    rId6 table xl/tables/table1.xml\n"
                             "    rId7 drawing xl/drawings/drawing1.xml\n"
                             "      rId2 chart xl/charts/chart1.xml\n"
                             "  rId3 worksheet xl/worksheets/sheet2.xml\n"
                             "    rId1 ctrlProp xl/ctrlProps/ctrlProp2.xml\n"
                             "    rId2 ctrlProp xl/ctrlProps/ctrlProp1.xml\n"
                             "  rId2 theme xl/theme/theme1.xml\n"
                             "  rId5 vbaProject xl/vbaProject.bin\n"
                             "    rId1 vbaProjectSignature xl/vbaProjectSignature.bin\n"
                             "  rId6 customXml customXml/item1.xml\n"
                             "    rId1 customXmlProps customXml/itemProps1.xml\n"
                             "  rId7 customXml customXml/item2.xml\n"
                             "    rId1 customXmlProps customXml/itemProps2.xml\n"
                             "rId4 custom-properties docProps/custom.xml\n");

    Entries out = package_test::ReadZip(saved);
    for (const char* kept :
         {"docProps/custom.xml", "xl/theme/theme1.xml", "xl/vbaProject.bin",
          "xl/vbaProjectSignature.bin", "customXml/item1.xml", "customXml/itemProps1.xml",
          "customXml/item2.xml", "customXml/itemProps2.xml", "xl/ctrlProps/ctrlProp1.xml",
          "xl/embeddings/oleObject1.bin", "xl/activeX/activeX1.xml", "xl/activeX/activeX1.bin",
          "xl/customProperty1.bin", "xl/tables/table1.xml", "xl/charts/chart1.xml",
          "xl/ctrlProps/ctrlProp2.xml"}) {
        EXPECT_EQ(EntryOf(out, kept), EntryOf(in, kept)) << kept;
        EXPECT_EQ(CountOf(out, kept), 1) << kept;
    }
    // The writer's own parts are not kept, nor are the drawing's image (the
    // image store has it), external targets and the part missing from the
    // archive.
    for (const char* dropped : {"docProps/app.xml", "xl/calcChain.xml", "xl/media/image1.png",
                                "xl/printerSettings/printerSettings1.bin", "customXml/item3.xml"})
        EXPECT_EQ(CountOf(out, dropped), 0) << dropped;
    // Kept content types go back, also those the read package gave by
    // extension (the written package types "bin" as printer settings); the
    // workbook is macro-enabled.
    TMemoryStream typesStream(EntryOf(out, "[Content_Types].xml"));
    xpgParseContentType::TXPGDocContentType types;
    types.LoadFromStream(typesStream);
    auto& overrides = types.GetTypes().FOverrideXpgList;
    auto typeOf = [&](const char16_t* part) {
        for (int i = 0; i < overrides.Count(); ++i)
            if (overrides.GetItems(i)->FPartName == part)
                return Utf8(overrides.GetItems(i)->FContentType);
        return std::string("(none)");
    };
    EXPECT_EQ(typeOf(u"/xl/workbook.xml"), "application/vnd.ms-excel.sheet.macroEnabled.main+xml");
    EXPECT_EQ(typeOf(u"/xl/vbaProject.bin"), "application/vnd.ms-office.vbaProject");
    EXPECT_EQ(typeOf(u"/xl/activeX/activeX1.xml"), "application/vnd.ms-office.activeX+xml");
    EXPECT_EQ(typeOf(u"/xl/embeddings/oleObject1.bin"), "application/octet-stream");
    EXPECT_EQ(typeOf(u"/xl/activeX/activeX1.bin"), "application/octet-stream");

    // A second save writes the same package again.
    EXPECT_EQ(TreeOf(model.Save()), TreeOf(saved));
}

TEST(KeptParts, FollowTheirSheetModelNotItsPosition) {
    ReadModel model(package_test::MakeZip(KeptPartsPackage()));
    // The first sheet goes; a new sheet comes in front of the second one.
    model.m.manager.FWorksheets->Delete(0);
    model.first = nullptr;
    model.m.manager.FWorksheets->Insert(0);
    EXPECT_EQ(model.data.SavedSheet(*model.m.manager.FWorksheets->GetItems(0)), nullptr);
    Entries out = package_test::ReadZip(model.Save());
    std::string tree = TreeOf(package_test::MakeZip(out));
    EXPECT_NE(tree.find("  rId1 worksheet xl/worksheets/sheet1.xml\n"
                        "  rId3 worksheet xl/worksheets/sheet2.xml\n"
                        "    rId1 ctrlProp xl/ctrlProps/ctrlProp2.xml\n"
                        "    rId2 ctrlProp xl/ctrlProps/ctrlProp1.xml\n"),
              std::string::npos)
        << tree;
    for (const char* gone : {"xl/embeddings/oleObject1.bin", "xl/activeX/activeX1.xml",
                             "xl/tables/table1.xml", "xl/charts/chart1.xml"})
        EXPECT_EQ(CountOf(out, gone), 0) << gone;
}

TEST(KeptParts, APartOfAnUnregisteredWorksheetIsAnError) {
    std::string package = package_test::MakeZip(KeptPartsPackage());
    EXPECT_EQ(package_test::ErrorOf([&] { ReadModel model(package, false); }),
              "Unknown OPC sheet id \"rId3\"");
}

TEST(KeptParts, TheWorkbooksOwnThemeIsWrittenBackInsteadOfTheDefault) {
    Entries in = KeptPartsPackage();
    ReadModel model(package_test::MakeZip(in));
    EXPECT_EQ(model.m.manager.FStyleSheet->Colors().SchemeColorRGB(cscAccent1), 0x112233u);
    Entries out = package_test::ReadZip(model.Save());
    EXPECT_EQ(EntryOf(out, "xl/theme/theme1.xml"), EntryOf(in, "xl/theme/theme1.xml"));
    EXPECT_EQ(CountOf(out, "xl/theme/theme1.xml"), 1);

    // Cleared, the model keeps nothing and writes the default theme again.
    model.m.manager.Clear();
    EXPECT_FALSE(model.data.GetHasMacros());
    EXPECT_EQ(model.data.FSavedWorkbook.Count(), 0);
    EXPECT_EQ(model.data.FSavedRoot.Count(), 0);
    model.first = model.second = nullptr;
    out = package_test::ReadZip(model.Save());
    EXPECT_EQ(U(EntryOf(out, "xl/theme/theme1.xml")), TXc12FileData::DefaultThemeText());
    EXPECT_EQ(CountOf(out, "customXml/item1.xml"), 0);
}

} // namespace Xc12FileData5_saved_test

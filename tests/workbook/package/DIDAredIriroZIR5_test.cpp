// The OPC package: paths of parts, ids, reading the relationship tree
// (cycles included), writing a package, and keeping parts nobody opened.
#include <gtest/gtest.h>

#include "package_test_util.h"
#include "workbook/package/DIDAredIriroZIR5.h"
#include "workbook/package/xpgParseOPC.h"

namespace DIDAredIriroZIR5_test {

using namespace package_test;

namespace {

// Two entries are there for a purpose. The type for "xml" differs from the one the container
// installs itself, which shows which of them wins, and the second Override lacks the leading "/",
// which shows that lookups with it still succeed.
const std::string kTypes =
    "<?xml version=\"1.0\"?><Types "
    "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"xml\" ContentType=\"text/own\"/>"
    "<Default Extension=\"dat\" ContentType=\"application/dat\"/>"
    "<Override PartName=\"/a/part.xml\" ContentType=\"application/part\"/>"
    "<Override PartName=\"b/other.xml\" ContentType=\"application/other\"/></Types>";

// A chain root -> workbook -> sheet -> drawing -> image for path tests.
struct Tree {
    // The container comes first because the items hang from its root; the raw pointers are valid
    // only while it lives.
    TOPCContainer opc;
    TOPCItem* workbook;
    TOPCItem* sheet;
    TOPCItem* drawing;
    TOPCItem* image;
    Tree() {
        workbook = opc.FRoot->AddNew(u"wb", u"xl/workbook.xml");
        // Targets are relative to the folder of the part above, not to the package root: this one
        // is seen from "xl", the drawing's "../" climbs from "xl/worksheets" back to "xl".
        sheet = workbook->AddNew(u"ws", u"worksheets/sheet1.xml");
        drawing = sheet->AddNew(u"dr", u"../drawings/drawing1.xml");
        image = drawing->AddNew(u"im", u"../media/image1.png");
    }
};

} // namespace

TEST(OpcPaths, AbsoluteTargetsPathsAndRelationshipParts) {
    Tree t;
    // For each part: its full name, its folder, and the name of its relationship part, which lies
    // in a "_rels" folder beside it. The root has no name of its own, hence the empty texts and
    // "_rels/.rels".
    struct Case {
        TOPCItem* item;
        const char16_t* target;
        const char16_t* path;
        const char16_t* rels;
    } cases[] = {
        {t.opc.FRoot.get(), u"", u"", u"_rels/.rels"},
        {t.workbook, u"xl/workbook.xml", u"xl", u"xl/_rels/workbook.xml.rels"},
        {t.sheet, u"xl/worksheets/sheet1.xml", u"xl/worksheets",
         u"xl/worksheets/_rels/sheet1.xml.rels"},
        {t.drawing, u"xl/drawings/drawing1.xml", u"xl/drawings",
         u"xl/drawings/_rels/drawing1.xml.rels"},
        {t.image, u"xl/media/image1.png", u"xl/media", u"xl/media/_rels/image1.png.rels"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.item->AbsoluteTarget(), c.target);
        EXPECT_EQ(c.item->AbsolutePath(), c.path);
        EXPECT_EQ(c.item->MakeFilename_rels(), c.rels);
    }
    // A part in the top folder has an empty path, and no stray "/" may come before "_rels".
    TOPCItem* book = t.opc.FRoot->AddNew(u"x", u"book.xml");
    EXPECT_EQ(book->MakeFilename_rels(), u"_rels/book.xml.rels");
    // A leading "/" means from the package root: the parent's folder "xl" is not put in front, and
    // the slash itself is dropped from the result.
    TOPCItem* absolute = t.workbook->AddNew(u"ws", u"/xl/worksheets/sheet2.xml");
    EXPECT_EQ(absolute->AbsoluteTarget(), u"xl/worksheets/sheet2.xml");
    // Below an absolute target the walk stops there.
    EXPECT_EQ(absolute->AddNew(u"dr", u"../drawings/d.xml")->AbsoluteTarget(),
              u"xl/drawings/d.xml");
    // The sheet's folder is "xl/worksheets", so two steps up reach the top and leave "x.xml".
    EXPECT_EQ(t.sheet->AddNew(u"x", u"../../x.xml")->AbsoluteTarget(), u"x.xml");
    // There is nothing above the root to cancel, so the ".." stays in the name instead of being
    // dropped.
    EXPECT_EQ(t.opc.FRoot->AddNew(u"x", u"../up.xml")->AbsoluteTarget(), u"../up.xml");
    // "worksheets/.." cancels, then "drawings/.." cancels, which leaves "xl" and
    // "media/image1.png".
    EXPECT_EQ(XMLExpandPath(u"xl/worksheets/../drawings/../media/image1.png"),
              u"xl/media/image1.png");
    EXPECT_EQ(NormalizePath(u"/a/b/"), u"a/b");
}

TEST(OpcItems, IdsTargetsAndTypes) {
    Tree t;
    // Adding the same type and target again returns the existing item, so no second id is used up.
    TOPCItem* again = t.drawing->AddNew(u"im", u"../media/image1.png");
    EXPECT_EQ(again, t.image);
    EXPECT_EQ(t.image->GetId(), u"rId1");
    // External links are never merged, even with the same address. The drawing already holds rId1
    // on this sheet, so these two get rId2 and rId3.
    TOPCItem* link1 = t.sheet->AddNewExternal(u"hl", u"http://example.com");
    TOPCItem* link2 = t.sheet->AddNewExternal(u"hl", u"http://example.com");
    EXPECT_NE(link1, link2);
    EXPECT_EQ(link2->GetId(), u"rId3");
    EXPECT_EQ(link1->GetTarget(), u"http://example.com");
    // Ids are found without regard to letter case, while the target lookup two lines down misses
    // on a single capital. FindTarget gives the target as it was added, still relative.
    EXPECT_EQ(t.sheet->Find(u"RID3"), link2);
    EXPECT_EQ(t.sheet->FindTarget(u"rId1"), u"../drawings/drawing1.xml");
    EXPECT_EQ(t.sheet->FindByTarget(u"../Drawings/drawing1.xml"), nullptr);
    TOPCItemList list;
    EXPECT_TRUE(t.sheet->FindByType(u"hl", list, true));
    EXPECT_EQ(list.Count(), 2);
    // The overload that returns a single item refuses to choose: it raises an error when two
    // match, and returns null when none does. The list overload above accepts several.
    EXPECT_EQ(ErrorOf([&] { t.sheet->FindByType(u"hl"); }),
              "OPC: only one item of type hl excpected");
    EXPECT_EQ(t.sheet->FindByType(u"dr"), t.drawing);
    EXPECT_EQ(t.sheet->FindByType(u"none"), nullptr);
}

TEST(OpcItems, NewIdsNeverCollideWithIdsReadFromAFile) {
    TOPCContainer opc;
    xpgParseOPC::TXPGDocOPC doc;
    TMemoryStream s(Rels({{"rId2", "t", "a.xml"}, {"rId3", "t", "b.xml"}}));
    doc.LoadFromStream(s);
    // The ids read are rId2 and rId3. A new id made from the number of items plus one would be
    // rId3, which is taken, so the next must be rId4.
    for (int i = 0; i < 2; ++i)
        opc.FRoot->Add(*doc.GetRelationships().FRelationshipXpgList.GetItems(i));
    TOPCItem* added = opc.FRoot->AddNew(u"t", u"c.xml");
    EXPECT_EQ(added->GetId(), u"rId4"); // "rId3" is taken
    EXPECT_EQ(opc.FRoot->AddNew(u"t", u"d.xml")->GetId(), u"rId5");
}

TEST(OpcItems, APartWrittenBackKeepsItsIdAndNewIdsPassOverKeptOnes) {
    TOPCContainer opc;
    TMemoryStream out;
    opc.OpenWrite(out, false);
    // The parts to be written back were read as root rId1 and workbook rId1
    // and rId3; the workbook's item does not exist yet.
    opc.ReserveId(u"", u"rId1");
    // Both the part name and the id are spelled in other letter case than the items created later,
    // so the reservation holds only if neither comparison depends on case.
    opc.ReserveId(u"XL/Workbook.xml", u"RID1");
    opc.ReserveId(u"xl/workbook.xml", u"rId3");
    // Reservations belong to one owner. The root has rId1 reserved, so the workbook, created
    // without an id, gets rId2.
    TOPCItem* wb = opc.ItemCreate(opc.FRoot.get(), u"wb", u"xl/workbook.xml", u"");
    EXPECT_EQ(wb->GetId(), u"rId2");
    std::vector<UnicodeString> ids;
    for (int n = 1; n <= 3; ++n)
        ids.push_back(opc.ItemCreate(wb, u"ws", u"s" + XmlIntToStr(n) + u".xml", u"")->GetId());
    // rId1 and rId3 are reserved for this owner, so three new items take the gap at 2 and go on
    // with 4 and 5.
    EXPECT_EQ(ids, (std::vector<UnicodeString>{u"rId2", u"rId4", u"rId5"}));
    // Naming a reserved id claims it; the reservation stops only ids that are handed out
    // automatically.
    EXPECT_EQ(opc.ItemCreate(wb, u"vba", u"vbaProject.bin", u"", u"rId3")->GetId(), u"rId3");
    EXPECT_EQ(opc.ItemCreate(wb, u"kept", u"kept.xml", u"", u"rId1")->GetId(), u"rId1");
    // A given id is kept as it is, whatever its form; it need not begin with "rId".
    EXPECT_EQ(opc.ItemCreateExternal(wb, u"hl", u"http://x/", u"R7")->GetId(), u"R7");
    EXPECT_EQ(opc.ItemCreate(opc.FRoot.get(), u"core", u"core.xml", u"", u"rId1")->GetId(),
              u"rId1");
    // Ids are compared without regard to letter case, as lookups are.
    EXPECT_EQ(ErrorOf([&] { opc.ItemCreate(wb, u"x", u"x.xml", u"", u"RID2"); }),
              "OPC: relationship id \"RID2\" is already used");
    // The check covers external links too, again without regard to case: "r7" clashes with "R7".
    EXPECT_EQ(ErrorOf([&] { opc.ItemCreateExternal(wb, u"hl", u"http://y/", u"r7"); }),
              "OPC: relationship id \"r7\" is already used");
    // The same relationship again is the same item; another id for a target
    // already named is a relationship of its own, as a read package had it.
    EXPECT_EQ(opc.ItemCreate(wb, u"vba", u"vbaProject.bin", u"", u"RID3"), wb->Find(u"rId3"));
    // The target s1.xml already has rId2. Since another id is asked for, a second item comes into
    // being rather than the first one being returned.
    TOPCItem* second = opc.ItemCreate(wb, u"ws", u"s1.xml", u"", u"rId9");
    EXPECT_NE(second, wb->Find(u"rId2"));
    EXPECT_EQ(second->GetId(), u"rId9");
    EXPECT_EQ(opc.ItemCreate(wb, u"ws", u"s1.xml", u""), wb->Find(u"rId2")); // no id: by target
    opc.Close();
    // Reservations end with the package's contents.
    opc.Clear();
    // The root's rId1 was both reserved and used before. Getting it here shows that Clear drops
    // the items and the reservations.
    EXPECT_EQ(opc.ItemCreate(opc.FRoot.get(), u"wb", u"xl/workbook.xml", u"")->GetId(), u"rId1");
}

TEST(OpcPackage, WritesContentTypesAndRelationshipPartsInOrder) {
    TMemoryStream out;
    {
        // The container lives in a scope of its own, so the archive is read back after it has been
        // closed and destroyed.
        TOPCContainer opc;
        opc.FXmlns = u"http://schemas.openxmlformats.org/package/2006/relationships";
        opc.ContentTypes().FXLSXMode = true;
        opc.Clear();
        opc.OpenWrite(out, false);
        TOPCItem* wb =
            opc.ItemCreate(opc.FRoot.get(), u"wb", u"xl/workbook.xml", u"application/wb");
        TMemoryStream data(std::string("<wb/>"));
        // A part can be written in one go, as here, or through a stream of its own, as with the
        // sheet below. The stream is closed before its item.
        opc.ItemWrite(wb, data);
        TOPCItem* sheet = opc.ItemCreate(wb, u"ws", u"worksheets/sheet1.xml", u"application/ws");
        TStream* streamed = opc.ItemCreateStream(sheet);
        streamed->Write("<ws/>", 5);
        opc.ItemCloseStream(sheet, streamed);
        opc.ItemClose(sheet);
        // Closing ends an item's turn: a second close and a late write both raise an error instead
        // of touching the archive.
        EXPECT_EQ(ErrorOf([&] { opc.ItemClose(sheet); }), "Close on not open OPC Item.");
        EXPECT_EQ(ErrorOf([&] { opc.ItemWrite(sheet, data); }),
                  "OPC Item is not opened for writing.");
        // Relationships may still be added to a part that is already closed, because the
        // relationship parts are written when the package closes.
        opc.ItemCreateExternal(sheet, u"hl", u"http://a.example/?x=1&y=2");
        // Created without content or data: the relationship is written, but the archive gets no
        // entry for the part and the content types no Override.
        opc.ItemCreate(opc.FRoot.get(), u"img", u"media/pic.png", u""); // a Default covers png
        // The target is already known under the root, so the new type and content type are
        // ignored; the expected texts below still have "wb" and "application/wb" and no third
        // relationship.
        opc.ItemCreate(opc.FRoot.get(), u"wb2", u"xl/workbook.xml",
                       u"application/other"); // same target: same item
        opc.Close();
        EXPECT_EQ(opc.FState, opcsClosed);
    }
    Entries entries = ReadZip(out.AsString());
    std::vector<std::string> names;
    for (auto& e : entries)
        names.push_back(e.first);
    // Parts come in the order they were written, then the content types, then the relationship
    // parts from the root downwards. The picture has no relationships and so gets no such part.
    EXPECT_EQ(names, (std::vector<std::string>{"xl/workbook.xml", "xl/worksheets/sheet1.xml",
                                               "[Content_Types].xml", "_rels/.rels",
                                               "xl/_rels/workbook.xml.rels",
                                               "xl/worksheets/_rels/sheet1.xml.rels"}));
    // Lines end in a lone carriage return, and the comparisons below are byte for byte.
    const std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r";
    // Defaults come first, then one Override for each part given a content type. Part names get a
    // leading "/" here, though relationship targets do not.
    EXPECT_EQ(
        entries[2].second,
        decl + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">\r"
               "<Default Extension=\"bin\" "
               "ContentType=\"application/"
               "vnd.openxmlformats-officedocument.spreadsheetml.printerSettings\"/>\r"
               "<Default Extension=\"rels\" "
               "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>\r"
               "<Default Extension=\"xml\" ContentType=\"application/xml\"/>\r"
               "<Default Extension=\"vml\" "
               "ContentType=\"application/vnd.openxmlformats-officedocument.vmlDrawing\"/>\r"
               "<Default Extension=\"jpeg\" ContentType=\"image/jpeg\"/>\r"
               "<Default Extension=\"png\" ContentType=\"image/png\"/>\r"
               "<Default Extension=\"gif\" ContentType=\"image/gif\"/>\r"
               "<Default Extension=\"wmf\" ContentType=\"image/x-wmf\"/>\r"
               "<Default Extension=\"emf\" ContentType=\"image/x-emf\"/>\r"
               "<Override ContentType=\"application/wb\" PartName=\"/xl/workbook.xml\"/>\r"
               "<Override ContentType=\"application/ws\" PartName=\"/xl/worksheets/sheet1.xml\"/>\r"
               "</Types>\r");
    EXPECT_EQ(entries[3].second,
              decl + "<Relationships "
                     "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">\r"
                     "<Relationship Target=\"xl/workbook.xml\" Type=\"wb\" Id=\"rId1\"/>\r"
                     "<Relationship Target=\"media/pic.png\" Type=\"img\" Id=\"rId2\"/>\r"
                     "</Relationships>\r");
    // The sheet numbers its relationships on its own, so its link is rId1 although the root uses
    // that id too. The "&" of the address must be escaped in the attribute.
    EXPECT_NE(entries[5].second.find(
                  "<Relationship TargetMode=\"External\" Target=\"http://a.example/?x=1&amp;y=2\" "
                  "Type=\"hl\" Id=\"rId1\"/>"),
              std::string::npos);
}

TEST(OpcPackage, ReadsTheTreeAndKeepsWhatNobodyOpened) {
    // The "!" before a target makes Rels write an external link. "missing.xml" is named by a
    // relationship but has no entry in the archive.
    std::string zip = MakeZip({
        {"[Content_Types].xml", kTypes},
        {"_rels/.rels", Rels({{"rId1", "wb", "a/part.xml"}, {"rId2", "ext", "!http://x/"}})},
        {"a/_rels/part.xml.rels", Rels({{"rId1", "o", "../b/other.xml"},
                                        {"rId2", "d", "data.dat"},
                                        {"rId3", "gone", "missing.xml"}})},
        {"a/part.xml", "<part/>"},
        {"b/other.xml", "<other/>"},
        {"a/data.dat", "DATA"},
    });
    TMemoryStream stream(zip);
    TOPCContainer opc;
    // With this set, opening a part counts as taking it over, and SaveUnchecked further down
    // leaves it out.
    opc.FAutoCheckout = true;
    opc.OpenRead(stream, false);
    // The refused second open must leave the first one intact, since the rest of the test reads
    // from it.
    EXPECT_EQ(ErrorOf([&] { opc.OpenRead(stream, false); }), "OPC is allready open");
    TOPCItem* part = opc.ItemOpenRead(opc.FRoot.get(), u"wb", u"RID1");
    ASSERT_NE(part, nullptr);
    // The relationship to the absent part counts as well: the tree is built from what the
    // relationship parts say, not from the archive's entries.
    EXPECT_EQ(part->Count(), 3);
    // The two ways to miss differ: an existing id of another type raises an error, an unknown id
    // gives null.
    EXPECT_EQ(ErrorOf([&] { opc.ItemOpenRead(opc.FRoot.get(), u"other", u"rId1"); }),
              "OPC Item is not of excpected type \"other\"");
    EXPECT_EQ(opc.ItemOpenRead(opc.FRoot.get(), u"wb", u"rId9"), nullptr);
    auto data = opc.ItemOpenStream(part);
    EXPECT_TRUE(part->FCheckedOut);
    opc.ItemClose(part);
    // Defaults already installed win over the file's own; the rest is added.
    TOPC_ContentTypes& types = opc.ContentTypes();
    EXPECT_EQ(types.GetItems(types.FindDefault(u"xml"))->FContentType, u"application/xml");
    EXPECT_EQ(types.GetItems(types.FindDefault(u"dat"))->FContentType, u"application/dat");
    EXPECT_GE(types.FindOverride(u"/b/other.xml"), 0); // given without "/" in the file

    // Pre-order: the opened part's children, then the root's external link.
    TOPCItemList list;
    opc.SaveUnchecked(list);
    // Three children of the opened part and the root's external link. The part itself is missing
    // from the list because it was checked out.
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list.GetItems(0)->AbsoluteTarget(), u"b/other.xml");
    ASSERT_NE(list.GetItems(0)->FData, nullptr);
    EXPECT_EQ(static_cast<TMemoryStream*>(list.GetItems(0)->FData.get())->AsString(), "<other/>");
    // An Override gives a part its own content type. The "dat" part below is covered by a Default,
    // so its content type stays empty.
    EXPECT_EQ(list.GetItems(0)->FContent, u"application/other");
    EXPECT_EQ(static_cast<TMemoryStream*>(list.GetItems(1)->FData.get())->AsString(), "DATA");
    EXPECT_EQ(list.GetItems(1)->FContent, u"");
    EXPECT_EQ(list.GetItems(2)->FData, nullptr);      // a missing part is simply not kept
    EXPECT_EQ(list.GetItems(3)->FName, u"http://x/"); // external: collected, no data
    EXPECT_EQ(list.GetItems(3)->FData, nullptr);
    // TakeData hands the stream over to the caller, and the item is left without data.
    std::unique_ptr<TStream> taken = list.GetItems(0)->TakeData();
    EXPECT_EQ(list.GetItems(0)->FData, nullptr);
    opc.Close();
}

TEST(OpcPackage, ACycleOfRelationshipsIsReadOnce) {
    // The workbook names itself, and the sheet names both the workbook and itself, once by
    // relative and once by absolute target, so a loop must be noticed from resolved names.
    std::string zip = MakeZip({
        {"[Content_Types].xml", kTypes},
        {"_rels/.rels", Rels({{"rId1", "wb", "xl/workbook.xml"}})},
        {"xl/_rels/workbook.xml.rels",
         Rels({{"rId1", "s", "sheet.xml"}, {"rId2", "self", "workbook.xml"}})},
        {"xl/_rels/sheet.xml.rels",
         Rels({{"rId1", "back", "workbook.xml"}, {"rId2", "back", "/xl/sheet.xml"}})},
        {"xl/workbook.xml", "<wb/>"},
        {"xl/sheet.xml", "<s/>"},
    });
    TMemoryStream stream(zip);
    TOPCContainer opc;
    opc.OpenRead(stream, false);
    TOPCItem* wb = opc.FRoot->GetItems(0);
    ASSERT_EQ(wb->Count(), 2);
    TOPCItem* sheet = wb->GetItems(0);
    ASSERT_EQ(sheet->Count(), 2);
    EXPECT_EQ(sheet->GetItems(0)->Count(), 0); // the workbook's relationships are not read again
    // The link to itself is kept as an item but not followed.
    EXPECT_EQ(wb->GetItems(1)->Count(), 0);
    TOPCItemList list;
    opc.CollectUnchecked(list);
    // Nothing was opened, so each item of the tree is collected, the unfollowed links included.
    EXPECT_EQ(list.Count(), 5); // workbook, sheet, its two links back, the self link
}

TEST(OpcPackage, APartWithTwoOwnersHasItsChildrenUnderBoth) {
    // Two sheets share one drawing, which has an image.
    std::string zip = MakeZip({
        {"[Content_Types].xml", kTypes},
        {"_rels/.rels", Rels({{"rId1", "wb", "xl/workbook.xml"}})},
        {"xl/_rels/workbook.xml.rels",
         Rels({{"rId1", "ws", "worksheets/sheet1.xml"}, {"rId2", "ws", "worksheets/sheet2.xml"}})},
        {"xl/worksheets/_rels/sheet1.xml.rels", Rels({{"rId7", "dr", "../drawings/d.xml"}})},
        {"xl/worksheets/_rels/sheet2.xml.rels", Rels({{"rId1", "dr", "/xl/drawings/d.xml"}})},
        {"xl/drawings/_rels/d.xml.rels", Rels({{"rId1", "im", "../media/i.png"}})},
        {"xl/workbook.xml", "<wb/>"},
        {"xl/worksheets/sheet1.xml", "<s1/>"},
        {"xl/worksheets/sheet2.xml", "<s2/>"},
        {"xl/drawings/d.xml", "<d/>"},
        {"xl/media/i.png", "PNG"},
    });
    TMemoryStream stream(zip);
    TOPCContainer opc;
    opc.OpenRead(stream, false);
    TOPCItem* wb = opc.FRoot->GetItems(0);
    // A reader that remembers the parts it has seen across the whole package would stop a cycle
    // but leave the second sheet's drawing empty. The image must be found under both.
    for (int sheet = 0; sheet < 2; ++sheet) {
        ASSERT_EQ(wb->GetItems(sheet)->Count(), 1);
        TOPCItem* drawing = wb->GetItems(sheet)->GetItems(0);
        EXPECT_EQ(drawing->AbsoluteTarget(), u"xl/drawings/d.xml");
        ASSERT_EQ(drawing->Count(), 1) << sheet;
        EXPECT_EQ(drawing->GetItems(0)->AbsoluteTarget(), u"xl/media/i.png");
    }
    EXPECT_TRUE(opc.Warnings().empty());
}

TEST(OpcPackage, PartsSharingPartsInManyLayersAreBounded) {
    // Each part names the next one twice: the tree would double at every layer.
    Entries entries = {{"[Content_Types].xml", kTypes},
                       {"_rels/.rels", Rels({{"r", "t", "p0.xml"}})}};
    // No part leads back to an earlier one, so a guard against cycles alone does not help: forty
    // doublings would make about 10^12 items. A limit on the total has to stop the reading.
    for (int i = 0; i < 40; ++i) {
        std::string next = "p" + std::to_string(i + 1) + ".xml";
        entries.push_back({"_rels/p" + std::to_string(i) + ".xml.rels",
                           Rels({{"a", "t", next}, {"b", "t", next}})});
    }
    TMemoryStream stream(MakeZip(entries));
    TOPCContainer opc;
    EXPECT_EQ(ErrorOf([&] { opc.OpenRead(stream, false); }),
              "OPC: the parts of the package share too many relationships");
    // The failure comes halfway through building the tree, and the container must still not be
    // left open.
    EXPECT_EQ(opc.FState, opcsClosed);
}

TEST(OpcPackage, WhatItsDocumentsPassedOverIsReported) {
    std::string zip = MakeZip({
        {"[Content_Types].xml",
         "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"xml\" ContentType=\"application/xml\" Odd=\"1\"/></Types>"},
        {"_rels/.rels", Rels({{"rId1", "wb", "xl/workbook.xml"}})},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\" "
         "xmlns:x=\"urn:x\"><x:Relationship Id=\"rId1\" Type=\"ws\" Target=\"s.xml\"/>"
         "</Relationships>"},
        {"xl/workbook.xml", "<wb/>"},
    });
    TMemoryStream stream(zip);
    TOPCContainer opc;
    opc.OpenRead(stream, false);
    // The element has the right local name but belongs to the namespace "urn:x", so it makes no
    // item. The reading goes on and leaves a warning.
    EXPECT_EQ(opc.FRoot->GetItems(0)->Count(), 0);
    // Warnings start with the name of the document they come from and follow the reading order,
    // content types before relationships.
    EXPECT_EQ(opc.Warnings(),
              (std::vector<UnicodeString>{
                  u"[Content_Types].xml: Row 0: Unknown Attribute \"Odd\"",
                  u"xl/_rels/workbook.xml.rels: Row 0: Unknown Element \"x:Relationship\""}));
}

// One container goes through all three opens. The later ones can succeed only if a failure before
// them left it closed, as an open container refuses another open.
TEST(OpcPackage, AFailedOpenLeavesThePackageClosed) {
    TMemoryStream noTypes(MakeZip({{"_rels/.rels", Rels({})}}));
    TOPCContainer opc;
    EXPECT_EQ(ErrorOf([&] { opc.OpenRead(noTypes, false); }),
              "Can not find file [Content_Types].xml in ZIP");
    EXPECT_EQ(opc.FState, opcsClosed);
    TMemoryStream badRels(MakeZip({{"[Content_Types].xml", kTypes}, {"_rels/.rels", "no markup"}}));
    // The wording is left open here; it matters only that text without markup raises an error.
    EXPECT_NE(ErrorOf([&] { opc.OpenRead(badRels, false); }), "");
    TMemoryStream noRels(MakeZip({{"[Content_Types].xml", kTypes}}));
    // Unlike the content types, the root's relationship part may be absent: the package opens with
    // an empty tree.
    opc.OpenRead(noRels, false);
    EXPECT_EQ(opc.FRoot->Count(), 0);
    EXPECT_NE(opc.ReadContentType(), nullptr);
}

} // namespace DIDAredIriroZIR5_test

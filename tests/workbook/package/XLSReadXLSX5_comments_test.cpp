// The comments of a read workbook: authors, rich text, note shapes matched to
// their cells with anchor and colour, other VML shapes kept; VML drawings that
// can not carry note shapes give the default ones; author ids that point
// nowhere fail the load. Loaded and saved, the comments open in openpyxl.
#include <algorithm>

#include <gtest/gtest.h>

#include "tests/common/outside_tools.h"
#include "tests/workbook/package/package_test_util.h"
#include "tests/workbook/package/read_package.h"
#include "workbook/api/XLSErrorManager5.h"
#include "workbook/api/XLSWorkbook5.h"
#include "workbook/model/Xc12Manager5.h"
#include "workbook/package/XLSReadXLSX5.h"

namespace XLSReadXLSX5_comments_test {

using namespace package_test;

namespace {

const std::string kPython = "/usr/bin/python3";

const std::string kVmlHead =
    "<xml xmlns:v=\"urn:schemas-microsoft-com:vml\" "
    "xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
    "xmlns:x=\"urn:schemas-microsoft-com:office:excel\">"
    "<o:shapelayout v:ext=\"edit\"><o:idmap v:ext=\"edit\" data=\"1\"/></o:shapelayout>"
    "<v:shapetype id=\"_x0000_t202\" coordsize=\"21600,21600\" o:spt=\"202\" "
    "path=\"m,l,21600r21600,l21600,xe\"><v:stroke joinstyle=\"miter\"/></v:shapetype>";

// Notes at C5 (by Bob, rich) and E9 (by Ann, plain).
const std::string kComments =
    "<comments xmlns=\"" + kMain +
    "\"><authors><author>Ann</author><author>Bob</author></authors><commentList>"
    "<comment ref=\"C5\" authorId=\"1\"><text><r><rPr><b/><sz val=\"9\"/></rPr><t>Bob:</t></r>"
    "<r><t xml:space=\"preserve\"> note</t></r></text></comment>"
    "<comment ref=\"E9\" authorId=\"%AUTHOR%\"><text><t>plain</t></text></comment>"
    "</commentList></comments>";

// A note shape for C5 with anchor and colour, a button, a note shape for E9
// without anchor or colour.
const std::string kVml =
    kVmlHead +
    "<v:shape id=\"_x0000_s1025\" type=\"#_x0000_t202\" fillcolor=\"#ffcc00\">"
    "<x:ClientData ObjectType=\"Note\"><x:Anchor> 2, 15, 3, 10, 5, 31, 8, 9</x:Anchor>"
    "<x:Row>4</x:Row><x:Column>2</x:Column></x:ClientData></v:shape>"
    "<v:shape id=\"_x0000_s1026\" type=\"#_x0000_t201\"><x:ClientData ObjectType=\"Button\">"
    "<x:Anchor>1, 0, 1, 0, 2, 0, 2, 0</x:Anchor><x:Row>4</x:Row><x:Column>2</x:Column>"
    "</x:ClientData></v:shape>"
    "<v:shape id=\"_x0000_s1027\" type=\"#_x0000_t202\"><x:ClientData ObjectType=\"Note\">"
    "<x:Row>8</x:Row><x:Column>4</x:Column></x:ClientData></v:shape></xml>";

std::string WithComments(const std::string& vml, const std::string& author = "0") {
    std::string comments = kComments;
    comments.replace(comments.find("%AUTHOR%"), 8, author);
    const std::string sheet =
        Sheet("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>", "<legacyDrawing r:id=\"rId2\"/>");
    return WithParts(
        Package({{"S", sheet}}),
        {{"xl/worksheets/_rels/sheet1.xml.rels",
          Rels({{"rId1", OfficeRelType("comments"), "../comments1.xml"},
                {"rId2", OfficeRelType("vmlDrawing"), "../drawings/vmlDrawing1.vml"}})},
         {"xl/comments1.xml", comments},
         {"xl/drawings/vmlDrawing1.vml", vml}},
        {"vml=application/vnd.openxmlformats-officedocument.vmlDrawing"});
}

std::string LoadBytes(DARAViroZuzudER5& book, const std::string& bytes) {
    TMemoryStream stream(bytes);
    return ErrorOf([&] { book.LoadFromStream(stream); });
}

std::string SaveBytes(DARAViroZuzudER5& book) {
    TMemoryStream out;
    book.SaveToStream(out);
    return out.AsString();
}

std::string Entry(const std::string& package, const std::string& name) {
    for (auto& [n, data] : ReadZip(package))
        if (n == name) return data;
    return "";
}

TXc12DataWorksheet& FirstSheet(DARAViroZuzudER5& book) {
    return *book.GetManager()->FWorksheets->GetItems(0);
}

// The shape id's number: "_x0000_s1025" gives "s1025" (the reader decodes
// the "_x0000_" escape; the writer writes it again).
std::string ShapeId(const TXpgDOMNode& shape) {
    const std::string id = Utf8(shape.FAttributes.FindValue(u"id"));
    return id.substr(id.find('s'));
}

std::vector<int32_t> Anchor(const TXc12Comment& c) {
    return {c.Col1, c.Col1Offs, c.Row1, c.Row1Offs, c.Col2, c.Col2Offs, c.Row2, c.Row2Offs};
}

// The note shapes (x:ClientData ObjectType="Note") of a VML part.
int NoteShapes(const std::string& vml) {
    int count = 0;
    for (size_t at = vml.find("ObjectType=\"Note\""); at != std::string::npos;
         at = vml.find("ObjectType=\"Note\"", at + 1))
        ++count;
    return count;
}

} // namespace

TEST(ReadXLSXComments, NotesGetAuthorsRichTextAndTheirShapesOtherShapesStay) {
    DARAViroZuzudER5 book;
    ASSERT_EQ(LoadBytes(book, WithComments(kVml)), "");
    TXc12DataWorksheet& sheet = FirstSheet(book);
    ASSERT_EQ(sheet.Comments.Count(), 2);
    const TXc12Comment& c5 = *sheet.Comments.GetItems(0);
    EXPECT_EQ(c5.Col, 2);
    EXPECT_EQ(c5.Row, 4);
    EXPECT_EQ(Utf8(c5.Text), "Bob: note");
    ASSERT_NE(c5.Author, nullptr);
    EXPECT_EQ(Utf8(c5.Author->Name), "Bob");
    ASSERT_EQ(c5.FontRuns.size(), 2u);
    EXPECT_EQ(c5.FontRuns[0].Index, 0);
    ASSERT_NE(c5.FontRuns[0].Font, nullptr);
    EXPECT_EQ(int(c5.FontRuns[0].Font->FStyle), 1 << xfsBold);
    EXPECT_EQ(c5.FontRuns[1].Index, 4);
    EXPECT_EQ(c5.FontRuns[1].Font, nullptr);
    EXPECT_EQ(Anchor(c5), (std::vector<int32_t>{2, 15, 3, 10, 5, 31, 8, 9}));
    EXPECT_EQ(c5.Color, 0xFFCC00u);
    ASSERT_NE(c5.VML, nullptr);
    EXPECT_EQ(ShapeId(*c5.VML), "s1025");

    const TXc12Comment& e9 = *sheet.Comments.GetItems(1);
    EXPECT_EQ(Utf8(e9.Author->Name), "Ann");
    EXPECT_TRUE(e9.FontRuns.empty());
    // No anchor in the shape: the defaults for E9.
    EXPECT_EQ(Anchor(e9), (std::vector<int32_t>{5, 15, 7, 10, 7, 31, 11, 9}));
    EXPECT_EQ(e9.Color, 0xFFFFE1u);
    ASSERT_NE(e9.VML, nullptr);
    EXPECT_EQ(ShapeId(*e9.VML), "s1027");

    // The button stays in the kept drawing, after the layout and shape type.
    ASSERT_FALSE(sheet.VmlDrawing.Empty());
    TXpgDOMNode& xml = *sheet.VmlDrawing.Root()->GetItems(0);
    ASSERT_EQ(xml.Count(), 3);
    EXPECT_EQ(ShapeId(*xml.GetItems(2)), "s1026");

    // Saved: one comments part with both authors, one VML part with the
    // button and both notes; read again, the same comments and anchors.
    const std::string saved = SaveBytes(book);
    const std::string vml = Entry(saved, "xl/drawings/vmlDrawing1.vml");
    EXPECT_EQ(NoteShapes(vml), 2);
    for (const char* id : {"\"_x0000_s1025\"", "\"_x0000_s1026\"", "\"_x0000_s1027\""})
        EXPECT_NE(vml.find(id), std::string::npos) << id << vml;
    DARAViroZuzudER5 again;
    ASSERT_EQ(LoadBytes(again, saved), "");
    TXc12DataWorksheet& back = FirstSheet(again);
    ASSERT_EQ(back.Comments.Count(), 2);
    EXPECT_EQ(Utf8(back.Comments.GetItems(0)->Author->Name), "Bob");
    EXPECT_EQ(Anchor(*back.Comments.GetItems(0)), Anchor(c5));
    EXPECT_EQ(Anchor(*back.Comments.GetItems(1)), Anchor(e9));
    EXPECT_EQ(back.Comments.GetItems(0)->FontRuns.size(), 2u);

    TAVRO_SKIP_WITHOUT(outside_tools::openpyxl);
    TempDir dir;
    const std::string file = write_file(dir.path() / "saved.xlsx", saved).string();
    ProgramResult seen = run_program(
        {kPython, "-c",
         "import openpyxl,sys\n"
         "ws=openpyxl.load_workbook(sys.argv[1]).active\n"
         "for row in ws.iter_rows():\n"
         "  for c in row:\n"
         "    if c.comment: print(c.coordinate, c.comment.author, repr(c.comment.text))\n",
         file});
    ASSERT_EQ(seen.status, 0) << seen.err;
    EXPECT_EQ(seen.out, "C5 Bob 'Bob: note'\nE9 Ann 'plain'\n");
}

// Two authors whose names differ only in letter case are two authors: saved
// and read again, each note keeps the name it was read with.
TEST(ReadXLSXComments, AuthorsThatDifferOnlyInCaseKeepTheirNames) {
    std::string package = WithComments(kVml);
    const std::string bob = "<author>Bob</author>";
    std::string comments = Entry(package, "xl/comments1.xml");
    comments.replace(comments.find(bob), bob.size(), "<author>ANN</author>");
    package = WithParts(package, {{"xl/comments1.xml", comments}});
    DARAViroZuzudER5 book;
    ASSERT_EQ(LoadBytes(book, package), "");
    DARAViroZuzudER5 again;
    ASSERT_EQ(LoadBytes(again, SaveBytes(book)), "");
    const TXc12Comments& back = FirstSheet(again).Comments;
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(Utf8(back.GetItems(0)->Author->Name), "ANN");
    EXPECT_EQ(Utf8(back.GetItems(1)->Author->Name), "Ann");
}

// A note without text is saved with an empty text (a comment element must
// hold one): it reads back as an empty note, here and in openpyxl.
TEST(ReadXLSXComments, ANoteWithoutTextIsSavedWithAnEmptyText) {
    std::string package = WithComments(kVml);
    std::string comments = Entry(package, "xl/comments1.xml");
    const std::string plain = "<text><t>plain</t></text>";
    comments.replace(comments.find(plain), plain.size(), "<text><t/></text>");
    package = WithParts(package, {{"xl/comments1.xml", comments}});
    DARAViroZuzudER5 book;
    ASSERT_EQ(LoadBytes(book, package), "");
    ASSERT_EQ(FirstSheet(book).Comments.Count(), 2);
    ASSERT_EQ(Utf8(FirstSheet(book).Comments.GetItems(1)->Text), "");
    const std::string saved = SaveBytes(book);
    std::string part = Entry(saved, "xl/comments1.xml");
    part.erase(std::remove(part.begin(), part.end(), '\r'), part.end());
    EXPECT_NE(part.find("<comment ref=\"E9\" authorId=\"1\"><text><t/></text></comment>"),
              std::string::npos)
        << part;
    DARAViroZuzudER5 again;
    ASSERT_EQ(LoadBytes(again, saved), "");
    const TXc12Comments& back = FirstSheet(again).Comments;
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(Utf8(back.GetItems(1)->Text), "");
    EXPECT_EQ(Utf8(back.GetItems(1)->Author->Name), "Ann");

    TAVRO_SKIP_WITHOUT(outside_tools::openpyxl);
    TempDir dir;
    const std::string file = write_file(dir.path() / "saved.xlsx", saved).string();
    ProgramResult seen = run_program(
        {kPython, "-c",
         "import openpyxl,sys\n"
         "ws=openpyxl.load_workbook(sys.argv[1]).active\n"
         "for row in ws.iter_rows():\n"
         "  for c in row:\n"
         "    if c.comment: print(c.coordinate, c.comment.author, repr(c.comment.text))\n",
         file});
    ASSERT_EQ(seen.status, 0) << seen.err;
    EXPECT_EQ(seen.out, "C5 Bob 'Bob: note'\nE9 Ann ''\n");
}

TEST(ReadXLSXComments, AVmlDrawingThatCanNotCarryNotesGivesTheDefaultShapes) {
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"not well formed", kVmlHead + "<v:shape><x:ClientData></v:shape></xml>"},
        {"another root", "<v:group xmlns:v=\"urn:schemas-microsoft-com:vml\"/>"},
        {"shapes without client data", kVmlHead + "<v:shape id=\"a\"/><v:shape id=\"b\"/></xml>"},
    };
    for (const auto& [what, vml] : cases) {
        SCOPED_TRACE(what);
        DARAViroZuzudER5 book;
        ASSERT_EQ(LoadBytes(book, WithComments(vml)), "");
        TXc12DataWorksheet& sheet = FirstSheet(book);
        ASSERT_EQ(sheet.Comments.Count(), 2);
        for (int32_t i = 0; i < 2; ++i) {
            const TXc12Comment& c = *sheet.Comments.GetItems(i);
            ASSERT_NE(c.VML, nullptr);
            EXPECT_NE(c.VML->Find(u"x:ClientData/x:Anchor", false), nullptr);
        }
        EXPECT_EQ(Anchor(*sheet.Comments.GetItems(0)),
                  (std::vector<int32_t>{3, 15, 3, 10, 5, 31, 7, 9}));
        // Saved: an "xml" drawing with a note shape per comment at its cell.
        const std::string vmlOut = Entry(SaveBytes(book), "xl/drawings/vmlDrawing1.vml");
        EXPECT_NE(vmlOut.find("<xml"), std::string::npos) << vmlOut;
        EXPECT_EQ(NoteShapes(vmlOut), 2) << vmlOut;
        EXPECT_NE(vmlOut.find("<x:Row>8</x:Row>"), std::string::npos);
        EXPECT_NE(vmlOut.find("<x:Column>4</x:Column>"), std::string::npos);
    }
}

// A VML drawing as openpyxl writes it: the root declares no prefix, each
// element declares its own (ns0, ns1, ns2...). The note shape of C5 keeps its
// size and its shown state; E9, which has no shape there, gets the default
// one, and the saved drawing declares the prefixes of that shape.
TEST(ReadXLSXComments, NoteShapesWithPrefixesOfTheirOwnKeepTheirSettings) {
    const std::string vml =
        "<xml><ns0:shapelayout xmlns:ns0=\"urn:schemas-microsoft-com:office:office\" "
        "xmlns:ns1=\"urn:schemas-microsoft-com:vml\" ns1:ext=\"edit\"><ns0:idmap ns1:ext=\"edit\" "
        "data=\"1\"/></ns0:shapelayout>"
        "<ns0:shape xmlns:ns0=\"urn:schemas-microsoft-com:vml\" "
        "xmlns:ns1=\"urn:schemas-microsoft-com:office:office\" type=\"#_x0000_t202\" "
        "style=\"position:absolute; margin-left:59.25pt;margin-top:1.5pt;width:300px;"
        "height:80px;z-index:1;visibility:visible\" fillcolor=\"#ffffe1\" "
        "ns1:insetmode=\"auto\" id=\"_x0000_s1026\"><ns0:fill color2=\"#ffffe1\"/>"
        "<ns2:ClientData xmlns:ns2=\"urn:schemas-microsoft-com:office:excel\" "
        "ObjectType=\"Note\"><ns2:MoveWithCells/><ns2:AutoFill>False</ns2:AutoFill>"
        "<ns2:Visible/><ns2:Row>4</ns2:Row><ns2:Column>2</ns2:Column></ns2:ClientData>"
        "</ns0:shape></xml>";
    DARAViroZuzudER5 book;
    ASSERT_EQ(LoadBytes(book, WithComments(vml)), "");
    TXc12DataWorksheet& sheet = FirstSheet(book);
    ASSERT_EQ(sheet.Comments.Count(), 2);
    const TXc12Comment& c5 = *sheet.Comments.GetItems(0);
    ASSERT_NE(c5.VML, nullptr);
    EXPECT_EQ(ShapeId(*c5.VML), "s1026");
    // Moved by a row, the shape follows its cell.
    sheet.Comments.GetItems(0)->SetRow(5);

    const std::string saved = SaveBytes(book);
    const std::string vmlOut = Entry(saved, "xl/drawings/vmlDrawing1.vml");
    EXPECT_EQ(NoteShapes(vmlOut), 2) << vmlOut;
    for (const char* kept : {"width:300px", "<ns2:Visible/>", "<ns2:Row>5</ns2:Row>",
                             "<ns2:Column>2</ns2:Column>", "<x:Row>8</x:Row>"})
        EXPECT_NE(vmlOut.find(kept), std::string::npos) << kept << "\n" << vmlOut;

    TAVRO_SKIP_WITHOUT(outside_tools::openpyxl);
    TempDir dir;
    write_file(dir.path() / "vml.xml", vmlOut);
    const std::string file = write_file(dir.path() / "saved.xlsx", saved).string();
    // The drawing is namespace-well-formed, and openpyxl reads the notes.
    ProgramResult seen = run_program(
        {kPython, "-c",
         "import sys,xml.etree.ElementTree as ET,openpyxl\n"
         "root=ET.parse(sys.argv[1]).getroot()\n"
         "x='{urn:schemas-microsoft-com:office:excel}'\n"
         "print(sorted(d.find(x+'Row').text for d in root.iter(x+'ClientData')))\n"
         "ws=openpyxl.load_workbook(sys.argv[2]).active\n"
         "print([(c.coordinate, c.comment.text) for r in ws.iter_rows() for c in r if c.comment])\n",
         (dir.path() / "vml.xml").string(), file});
    ASSERT_EQ(seen.status, 0) << seen.err;
    EXPECT_EQ(seen.out, "['5', '8']\n[('C6', 'Bob: note'), ('E9', 'plain')]\n");
}

// A note that names no cell of the sheet is dropped with a warning naming the
// sheet; the workbook and its other notes load (LibreOffice opens such files
// the same way).
TEST(ReadXLSXComments, ACommentThatNamesNoCellIsDroppedWithAWarning) {
    const struct {
        const char* ref; // the attribute as written, empty for none
        const char* shown;
    } cases[] = {{"", ""}, {"ref=\"XFE1\" ", "XFE1"}, {"ref=\"A0\" ", "A0"}, {"ref=\"B\" ", "B"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        const std::string e9 = "ref=\"E9\" ";
        std::string comments = kComments;
        comments.replace(comments.find("%AUTHOR%"), 8, "0");
        comments.replace(comments.find(e9), e9.size(), c.ref);
        const std::string package = WithParts(WithComments(kVml), {{"xl/comments1.xml", comments}});
        DARAViroZuzudER5 book;
        book.Errors().SetSaveToList(true);
        ASSERT_EQ(LoadBytes(book, package), "");
        TXc12DataWorksheet& sheet = FirstSheet(book);
        ASSERT_EQ(sheet.Comments.Count(), 1);
        EXPECT_EQ(Utf8(sheet.Comments.GetItems(0)->Text), "Bob: note");
        bool warned = false;
        for (const TXLSErrorListItem& item : book.Errors().ErrorList())
            warned |= Utf8(item.Text).find("sheet \"S\", comment ref: \"" + std::string(c.shown) +
                                           "\" is no cell of the sheet; the comment is "
                                           "dropped") != std::string::npos;
        EXPECT_TRUE(warned);
        const std::string saved = SaveBytes(book);
        DARAViroZuzudER5 again;
        ASSERT_EQ(LoadBytes(again, saved), "");
        EXPECT_EQ(FirstSheet(again).Comments.Count(), 1);
    }
}

TEST(ReadXLSXComments, AnAuthorIdOutsideTheAuthorsFailsAndLeavesTheComponent) {
    for (const std::string& author : {std::string("2"), std::string("-1")}) {
        SCOPED_TRACE(author);
        DARAViroZuzudER5 book;
        book.GetItems(0)->SetAsString(0, 0, u"kept");
        const std::string error = LoadBytes(book, WithComments(kVml, author));
        EXPECT_NE(error.find("the comment at E9 has author id " + author +
                             ", but the comments part lists 2 authors"),
                  std::string::npos)
            << error;
        EXPECT_EQ(Utf8(book.GetItems(0)->GetAsString(0, 0)), "kept");
    }
}

TEST(ReadXLSXComments, TheVmlDrawingsOtherRelationshipsKeepTheirIdsAndTargetMode) {
    // A note shape with a linked picture fill and a button with a link: both
    // relationships point outside the package.
    const std::string vml =
        kVmlHead +
        "<v:shape id=\"_x0000_s1025\" type=\"#_x0000_t202\"><v:fill o:relid=\"rId3\" "
        "type=\"frame\"/><x:ClientData ObjectType=\"Note\"><x:Row>4</x:Row><x:Column>2</x:Column>"
        "</x:ClientData></v:shape>"
        "<v:shape id=\"_x0000_s1026\" type=\"#_x0000_t201\" o:button=\"t\" href=\"rId7\">"
        "<x:ClientData ObjectType=\"Button\"><x:Row>4</x:Row><x:Column>2</x:Column>"
        "</x:ClientData></v:shape></xml>";
    const std::string package = WithParts(
        WithComments(vml),
        {{"xl/drawings/_rels/vmlDrawing1.vml.rels",
          Rels({{"rId3", OfficeRelType("image"), "!http://example.com/logo.png"},
                {"rId7", OfficeRelType("hyperlink"), "!https://example.com/a%20b"}})}});
    DARAViroZuzudER5 book;
    ASSERT_EQ(LoadBytes(book, package), "");
    std::string saved = SaveBytes(book);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "saved" : "loaded and saved again");
        const std::string rels = Entry(saved, "xl/drawings/_rels/vmlDrawing1.vml.rels");
        for (const auto& [id, target] :
             {std::pair<std::string, std::string>{"rId3", "http://example.com/logo.png"},
              {"rId7", "https://example.com/a%20b"}}) {
            const size_t at = rels.find("Id=\"" + id + "\"");
            ASSERT_NE(at, std::string::npos) << id << rels;
            const size_t begin = rels.rfind('<', at), end = rels.find('>', at);
            const std::string element = rels.substr(begin, end - begin);
            EXPECT_NE(element.find("Target=\"" + target + "\""), std::string::npos) << element;
            EXPECT_NE(element.find("TargetMode=\"External\""), std::string::npos) << element;
        }
        DARAViroZuzudER5 again;
        ASSERT_EQ(LoadBytes(again, saved), "");
        saved = SaveBytes(again);
    }
}

// The comment event as the comments part's document calls it: each comment
// goes to the current sheet the moment it is read, with its cell, rich text,
// readings, guid, shape id and author index (resolved only after the part);
// one that names no cell is dropped and a reading font the style sheet
// lacks reads as font 0, each with a warning.
TEST(ReadXLSXComments, TheCommentEventStoresEachCommentAsItIsRead) {
    DARAViroZuzudER5 book;
    book.Errors().SetSaveToList(true);
    TXc12Manager& m = *book.GetManager();
    TXc12DataWorksheet& sheet = *m.FWorksheets->GetItems(0);
    TXLSReadXLSX reader(&m);
    reader.SetCurrSheet(&sheet);
    std::vector<int32_t> counts; // the sheet's comments after each event
    xpgParserXLSX::TCT_Comments& element = reader.Document().GetComments();
    element.FCommentList.FOnReadComment = [&](xpgPElement::TXpgElement* item) {
        reader.OnComment(item);
        counts.push_back(sheet.Comments.Count());
    };
    TMemoryStream in(
        "<comments xmlns=\"" + kMain +
        "\"><authors><author>Ann</author></authors><commentList>"
        "<comment ref=\"C5\" authorId=\"1\" guid=\"{G-1}\" shapeId=\"3\"><text><r><rPr><b/></rPr>"
        "<t>Bold</t></r><r><t xml:space=\"preserve\"> plain</t></r><rPh sb=\"0\" eb=\"4\">"
        "<t>bo</t></rPh><phoneticPr fontId=\"0\" type=\"Hiragana\" alignment=\"center\"/></text>"
        "</comment>"
        "<comment ref=\"XFE1\" authorId=\"0\"><text><t>nowhere</t></text></comment>"
        "<comment ref=\"A1\" authorId=\"7\"><text><t>first</t><phoneticPr fontId=\"9\"/></text>"
        "</comment></commentList></comments>");
    reader.Document().LoadFromStream(in);
    element.FCommentList.FOnReadComment = nullptr;

    EXPECT_EQ(counts, (std::vector<int32_t>{1, 1, 2}));
    ASSERT_EQ(sheet.Comments.Count(), 2);
    const TXc12Comment& c5 = *sheet.Comments.GetItems(0);
    EXPECT_EQ(c5.Col, 2);
    EXPECT_EQ(c5.Row, 4);
    EXPECT_EQ(Utf8(c5.Text), "Bold plain");
    ASSERT_EQ(c5.FontRuns.size(), 2u);
    EXPECT_EQ(c5.FontRuns[1].Index, 4);
    ASSERT_EQ(c5.PhoneticRuns.size(), 1u);
    EXPECT_EQ(c5.PhoneticRuns[0].Eb, 4);
    EXPECT_EQ(Utf8(c5.PhoneticRuns[0].Text), "bo");
    EXPECT_TRUE(c5.PhoneticPr.Assigned);
    EXPECT_EQ(c5.PhoneticPr.Type, x12ptHiragana);
    EXPECT_EQ(c5.PhoneticPr.Alignment, x12paCenter);
    EXPECT_EQ(Utf8(c5.GUID), "{G-1}");
    EXPECT_EQ(c5.ShapeId, 3);
    EXPECT_EQ(c5.GetTempAuthorId(), 1); // an index until the authors are read
    EXPECT_EQ(c5.Author, nullptr);
    const TXc12Comment& a1 = *sheet.Comments.GetItems(1);
    EXPECT_EQ(Utf8(a1.Text), "first");
    EXPECT_EQ(a1.GetTempAuthorId(), 7);
    EXPECT_TRUE(a1.PhoneticPr.Assigned);
    EXPECT_EQ(a1.PhoneticPr.FontId, 0);

    std::vector<std::string> warnings;
    for (const TXLSErrorListItem& item : book.Errors().ErrorList())
        warnings.push_back(Utf8(item.Text));
    const auto warned = [&](const std::string& text) {
        for (const std::string& w : warnings)
            if (w.find(text) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(warned("comment ref: \"XFE1\" is no cell of the sheet; the comment is dropped"));
    EXPECT_TRUE(warned("comment A1: the phonetic font 9 is not in the style sheet; read as 0"));
}

} // namespace XLSReadXLSX5_comments_test

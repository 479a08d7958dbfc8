// The objects of a sheet drawing: those of a drawing read from a file
// (pictures, text boxes, charts, shapes, word art, and the largest id, so
// that new objects never repeat one), shapes and text boxes inserted, and
// the pictures' cells, offsets, images and files.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>

#include "tests/common/outside_tools.h"
#include "tests/common/run_program.h"
#include "tests/common/temp_dir.h"
#include "tests/workbook/package/package_test_util.h"
#include "workbook/api/XLSColumns5.h"
#include "workbook/api/XLSDrawing5.h"
#include "workbook/api/XLSRows5.h"
#include "workbook/dml/xpgParseDrawing.h"
#include "workbook/package/XLSWriteXLSX5.h"
#include "workbook_fixture.h"

namespace XLSDrawing5_objects_test {

using namespace api_test;
using package_test::ReadZip;
using xpgParseDrawing::TCT_TwoCellAnchor;
namespace dc = xpgParseDrawingCommon;

namespace {

// Only builds the path. Tests that insert the same file twice rely on equal bytes, which is what
// makes pictures share an image.
std::filesystem::path Picture(const std::string& name) {
    return std::filesystem::path(TAVRO_TEST_DATA) / "workbook" / "producers" / "pillow" / name;
}

// Saves through the package hooks and supplies a writer only where none is set, so one already
// installed is used as it is.
void SaveBook(DARAViroZuzudER5& book, const std::filesystem::path& file) {
    // A local copy of the current hooks: adding the writer to it leaves the installed set alone
    // and carries the other hooks along.
    TXLSPackageIO io = XLSGetPackageIO();
    if (!io.write)
        io.write = [](TXc12Manager& manager, TStream& stream) {
            TXLSWriteXLSX writer(&manager);
            writer.SaveToStream(stream);
        };
    // Needs a name of its own: a temporary would end with this statement, before SaveToFile runs
    // on the next line.
    ScopedPackageIO scope(io);
    book.SaveToFile(W(file.string()));
}

// Places the picture at the cell's top-left corner, with no offset into it. The stream ends with
// this function while the tests go on to save the picture, so InsertImage has to take its bytes
// before it returns.
TXLSDrawingImage* Insert(TXLSWorksheet& ws, const std::string& picture, const char16_t* name,
                         int32_t col, int32_t row) {
    TMemoryStream png(read_file(Picture(picture)));
    return ws.GetDrawing()->InsertImage(name, png, col, row, 0, 0, 1.0);
}

// Gives the first group of each match, so a pattern needs one group. Where a test only counts
// matches, the whole pattern is put in parentheses.
std::vector<std::string> All(const std::string& text, const std::string& pattern) {
    std::vector<std::string> out;
    // The iterators keep a pointer to the expression and positions in the text, so the expression
    // has to be a variable that outlives the loop.
    const std::regex re(pattern);
    for (std::sregex_iterator m(text.begin(), text.end(), re), end; m != end; ++m)
        out.push_back((*m)[1]);
    return out;
}

// Bitmaps as wide as the picture's bytes are long, counting how many it made.
struct CountingBitmapMaker : TXc12BitmapMaker {
    struct Bitmap : TXc12Bitmap {
        explicit Bitmap(int32_t width) : width(width) {}
        int32_t Width() const override { return width; }
        int32_t Height() const override { return 1; }
        uint32_t Pixel(int32_t, int32_t) const override { return 0xFF000000u; }
        int32_t width;
    };
    std::unique_ptr<TXc12Bitmap> MakeBitmap(TXc12ImageType, const uint8_t*,
                                            size_t size) const override {
        // Counting needs the mutable member below, because the interface makes this method const.
        ++made;
        // With the width set to the byte count, a test can tell from the bitmap that the picture's
        // full data reached the maker.
        return std::make_unique<Bitmap>(static_cast<int32_t>(size));
    }
    mutable int made = 0;
};

// A part that is absent gives the same empty string as an empty part, so tests check that the
// result is not empty to prove that a part was written.
std::string Part(const std::filesystem::path& file, const std::string& name) {
    for (auto& [entry, data] : ReadZip(read_file(file)))
        if (entry == name) return data;
    return "";
}

// Three steps: save a book with six pictures, load it into a new book and insert a seventh, then
// save that and look at its drawing part. An id counter that began afresh after the load would
// repeat an id already in the file.
TEST(DrawingObjects, PicturesInsertedAfterALoadGetIdsOfTheirOwnAndKeepTheirDescriptions) {
    TempDir tmp;
    const auto six = tmp.path() / "six.xlsx";
    {
        DARAViroZuzudER5 book;
        TXLSWorksheet& ws = *book.GetItems(0);
        // Two files take turns at rows 0, 10, 20 and so on up to 50, so six pictures need only two
        // images.
        for (int i = 0; i < 6; ++i)
            Insert(ws, i % 2 ? "picture_green.png" : "picture_red.png",
                   i % 2 ? u"plan.png" : u"view.png", 0, i * 10);
        SaveBook(book, six);
    }
    DARAViroZuzudER5 book;
    book.LoadFromFile(W(six.string()));
    TXLSDrawing& drawing = *book.GetItems(0)->GetDrawing();
    ASSERT_EQ(drawing.ImageCount(), 6);
    // New ids start after 1000, so the six saved pictures have 1001 to 1006, and reading them back
    // must bring the counter to the same place.
    EXPECT_EQ(drawing.MaxShapeId(), 1006);
    EXPECT_EQ(drawing.Images(1)->Row1(), 10);
    // The same bytes as a picture read: the image is shared, the new
    // picture still describes itself.
    TXLSDrawingImage* added = Insert(*book.GetItems(0), "picture_red.png", u"Other.png", 3, 3);
    EXPECT_EQ(added->GetImage(), drawing.Images(0)->GetImage());
    const auto seven = tmp.path() / "seven.xlsx";
    SaveBook(book, seven);

    const std::string xml = Part(seven, "xl/drawings/drawing1.xml");
    // The pattern expects id to be the element's first attribute. The check for 7 matches would
    // catch an element written otherwise, which the comparison of distinct ids alone could miss.
    const std::vector<std::string> ids = All(xml, "<xdr:cNvPr id=\"(\\d+)\"");
    EXPECT_EQ(ids.size(), 7u) << xml;
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), 7u) << xml;
    // The new anchor is written after those read, so the last id is the new picture's: 1006 + 1.
    EXPECT_EQ(ids.back(), "1007");
    const std::vector<std::string> descr = All(xml, "<xdr:cNvPr [^>]*descr=\"([^\"]+)\"");
    EXPECT_EQ(descr.size(), 7u) << xml;
    EXPECT_EQ(descr.back(), "Other.png");

    // Collects the tools that are absent. Each absence leaves out only its own block, and the skip
    // is reported at the end, after the other checks have run.
    outside_tools::LeftOut left_out;
    if (left_out.Have({outside_tools::openpyxl, outside_tools::lxml})) {
        ProgramResult seen =
            run_program({"/usr/bin/python3",
                         std::string(TAVRO_SOURCE_DIR) + "/tests/workbook/package/check_drawing.py",
                         seven.string()});
        // Stops here on failure, since counting lines in the output of a script that failed would
        // only hide its error text.
        ASSERT_EQ(seen.status, 0) << seen.err;
        EXPECT_EQ(All(seen.out, "(openpyxl Sheet1 image)").size(), 7u) << seen.out;
    }
    if (left_out.Have({outside_tools::libreoffice, outside_tools::python})) {
        const auto out = tmp.path() / "ods";
        ProgramResult converted = convert_with_libreoffice((tmp.path() / "lo").string(), "ods",
                                                           out.string(), {seven.string()});
        const auto ods = out / "seven.ods";
        // The file itself is the proof that the conversion worked; what the program printed is
        // shown if it is missing.
        ASSERT_TRUE(std::filesystem::exists(ods)) << converted.out << converted.err;
        const std::string content = Part(ods, "content.xml");
        // Only the first 2000 characters go into the failure message, as the content part can be
        // long.
        EXPECT_EQ(All(content, "(<draw:image )").size(), 7u) << content.substr(0, 2000);
    }
    TAVRO_SKIP_IF_LEFT_OUT(left_out);
}

// The drawing's Clear frees its wrappers while the anchors stay in the
// sheet's document: the pictures still show their images, which stay in the
// image store until no picture shows them (the sheet's own clearing empties
// the document first, and then they go).
TEST(DrawingObjects, ClearKeepsTheImagesItsPicturesStillShow) {
    TempDir tmp;
    DARAViroZuzudER5 book;
    TXLSWorksheet& ws = *book.GetItems(0);
    TXLSDrawing& drawing = *ws.GetDrawing();
    Insert(ws, "picture_red.png", u"view.png", 0, 0);
    Insert(ws, "picture_red.png", u"again.png", 0, 10);
    Insert(ws, "picture_green.png", u"plan.png", 2, 0);
    TXc12GraphicImages& store = *book.GetManager()->FGrManager->FImages;
    // Three pictures but two images: the red file was inserted twice and is stored once.
    ASSERT_EQ(store.Count(), 2);
    drawing.Clear();
    EXPECT_EQ(drawing.ImageCount(), 0);
    ASSERT_EQ(store.Count(), 2);
    // The red image keeps a count of 2, one for each anchor that still shows it. If Clear let go
    // of these, the save below would write pictures without their media.
    EXPECT_EQ(store.Items(0)->FRefCount, 2);
    const auto file = tmp.path() / "cleared.xlsx";
    SaveBook(book, file);
    const std::string xml = Part(file, "xl/drawings/drawing1.xml");
    // The file still gets three pictures although ImageCount is 0: what is saved comes from the
    // document's anchors, not from the wrappers.
    EXPECT_EQ(All(xml, "(<xdr:pic>)").size(), 3u) << xml;
    EXPECT_FALSE(Part(file, "xl/media/image1.png").empty());
    EXPECT_FALSE(Part(file, "xl/media/image2.png").empty());
    // Cleared again: the anchors are still there, so are the images.
    drawing.Clear();
    EXPECT_EQ(store.Count(), 2);
    ws.Clear();
    EXPECT_EQ(store.Count(), 0);
}

// The attributes of every object's cNvPr in a drawing part, in document
// order, whatever prefix the part gives the element.
std::vector<std::string> CNvPrs(const std::string& xml) {
    // The capture runs up to the first ">", so it can end in the "/" of a self-closing element.
    // That does no harm, because Attribute looks for a name followed by a quoted value.
    return All(xml, "<(?:xdr:)?cNvPr ([^>]*)>");
}

// The name must stand at the start or after a space, so asking for "id" does not find the end of
// "r:id". A missing attribute gives an empty string, just like an empty one.
std::string Attribute(const std::string& attributes, const std::string& name) {
    std::smatch m;
    return std::regex_search(attributes, m, std::regex("(?:^| )" + name + "=\"([^\"]*)\""))
               ? m[1].str()
               : std::string();
}

// Six pictures as other programs write them (openpyxl: one-cell anchors
// with ids 1 to 6 and six media parts; LibreOffice: two-cell anchors with
// ids 0 to 5 sharing two media parts), loaded, one picture inserted whose
// bytes equal a read one, and saved: seven pictures with seven ids, each
// with its description, which openpyxl and LibreOffice show.
TEST(DrawingObjects, SixPicturesOfOtherProgramsAndOneInsertedShowSeven) {
    // The two files differ in what reaches the drawing's list: pictures of one-cell anchors are
    // not wrapped, so ImageCount is 0 for the first file although it holds six. They still have to
    // be saved and keep their ids.
    const struct {
        const char* file;
        int32_t wrapped; // pictures of two-cell anchors: the drawing's own list
    } cases[] = {
        {"six_pictures_openpyxl.xlsx", 0},
        {"six_pictures_libreoffice.xlsx", 6},
    };
    // Declared outside the loop so that a tool missing for one file does not end the test before
    // the other file is checked.
    outside_tools::LeftOut left_out;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // A directory for each file, since both rounds write the names "seven.xlsx" and
        // "seven.ods".
        TempDir tmp;
        DARAViroZuzudER5 book;
        book.LoadFromFile(W(
            (std::filesystem::path(TAVRO_TEST_DATA) / "workbook" / "producers" / c.file).string()));
        TXLSWorksheet& ws = *book.GetItems(0);
        EXPECT_EQ(ws.GetDrawing()->ImageCount(), c.wrapped);
        Insert(ws, "picture_red.png", u"Other.png", 4, 2);
        const auto saved = tmp.path() / "seven.xlsx";
        SaveBook(book, saved);

        const std::vector<std::string> objects = CNvPrs(Part(saved, "xl/drawings/drawing1.xml"));
        ASSERT_EQ(objects.size(), 7u);
        std::set<std::string> ids;
        for (size_t i = 0; i < objects.size(); ++i) {
            ids.insert(Attribute(objects[i], "id"));
            // Document order tells old from new: the six pictures read come first with the
            // description they had, the inserted one is last.
            EXPECT_EQ(Attribute(objects[i], "descr"), i < 6 ? "Picture" : "Other.png")
                << objects[i];
        }
        // A set drops repeats, so a size of 7 means that no two objects share an id.
        EXPECT_EQ(ids.size(), 7u);

        if (left_out.Have({outside_tools::openpyxl, outside_tools::lxml})) {
            ProgramResult seen = run_program(
                {"/usr/bin/python3",
                 std::string(TAVRO_SOURCE_DIR) + "/tests/workbook/package/check_drawing.py",
                 saved.string()});
            ASSERT_EQ(seen.status, 0) << seen.err;
            EXPECT_EQ(All(seen.out, "(openpyxl Pictures image)").size(), 7u) << seen.out;
        }
        if (left_out.Have({outside_tools::libreoffice, outside_tools::python})) {
            const auto out = tmp.path() / "ods";
            ProgramResult converted = convert_with_libreoffice((tmp.path() / "lo").string(), "ods",
                                                               out.string(), {saved.string()});
            const auto ods = out / "seven.ods";
            ASSERT_TRUE(std::filesystem::exists(ods)) << converted.out << converted.err;
            const std::string content = Part(ods, "content.xml");
            EXPECT_EQ(All(content, "(<draw:image )").size(), 7u) << content.substr(0, 2000);
        }
    }
    TAVRO_SKIP_IF_LEFT_OUT(left_out);
}

// Pictures of equal bytes share their image, but each is described by the
// name it was inserted under.
TEST(DrawingObjects, EqualPicturesKeepTheNamesTheyWereInsertedUnder) {
    DARAViroZuzudER5 book;
    TXLSWorksheet& ws = *book.GetItems(0);
    // The third name differs from the first in case only, which shows that the name is kept as
    // given and not replaced by one already known.
    const char16_t* names[] = {u"North.png", u"South.png", u"north.PNG"};
    std::vector<TXLSDrawingImage*> pictures;
    for (int i = 0; i < 3; ++i)
        pictures.push_back(Insert(ws, "picture_red.png", names[i], 0, i * 10));
    EXPECT_EQ(pictures[0]->GetImage(), pictures[1]->GetImage());
    EXPECT_EQ(pictures[1]->GetImage(), pictures[2]->GetImage());
    // The description sits in each anchor's own picture element. Were it taken from the shared
    // image, the three would read the same.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(
            U8(pictures[size_t(i)]->FAnchor->FEG_ObjectChoices.FPic->FNvPicPr->FCNvPr->FDescr),
            U8(names[i]));
}

// Opens the root element and declares the prefixes the fragments below use. It is left open: a
// test appends its anchors and then "</xdr:wsDr>".
const std::string kHead =
    "<xdr:wsDr xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\" "
    "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
    "xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\">";

// Puts one object in a two-cell anchor. Columns and rows count from 0 and the offsets are 0, so
// the object spans from corner to corner of its cells.
std::string TwoCell(int col1, int row1, int col2, int row2, const std::string& object) {
    auto marker = [](const char* name, int col, int row) {
        return std::string("<xdr:") + name + "><xdr:col>" + std::to_string(col) +
               "</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>" + std::to_string(row) +
               "</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:" + name + ">";
    };
    return "<xdr:twoCellAnchor>" + marker("from", col1, row1) + marker("to", col2, row2) + object +
           "<xdr:clientData/></xdr:twoCellAnchor>";
}

// The caller's markup goes in unescaped: nv follows cNvPr, spPr fills the shape properties, and an
// empty body leaves the text body out altogether. These differences decide which list a shape goes
// to.
std::string Shape(int id, const std::string& nv, const std::string& spPr,
                  const std::string& body = "") {
    return "<xdr:sp><xdr:nvSpPr><xdr:cNvPr id=\"" + std::to_string(id) + "\" name=\"S\"/>" + nv +
           "</xdr:nvSpPr><xdr:spPr>" + spPr + "</xdr:spPr>" + body + "</xdr:sp>";
}

// One anchor for each case of the sorting: the txBox attribute makes a text box, a preset geometry
// a shape, and a text body with a 3-D scene word art, here in a one-cell anchor. The group goes to
// none of the lists but its id still counts.
TEST(DrawingObjects, AfterReadingEachObjectGoesToItsListAndTheLargestIdIsKept) {
    const std::string xml =
        kHead +
        TwoCell(0, 0, 2, 3,
                "<xdr:pic><xdr:nvPicPr><xdr:cNvPr id=\"2\" name=\"P\"/><xdr:cNvPicPr/>"
                "</xdr:nvPicPr><xdr:blipFill><a:blip r:embed=\"rId1\"/></xdr:blipFill></xdr:pic>") +
        TwoCell(3, 0, 5, 3,
                Shape(3, "<xdr:cNvSpPr txBox=\"1\"/>", "<a:prstGeom prst=\"rect\"/>",
                      "<xdr:txBody><a:bodyPr/><a:p><a:r><a:t>Note</a:t></a:r></a:p>"
                      "</xdr:txBody>")) +
        TwoCell(6, 0, 9, 5,
                "<xdr:graphicFrame><xdr:nvGraphicFramePr><xdr:cNvPr id=\"4\" name=\"C\"/>"
                "</xdr:nvGraphicFramePr><a:graphic><a:graphicData "
                "uri=\"http://schemas.openxmlformats.org/drawingml/2006/chart\"><c:chart "
                "r:id=\"rId2\"/></a:graphicData></a:graphic></xdr:graphicFrame>") +
        TwoCell(0, 6, 1, 7, Shape(5, "<xdr:cNvSpPr/>", "<a:prstGeom prst=\"ellipse\"/>")) +
        // A shape without a preset geometry is no shape of the list.
        TwoCell(0, 8, 1, 9, Shape(6, "<xdr:cNvSpPr/>", "")) +
        TwoCell(2, 8, 3, 9,
                "<xdr:grpSp><xdr:nvGrpSpPr><xdr:cNvPr id=\"2040\" name=\"G\"/></xdr:nvGrpSpPr>"
                "</xdr:grpSp>") +
        "<xdr:oneCellAnchor><xdr:from><xdr:col>4</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>10"
        "</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:ext cx=\"10\" cy=\"10\"/>" +
        Shape(7, "<xdr:cNvSpPr/>", "",
              "<xdr:txBody><a:bodyPr><a:scene3d><a:camera prst=\"orthographicFront\"/>"
              "<a:lightRig rig=\"threePt\" dir=\"t\"/></a:scene3d></a:bodyPr><a:p><a:r><a:t>Art"
              "</a:t></a:r></a:p></xdr:txBody>") +
        "<xdr:clientData/></xdr:oneCellAnchor></xdr:wsDr>";
    DARAViroZuzudER5 book;
    TXLSWorksheet& ws = *book.GetItems(0);
    TXLSDrawing& drawing = *ws.GetDrawing();
    TMemoryStream in(xml);
    // The markup goes straight into the document, with no package around it, so rId1 and rId2 lead
    // to no part; picture and chart are listed even so.
    drawing.Document()->LoadFromStream(in);
    // Has to follow the load: it sorts the anchors into the lists and finds the largest id, so
    // called earlier it would see an empty document.
    drawing.AfterRead();
    EXPECT_EQ(drawing.FImages.Count(), 1);
    ASSERT_EQ(drawing.FTextBoxes.Count(), 1);
    EXPECT_EQ(U8(drawing.FTextBoxes.Items(0)->GetPlainText()), "Note");
    ASSERT_EQ(drawing.FCharts.Count(), 1);
    EXPECT_EQ(U8(drawing.FCharts.Items(0)->Chart()->FR_Id), "rId2");
    // Only the ellipse counts. The text box also has a preset geometry, but goes to its own list
    // and not to this one as well.
    ASSERT_EQ(drawing.FShapes.Count(), 1);
    EXPECT_EQ(drawing.FShapes.Items(0)->FShapeType, dc::ststEllipse);
    ASSERT_EQ(drawing.FWordArts.Count(), 1);
    EXPECT_EQ(drawing.FWordArts.Items(0)->FOneCellAnchor->FFrom->FRow, 10);
    // The largest id is the group's; the listed objects themselves only go up to 7.
    EXPECT_EQ(drawing.MaxShapeId(), 2040);
    // The next object takes the id after it.
    TXLSDrawingTextBox* box = drawing.InsertTextBox(u"New", 0, 20, 2, 22);
    EXPECT_EQ(box->FAnchor->FEG_ObjectChoices.FSp->FNvSpPr->FCNvPr->FId, 2041);

    // Clearing the sheet empties the lists and its drawing document.
    ws.Clear();
    // The counter falls back to its starting value, so the next object would get 1001 again. That
    // is possible only because the document has been emptied too.
    EXPECT_EQ(drawing.MaxShapeId(), 1000);
    EXPECT_EQ(drawing.ImageCount() + drawing.FShapes.Count() + drawing.FWordArts.Count() +
                  drawing.FTextBoxes.Count() + drawing.FCharts.Count(),
              0);
    EXPECT_FALSE(drawing.FDrw->HasData());
}

// A new object's id is above every id of the drawing: also those of chart
// frames, connectors, the members of groups and the objects kept as markup
// (a form control's copy among the anchors, ink inside an anchor).
TEST(DrawingObjects, NewObjectsTakeIdsAboveEveryObjectOfTheDrawing) {
    const std::string mc = "http://schemas.openxmlformats.org/markup-compatibility/2006";
    // Wraps markup the way newer features are stored, with an empty fallback. The ids inside must
    // be found although such content is kept as markup and not as objects.
    const auto choice = [&](const std::string& inside) {
        return "<mc:AlternateContent xmlns:mc=\"" + mc +
               "\"><mc:Choice xmlns:a14=\"http://schemas.microsoft.com/office/drawing/2010/main\" "
               "Requires=\"a14\">" +
               inside + "</mc:Choice><mc:Fallback/></mc:AlternateContent>";
    };
    // "largest" is the expected MaxShapeId. The ink case has its id in single quotes, which must
    // be read as well. In the last case the 9999 stands in a description and does not count; the
    // real ids 7 and 6 are below the starting value, so 1000 remains.
    const struct {
        const char* what;
        std::string objects;
        int32_t largest;
    } cases[] = {
        {"a member of a nested group",
         TwoCell(0, 0, 2, 2,
                 "<xdr:grpSp><xdr:nvGrpSpPr><xdr:cNvPr id=\"2\" name=\"G\"/></xdr:nvGrpSpPr>" +
                     Shape(2050, "<xdr:cNvSpPr/>", "") +
                     "<xdr:grpSp><xdr:nvGrpSpPr><xdr:cNvPr id=\"3\" name=\"H\"/>"
                     "</xdr:nvGrpSpPr><xdr:pic><xdr:nvPicPr><xdr:cNvPr id=\"2060\" name=\"P\"/>"
                     "<xdr:cNvPicPr/></xdr:nvPicPr></xdr:pic></xdr:grpSp></xdr:grpSp>"),
         2060},
        {"a chart frame",
         TwoCell(0, 0, 2, 2,
                 "<xdr:graphicFrame><xdr:nvGraphicFramePr><xdr:cNvPr id=\"3000\" name=\"C\"/>"
                 "</xdr:nvGraphicFramePr></xdr:graphicFrame>"),
         3000},
        {"a connector",
         TwoCell(0, 0, 2, 2,
                 "<xdr:cxnSp><xdr:nvCxnSpPr><xdr:cNvPr id=\"3100\" name=\"L\"/>"
                 "</xdr:nvCxnSpPr></xdr:cxnSp>"),
         3100},
        {"a form control's copy among the anchors",
         TwoCell(0, 0, 1, 1, Shape(5, "<xdr:cNvSpPr/>", "")) +
             choice(TwoCell(2, 2, 4, 4,
                            "<xdr:sp macro=\"\"><xdr:nvSpPr><xdr:cNvPr id=\"4097\" "
                            "name=\"Button 1\" hidden=\"1\"><a:extLst/></xdr:cNvPr>"
                            "<xdr:cNvSpPr/></xdr:nvSpPr><xdr:spPr/></xdr:sp>")),
         4097},
        {"ink inside an anchor",
         "<xdr:twoCellAnchor><xdr:from><xdr:col>0</xdr:col><xdr:colOff>0</xdr:colOff>"
         "<xdr:row>0</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:to><xdr:col>1</xdr:col>"
         "<xdr:colOff>0</xdr:colOff><xdr:row>1</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:to>" +
             choice("<xdr:contentPart xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/"
                    "2006/relationships\" r:id=\"rId1\"><xdr:nvContentPartPr>"
                    "<xdr:cNvPr id='5000' name='Ink 1'/></xdr:nvContentPartPr></xdr:contentPart>") +
             "<xdr:clientData/></xdr:twoCellAnchor>",
         5000},
        {"an id in a name's text only",
         TwoCell(0, 0, 1, 1, Shape(7, "<xdr:cNvSpPr/>", "")) +
             choice(TwoCell(2, 2, 4, 4,
                            "<xdr:sp><xdr:nvSpPr><xdr:cNvPr descr=\"grid=9999\" "
                            "id=\"6\" name=\"B\"/></xdr:nvSpPr></xdr:sp>")),
         1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new book for each case, since the largest id of one case would otherwise carry over
        // into the next.
        DARAViroZuzudER5 book;
        TXLSDrawing& drawing = *book.GetItems(0)->GetDrawing();
        TMemoryStream in(kHead + c.objects + "</xdr:wsDr>");
        drawing.Document()->LoadFromStream(in);
        drawing.AfterRead();
        EXPECT_EQ(drawing.MaxShapeId(), c.largest);
        TXLSDrawingTextBox* box = drawing.InsertTextBox(u"New", 0, 20, 2, 22);
        // The new id is the very next one, 2061 after 2060 in the nested group.
        EXPECT_EQ(box->FAnchor->FEG_ObjectChoices.FSp->FNvSpPr->FCNvPr->FId, c.largest + 1);
    }
}

TEST(DrawingObjects, TheSheetModelOwnsTheDrawingTheFactoryMadeAndClearsIt) {
    DARAViroZuzudER5 book;
    TXc12DataWorksheet& sheet = *book.GetItems(0)->Xc12Sheet();
    // The sheet model holds the drawing under a more general type, so the cast shows that the
    // factory made the spreadsheet drawing document.
    auto* doc = dynamic_cast<xpgParseDrawing::TXPGDocXLSXDrawing*>(sheet.Drawing.get());
    ASSERT_NE(doc, nullptr);
    // Model and API share one document, so an edit made through either is seen by both.
    EXPECT_EQ(book.GetItems(0)->GetDrawing()->Document(), doc);
    EXPECT_EQ(doc->FGrManager, book.GetManager()->FGrManager.get());
    // Gives the document something to lose; without an anchor the last check would pass even if
    // Clear did nothing.
    doc->GetWsDr().FEG_Anchor.AddTwoCell(0, 0, 1, 1);
    // Clears the model directly, not through the API sheet. The document object itself stays,
    // emptied, so pointers to it remain good.
    sheet.Clear();
    EXPECT_FALSE(doc->GetWsDr().HasData());
}

TEST(DrawingObjects, AShapeCarriesThePresetAndTheThemeReferences) {
    DARAViroZuzudER5 book;
    TXLSDrawing& drawing = *book.GetItems(0)->GetDrawing();
    // Columns of 64 pixels and rows of 20.
    TXLSDrawingShape* shape =
        drawing.InsertShape(dc::ststEllipse, 1, 2, 0.5, 0.25, 3, 4, 2.0, -1.0);
    EXPECT_EQ(shape->FShapeType, dc::ststEllipse);
    const TCT_TwoCellAnchor& a = *shape->FAnchor;
    EXPECT_EQ(a.FFrom.FCol, 1);
    // Offsets are stored in EMU, 9525 to a pixel, and given as a fraction of the cell: 0.5 of 64
    // pixels is 32 pixels, and 32 * 9525 = 304800. For the row, 5 pixels make 47625.
    EXPECT_EQ(a.FFrom.FColOff, 304800); // half of 64 pixels
    EXPECT_EQ(a.FFrom.FRowOff, 47625);  // a quarter of 20 pixels
    // The 2.0 passed in is limited to the full column, 64 * 9525 = 609600, so an end offset cannot
    // reach into the next cell; the -1.0 for the row becomes 0.
    EXPECT_EQ(a.FTo.FColOff, 609600);   // held to 1
    EXPECT_EQ(a.FTo.FRowOff, 0);        // held to 0
    // Reading turns the stored offset back into a fraction of the column's present width: 304800 /
    // 609600 = 0.5.
    EXPECT_DOUBLE_EQ(shape->Col1Offs(), 0.5);
    EXPECT_DOUBLE_EQ(shape->Row1Offs(), 0.25);
    const dc::TCT_Shape& sp = *a.FEG_ObjectChoices.FSp;
    EXPECT_EQ(U8(sp.FNvSpPr->FCNvPr->FName), "Shape");
    EXPECT_EQ(sp.FSpPr->FA_EG_Geometry.FA_PrstGeom->FPrst, dc::ststEllipse);
    // The shape takes its look from the theme by index and scheme colour, so a change of theme
    // recolours it.
    const dc::TCT_ShapeStyle& style = *sp.FStyle;
    EXPECT_EQ(style.FA_LnRef->FIdx, 2);
    EXPECT_EQ(style.FA_FillRef->FIdx, 1);
    EXPECT_EQ(style.FA_EffectRef->FIdx, 0);
    EXPECT_EQ(style.FA_FontRef->FIdx, dc::stfciMinor);
    EXPECT_EQ(style.FA_LnRef->FA_EG_ColorChoice.FA_SchemeClr->FVal, dc::stscvAccent1);
    // DrawingML gives percentages in thousandths, so 50000 is a shade of 50 percent: the outline
    // is a darker accent 1 than the fill.
    EXPECT_EQ(
        style.FA_LnRef->FA_EG_ColorChoice.FA_SchemeClr->FA_EG_ColorTransform.GetAsInteger(u"shade"),
        50000);
    EXPECT_EQ(style.FA_FillRef->FA_EG_ColorChoice.FA_SchemeClr->FVal, dc::stscvAccent1);
    EXPECT_EQ(style.FA_FontRef->FA_EG_ColorChoice.FA_SchemeClr->FVal, dc::stscvLt1);
    EXPECT_EQ(drawing.FShapes.Count(), 1);
}

TEST(DrawingObjects, TextBoxesAreNumberedAndHoldTheirText) {
    DARAViroZuzudER5 book;
    TXLSDrawing& drawing = *book.GetItems(0)->GetDrawing();
    TXLSDrawingTextBox* first = drawing.InsertTextBox(u"Walls\nand slabs", 1, 1, 3, 4);
    // The area form takes cell names, which count from 1, while the anchor counts from 0: B6:D8
    // becomes columns 1 to 3 and rows 5 to 7.
    TXLSDrawingTextBox* second = drawing.InsertTextBox(u"Doors", u"B6:D8");
    auto props = [](TXLSDrawingTextBox* box) -> const dc::TCT_NonVisualDrawingProps& {
        return *box->FAnchor->FEG_ObjectChoices.FSp->FNvSpPr->FCNvPr;
    };
    EXPECT_EQ(props(first).FId, 1001);
    // The number in the name counts text boxes from 1; it is separate from the id, which counts on
    // from 1000.
    EXPECT_EQ(U8(props(first).FName), "TextBox 1");
    EXPECT_EQ(props(second).FId, 1002);
    EXPECT_EQ(U8(props(second).FName), "TextBox 2");
    // The line break must survive the way into the text body and back.
    EXPECT_EQ(U8(first->GetPlainText()), "Walls\nand slabs");
    EXPECT_EQ(second->Col1(), 1);
    EXPECT_EQ(second->Row1(), 5);
    EXPECT_EQ(second->Col2(), 3);
    EXPECT_EQ(second->Row2(), 7);
    const dc::TCT_Shape& sp = *first->FAnchor->FEG_ObjectChoices.FSp;
    EXPECT_TRUE(sp.FNvSpPr->FCNvSpPr->FTxBox);
    const dc::TCT_LineProperties& line = *sp.FSpPr->FA_Ln;
    // 9525 EMU is one pixel at 96 dots per inch, or 0.75 point.
    EXPECT_EQ(line.FW, 9525);
    EXPECT_EQ(line.FCmpd, dc::stclSng);
    EXPECT_EQ(sp.FSpPr->FA_EG_FillProperties.FA_SolidFill->FA_EG_ColorChoice.FA_SchemeClr->FVal,
              dc::stscvLt1);
    first->SetPlainText(u"Roofs");
    EXPECT_EQ(U8(first->GetPlainText()), "Roofs");
    // Text that is no area is refused with an exception, so a caller that passes on user input has
    // to be ready to catch it.
    EXPECT_THROW(drawing.InsertTextBox(u"x", u"not an area"), VURORException);
    // A text box over an anchor without a shape has no text.
    TXLSDrawingTextBox* bare = drawing.FTextBoxes.Add(drawing.FDrw->FEG_Anchor.AddTwoCell());
    // Setting text here neither throws nor creates a shape: the text is dropped, as the read on
    // the next line shows.
    bare->SetPlainText(u"lost");
    EXPECT_EQ(U8(bare->GetPlainText()), "");
}

TEST(DrawingObjects, PictureCellsOffsetsAndLookups) {
    DARAViroZuzudER5 book;
    TXLSWorksheet& ws = *book.GetItems(0);
    TXLSDrawing& drawing = *ws.GetDrawing();
    // The placing needs only the size of a picture, so a header giving 100 by 30 pixels serves
    // without any image data.
    TMemoryStream a(PngHeader(100, 30)), b(PngHeader(10, 10));
    TXLSDrawingImage* p = drawing.InsertImage(u"Image.png", a, 0, 0, 0.5, 0, 1);
    TXLSDrawingImage* q = drawing.InsertImage(u"Small.png", b, 4, 8, 0, 0, 1);
    // Ends 132 pixels from column 0's left edge: 4 pixels into column 2.
    EXPECT_EQ(p->Col2(), 2);
    // Starting half way into column 0 the picture runs from pixel 32 to 132. Two columns of 64
    // take up 128, which leaves 4 of the 64 pixels of column 2.
    EXPECT_DOUBLE_EQ(p->Col2Offs(), 4.0 / 64.0);
    EXPECT_DOUBLE_EQ(p->Col1Offs(), 0.5);
    // A column without width gives no fraction.
    ws.GetColumns()->SetColWidth(2, 2, 0);
    // The fraction is the offset divided by the column's width, so a width of 0 must be answered
    // before dividing.
    EXPECT_EQ(p->Col2Offs(), 0);
    // In counts from 0 this is columns 1 to 3 and rows 2 to 10, which the hits and lookups below
    // rely on.
    p->SetArea(u"B3:D11");
    EXPECT_EQ(p->Col1(), 1);
    EXPECT_EQ(p->Row2(), 10);
    EXPECT_TRUE(p->Hit(2, 5));
    EXPECT_FALSE(p->Hit(0, 5));
    // Find accepts any cell the picture covers, its last column and row included: (3, 10) is the
    // bottom-right cell of p.
    EXPECT_EQ(drawing.FImages.Find(3, 10), p);
    EXPECT_EQ(drawing.FImages.Find(4, 8), q);
    EXPECT_EQ(drawing.FImages.Find(30, 30), nullptr);
    EXPECT_EQ(drawing.FImages.FindTopLeft(4, 8), q);
    // FindTopLeft looks at the first cell only, so the same cell that Find accepts gives null
    // here.
    EXPECT_EQ(drawing.FImages.FindTopLeft(3, 10), nullptr);
    // The largest end column and the largest end row.
    q->SetCol2(5);
    q->SetRow2(2);
    p->SetCol2(3);
    p->SetRow2(10);
    int32_t col = -1, row = -1;
    // Column and row are taken separately: 5 comes from q and 10 from p, so the result need not be
    // the corner of one picture.
    drawing.FImages.MaxDimension(col, row);
    EXPECT_EQ(col, 5);
    EXPECT_EQ(row, 10);
    TXLSDrawingImages none(&drawing);
    // The variables still hold 5 and 10, so this passes only if an empty list writes zeros instead
    // of leaving them untouched.
    none.MaxDimension(col, row);
    EXPECT_EQ(col + row, 0);
    // How the picture follows its cells.
    EXPECT_EQ(p->Positioning(), doipMoveAndSize);
    // The setting is stored as the anchor's editAs value; Positioning translates it back.
    p->SetPositioning(doipMoveButDoNotSize);
    EXPECT_EQ(p->FAnchor->FEditAs, xpgParseDrawing::steaOneCell);
    p->SetPositioning(doipDoNotMoveOrSize);
    EXPECT_EQ(p->FAnchor->FEditAs, xpgParseDrawing::steaAbsolute);
    EXPECT_EQ(p->Positioning(), doipDoNotMoveOrSize);
    // Cells copied, deleted or moved leave the pictures where they are.
    drawing.Move(TXLSCellArea{0, 0, 10, 10}, 20, 20);
    drawing.Delete(TXLSCellArea{0, 0, 10, 10});
    drawing.Copy(TXLSCellArea{0, 0, 10, 10}, 20, 20);
    EXPECT_EQ(p->Col1(), 1);
    EXPECT_EQ(drawing.ImageCount(), 2);
}

TEST(DrawingObjects, APictureGivesItsImageTypeBytesFileAndBitmap) {
    DARAViroZuzudER5 book;
    TXLSDrawing& drawing = *book.GetItems(0)->GetDrawing();
    std::vector<xpgParseDrawing::TCT_TwoCellAnchor*> built;
    // Set before the insertion because the hook is called from inside InsertImage. It must be
    // called once, with the new picture's own anchor.
    drawing.FAddImage97 = [&built](xpgParseDrawing::TCT_TwoCellAnchor* anchor) {
        built.push_back(anchor);
    };
    const std::string bytes = read_file(Picture("picture_red.png"));
    TMemoryStream png(bytes);
    TXLSDrawingImage* p = drawing.InsertImage(u"View.png", png, 0, 0, 0, 0, 1);
    ASSERT_EQ(built.size(), 1u);
    EXPECT_EQ(built[0], p->FAnchor);
    EXPECT_EQ(p->ImageType(), x12itPNG);
    EXPECT_EQ(U8(p->ImageTypeStr()), "png");
    // The name is made from a running number and the type's extension; the "View.png" it was
    // inserted under plays no part in it.
    EXPECT_EQ(U8(p->UniqueName()), "Image001.png");
    TMemoryStream out;
    p->SaveToStream(out);
    // The picture is given back byte for byte, not decoded and encoded again.
    EXPECT_EQ(out.AsString(), bytes);
    TempDir tmp;
    // A name without an extension gets that of the image type, so "copy" becomes "copy.png". The
    // next call shows that an extension already there is kept, even one that does not fit the
    // type.
    p->SaveToFile(W((tmp.path() / "copy").string()));
    EXPECT_EQ(read_file(tmp.path() / "copy.png"), bytes);
    p->SaveToFile(W((tmp.path() / "named.bin").string()));
    EXPECT_EQ(read_file(tmp.path() / "named.bin"), bytes);
    // Written in a save, the image is tagged again for the next one.
    p->GetImage()->FWritten = true;
    EXPECT_FALSE(p->IsTaggedForWriting());
    p->TagForWriting();
    EXPECT_TRUE(p->IsTaggedForWriting());

    // The bitmap comes from the maker the platform installs, once for the cache.
    EXPECT_EQ(p->CreateBitmap(), nullptr);
    CountingBitmapMaker maker;
    Xc12SetBitmapMaker(&maker);
    // The first call makes the bitmap and keeps it, so the second returns the same pointer and the
    // count stays 1. CreateBitmap below goes to the maker again and raises it to 2.
    TXc12Bitmap* cached = p->CacheBitmap();
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(cached->Width(), static_cast<int32_t>(bytes.size()));
    EXPECT_EQ(p->CacheBitmap(), cached);
    EXPECT_EQ(maker.made, 1);
    EXPECT_NE(p->CreateBitmap(), nullptr);
    EXPECT_EQ(maker.made, 2);
    // The maker is a local object but is installed for the whole program. It has to be taken out
    // before this function ends, or later code would call through a dangling pointer.
    Xc12SetBitmapMaker(nullptr);

    // A picture without an image.
    TXLSDrawingImage* empty = drawing.FImages.Add(&drawing);
    empty->SetAnchor(drawing.FDrw->FEG_Anchor.AddTwoCell(0, 0, 1, 1));
    EXPECT_EQ(empty->ImageType(), x12itUnknown);
    EXPECT_EQ(empty->CreateBitmap(), nullptr);
    // Type and bitmap have an answer that means "none", but a save without bytes could only leave
    // an empty file behind, so it throws.
    EXPECT_THROW(empty->SaveToStream(out), VURORException);

    // Shape properties of the drawing's own, with an outline.
    std::unique_ptr<dc::TCT_ShapeProperties> props = drawing.CreateShapeProps();
    EXPECT_TRUE(props->FA_Ln);
    EXPECT_EQ(props->FOwner, drawing.FDocBase.get());
}

} // namespace

} // namespace XLSDrawing5_objects_test

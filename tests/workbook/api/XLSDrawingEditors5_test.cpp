// The editors of drawing objects: which objects each accepts (the errors
// the drawing reports otherwise) and an edit through each that the saved
// workbook carries.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/common/temp_dir.h"
#include "tests/workbook/package/package_test_util.h"
#include "workbook/api/XLSDrawing5.h"
#include "workbook/api/XLSDrawingEditors5.h"
#include "workbook/api/XLSErrorManager5.h"
#include "workbook/dml/xpgParseDrawing.h"
#include "workbook/package/XLSWriteXLSX5.h"
#include "workbook_fixture.h"

namespace XLSDrawingEditors5_test {

using namespace api_test;
using package_test::ReadZip;
namespace dc = xpgParseDrawingCommon;

namespace {

// Works on a copy of the package hooks and fills in the XLSX writer only when none is set. The
// scope object puts the copy in force and has to live until SaveToFile returns.
void SaveBook(DARAViroZuzudER5& book, const std::filesystem::path& file) {
    TXLSPackageIO io = XLSGetPackageIO();
    if (!io.write)
        io.write = [](TXc12Manager& manager, TStream& stream) {
            TXLSWriteXLSX writer(&manager);
            writer.SaveToStream(stream);
        };
    ScopedPackageIO scope(io);
    book.SaveToFile(W(file.string()));
}

// An absent part gives an empty string, so callers check for that before they search the text.
std::string Part(const std::filesystem::path& file, const std::string& name) {
    for (auto& [entry, data] : ReadZip(read_file(file)))
        if (entry == name) return data;
    return "";
}

} // namespace

TEST(DrawingEditors, ShapeAndTextEditorsOnlyForObjectsThatHaveThem) {
    DARAViroZuzudER5 book;
    TXLSDrawing& drawing = *book.GetItems(0)->GetDrawing();
    TXLSErrorManager& errors = book.Errors();
    std::vector<std::pair<int32_t, std::string>> reported;
    // The code is read inside the handler, while it still belongs to the error being reported, and
    // is kept with its text so that both can be compared.
    errors.SetOnError([&](TXLSErrorManager& m, TXLSErrorLevel, const UnicodeString& text) {
        reported.emplace_back(m.GetLastError(), U8(text));
    });
    TMemoryStream png(PngHeader(10, 10));
    TXLSDrwTwoPosShape* picture = drawing.InsertImage(u"Image.png", png, 0, 0, 0, 0, 1);
    TXLSDrwTwoPosShape* shape = drawing.InsertShape(dc::ststEllipse, 1, 1, 0, 0, 2, 2, 0, 0);
    TXLSDrwTwoPosShape* box = drawing.InsertTextBox(u"Note", 3, 3, 5, 5);
    // A two-cell anchor that has been given no picture, shape or frame, to show that the editors
    // cope with an empty anchor.
    TXLSDrwTwoPosShape* bare = drawing.FTextBoxes.Add(drawing.FDrw->FEG_Anchor.AddTwoCell());
    struct Case {
        const char* name;
        TXLSDrwTwoPosShape* object;
        bool shapeEditor, textEditor;
    } cases[] = {
        {"picture", picture, false, false}, {"preset shape", shape, true, false},
        {"text box", box, true, true},      {"anchor alone", bare, false, false},
        {"no object", nullptr, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the case before reported, since the handler appends to the same vector
        // throughout.
        reported.clear();
        EXPECT_EQ(drawing.EditShape(c.object) != nullptr, c.shapeEditor);
        // The order of the two calls matters: want lists the shape error before the text error. A
        // picture gives both, the ellipse only the text box error, and the text box none.
        EXPECT_EQ(drawing.EditTextBox(c.object) != nullptr, c.textEditor);
        std::vector<std::pair<int32_t, std::string>> want;
        // Reported without a text of the caller's: the manager's message.
        if (!c.shapeEditor)
            want.emplace_back(int32_t(kErrShapeNotEditable), "E3102: Can not edit this shape");
        if (!c.textEditor)
            want.emplace_back(int32_t(kErrShapeNotTextBox),
                              "E3101: Can not edit this shape as Text box");
        EXPECT_EQ(reported, want);
    }
}

// Edits are made in one workbook, saved, checked in the drawing's XML and then checked again
// through the editors of a second workbook. The inner block ends the first workbook before the
// file is read, so nothing can be answered from its memory.
TEST(DrawingEditors, AnEditThroughEachEditorIsSaved) {
    TempDir tmp;
    const auto file = tmp.path() / "edited.xlsx";
    {
        DARAViroZuzudER5 book;
        TXLSDrawing& drawing = *book.GetItems(0)->GetDrawing();
        TMemoryStream png(PngHeader(10, 10));
        TXLSDrawingImage* picture = drawing.InsertImage(u"Image.png", png, 0, 0, 0, 0, 1);
        TXLSDrawingShape* shape = drawing.InsertShape(dc::ststEllipse, 1, 1, 0, 0, 2, 2, 0, 0);
        TXLSDrawingTextBox* box = drawing.InsertTextBox(u"Walls", 3, 3, 5, 5);

        auto image = drawing.EditImage(picture);
        image->SetDescription(u"Site plan");
        EXPECT_EQ(U8(image->GetDescription()), "Site plan");

        auto shapeEditor = drawing.EditShape(shape);
        ASSERT_TRUE(shapeEditor);
        // The hex digits reach the file in the same order, as srgbClr val="336699".
        shapeEditor->SetFillColorRGB(0x336699);
        // The width is in EMU, 12700 to a point, so 19050 is 1.5 points; it is saved unchanged as
        // the w attribute.
        shapeEditor->SetLineWidth(19050);

        auto text = drawing.EditTextBox(box);
        ASSERT_TRUE(text);
        // The indexes used below rely on this: the inserted text is one paragraph holding one run.
        ASSERT_EQ(text->ParagraphCount(), 1);
        ASSERT_EQ(text->RunCount(0), 1);
        text->RunFont(0, 0)->FB = true;
        // Bold has a companion flag that is set along with its value; the size on the next line is
        // in hundredths of a point.
        text->RunFont(0, 0)->FBSet = true;
        text->RunFont(0, 0)->FSz = 1400;
        // A carriage return first makes a line break, which takes the bold
        // 14-point font of the run before; the next run takes it from the
        // break.
        text->AddRun(0, u"\r");
        // Paragraph 0 now holds three items: run, break, run. The break counts as a run, which is
        // why RunCount(0) is 3 after loading.
        text->AddRun(0, u"and slabs");
        text->SetAlignment(0, dc::sttatCtr);
        // An item set again changes its kind: the break becomes a run.
        const int32_t second = text->AddParagraph();
        // Starts the new paragraph with a break so that SetRun has an item of the other kind to
        // replace. No font carries over from paragraph 0: the expected XML has no rPr for "Roofs".
        text->AddRun(second, u"\r");
        text->SetRun(second, 0, u"Roofs");
        // The plain text joins the runs directly; neither the line break nor the paragraph end
        // leaves a character.
        EXPECT_EQ(U8(text->GetPlainText()), "Wallsand slabsRoofs");

        // A chart frame: its editor renames it.
        xpgParseDrawing::TCT_TwoCellAnchor* anchor = drawing.FDrw->FEG_Anchor.AddTwoCell(6, 6, 9, 9);
        // The frame is built by hand on its own anchor, with an id taken from the drawing so that
        // it does not repeat one already used there.
        anchor->FEG_ObjectChoices.Create_GraphicFrame()->CreateDefault(drawing.NextShapeId(),
                                                                        u"Chart 1");
        TXLSDrawingChart* chart = drawing.FCharts.Add(anchor);
        auto chartEditor = drawing.EditChart(chart);
        EXPECT_EQ(chartEditor->Chart(), nullptr); // the frame shows no chart
        EXPECT_EQ(U8(chartEditor->GetName()), "Chart 1");
        chartEditor->SetName(u"Storeys");
        SaveBook(book, file);
    }
    // The writer ends some elements' lines with a carriage return.
    std::string xml = Part(file, "xl/drawings/drawing1.xml");
    ASSERT_FALSE(xml.empty());
    // Without this the carriage returns could fall inside the strings searched for below, which
    // are written as unbroken text.
    std::erase(xml, '\r');
    EXPECT_NE(xml.find("descr=\"Site plan\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("<a:solidFill><a:srgbClr val=\"336699\"/></a:solidFill>"), std::string::npos)
        << xml;
    EXPECT_NE(xml.find("<a:ln w=\"19050\""), std::string::npos) << xml;
    // One string covers the first paragraph and the start of the second, so it also proves the
    // order of the runs and that nothing stands between them.
    EXPECT_NE(xml.find("<a:p><a:pPr algn=\"ctr\"/><a:r><a:rPr sz=\"1400\" b=\"1\"/><a:t>Walls</a:t>"
                       "</a:r><a:br><a:rPr sz=\"1400\" b=\"1\"/></a:br><a:r><a:rPr sz=\"1400\" "
                       "b=\"1\"/><a:t>and slabs</a:t></a:r></a:p><a:p><a:r><a:t>Roofs</a:t></a:r>"),
              std::string::npos)
        << xml;
    EXPECT_NE(xml.find("name=\"Storeys\""), std::string::npos) << xml;

    // Read back: the edits are what the sheet's objects show.
    DARAViroZuzudER5 book;
    book.LoadFromFile(W(file.string()));
    TXLSDrawing& drawing = *book.GetItems(0)->GetDrawing();
    // The ellipse was saved too but must not be loaded as a text box; the assertion also guards
    // the index 0 on the next line.
    ASSERT_EQ(drawing.FTextBoxes.Count(), 1);
    auto text = drawing.EditTextBox(drawing.FTextBoxes.Items(0));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->ParagraphCount(), 2);
    EXPECT_EQ(text->RunCount(0), 3);
    EXPECT_EQ(U8(text->GetPlainText()), "Wallsand slabsRoofs");
    ASSERT_EQ(drawing.ImageCount(), 1);
    EXPECT_EQ(U8(drawing.EditImage(drawing.Images(0))->GetDescription()), "Site plan");
}

} // namespace XLSDrawingEditors5_test

// The drawing parts of the xlsx writer: a picture inserted through the
// workbook API reaches the package as a drawing part with its media part,
// which Python's zipfile and lxml, openpyxl and LibreOffice all find; equal
// pictures share one media part, different ones get one each whatever their
// names; linked pictures and picture hyperlinks get relationships of their
// own.
#include "workbook/package/XLSWriteXLSX5.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>

#include "tests/common/outside_tools.h"
#include "tests/workbook/api/workbook_fixture.h"
#include "tests/workbook/package/package_test_util.h"
#include "workbook/api/XLSDrawing5.h"
#include "workbook/api/XLSWorkbook5.h"
#include "workbook/api/XLSWorksheet5.h"
#include "workbook/dml/xpgParseDrawing.h"

namespace XLSWriteXLSX5_drawing_test {

using namespace package_test;

namespace {

const char kPython[] = "/usr/bin/python3";

std::filesystem::path Picture(const std::string& name) {
    return std::filesystem::path(TAVRO_TEST_DATA) / "workbook" / "producers" / "pillow" / name;
}

// Saves through the component as a caller does; the test gives the
// component the xlsx writer for the save when no layer has registered one.
void SaveBook(DARAViroZuzudER5& book, const std::filesystem::path& file) {
    TXLSPackageIO io = XLSGetPackageIO();
    if (!io.write)
        io.write = [](TXc12Manager& manager, TStream& stream) {
            TXLSWriteXLSX writer(&manager);
            writer.SaveToStream(stream);
        };
    api_test::ScopedPackageIO scope(io);
    book.SaveToFile(U(file.string()));
}

TXLSDrawingImage* Insert(TXLSWorksheet& ws, const std::string& picture, const char16_t* name,
                         int32_t col, int32_t row) {
    TMemoryStream png(read_file(Picture(picture)));
    return ws.GetDrawing()->InsertImage(name, png, col, row, 0, 0, 1.0);
}

std::map<std::string, std::string> Entries(const std::filesystem::path& file) {
    std::map<std::string, std::string> out;
    for (auto& [name, data] : ReadZip(read_file(file)))
        out[name] = data;
    return out;
}

std::vector<std::string> All(const std::string& text, const std::string& pattern) {
    std::vector<std::string> out;
    const std::regex re(pattern);
    for (std::sregex_iterator m(text.begin(), text.end(), re), end; m != end; ++m)
        out.push_back((*m)[1]);
    return out;
}

TEST(DrawingWriter, AReportPictureIsFoundByZipfileOpenpyxlAndLibreOffice) {
    DARAViroZuzudER5 book;
    TXLSWorksheet& ws = *book.GetItems(0);
    ws.SetName(u"Report");
    ws.SetAsString(0, 0, u"Quantities with the view");
    ws.SetAsString(0, 1, u"Wall");
    ws.SetAsFloat(1, 1, 12.5);
    Insert(ws, "picture_red.png", u"view.png", 1, 2);
    TempDir tmp;
    const auto file = tmp.path() / "report.xlsx";
    SaveBook(book, file);

    TAVRO_SKIP_WITHOUT(outside_tools::openpyxl, outside_tools::lxml, outside_tools::pillow,
                       outside_tools::libreoffice, outside_tools::pdftoppm);
    // LibreOffice prints the sheet with its picture.
    const auto out = tmp.path() / "pdf";
    ProgramResult converted =
        convert_with_libreoffice((tmp.path() / "lo").string(), "pdf", out.string(), {file.string()});
    const auto pdf = out / "report.pdf";
    ASSERT_TRUE(std::filesystem::exists(pdf)) << converted.out << converted.err;
    ProgramResult paged = run_program({"pdftoppm", "-png", "-r", "72", "-f", "1", "-l", "1",
                                       pdf.string(), (tmp.path() / "page").string()});
    ASSERT_EQ(paged.status, 0) << paged.err;
    std::filesystem::path page;
    for (auto& e : std::filesystem::directory_iterator(tmp.path()))
        if (e.path().filename().string().rfind("page", 0) == 0) page = e.path();
    ASSERT_FALSE(page.empty());

    ProgramResult seen = run_program(
        {kPython, std::string(TAVRO_SOURCE_DIR) + "/tests/workbook/package/check_drawing.py",
         file.string(), page.string()});
    ASSERT_EQ(seen.status, 0) << seen.err;
    const std::string size = std::to_string(read_file(Picture("picture_red.png")).size());
    for (const std::string& line : std::vector<std::string>{
             "sheet xl/worksheets/sheet1.xml drawing xl/drawings/drawing1.xml "
             "application/vnd.openxmlformats-officedocument.drawing+xml",
             "  twoCellAnchor from 1,2 id 1001 name 'Picture 1001' image xl/media/image1.png " +
                 size + " bytes image/png",
             std::string("media xl/media/image1.png"),
             std::string("openpyxl Report image at 1,2 format png size 160x80")})
        EXPECT_NE(seen.out.find(line + "\n"), std::string::npos) << line << "\n" << seen.out;
    // The picture is 160 x 80 pixels at 96 per inch, so at 72 per inch about
    // 120 x 60 points, a third of it blue.
    std::smatch m;
    ASSERT_TRUE(std::regex_search(seen.out, m, std::regex("page red (\\d+) blue (\\d+)")))
        << seen.out;
    EXPECT_GT(std::stoi(m[1]), 3000) << seen.out;
    EXPECT_GT(std::stoi(m[2]), 1200) << seen.out;
}

TEST(DrawingWriter, EqualPicturesShareAMediaPartDifferentOnesHaveOneEachWhateverTheirNames) {
    DARAViroZuzudER5 book;
    TXLSWorksheet& first = *book.GetItems(0);
    Insert(first, "picture_red.png", u"Image.png", 0, 0);
    Insert(first, "picture_green.png", u"Image.png", 4, 0);
    Insert(first, "picture_red.png", u"Image.png", 0, 10);
    TXLSWorksheet& second = *book.Add();
    Insert(second, "picture_green.png", u"Other.png", 2, 2);
    TXLSWorksheet& third = *book.Add(); // no pictures, no drawing part
    third.SetAsString(0, 0, u"text");
    TempDir tmp;
    const auto file = tmp.path() / "pictures.xlsx";
    SaveBook(book, file);

    auto parts = Entries(file);
    std::set<std::string> media;
    for (auto& [name, data] : parts)
        if (name.rfind("xl/media/", 0) == 0) media.insert(name);
    EXPECT_EQ(media, (std::set<std::string>{"xl/media/image1.png", "xl/media/image2.png"}));
    EXPECT_EQ(parts["xl/media/image1.png"], read_file(Picture("picture_red.png")));
    EXPECT_EQ(parts["xl/media/image2.png"], read_file(Picture("picture_green.png")));
    EXPECT_FALSE(parts.count("xl/drawings/drawing3.xml"));
    EXPECT_EQ(parts["xl/worksheets/sheet3.xml"].find("<drawing"), std::string::npos);

    // One relationship per image in each drawing; the pictures refer to them.
    const std::string& d1 = parts["xl/drawings/drawing1.xml"];
    const std::string& r1 = parts["xl/drawings/_rels/drawing1.xml.rels"];
    auto embeds = All(d1, "r:embed=\"([^\"]+)\"");
    ASSERT_EQ(embeds.size(), 3u) << d1;
    EXPECT_EQ(embeds[0], embeds[2]);
    EXPECT_NE(embeds[0], embeds[1]);
    EXPECT_EQ(All(r1, "Target=\"([^\"]+)\""),
              (std::vector<std::string>{"../media/image1.png", "../media/image2.png"}));
    EXPECT_EQ(All(parts["xl/drawings/_rels/drawing2.xml.rels"], "Target=\"([^\"]+)\""),
              (std::vector<std::string>{"../media/image2.png"}));
    // Ids and names are unique within a drawing and no coordinate is the
    // marker of a value not set.
    EXPECT_EQ(All(d1, "<xdr:cNvPr id=\"(\\d+)\""),
              (std::vector<std::string>{"1001", "1002", "1003"}));
    EXPECT_EQ(All(d1, "name=\"(Picture \\d+)\"").size(), 3u);
    for (const auto& [name, data] : parts)
        EXPECT_EQ(data.find("2147483632"), std::string::npos) << name;
    // The sheet refers to its drawing; the content types know both kinds.
    EXPECT_NE(parts["xl/worksheets/sheet1.xml"].find("<drawing r:id=\""), std::string::npos);
    const std::string& types = parts["[Content_Types].xml"];
    EXPECT_NE(types.find("Extension=\"png\""), std::string::npos) << types;
    EXPECT_NE(types.find("/xl/drawings/drawing2.xml"), std::string::npos) << types;

    TAVRO_SKIP_WITHOUT(outside_tools::openpyxl, outside_tools::lxml);
    ProgramResult seen = run_program(
        {kPython, std::string(TAVRO_SOURCE_DIR) + "/tests/workbook/package/check_drawing.py",
         file.string()});
    ASSERT_EQ(seen.status, 0) << seen.err;
    for (const char* line : {"openpyxl Sheet1 image at 0,0 format png size 160x80",
                             "openpyxl Sheet1 image at 4,0 format png size 120x60",
                             "openpyxl Sheet1 image at 0,10 format png size 160x80",
                             "openpyxl Sheet2 image at 2,2 format png size 120x60"})
        EXPECT_NE(seen.out.find(std::string(line) + "\n"), std::string::npos) << line << "\n"
                                                                              << seen.out;
}

TEST(DrawingWriter, LinkedPicturesAndPictureHyperlinksGetRelationshipsOfTheirOwn) {
    DARAViroZuzudER5 book;
    TXLSWorksheet& ws = *book.GetItems(0);
    TXLSDrawingImage* linked = Insert(ws, "picture_red.png", u"view.png", 0, 0);
    TXLSDrawingImage* plain = Insert(ws, "picture_green.png", u"plan.png", 4, 0);
    xpgParseDrawing::TCT_Picture& pic = *linked->FAnchor->FEG_ObjectChoices.FPic;
    pic.FBlipFill->FA_Blip->FLinkTarget = u"file:///srv/views/view.png";
    xpgParseDrawingCommon::TCT_NonVisualDrawingProps& props = *pic.FNvPicPr->FCNvPr;
    props.Create_A_HlinkClick()->FTarget = u"https://example.org/model?id=1&x=2";
    props.FA_HlinkClick->FTooltip = u"Open the model";
    // An id without an address (as read from another file) names no
    // relationship of the new package: it is not written.
    plain->FAnchor->FEG_ObjectChoices.FPic->FNvPicPr->FCNvPr->Create_A_HlinkHover()->FR_Id = u"rId9";
    TempDir tmp;
    const auto file = tmp.path() / "links.xlsx";
    SaveBook(book, file);

    auto parts = Entries(file);
    const std::string& drawing = parts["xl/drawings/drawing1.xml"];
    const std::string& rels = parts["xl/drawings/_rels/drawing1.xml.rels"];
    std::map<std::string, std::string> byId;
    for (const std::string& body : All(rels, "<Relationship ([^>]*)/>")) {
        auto id = All(body, "Id=\"([^\"]+)\"");
        auto target = All(body, "Target=\"([^\"]+)\"");
        auto mode = All(body, "TargetMode=\"([^\"]+)\"");
        auto type = All(body, "relationships/(\\w+)\"");
        ASSERT_EQ(id.size(), 1u) << body;
        byId[id[0]] = type.at(0) + " " + target.at(0) + (mode.empty() ? "" : " " + mode[0]);
    }
    auto link = All(drawing, "r:link=\"([^\"]+)\"");
    auto click = All(drawing, "<a:hlinkClick r:id=\"([^\"]+)\"");
    ASSERT_EQ(link.size(), 1u) << drawing;
    ASSERT_EQ(click.size(), 1u) << drawing;
    EXPECT_EQ(byId[link[0]], "image file:///srv/views/view.png External");
    EXPECT_EQ(byId[click[0]], "hyperlink https://example.org/model?id=1&amp;x=2 External");
    EXPECT_NE(drawing.find("tooltip=\"Open the model\""), std::string::npos) << drawing;
    EXPECT_EQ(drawing.find("rId9"), std::string::npos) << drawing;
    EXPECT_NE(drawing.find("<a:hlinkHover"), std::string::npos) << drawing;
    // The linked picture still carries its own image.
    EXPECT_EQ(All(drawing, "r:embed=\"([^\"]+)\"").size(), 2u) << drawing;
}

} // namespace

} // namespace XLSWriteXLSX5_drawing_test

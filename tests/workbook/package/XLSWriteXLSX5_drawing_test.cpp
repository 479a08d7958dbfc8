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

// The same files serve as input and as the measure: tests insert them and later compare the media
// parts with their bytes or size.
std::filesystem::path Picture(const std::string& name) {
    return std::filesystem::path(TAVRO_TEST_DATA) / "workbook" / "producers" / "pillow" / name;
}

// Saves through the component as a caller does; the test gives the
// component the xlsx writer for the save when no layer has registered one.
void SaveBook(DARAViroZuzudER5& book, const std::filesystem::path& file) {
    // Works on the settings as they are now and fills in a writer where there is none, so a writer
    // that is already registered is the one being tested.
    TXLSPackageIO io = XLSGetPackageIO();
    if (!io.write)
        io.write = [](TXc12Manager& manager, TStream& stream) {
            TXLSWriteXLSX writer(&manager);
            writer.SaveToStream(stream);
        };
    // Must be in place before SaveToFile and live until it returns, because the save finds its
    // writer through these settings and not through an argument.
    api_test::ScopedPackageIO scope(io);
    book.SaveToFile(U(file.string()));
}

// Takes a picture file, the name a caller would give it, and the cell of its upper left corner,
// column first and counted from zero. The stream is gone when this returns, while the workbook is
// saved later, so the drawing cannot depend on it after the call.
TXLSDrawingImage* Insert(TXLSWorksheet& ws, const std::string& picture, const char16_t* name,
                         int32_t col, int32_t row) {
    TMemoryStream png(read_file(Picture(picture)));
    return ws.GetDrawing()->InsertImage(name, png, col, row, 0, 0, 1.0);
}

// Reads the package into a map from part name to contents. Tests look parts up with square
// brackets, which gives an empty text for a part that does not exist; a search for expected
// content then fails as it should.
std::map<std::string, std::string> Entries(const std::filesystem::path& file) {
    std::map<std::string, std::string> out;
    for (auto& [name, data] : ReadZip(read_file(file)))
        out[name] = data;
    return out;
}

// Collects the first capture group of every match, in the order of the text. A pattern therefore
// needs a group in parentheses, even where a test just counts the matches.
std::vector<std::string> All(const std::string& text, const std::string& pattern) {
    std::vector<std::string> out;
    const std::regex re(pattern);
    for (std::sregex_iterator m(text.begin(), text.end(), re), end; m != end; ++m)
        out.push_back((*m)[1]);
    return out;
}

// Follows one picture from the API to the printed page: the package is checked for its parts,
// openpyxl for the image it finds, and a rendering by LibreOffice for the colours that are really
// visible.
TEST(DrawingWriter, AReportPictureIsFoundByZipfileOpenpyxlAndLibreOffice) {
    DARAViroZuzudER5 book;
    TXLSWorksheet& ws = *book.GetItems(0);
    ws.SetName(u"Report");
    ws.SetAsString(0, 0, u"Quantities with the view");
    ws.SetAsString(0, 1, u"Wall");
    ws.SetAsFloat(1, 1, 12.5);
    // Column 1 and row 2 mean cell B3, just below the two rows of text. The listing further down
    // expects the same pair as "from 1,2".
    Insert(ws, "picture_red.png", u"view.png", 1, 2);
    TempDir tmp;
    const auto file = tmp.path() / "report.xlsx";
    SaveBook(book, file);

    // The save above runs on every machine; what follows needs all of these programs together, so
    // one missing tool skips the rest.
    TAVRO_SKIP_WITHOUT(outside_tools::openpyxl, outside_tools::lxml, outside_tools::pillow,
                       outside_tools::libreoffice, outside_tools::pdftoppm);
    // LibreOffice prints the sheet with its picture.
    const auto out = tmp.path() / "pdf";
    ProgramResult converted = convert_with_libreoffice((tmp.path() / "lo").string(), "pdf",
                                                       out.string(), {file.string()});
    const auto pdf = out / "report.pdf";
    ASSERT_TRUE(std::filesystem::exists(pdf)) << converted.out << converted.err;
    // Renders the first page alone at 72 dots per inch, so one pixel is one point and the pixel
    // counts below can be worked out from the size of the picture.
    ProgramResult paged = run_program({"pdftoppm", "-png", "-r", "72", "-f", "1", "-l", "1",
                                       pdf.string(), (tmp.path() / "page").string()});
    ASSERT_EQ(paged.status, 0) << paged.err;
    std::filesystem::path page;
    // pdftoppm adds a page number to the prefix it is given, and the number of digits depends on
    // the document, so the file is found by the start of its name.
    for (auto& e : std::filesystem::directory_iterator(tmp.path()))
        if (e.path().filename().string().rfind("page", 0) == 0) page = e.path();
    ASSERT_FALSE(page.empty());

    ProgramResult seen = run_program(
        {kPython, std::string(TAVRO_SOURCE_DIR) + "/tests/workbook/package/check_drawing.py",
         file.string(), page.string()});
    ASSERT_EQ(seen.status, 0) << seen.err;
    // The media part must have exactly the size of the source file, which would change if the
    // picture were encoded again on its way.
    const std::string size = std::to_string(read_file(Picture("picture_red.png")).size());
    // Each expected line is searched with its line feed, so a line that goes on after the expected
    // text does not count.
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
    // 160 x 80 pixels at 96 per inch are 120 x 60 at 72, so 7200 in all. A third, about 2400, is
    // blue, which leaves up to 4800 for red. The limits of 3000 and 1200 allow for scaling and
    // blurred edges but fail when the picture is missing, much too small or cut off.
    EXPECT_GT(std::stoi(m[1]), 3000) << seen.out;
    EXPECT_GT(std::stoi(m[2]), 1200) << seen.out;
}

// A column chart over B2:B5 with the categories of A2:A5, as a caller
// describes it to the chart model.
const char kBarChart[] =
    "<c:chartSpace xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" "
    "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\">"
    "<c:chart><c:autoTitleDeleted val=\"1\"/><c:plotArea><c:layout/>"
    "<c:barChart><c:barDir val=\"col\"/><c:grouping val=\"clustered\"/>"
    "<c:varyColors val=\"0\"/><c:ser><c:idx val=\"0\"/><c:order val=\"0\"/>"
    "<c:tx><c:strRef><c:f>Data!$B$1</c:f></c:strRef></c:tx>"
    "<c:cat><c:strRef><c:f>Data!$A$2:$A$5</c:f></c:strRef></c:cat>"
    "<c:val><c:numRef><c:f>Data!$B$2:$B$5</c:f></c:numRef></c:val></c:ser>"
    "<c:axId val=\"10\"/><c:axId val=\"20\"/></c:barChart>"
    "<c:catAx><c:axId val=\"10\"/><c:scaling><c:orientation val=\"minMax\"/></c:scaling>"
    "<c:delete val=\"0\"/><c:axPos val=\"b\"/><c:crossAx val=\"20\"/></c:catAx>"
    "<c:valAx><c:axId val=\"20\"/><c:scaling><c:orientation val=\"minMax\"/></c:scaling>"
    "<c:delete val=\"0\"/><c:axPos val=\"l\"/><c:crossAx val=\"10\"/></c:valAx>"
    "</c:plotArea><c:plotVisOnly val=\"1\"/></c:chart></c:chartSpace>";

// A chart made in memory goes into the package as a chart part of its own,
// related to the sheet's drawing, with its style and colour parts related
// to it; openpyxl and LibreOffice find one chart over the range. A chart
// made without being described is an empty column chart that keeps to the
// markup, and a drawing written on its own refers to no part.
TEST(DrawingWriter, AChartMadeInMemoryIsWrittenAsAChartPartWithItsStyleAndColours) {
    DARAViroZuzudER5 book;
    TXLSWorksheet& ws = *book.GetItems(0);
    ws.SetName(u"Data");
    ws.SetAsString(1, 0, u"Height");
    const char16_t* names[] = {u"North", u"East", u"South", u"West"};
    // Fills A2:B5 with the names and the values 10, 20, 30 and 40. Row 0 holds the heading in B1,
    // which the chart takes as the name of its series, so the data starts at row 1 and the names
    // are read with row - 1.
    for (int row = 1; row <= 4; ++row) {
        ws.SetAsString(0, row, names[row - 1]);
        ws.SetAsFloat(1, row, 10.0 * row);
    }
    xpgParseDrawing::TCT_Drawing& drawing = *ws.GetDrawing()->FDrw;
    xpgParseDrawing::TCT_TwoCellAnchor& anchor =
        *drawing.FEG_Anchor.FTwoCellAnchorXpgList.Add(3, 1, 10, 16);
    xpgParseDrawing::TXPGDocXLSXChart& chart = *anchor.MakeChart();
    // The graphic frame is reached after MakeChart has run on the anchor. This gives the first
    // chart an id and a name of its own.
    anchor.FEG_ObjectChoices.FGraphicFrame->CreateDefault(2, u"Chart 1");
    EXPECT_TRUE(anchor.FEG_ObjectChoices.IsChart());
    // The braces matter: with parentheses the line would declare a function that takes a string,
    // and there would be no stream to load from.
    TMemoryStream described{std::string(kBarChart)};
    chart.LoadFromStream(described);
    // Style and colours are added to the first chart alone. That is why style1 and colors1 are
    // expected below and why the second chart must have no relationships part.
    chart.AddStyle()->LoadFromString(
        u"<cs:chartStyle xmlns:cs=\"http://schemas.microsoft.com/office/drawing/2012/chartStyle\" "
        u"id=\"201\"/>");
    chart.AddColors()->LoadFromString(
        u"<cs:colorStyle xmlns:cs=\"http://schemas.microsoft.com/office/drawing/2012/chartStyle\" "
        u"meth=\"cycle\" id=\"10\"/>");
    // A second chart, made and not described.
    drawing.FEG_Anchor.FTwoCellAnchorXpgList.Add(3, 18, 10, 30)->MakeChart();
    TempDir tmp;
    const auto file = tmp.path() / "chart.xlsx";
    SaveBook(book, file);

    std::map<std::string, std::string> parts = Entries(file);
    // References into the map stay valid while later lookups add entries, so the texts can be held
    // by reference here and in the lines that follow.
    const std::string& xml = parts["xl/drawings/drawing1.xml"];
    // The space after the name keeps the pattern to the reference elements with attributes. Both
    // charts need one, also the chart that was not described.
    EXPECT_EQ(All(xml, "<c:chart ([^>]*)/>").size(), 2u) << xml;
    // The reference declares its own namespaces, and the text breaks off after "rId" because the
    // number is not something this test wants to fix.
    EXPECT_NE(xml.find("<c:chart xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/"
                       "chart\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                       "relationships\" r:id=\"rId"),
              std::string::npos)
        << xml;
    const std::string& rels = parts["xl/drawings/_rels/drawing1.xml.rels"];
    EXPECT_EQ(All(rels, "Target=\"\\.\\./charts/(chart\\d\\.xml)\"").size(), 2u) << rels;
    // Charts are numbered in the order of their anchors, so chart1 is the one loaded from
    // kBarChart and chart2 the empty one.
    const std::string& chartXml = parts["xl/charts/chart1.xml"];
    EXPECT_NE(chartXml.find("<c:f>Data!$B$2:$B$5</c:f>"), std::string::npos) << chartXml;
    EXPECT_NE(parts["xl/charts/chart2.xml"].find("<c:barChart>"), std::string::npos);
    const std::string& chartRels = parts["xl/charts/_rels/chart1.xml.rels"];
    // The targets are relative to the chart part, and style and colours lie in the same folder, so
    // they are bare file names.
    EXPECT_NE(chartRels.find("Target=\"style1.xml\""), std::string::npos) << chartRels;
    EXPECT_NE(chartRels.find("Target=\"colors1.xml\""), std::string::npos) << chartRels;
    // Asked with count, because square brackets would add an empty entry under this name, and the
    // xmllint loop below would then be handed an empty document.
    EXPECT_EQ(parts.count("xl/charts/_rels/chart2.xml.rels"), 0u);
    EXPECT_NE(parts["xl/charts/style1.xml"].find("<cs:chartStyle "), std::string::npos);
    EXPECT_NE(parts["xl/charts/colors1.xml"].find("<cs:colorStyle "), std::string::npos);
    const std::string& types = parts["[Content_Types].xml"];
    // Each part's entry names its type, its attributes in whatever order.
    for (const auto& [part, type] :
         {std::pair{"chart1", "vnd.openxmlformats-officedocument.drawingml.chart"},
          std::pair{"style1", "vnd.ms-office.chartstyle"},
          std::pair{"colors1", "vnd.ms-office.chartcolorstyle"}}) {
        // Two lookaheads start from the same place, right after "<Override ", so the part name and
        // the content type may come in either order. Neither can run past the closing bracket,
        // which ties both to the same element.
        const std::regex entry(std::string("<Override (?=[^>]*PartName=\"/xl/charts/") + part +
                               "\\.xml\")(?=[^>]*ContentType=\"application/" + type + "\\+xml\")");
        EXPECT_TRUE(std::regex_search(types, entry)) << part << "\n" << types;
    }

    // Written on its own, a drawing has no package to put a chart part in.
    TMemoryStream alone;
    // A reference to a chart needs a relationship to resolve its id, and a stream of its own has
    // none. The drawing must therefore leave the reference out, although the same document wrote
    // two of them into the package before.
    ws.GetDrawing()->Document()->SaveToStream(alone);
    EXPECT_EQ(alone.AsString().find("<c:chart "), std::string::npos);

    // Each outside program has a block of its own below. A missing one leaves out its block, the
    // others still run, and the last line of the test reports the gap.
    outside_tools::LeftOut left_out;
    if (left_out.Have({outside_tools::xmllint}))
        for (const auto& [name, data] : parts) {
            if (name.size() < 4 ||
                (name.substr(name.size() - 4) != ".xml" && name.substr(name.size() - 5) != ".rels"))
                continue;
            // One file name is used again for every part; that works because xmllint has finished
            // with a part before the next one is written.
            const auto part = write_file(tmp.path() / "part.xml", data);
            ProgramResult lint = run_program({"xmllint", "--noout", part.string()});
            EXPECT_EQ(lint.status, 0) << name << "\n" << lint.err;
        }
    if (left_out.Have({outside_tools::openpyxl})) {
        // Prints one line per chart with its class, its direction and the ranges of its series.
        // The full line is expected for the described chart, while the count of two includes the
        // empty one.
        ProgramResult seen = run_program(
            {kPython, "-c",
             "import sys, openpyxl\n"
             "ws = openpyxl.load_workbook(sys.argv[1])['Data']\n"
             "for c in ws._charts:\n"
             "    print(type(c).__name__, c.type, [s.val.numRef.f for s in c.series])\n",
             file.string()});
        ASSERT_EQ(seen.status, 0) << seen.err;
        EXPECT_NE(seen.out.find("BarChart col ['Data!$B$2:$B$5']\n"), std::string::npos)
            << seen.out;
        EXPECT_EQ(All(seen.out, "(BarChart)").size(), 2u) << seen.out;
    }
    if (left_out.Have({outside_tools::libreoffice})) {
        const auto out = tmp.path() / "ods";
        ProgramResult converted = convert_with_libreoffice((tmp.path() / "lo").string(), "ods",
                                                           out.string(), {file.string()});
        const auto ods = out / "chart.ods";
        ASSERT_TRUE(std::filesystem::exists(ods)) << converted.out << converted.err;
        std::map<std::string, std::string> converted_parts = Entries(ods);
        const std::string& content = converted_parts["content.xml"];
        // One embedded object is enough here, so the test does not ask LibreOffice to keep the
        // chart that has no data.
        EXPECT_GE(All(content, "(<draw:object )").size(), 1u) << content.substr(0, 3000);
        // LibreOffice writes the range in its own notation: Data!$B$2:$B$5 becomes
        // Data.B2:Data.B5.
        EXPECT_NE(content.find("Data.B2:Data.B5"), std::string::npos) << content.substr(0, 3000);
        std::string charts;
        // Embedded objects keep their contents in a folder of their own. "/content.xml" with its
        // slash is 12 characters long, so the main content.xml of the document does not match and
        // the chart class must come from an embedded chart.
        for (const auto& [name, data] : converted_parts)
            if (name.size() > 12 && name.substr(name.size() - 12) == "/content.xml") charts += data;
        EXPECT_NE(charts.find("chart:class=\"chart:bar\""), std::string::npos);
    }
    TAVRO_SKIP_IF_LEFT_OUT(left_out);
}

// Tries both ways in which names could mislead: different pictures under one name on the first
// sheet, and one picture under two names across the sheets. The contents alone may decide how many
// media parts there are.
TEST(DrawingWriter, EqualPicturesShareAMediaPartDifferentOnesHaveOneEachWhateverTheirNames) {
    DARAViroZuzudER5 book;
    TXLSWorksheet& first = *book.GetItems(0);
    // Red, green and red again, all called Image.png. Two media parts are right for these three;
    // going by name would give one, and going by insertion three.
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
    // The whole set is compared, so an extra copy, for instance one made for the second sheet,
    // fails as well as a missing part.
    EXPECT_EQ(media, (std::set<std::string>{"xl/media/image1.png", "xl/media/image2.png"}));
    // The numbers follow first use, red before green, and the bytes must be those of the source
    // files.
    EXPECT_EQ(parts["xl/media/image1.png"], read_file(Picture("picture_red.png")));
    EXPECT_EQ(parts["xl/media/image2.png"], read_file(Picture("picture_green.png")));
    EXPECT_FALSE(parts.count("xl/drawings/drawing3.xml"));
    EXPECT_EQ(parts["xl/worksheets/sheet3.xml"].find("<drawing"), std::string::npos);

    // One relationship per image in each drawing; the pictures refer to them.
    const std::string& d1 = parts["xl/drawings/drawing1.xml"];
    const std::string& r1 = parts["xl/drawings/_rels/drawing1.xml.rels"];
    auto embeds = All(d1, "r:embed=\"([^\"]+)\"");
    ASSERT_EQ(embeds.size(), 3u) << d1;
    // The first and the third picture are both red and use the same relationship; the green one
    // between them has another.
    EXPECT_EQ(embeds[0], embeds[2]);
    EXPECT_NE(embeds[0], embeds[1]);
    // The complete list in its order: three pictures, but two relationships.
    EXPECT_EQ(All(r1, "Target=\"([^\"]+)\""),
              (std::vector<std::string>{"../media/image1.png", "../media/image2.png"}));
    // The second drawing points to image2 although it is the only picture there. Media numbers
    // count through the whole workbook and do not start again with each drawing.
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
    // Pictures are declared once by their file extension, while each drawing is declared by its
    // part name.
    EXPECT_NE(types.find("Extension=\"png\""), std::string::npos) << types;
    EXPECT_NE(types.find("/xl/drawings/drawing2.xml"), std::string::npos) << types;

    TAVRO_SKIP_WITHOUT(outside_tools::openpyxl, outside_tools::lxml);
    // The script gets no page image this time, so nothing is rendered and it just reports what the
    // package and openpyxl show.
    ProgramResult seen = run_program(
        {kPython, std::string(TAVRO_SOURCE_DIR) + "/tests/workbook/package/check_drawing.py",
         file.string()});
    ASSERT_EQ(seen.status, 0) << seen.err;
    // The size tells which picture sits where: 160x80 is the red one and 120x60 the green one. The
    // positions are column and row, as passed to Insert.
    for (const char* line : {"openpyxl Sheet1 image at 0,0 format png size 160x80",
                             "openpyxl Sheet1 image at 4,0 format png size 120x60",
                             "openpyxl Sheet1 image at 0,10 format png size 160x80",
                             "openpyxl Sheet2 image at 2,2 format png size 120x60"})
        EXPECT_NE(seen.out.find(std::string(line) + "\n"), std::string::npos) << line << "\n"
                                                                              << seen.out;
}

// Three kinds of reference meet in one drawing: embedded images, a link to an outside file and a
// hyperlink on a picture. Each is followed from its id in the drawing to the entry in the
// relationships part.
TEST(DrawingWriter, LinkedPicturesAndPictureHyperlinksGetRelationshipsOfTheirOwn) {
    DARAViroZuzudER5 book;
    TXLSWorksheet& ws = *book.GetItems(0);
    TXLSDrawingImage* linked = Insert(ws, "picture_red.png", u"view.png", 0, 0);
    TXLSDrawingImage* plain = Insert(ws, "picture_green.png", u"plan.png", 4, 0);
    xpgParseDrawing::TCT_Picture& pic = *linked->FAnchor->FEG_ObjectChoices.FPic;
    // The address is added to a picture that already has its image data, so both an embedded image
    // and a link are expected for it.
    pic.FBlipFill->FA_Blip->FLinkTarget = u"file:///srv/views/view.png";
    xpgParseDrawingCommon::TCT_NonVisualDrawingProps& props = *pic.FNvPicPr->FCNvPr;
    // The hyperlink has to be created before its tooltip is set, since the next line goes through
    // the object made here. The ampersand in the address is there on purpose, to see it escaped in
    // the relationships part.
    props.Create_A_HlinkClick()->FTarget = u"https://example.org/model?id=1&x=2";
    props.FA_HlinkClick->FTooltip = u"Open the model";
    // An id without an address (as read from another file) names no
    // relationship of the new package: it is not written.
    plain->FAnchor->FEG_ObjectChoices.FPic->FNvPicPr->FCNvPr->Create_A_HlinkHover()->FR_Id =
        u"rId9";
    TempDir tmp;
    const auto file = tmp.path() / "links.xlsx";
    SaveBook(book, file);

    auto parts = Entries(file);
    const std::string& drawing = parts["xl/drawings/drawing1.xml"];
    const std::string& rels = parts["xl/drawings/_rels/drawing1.xml.rels"];
    // Maps each relationship id to its type, target and mode in one text, such as "image
    // ../media/image1.png", with " External" added where the entry has a mode. Comparing that text
    // checks all three at once, whatever number the id has.
    std::map<std::string, std::string> byId;
    for (const std::string& body : All(rels, "<Relationship ([^>]*)/>")) {
        auto id = All(body, "Id=\"([^\"]+)\"");
        // The equals sign right after the word keeps this pattern from matching TargetMode, which
        // is read separately on the next line.
        auto target = All(body, "Target=\"([^\"]+)\"");
        auto mode = All(body, "TargetMode=\"([^\"]+)\"");
        auto type = All(body, "relationships/(\\w+)\"");
        ASSERT_EQ(id.size(), 1u) << body;
        // An entry without a type or a target makes at() throw and so fails the test, whereas a
        // missing mode is normal for a part inside the package.
        byId[id[0]] = type.at(0) + " " + target.at(0) + (mode.empty() ? "" : " " + mode[0]);
    }
    auto link = All(drawing, "r:link=\"([^\"]+)\"");
    auto click = All(drawing, "<a:hlinkClick r:id=\"([^\"]+)\"");
    ASSERT_EQ(link.size(), 1u) << drawing;
    ASSERT_EQ(click.size(), 1u) << drawing;
    EXPECT_EQ(byId[link[0]], "image file:///srv/views/view.png External");
    // The relationships are read as raw text and not through an XML parser, so the ampersand is
    // expected in its escaped form.
    EXPECT_EQ(byId[click[0]], "hyperlink https://example.org/model?id=1&amp;x=2 External");
    EXPECT_NE(drawing.find("tooltip=\"Open the model\""), std::string::npos) << drawing;
    // Together with the next check: the stale id must be gone, yet the hover element itself is
    // still written.
    EXPECT_EQ(drawing.find("rId9"), std::string::npos) << drawing;
    EXPECT_NE(drawing.find("<a:hlinkHover"), std::string::npos) << drawing;
    // The linked picture still carries its own image.
    EXPECT_EQ(All(drawing, "r:embed=\"([^\"]+)\"").size(), 2u) << drawing;
}

} // namespace

} // namespace XLSWriteXLSX5_drawing_test

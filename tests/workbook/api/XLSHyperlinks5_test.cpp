// Hyperlink addresses: classification, percent-encoding, places inside the
// workbook, lookup by cell, and the worksheet's hyperlink operations.
#include "workbook/api/XLSHyperlinks5.h"

#include <gtest/gtest.h>

#include "workbook_fixture.h"

namespace XLSHyperlinks5_test {

using namespace api_test;

namespace {

struct AddressCase {
    const char* text;
    TXLSHyperlinkType type;
    const char* address;
};

TEST(HyperlinksApi, AddressesAreClassifiedAndEncoded) {
    const AddressCase cases[] = {
        {"http://host/a b/p?x=1 2&y", xhltURL, "http://host/a b/p?x=1%202&y"},
        {"http://host/a b", xhltURL, "http://host/a%20b"},
        {"https://h/q?a=b=c d&e f", xhltURL, "https://h/q?a=b=c%20d&e%20f"},
        {"WWW.Example.com/x y", xhltURL, "WWW.Example.com/x%20y"},
        {"://odd", xhltURL, "://odd"},
        {"C:\\Reports\\Plan 2.xlsx", xhltFile, "file:///C:\\Reports\\Plan%202.xlsx"},
        {"\\\\server\\share\\a b", xhltUNC, "file:///\\\\server\\share\\a%20b"},
        {"file:///C:/x y", xhltURL, "file:///C:/x%20y"},
        {"/tmp/a b.xlsx", xhltFile, "file:///tmp/a%20b.xlsx"},
        {"mailto:ann@example.com?subject=a b", xhltURL, "mailto:ann@example.com?subject=a b"},
        {"Sheet1!B4", xhltWorkbook, "Sheet1!B4"},
        {"readme.txt", xhltFile, "readme.txt"},
        {"50%off", xhltFile, "50%25off"},
        {"a%2Fb", xhltFile, "a%2Fb"},
        {"x#$&+,;=@[]^`{}~\x7f", xhltFile, "x%23%24%26%2B%2C%3B%3D%40%5B%5D%5E%60%7B%7D%7E%7F"},
        {"caf\xc3\xa9 \xe2\x82\xac", xhltFile, "caf\xc3\xa9%20\xe2\x82\xac"},
    };
    DARAViroZuzudER5 book;
    TXLSHyperlinks& links = *book.GetItems(0)->GetHyperlinks();
    for (const AddressCase& c : cases) {
        SCOPED_TRACE(c.text);
        TXLSHyperlink* link = links.Add();
        link->SetAddress(W(c.text));
        EXPECT_EQ(link->HyperlinkType, c.type);
        EXPECT_EQ(link->HyperlinkEnc, c.type);
        EXPECT_EQ(U8(link->GetAddress()), c.address);
    }
}

TEST(HyperlinksApi, PlaceInTheWorkbookGetsTooltipAndTarget) {
    DARAViroZuzudER5 book;
    book.Add();
    TXLSHyperlink* link = book.GetItems(0)->GetHyperlinks()->Add();
    link->SetAddress(u"Sheet2!B4");
    EXPECT_EQ(link->HyperlinkType, xhltWorkbook);
    EXPECT_EQ(link->GetToolTip(), u"#Sheet2!B4");
    int32_t col = -1, row = -1;
    ASSERT_TRUE(link->GetWorkbookTarget(col, row));
    EXPECT_EQ(col, 1);
    EXPECT_EQ(row, 3);

    link->SetAddress(u"Sheet9!B4"); // no such sheet: a relative file
    EXPECT_EQ(link->HyperlinkType, xhltFile);
    EXPECT_FALSE(link->GetWorkbookTarget(col, row));
    EXPECT_EQ(book.Errors().GetLastError(), 0);
}

TEST(HyperlinksApi, FindByCellAndWorksheetOperations) {
    DARAViroZuzudER5 book;
    TXLSWorksheet& ws = *book.GetItems(0);
    ws.SetAsString(1, 1, u"keep");
    ws.SetAsHyperlink(1, 1, u"wWw.example.com");
    EXPECT_EQ(ws.GetAsHyperlink(1, 1), u"http://wWw.example.com");
    EXPECT_EQ(ws.GetAsString(1, 1), u"keep");
    ws.SetAsHyperlink(1, 1, u"ftp://other");
    TXLSHyperlinks& links = *ws.GetHyperlinks();
    EXPECT_EQ(links.Count(), 1);
    EXPECT_EQ(ws.GetAsHyperlink(1, 1), u"ftp://other");
    EXPECT_EQ(ws.GetAsHyperlink(2, 1), u"");
    EXPECT_EQ(links.Find(2, 1), nullptr);

    ws.MakeHyperlink(0, 3, u"/tmp/a b.xlsx", u"Open", u"Tip");
    TXLSHyperlink* link = links.Find(0, 3);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->GetToolTip(), u"Tip");
    EXPECT_EQ(link->GetAddress(), u"file:///tmp/a%20b.xlsx");
    EXPECT_EQ(ws.GetAsString(0, 3), u"Open");
    TXLSCell* cell = ws.GetCell(0, 3);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->GetFontColor(), 0x0000FFu);
    EXPECT_EQ(cell->GetFontUnderline(), xulSingle);
}

// A hyperlink read from a file keeps the address it was stored with: it is
// encoded already, and a second encoding would change its fragment, its
// escapes and its blanks.
TEST(HyperlinksApi, AHyperlinkReadKeepsItsAddressAndTooltip) {
    DARAViroZuzudER5 book;
    TXLSHyperlinks& links = *book.GetItems(0)->GetHyperlinks();
    const struct {
        const char* stored;
        TXLSHyperlinkType type;
    } cases[] = {
        {"https://example.com/page.html#part", xhltURL},
        {"#Sheet1!A1", xhltFile},
        {"file:///tmp/a%20b.xlsx#x", xhltURL},
        {"other file.xlsx", xhltFile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        TXLSHyperlink* link = links.Add();
        link->Address = W(c.stored);
        link->Tooltip = u"read";
        link->Parse();
        EXPECT_EQ(U8(link->GetAddress()), c.stored);
        EXPECT_EQ(link->HyperlinkType, c.type);
        EXPECT_EQ(link->GetToolTip(), u"read");
    }
}

} // namespace

} // namespace XLSHyperlinks5_test

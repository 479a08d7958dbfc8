#include <gtest/gtest.h>

#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include "platform/vcl/controls/rich_edit.h"
#include "platform/vcl/forms/forms.h"
#include "tests/common/gui_test_env.h"
#include "workbook/api/XLSWorkbook5.h"
#include "workbook/api/XLSWorksheet5.h"
#include "workbook/api/XLSFormattedObj5.h"
#include "workbook/model/Xc12Common5.h"

namespace {

// What the document holds at a character: the font's name, points, bold,
// italic and colour (0xRRGGBB).
struct CharFont {
    std::string name;
    double size;
    bool bold, italic;
    uint32_t rgb;
    bool operator==(const CharFont&) const = default;
};

std::ostream& operator<<(std::ostream& out, const CharFont& f) {
    return out << f.name << ' ' << f.size << (f.bold ? " b" : "") << (f.italic ? " i" : "")
               << " #" << std::hex << f.rgb << std::dec;
}

CharFont DocumentFontAt(QTextDocument& document, int position) {
    QTextCursor cursor(&document);
    cursor.setPosition(position + 1); // the format of the character before
    const QTextCharFormat format = cursor.charFormat();
    const QStringList families = format.fontFamilies().toStringList();
    return {families.isEmpty() ? std::string() : families.first().toStdString(),
            format.fontPointSize(), format.fontWeight() >= QFont::Bold, format.fontItalic(),
            uint32_t(format.foreground().color().rgb() & 0xFFFFFF)};
}

class RichEditCopy : public ::testing::Test {
protected:
    RichEditCopy() : form(nullptr), edit(new TRichEdit(&form)), sheet(*book.GetItems(0)) {
        edit->SetParent(&form);
        edit->SetText(u"left from before");
    }
    TForm form;
    TRichEdit* edit;
    DARAViroZuzudER5 book;
    TXLSWorksheet& sheet;
};

} // namespace

TEST_F(RichEditCopy, RichTextGivesEachCharacterItsRunsFont) {
    // Three runs: bold from 5, a green serif 16 pt from 9, italic from 14;
    // the text before the first run is in the cell's own font.
    sheet.SetAsSimpleTags(0, 0,
                          u"head <b>bold</b><font name=\"DejaVu Serif\" size=\"16\" "
                          u"color=\"#00AA00\">green</font><i> it</i>");
    TXLSCell& cell = *sheet.GetCell(0, 0);
    cell.SetFontName(u"DejaVu Sans Mono");
    cell.SetFontSize(9);
    cell.SetFontColor(0x2040C0);
    const UnicodeString text = sheet.GetAsString(0, 0);
    ASSERT_EQ(text, u"head boldgreen it");

    sheet.CopyToRichEdit(0, 0, *edit);
    EXPECT_EQ(edit->Text(), text);
    // The runs' fonts were made from the column's font (the workbook's
    // default), the cell's own font is the one set above.
    const CharFont own{"DejaVu Sans Mono", 9, false, false, 0x2040C0};
    const CharFont bold{"Calibri", 11, true, false, 0x000000};
    const CharFont green{"DejaVu Serif", 16, false, false, 0x00AA00};
    const CharFont italic{"Calibri", 11, false, true, 0x000000};
    const struct {
        int first, end;
        CharFont font;
    } kPieces[] = {{0, 5, own}, {5, 9, bold}, {9, 14, green}, {14, 17, italic}};
    QTextDocument& document = *edit->Editor()->document();
    for (const auto& piece : kPieces)
        for (int i = piece.first; i < piece.end; ++i)
            EXPECT_EQ(DocumentFontAt(document, i), piece.font) << "character " << i;
}

TEST_F(RichEditCopy, NumberGivesItsFormattedTextInTheCellsFont) {
    sheet.SetAsFloat(1, 2, 1234.5);
    TXLSCell& cell = *sheet.GetCell(1, 2);
    cell.SetNumberFormat(u"0.00\" m\"");
    cell.SetFontName(u"DejaVu Serif");
    cell.SetFontSize(12);
    cell.SetFontStyle(Xc12FontStyleBit(xfsBold) | Xc12FontStyleBit(xfsItalic));
    cell.SetFontColor(0x993366);
    ASSERT_EQ(sheet.GetAsFmtString(1, 2), u"1234.50 m");

    sheet.CopyToRichEdit(1, 2, *edit);
    EXPECT_EQ(edit->Text(), u"1234.50 m");
    QTextDocument& document = *edit->Editor()->document();
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(DocumentFontAt(document, i), (CharFont{"DejaVu Serif", 12, true, true, 0x993366}))
            << "character " << i;
}

TEST_F(RichEditCopy, NoCellClearsTheControl) {
    sheet.SetAsString(0, 0, u"elsewhere");
    sheet.CopyToRichEdit(3, 3, *edit);
    EXPECT_EQ(edit->Text(), u"");
    // A plain text cell: its text in the cell's font.
    sheet.CopyToRichEdit(0, 0, *edit);
    EXPECT_EQ(edit->Text(), u"elsewhere");
}

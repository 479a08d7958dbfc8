// The RTF reader and writer of rich-text cells: the document the writer
// makes, what the reader takes from documents of other writers (character
// formatting, escapes, code pages, paragraphs and table cells, skipped
// destinations) and the documents it refuses.
#include "workbook/api/XLSRTF5.h"

#include <gtest/gtest.h>

#include "workbook/api/XLSUtils5.h"
#include "workbook_fixture.h"

namespace XLSRTF5_test {

using api_test::U8;

// The runs of a text as "index:attributes" items; attributes: the font
// name, the size, b, i, u, s (strike), ^ or _ (script) and #RRGGBB.
std::string Runs(const TXLSRTFText& text) {
    std::string out;
    for (const TXLSRTFText::Run& r : text.Runs) {
        const TXLSRTFFont& f = r.Font;
        char size[16];
        std::snprintf(size, sizeof size, "%g", f.Size);
        out += (out.empty() ? "" : " ") + std::to_string(r.Index) + ":" + U8(f.Name) + "/" + size;
        if (f.Bold) out += "b";
        if (f.Italic) out += "i";
        if (f.Underline) out += "u";
        if (f.Strike) out += "s";
        if (f.Script > 0) out += "^";
        if (f.Script < 0) out += "_";
        if (f.HasColor) {
            char c[8];
            std::snprintf(c, sizeof c, "#%06X", f.Color);
            out += c;
        }
    }
    return out;
}

TXLSRTFFont Font(const char16_t* name, double size) {
    TXLSRTFFont f;
    f.Name = name;
    f.Size = size;
    return f;
}

TEST(RTF, WriterMakesOneParagraphWithItsRuns) {
    TXLSRTFText text;
    TXLSRTFFont plain = Font(u"Calibri", 11);
    TXLSRTFFont bold = plain;
    bold.Bold = true;
    TXLSRTFFont red = Font(u"Arial", 14.5);
    red.HasColor = true;
    red.Color = 0xFF0000;
    red.Underline = true;
    text.Append(u"a{b}\\", plain);
    text.Append(u"\u00e9\n", bold);
    text.Append(u"\t\U0001F600", red);
    EXPECT_EQ(TXLSRTFWriter::GetRTF(text),
              "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fnil Calibri;}"
              "{\\f1\\fnil Arial;}}{\\colortbl;\\red255\\green0\\blue0;}\r\n"
              "\\pard \\plain\\f0\\fs22 a\\{b\\}\\\\"
              "\\plain\\f0\\fs22\\b \\u233?\\line "
              "\\plain\\f1\\fs29\\ul\\cf1 \\tab \\u-10179?\\u-8704?\\par\r\n}");
}

TEST(RTF, WrittenTextReadsBackWithItsRuns) {
    TXLSRTFText text;
    TXLSRTFFont f = Font(u"Times New Roman", 12);
    text.Append(u"plain ", f);
    f.Bold = f.Italic = true;
    text.Append(u"both ", f);
    f = Font(u"Courier New", 9);
    f.Strike = true;
    f.Script = 1;
    f.HasColor = true;
    f.Color = 0x00A0FF;
    text.Append(u"x\u0142\u4e2d", f);
    f.Script = -1;
    f.Strike = false;
    text.Append(u"2", f);
    const TXLSRTFDocument doc = TXLSRTFReader::Read(TXLSRTFWriter::GetRTF(text));
    ASSERT_EQ(doc.Paragraphs.size(), 1u);
    ASSERT_EQ(doc.Paragraphs[0].size(), 1u);
    const TXLSRTFText& back = doc.Paragraphs[0][0];
    EXPECT_EQ(back.Text, text.Text);
    EXPECT_EQ(Runs(back), Runs(text));
    EXPECT_EQ(Runs(back), "0:Times New Roman/12 6:Times New Roman/12bi 11:Courier New/9s^#00A0FF "
                          "14:Courier New/9_#00A0FF");
}

// Control characters of a cell text read back as written: a lone carriage
// return, one before a line feed, and the other characters below a blank.
TEST(RTF, ControlCharactersReadBackTheSame) {
    const char16_t* texts[] = {
        u"\r", u"a\rb", u"a\r\nb", u"\r\r\n\n", u"x\ty\r", u"\x01\x1f\r\x0b",
    };
    for (const char16_t* t : texts) {
        SCOPED_TRACE(U8(t));
        TXLSRTFText text;
        text.Append(t, Font(u"Calibri", 11));
        const TXLSRTFDocument doc = TXLSRTFReader::Read(TXLSRTFWriter::GetRTF(text));
        EXPECT_EQ(doc.PlainText().Text, t);
    }
}

// Font names of any script go out as \uN characters and read back the
// same: the font table reads its \uN characters (and skips their stand-in
// characters) as text does.
TEST(RTF, FontNamesOfAnyScriptReadBackTheSame) {
    const struct {
        const char16_t* name;
        const char* written; // the font table entry, when it is checked
    } fonts[] = {
        {u"\u0141\u00f3d\u017a Sans", "{\\f0\\fnil \\u321?\\u243?d\\u378? Sans;}"},
        {u"\uff2d\uff33 \u30b4\u30b7\u30c3\u30af", "{\\f0\\fnil \\u-211?\\u-205? "
                                                   "\\u12468?\\u12471?\\u12483?\\u12463?;}"},
        {u"\u6e38\u30b4\u30b7\u30c3\u30af Medium", nullptr},
        {u"Za\u017c\u00f3\u0142\u0107 g\u0119\u015bl\u0105 ja\u017a\u0144", nullptr},
        {u"Arial", "{\\f0\\fnil Arial;}"},
    };
    for (const auto& f : fonts) {
        SCOPED_TRACE(U8(f.name));
        TXLSRTFText text;
        text.Append(u"text", Font(f.name, 10));
        // A second font of the same script, so that both table entries and
        // the switch between them are read.
        const UnicodeString second = UnicodeString(f.name) + u" Bold";
        text.Append(u"more", Font(second.c_str(), 10));
        const std::string rtf = TXLSRTFWriter::GetRTF(text);
        if (f.written) {
            EXPECT_NE(rtf.find(f.written), std::string::npos) << rtf;
        }
        const TXLSRTFDocument doc = TXLSRTFReader::Read(rtf);
        ASSERT_EQ(doc.Paragraphs.size(), 1u);
        const TXLSRTFText& back = doc.Paragraphs[0][0];
        EXPECT_EQ(back.Text, u"textmore");
        EXPECT_EQ(Runs(back), Runs(text));
    }
    // A table entry as other writers escape it: \uc0 without stand-ins, and
    // the code page's bytes.
    const TXLSRTFDocument doc = TXLSRTFReader::Read(
        "{\\rtf1\\ansi\\ansicpg1250{\\fonttbl{\\f0\\fswiss\\uc0\\u321 \\'f3d\\u378  "
        "Sans;}}\\f0 x}");
    EXPECT_EQ(Runs(doc.Paragraphs[0][0]), U8(u"0:\u0141\u00f3d\u017a Sans/12"));
}

// Documents as other writers make them.
TEST(RTF, ReaderTakesWhatOtherWritersWrite) {
    const struct {
        const char* rtf;
        const char* text; // paragraphs by "|", cells by "^"
        const char* runs; // of the whole text
    } cases[] = {
        // Font and colour tables, a style sheet and information to skip,
        // groups that end their formatting.
        {"{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman\\fcharset0 Times New Roman;}"
         "{\\f1\\fswiss{\\*\\panose 020b0604020202020204}Arial{\\*\\falt Helv};}}"
         "{\\colortbl;\\red0\\green0\\blue255;}{\\stylesheet{\\s0 Normal;}}"
         "{\\info{\\title A title}{\\author Me}}{\\*\\generator Writer}"
         "\\pard\\plain\\f1\\fs20 x{\\b bold}{\\i\\cf1 it} {\\ul u}{\\ulnone n}\\par}",
         "xboldit un",
         "0:Arial/10 1:Arial/10b 5:Arial/10i#0000FF 7:Arial/10 8:Arial/10u 9:Arial/10"},
        // \b0, \i0, \strike0, \plain and the default font and size.
        {"{\\rtf1{\\fonttbl{\\f0 Calibri;}}\\b a\\b0 b\\strike c\\strike0 d\\i e\\plain f}",
         "abcdef",
         "0:Calibri/12b 1:Calibri/12 2:Calibri/12s 3:Calibri/12 4:Calibri/12i 5:Calibri/12"},
        // Unicode escapes with their stand-in characters, \uc, \' bytes of
        // code page 1252 and 1250, and special characters.
        {"{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 A;}}\\u8364?\\uc2\\u-4064\\'3f\\'3fz "
         "\\'e9\\'80\\emdash\\~\\{\\}\\\\\\lquote\\rdblquote\\bullet}",
         "\u20ac\uf020z \u00e9\u20ac\u2014\u00a0{}\\\u2018\u201d\u2022", nullptr},
        {"{\\rtf1\\ansi\\ansicpg1250{\\fonttbl{\\f0 A;}}\\'b9\\'e8\\'9f}", "\u0105\u010d\u017a",
         nullptr},
        {"{\\rtf1\\ansi\\ansicpg65001{\\fonttbl{\\f0 A;}}\\'c5\\'82\\'c3\\'b3d\\u380?}",
         "\u0142\u00f3d\u017c", nullptr},
        // Paragraphs, line breaks, tabs, and a trailing paragraph mark.
        {"{\\rtf1{\\fonttbl{\\f0 A;}}one\\par two\\line 2\\tab t\\par\r\n}", "one|two\n2\tt",
         nullptr},
        // A table: one paragraph per row, a cell per \cell; paragraphs inside
        // a cell are line breaks.
        {"{\\rtf1{\\fonttbl{\\f0 A;}}\\trowd\\cellx1000\\cellx2000\\pard\\intbl a\\par b\\cell "
         "c\\cell\\row\\pard after\\par}",
         "a\nb^c|after", nullptr},
        // Font sizes in half points; \fs ends at the next word; sub- and superscripts.
        {"{\\rtf1{\\fonttbl{\\f0 A;}{\\f1 B;}}\\f1\\fs17 q\\super 2\\nosupersub\\sub 3}", "q23",
         "0:B/8.5 1:B/8.5^ 2:B/8.5_"},
        // Bytes of a picture are no text; nor is an ignorable destination.
        {"{\\rtf1{\\fonttbl{\\f0 A;}}a{\\pict\\pngblip 89504e47}{\\*\\bkmkstart x}b}", "ab",
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rtf);
        const TXLSRTFDocument doc = TXLSRTFReader::Read(c.rtf);
        std::string text;
        for (size_t p = 0; p < doc.Paragraphs.size(); ++p) {
            if (p) text += "|";
            for (size_t k = 0; k < doc.Paragraphs[p].size(); ++k)
                text += (k ? "^" : "") + U8(doc.Paragraphs[p][k].Text);
        }
        EXPECT_EQ(text, c.text);
        if (c.runs) {
            EXPECT_EQ(Runs(doc.PlainText()), c.runs);
        }
    }
}

TEST(RTF, PlainTextJoinsCellsAndParagraphs) {
    const TXLSRTFDocument doc = TXLSRTFReader::Read(
        "{\\rtf1{\\fonttbl{\\f0 A;}}\\intbl a\\cell{\\b b}\\cell\\row\\pard c\\par}");
    const TXLSRTFText all = doc.PlainText();
    EXPECT_EQ(U8(all.Text), "a\tb\nc");
    // A separator is in the font of the text before it.
    EXPECT_EQ(Runs(all), "0:A/12 2:A/12b 4:A/12");
}

TEST(RTF, ReaderRefusesWhatIsNoWholeDocument) {
    const struct {
        std::string rtf;
        const char* message;
    } cases[] = {
        {"plain text", "Invalid RTF text"},
        {"", "Invalid RTF text"},
        {"{\\rtf1 a", "Invalid RTF text: a group is not closed"},
        {"{\\rtf1 a}}", ""}, // text after the document is not read
        {"{\\rtf1 a\\'4", "Invalid RTF text: a \\' escape is cut short"},
        {"{\\rtf1 a\\'zz}", "Invalid RTF text: a \\' escape is no hex byte"},
        {"{\\rtf1 " + std::string(size_t(TXLSRTFReader::MaxDepth), '{'),
         "RTF groups nest too deeply"},
        {"{\\rtf1 " + std::string(TXLSRTFReader::MaxSize, 'a') + "}", "RTF text is too large"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            TXLSRTFReader::Read(c.rtf);
            EXPECT_STREQ(c.message, "");
        } catch (const VURORException& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

} // namespace XLSRTF5_test

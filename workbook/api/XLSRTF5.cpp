// RTF documents of rich-text cells: the writer of one paragraph with its
// font runs, and a reader of the character formatting, paragraphs and table
// cells of any RTF document.
#include "workbook/api/XLSRTF5.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "platform/win/code_page.h"
#include "workbook/api/XLSUtils5.h"

// Consecutive pieces in one font share a run: "ab" and then "c" in the same font leave one run at
// Index 0. A new run starts only when the font differs from the last run's. Empty text changes
// nothing, so it can't leave a run without characters.
void TXLSRTFText::Append(UnicodeStringView text, const TXLSRTFFont& font) {
    if (text.empty()) return;
    if (Runs.empty() || !(Runs.back().Font == font)) {
        // A last run that starts at the end of Text covers no characters and is dropped. The run
        // before it may then already have the wanted font, which is why the font is compared again
        // before a run is added.
        if (!Runs.empty() && Runs.back().Index == int32_t(Text.size())) Runs.pop_back();
        if (Runs.empty() || !(Runs.back().Font == font))
            Runs.push_back({int32_t(Text.size()), font});
    }
    Text.append(text);
}

// Flattens the document: cells are joined by tabs, paragraphs by line feeds, and Append merges
// neighbouring runs of equal font. Only text covered by a run is taken, so a cell's runs must
// ascend and start within its text.
TXLSRTFText TXLSRTFDocument::PlainText() const {
    TXLSRTFText out;
    for (size_t p = 0; p < Paragraphs.size(); ++p) {
        // The font of the latest run in this paragraph, which the separators take over. It points
        // into Paragraphs, not into out, so growing out.Runs can't invalidate it.
        const TXLSRTFFont* last = nullptr;
        for (size_t c = 0; c < Paragraphs[p].size(); ++c) {
            const TXLSRTFText& cell = Paragraphs[p][c];
            if (c > 0 && last) out.Append(u"\t", *last);
            for (size_t r = 0; r < cell.Runs.size(); ++r) {
                const size_t from = size_t(cell.Runs[r].Index);
                const size_t to =
                    r + 1 < cell.Runs.size() ? size_t(cell.Runs[r + 1].Index) : cell.Text.size();
                out.Append(UnicodeStringView(cell.Text).substr(from, to - from), cell.Runs[r].Font);
                last = &cell.Runs[r].Font;
            }
        }
        // The last paragraph gets no line feed, and neither do empty paragraphs ahead of the first
        // text, as there is no font to give it yet. Passing a font that lives in out.Runs is fine
        // here: it equals the last run's font, so Append neither removes nor adds a run.
        if (p + 1 < Paragraphs.size() && (last || !out.Runs.empty()))
            out.Append(u"\n", last ? *last : out.Runs.back().Font);
    }
    return out;
}

// ---- writing -----------------------------------------------------------------------------

namespace {

void AppendNumber(std::string& out, long long value) {
    out += std::to_string(value);
}

std::string FontName(const UnicodeString& name) {
    // Names are written as 7-bit text; other characters as \uN.
    std::string out;
    for (char16_t c : name) {
        // These characters would end the entry or its group in the font table, or start a control
        // word, so the name loses them.
        if (c == u'\\' || c == u'{' || c == u'}' || c == u';') {
            continue;
        } else if (c >= 0x20 && c < 0x7F) {
            out += char(c);
        } else {
            out += "\\u";
            AppendNumber(out, int16_t(c));
            out += '?';
        }
    }
    return out;
}

} // namespace

// The body is built first, because the font and colour tables that must precede it are only known
// once every run has been visited. Text outside the runs is not written.
std::string TXLSRTFWriter::GetRTF(const TXLSRTFText& text) {
    std::vector<UnicodeString> fonts;
    std::vector<uint32_t> colors;
    auto fontIndex = [&](const UnicodeString& name) {
        auto it = std::find(fonts.begin(), fonts.end(), name);
        if (it != fonts.end()) return int32_t(it - fonts.begin());
        fonts.push_back(name);
        return int32_t(fonts.size()) - 1;
    };
    auto colorIndex = [&](uint32_t rgb) {
        auto it = std::find(colors.begin(), colors.end(), rgb);
        // Colour numbers start at 1: entry 0 is the automatic colour, made by the lone ";" that
        // opens the colour table. The first colour used is therefore \cf1, while the first font is
        // \f0.
        if (it != colors.end()) return int32_t(it - colors.begin()) + 1;
        colors.push_back(rgb);
        return int32_t(colors.size());
    };
    std::string body;
    for (size_t r = 0; r < text.Runs.size(); ++r) {
        const TXLSRTFFont& f = text.Runs[r].Font;
        // Each run starts from \plain, so only the attributes that are on need writing and nothing
        // carries over from the run before.
        body += "\\plain\\f";
        AppendNumber(body, fontIndex(f.Name));
        body += "\\fs";
        // \fs counts half-points, so 10.5 points become 21. The limits give 2 to 3276, the same
        // range the reader accepts.
        AppendNumber(body, std::lround(std::clamp(f.Size, 1.0, 1638.0) * 2));
        if (f.Bold) body += "\\b";
        if (f.Italic) body += "\\i";
        if (f.Underline) body += "\\ul";
        if (f.Strike) body += "\\strike";
        if (f.Script < 0) body += "\\sub";
        if (f.Script > 0) body += "\\super";
        if (f.HasColor) {
            body += "\\cf";
            // The mask drops the top byte, so colours that differ only there share one table
            // entry.
            AppendNumber(body, colorIndex(f.Color & 0xFFFFFF));
        }
        // Ends the last control word. The reader swallows exactly one space, so a run that begins
        // with a digit or a space of its own keeps it.
        body += ' ';
        const size_t from = size_t(std::max(text.Runs[r].Index, 0));
        // A run reaches to the start of the next one, the last run to the end of the text.
        // Negative indexes count as 0, and the loop also stops at the end of the text should an
        // index lie beyond it.
        const size_t to = r + 1 < text.Runs.size() ? size_t(std::max(text.Runs[r + 1].Index, 0))
                                                   : text.Text.size();
        for (size_t i = from; i < to && i < text.Text.size(); ++i) {
            const char16_t c = text.Text[i];
            if (c == u'\\' || c == u'{' || c == u'}') {
                body += '\\';
                body += char(c);
            } else if (c == u'\n') {
                // A line break inside the one paragraph, not \par; the reader turns \line back
                // into a line feed. A raw line feed in the file would be ignored as layout.
                body += "\\line ";
            } else if (c == u'\t') {
                body += "\\tab ";
            } else if (c == u'\r') {
                body += "\\'0d"; // a byte of the code page, read back as it stands
            } else if (c >= 0x20 && c < 0x7F) {
                body += char(c);
            } else {
                body += "\\u";
                AppendNumber(body, int16_t(c));
                body += '?';
            }
        }
    }
    // \deff0 refers to font 0, so the table needs an entry even when there are no runs.
    if (text.Runs.empty() && fonts.empty()) fonts.push_back(u"Calibri");
    std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl";
    for (size_t i = 0; i < fonts.size(); ++i) {
        out += "{\\f";
        AppendNumber(out, static_cast<long long>(i));
        out += "\\fnil " + FontName(fonts[i]) + ";}";
    }
    out += "}";
    if (!colors.empty()) {
        out += "{\\colortbl;";
        for (uint32_t c : colors) {
            out += "\\red";
            AppendNumber(out, (c >> 16) & 0xFF);
            out += "\\green";
            AppendNumber(out, (c >> 8) & 0xFF);
            out += "\\blue";
            AppendNumber(out, c & 0xFF);
            out += ';';
        }
        out += "}";
    }
    // \pard closes with a space of its own, and the final \par ends the only paragraph; the reader
    // removes the empty paragraph this leaves.
    out += "\r\n\\pard " + body + "\\par\r\n}";
    return out;
}

// ---- reading -----------------------------------------------------------------------------

namespace {

// Windows-1252 bytes 0x80..0x9F; the rest of the upper half is Latin-1.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Destinations whose content is no text of the document.
constexpr const char* kSkipped[] = {"author",       "buptim",
                                    "comment",      "creatim",
                                    "doccomm",      "footer",
                                    "footerf",      "footerl",
                                    "footerr",      "footnote",
                                    "header",       "headerf",
                                    "headerl",      "headerr",
                                    "info",         "keywords",
                                    "listtable",    "listoverridetable",
                                    "nonshppict",   "object",
                                    "operator",     "pict",
                                    "printim",      "private",
                                    "revtim",       "revtbl",
                                    "rsidtbl",      "shppict",
                                    "stylesheet",   "subject",
                                    "title",        "xe",
                                    "tc",           "txe",
                                    "fldinst",      "datafield",
                                    "themedata",    "colorschememapping",
                                    "latentstyles", "datastore",
                                    "pgdsctbl",     "filetbl",
                                    "generator",    "xmlnstbl",
                                    "mmathPr",      "pnseclvl",
                                    "falt",         "panose"};

// Where characters go: into the document, nowhere, or into the font or colour table being read.
enum TDest { dText, dSkip, dFontTable, dColorTable };

// What a group inherits and gives back: "{" saves a copy and "}" restores it. As Dest is part of
// it, groups nested in a skipped destination are skipped too.
struct TState {
    TDest Dest = dText;
    int32_t Font = -1; // -1: the document's default font
    int32_t HalfPoints = 24;
    bool Bold = false, Italic = false, Underline = false, Strike = false;
    int8_t Script = 0;
    int32_t Color = -1; // index in the colour table; -1: automatic
    int32_t Uc = 1;     // characters that stand in for a \u character
    bool InTable = false;
    void Plain() {
        Font = -1;
        HalfPoints = 24;
        Bold = Italic = Underline = Strike = false;
        Script = 0;
        Color = -1;
    }
};

// A single pass over the text. Parse splits it into groups, control words and characters; Word
// changes the state, and Char sends each character to the state's destination. An instance serves
// one Parse, which moves the document out.
class TRTFParser {
public:
    explicit TRTFParser(std::string_view rtf) : FText(rtf) {}

    TXLSRTFDocument Parse() {
        size_t start = 0;
        while (start < FText.size() && (FText[start] == ' ' || FText[start] == '\t' ||
                                        FText[start] == '\r' || FText[start] == '\n'))
            ++start;
        if (FText.compare(start, 5, "{\\rtf") != 0) Fail("Invalid RTF text");
        FPos = start;
        // From here on there is at least one paragraph with at least one cell, which Char relies
        // on when it appends to back().back().
        NewParagraph();
        while (FPos < FText.size()) {
            const char c = FText[FPos];
            if (c == '{') {
                ++FPos;
                // Checked before the push, so at most MaxDepth groups are open at once.
                if (int32_t(FStack.size()) >= TXLSRTFReader::MaxDepth)
                    Fail("RTF groups nest too deeply");
                FStack.push_back(FState);
                FGroupStart = true;
                continue;
            }
            if (c == '}') {
                ++FPos;
                // The waiting bytes belong to the closing group, so they must be decoded before
                // its state is replaced. EndGroup needs that state too, to see whether a font
                // table entry was being read.
                FlushBytes();
                if (FStack.empty()) Fail("Invalid RTF text: a group closes that was not open");
                EndGroup();
                FState = FStack.back();
                FStack.pop_back();
                FSkip = 0;
                if (FStack.empty()) break; // the document's group
                continue;
            }
            if (c == '\\') {
                ControlWord();
            } else if (c == '\r' || c == '\n') {
                // Line ends in the file are only layout; paragraphs come from control words or
                // from a backslash before the line end.
                ++FPos;
            } else {
                ++FPos;
                if (static_cast<unsigned char>(c) >= 0x80) {
                    Byte(static_cast<unsigned char>(c));
                } else {
                    FlushBytes();
                    Char(char16_t(c));
                }
            }
            FGroupStart = false;
        }
        FlushBytes();
        if (!FStack.empty()) Fail("Invalid RTF text: a group is not closed");
        // A paragraph mark at the end leaves an empty paragraph behind it.
        auto& paragraphs = FDoc.Paragraphs;
        if (paragraphs.size() > 1 && paragraphs.back().size() == 1 &&
            paragraphs.back()[0].Text.empty())
            paragraphs.pop_back();
        return std::move(FDoc);
    }

private:
    [[noreturn]] void Fail(const char* message) { throw VURORException(message); }

    void NewParagraph() { FDoc.Paragraphs.emplace_back(1); }

    // Resolves the font when a character arrives, so the tables must have been read by then, while
    // \deff may come ahead of the font table. An unknown font number leaves Name at its default; a
    // colour index outside the table, or an automatic entry, leaves HasColor unset.
    TXLSRTFFont Font() const {
        TXLSRTFFont f;
        const int32_t number = FState.Font >= 0 ? FState.Font : FDefaultFont;
        if (auto it = FFonts.find(number); it != FFonts.end()) f.Name = it->second;
        f.Size = FState.HalfPoints / 2.0;
        f.Bold = FState.Bold;
        f.Italic = FState.Italic;
        f.Underline = FState.Underline;
        f.Strike = FState.Strike;
        f.Script = FState.Script;
        if (FState.Color >= 0 && size_t(FState.Color) < FColors.size() &&
            FColors[size_t(FState.Color)] >= 0) {
            f.HasColor = true;
            f.Color = uint32_t(FColors[size_t(FState.Color)]);
        }
        return f;
    }

    // One character of text in the current destination.
    void Char(char16_t c) {
        if (FSkip > 0) {
            --FSkip;
            return;
        }
        switch (FState.Dest) {
        case dText:
            FDoc.Paragraphs.back().back().Append(UnicodeStringView(&c, 1), Font());
            break;
        case dFontTable:
            if (c == u';') {
                FFonts[FFontNumber] = FFontName;
                FFontName.clear();
            } else {
                FFontName += c;
            }
            break;
        case dColorTable:
            if (c == u';') {
                // An entry without any \red, \green or \blue is the automatic colour.
                // "{\colortbl;\red255\green0\blue0;}" thus gives -1 and 0xFF0000, and \cf1 is red.
                FColors.push_back(FColorSet ? int64_t(FRed << 16 | FGreen << 8 | FBlue) : -1);
                FRed = FGreen = FBlue = 0;
                FColorSet = false;
            }
            break;
        default:
            break;
        }
    }

    // A byte of the document's code page.
    void Byte(unsigned char b) {
        if (FCodePage == win::CP_UTF8) {
            if (FSkip > 0) {
                --FSkip;
                return;
            }
            FBytes += char(b);
            return;
        }
        FlushBytes();
        if (FCodePage == win::CP_1250) {
            const char16_t c = win::cp1250_char(b);
            Char(c == char16_t(-1) ? u'?' : c);
        } else {
            Char(b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : char16_t(b));
        }
    }

    // Decodes the collected bytes and passes them on under the current state, so it has to run
    // before a control word changes the formatting.
    void FlushBytes() {
        if (FBytes.empty()) return;
        const std::u16string text = win::utf8_to_wide(FBytes);
        FBytes.clear();
        for (char16_t c : text)
            Char(c);
    }

    void EndGroup() {
        // A font entry may end without its ";".
        if (FState.Dest == dFontTable && !FFontName.empty()) {
            FFonts[FFontNumber] = FFontName;
            FFontName.clear();
        }
    }

    // Called with FPos on the backslash; leaves it behind the control word or symbol, including
    // the delimiting space of a word.
    void ControlWord() {
        ++FPos; // the backslash
        if (FPos >= FText.size()) return;
        const char c = FText[FPos];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) {
            ++FPos;
            switch (c) {
            case '\\':
            case '{':
            case '}':
                FlushBytes();
                Char(char16_t(c));
                break;
            case '~':
                FlushBytes();
                Char(u'\u00A0');
                break;
            case '_':
                FlushBytes();
                Char(u'\u2011');
                break;
            case '\'': {
                if (FPos + 2 > FText.size()) Fail("Invalid RTF text: a \\' escape is cut short");
                const int hi = Hex(FText[FPos]), lo = Hex(FText[FPos + 1]);
                if (hi < 0 || lo < 0) Fail("Invalid RTF text: a \\' escape is no hex byte");
                FPos += 2;
                // No flush before this, so that successive escapes can form one UTF-8 character:
                // under code page 65001 "\'c5\'82" becomes U+0142.
                Byte(static_cast<unsigned char>(hi * 16 + lo));
                break;
            }
            case '*':
                // "{\*" marks a destination that a reader may ignore. The whole group is skipped,
                // even if the word that follows is a known one.
                if (FGroupStart) FState.Dest = dSkip;
                break;
            case '\r':
            case '\n':
                FlushBytes();
                // A backslash before a line end counts as \par. With "\r\n" the "\n" is left for
                // Parse to pass over, so only one paragraph results.
                Paragraph();
                break;
            default:
                break;
            }
            FGroupStart = false;
            return;
        }
        const size_t start = FPos;
        while (FPos < FText.size() && ((FText[FPos] >= 'a' && FText[FPos] <= 'z') ||
                                       (FText[FPos] >= 'A' && FText[FPos] <= 'Z')))
            ++FPos;
        const std::string word(FText.substr(start, FPos - start));
        bool hasValue = false;
        long long value = 0;
        bool negative = false;
        if (FPos < FText.size() && FText[FPos] == '-') {
            negative = true;
            ++FPos;
        }
        while (FPos < FText.size() && FText[FPos] >= '0' && FText[FPos] <= '9') {
            hasValue = true;
            // The cap keeps a number of any length from overflowing: even 2^40 * 10 + 9 fits in 64
            // bits.
            value = std::min<long long>(value * 10 + (FText[FPos] - '0'), 1LL << 40);
            ++FPos;
        }
        if (negative) value = -value;
        // One space belongs to the control word; a second one is text.
        if (FPos < FText.size() && FText[FPos] == ' ') ++FPos;
        FlushBytes();
        FGroupStart = false;
        Word(word, hasValue, value);
    }

    static int Hex(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    // A table row is one paragraph of several cells, so a paragraph mark within a table becomes a
    // line feed in the current cell instead of splitting the row.
    void Paragraph() {
        if (FState.Dest != dText) return;
        if (FState.InTable) {
            Char(u'\n');
            return;
        }
        NewParagraph();
    }

    void Word(const std::string& w, bool hasValue, long long value) {
        // A switch without a number, or with one other than 0, is on: \b and \b1 set bold, \b0
        // clears it.
        const bool on = !hasValue || value != 0;
        // Nothing inside a skipped group can change its destination; only the end of the group
        // brings the former one back.
        if (FState.Dest == dSkip) return;
        // Destinations.
        if (w == "fonttbl") {
            FState.Dest = dFontTable;
            return;
        }
        if (w == "colortbl") {
            FState.Dest = dColorTable;
            return;
        }
        for (const char* skipped : kSkipped)
            if (w == skipped) {
                FState.Dest = dSkip;
                return;
            }
        // Characters by number stand in every destination with text: font
        // names too ("\u321?\u243?d\u378? Sans").
        if (w == "uc" && hasValue) {
            FState.Uc = int32_t(std::clamp<long long>(value, 0, 16));
            return;
        }
        if (w == "u" && hasValue) {
            // Negative numbers wrap to the upper half: -1279 becomes U+FB01.
            Char(char16_t(uint16_t(int32_t(value))));
            FSkip = FState.Uc;
            return;
        }
        if (FState.Dest == dFontTable) {
            // Within the font table \f names the entry being defined and leaves the text's font
            // alone. Other words, such as \fnil, have no effect.
            if (w == "f" && hasValue) FFontNumber = int32_t(value);
            return;
        }
        if (FState.Dest == dColorTable) {
            const int32_t v = int32_t(std::clamp<long long>(value, 0, 255));
            if (w == "red") FRed = v, FColorSet = true;
            if (w == "green") FGreen = v, FColorSet = true;
            if (w == "blue") FBlue = v, FColorSet = true;
            return;
        }
        if (w == "ansicpg" && hasValue) {
            FCodePage = value == 1250 ? win::CP_1250 : value == 65001 ? win::CP_UTF8 : 1252u;
        } else if (w == "deff" && hasValue) {
            FDefaultFont = int32_t(value);
        } else if (w == "plain") {
            FState.Plain();
        } else if (w == "pard") {
            FState.InTable = false;
        } else if (w == "intbl") {
            FState.InTable = true;
        } else if (w == "f" && hasValue) {
            FState.Font = int32_t(value);
        } else if (w == "fs" && hasValue) {
            FState.HalfPoints = int32_t(std::clamp<long long>(value, 2, 3276));
        } else if (w == "b") {
            FState.Bold = on;
        } else if (w == "i") {
            FState.Italic = on;
        } else if (w == "strike" || w == "striked") {
            FState.Strike = on;
        } else if (w == "ulnone") {
            FState.Underline = false;
        } else if (w.compare(0, 2, "ul") == 0 && w != "ulc") {
            FState.Underline = on;
        } else if (w == "sub") {
            FState.Script = -1;
        } else if (w == "super") {
            FState.Script = 1;
        } else if (w == "nosupersub") {
            FState.Script = 0;
        } else if (w == "cf" && hasValue) {
            FState.Color = int32_t(std::clamp<long long>(value, 0, 1 << 20));
        } else if (w == "par" || w == "row") {
            if (FState.Dest == dText) {
                if (w == "row") {
                    // The last \cell of a row leaves an empty cell behind it.
                    auto& cells = FDoc.Paragraphs.back();
                    if (cells.size() > 1 && cells.back().Text.empty()) cells.pop_back();
                    NewParagraph();
                } else {
                    Paragraph();
                }
            }
        } else if (w == "sect" || w == "page") {
            if (FState.Dest == dText) NewParagraph();
        } else if (w == "cell") {
            // Opens the next cell of the row; \row later removes the empty one that the last \cell
            // leaves.
            if (FState.Dest == dText) FDoc.Paragraphs.back().emplace_back();
        } else if (w == "line") {
            Char(u'\n');
        } else if (w == "tab") {
            Char(u'\t');
        } else if (w == "emdash") {
            Char(u'\u2014');
        } else if (w == "endash") {
            Char(u'\u2013');
        } else if (w == "bullet") {
            Char(u'\u2022');
        } else if (w == "lquote") {
            Char(u'\u2018');
        } else if (w == "rquote") {
            Char(u'\u2019');
        } else if (w == "ldblquote") {
            Char(u'\u201C');
        } else if (w == "rdblquote") {
            Char(u'\u201D');
        } else if (w == "emspace" || w == "enspace" || w == "qmspace") {
            Char(u' ');
        }
    }

    // A view only: the caller's text must outlive the parser.
    std::string_view FText;
    size_t FPos = 0;
    TState FState;
    std::vector<TState> FStack;
    bool FGroupStart = false;
    int32_t FSkip = 0; // characters still to skip after \u
    unsigned FCodePage = 1252;
    std::string FBytes; // UTF-8 bytes not yet decoded
    int32_t FDefaultFont = 0;
    std::map<int32_t, UnicodeString> FFonts;
    int32_t FFontNumber = 0;
    UnicodeString FFontName;
    // 64-bit, so that -1 stays apart from every 0xRRGGBB value.
    std::vector<int64_t> FColors; // -1: an automatic entry
    int32_t FRed = 0, FGreen = 0, FBlue = 0;
    // Tells an explicit black, with all three parts 0, from an entry that names no colour.
    bool FColorSet = false;
    TXLSRTFDocument FDoc;
};

} // namespace

// The size limit is checked before any parsing. Malformed text throws as well, so the caller never
// receives a partly read document.
TXLSRTFDocument TXLSRTFReader::Read(std::string_view rtf) {
    if (rtf.size() > MaxSize) throw VURORException("RTF text is too large");
    return TRTFParser(rtf).Parse();
}

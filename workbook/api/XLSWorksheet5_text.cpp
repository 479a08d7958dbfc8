// The worksheet's text forms of a cell: the display text through the cell's
// number format, the formatted text and its HTML, rich text from simple tags
// and from and to RTF.
#include <cmath>

#include "base/format_settings.h"
#include "workbook/api/XLSExcelMask5.h"
#include "workbook/api/XLSFormattedText5.h"
#include "workbook/api/XLSRTF5.h"
#include "workbook/api/XLSUtils5.h"
#include "workbook/api/XLSWorkbook5.h"
#include "workbook/api/XLSWorksheet5.h"
#include "workbook/model/XLSFormula5.h"
#include "workbook/model/Xc12DataSST5.h"
#include "workbook/model/Xc12DataStyleSheet5.h"
#include "workbook/model/Xc12Manager5.h"
#include "workbook/model/Xc12XFEditor5.h"
#include "workbook/package/Streams.h"

namespace {

// The longest text an RTF document may give a cell: one character short of
// the longest text a cell holds.
constexpr int32_t kMaxRichTextLength = TXc12DataSST::MaxTextLength - 1;

// A cell font as RTF carries it; colours as RGB.
TXLSRTFFont RTFFont(const TXc12Font& font, const TXc12WorkbookColors& colors) {
    TXLSRTFFont f;
    f.Name = font.FName;
    f.Size = font.FSize;
    f.Bold = font.FStyle & Xc12FontStyleBit(xfsBold);
    f.Italic = font.FStyle & Xc12FontStyleBit(xfsItalic);
    f.Strike = font.FStyle & Xc12FontStyleBit(xfsStrikeOut);
    // RTF carries only whether there is an underline; which style it was is lost here, and
    // CellFont brings it back from the base font.
    f.Underline = font.FUnderline != xulNone;
    f.Script = font.FSubSuperscript == xssSubscript     ? -1
               : font.FSubSuperscript == xssSuperscript ? 1
                                                        : 0;
    const TXc12Color& c = font.FColor;
    // An automatic or unassigned colour sets neither field, so CellFont can tell "no colour of its
    // own" from black.
    if (c.ColorType != exctAuto && c.ColorType != exctUnassigned && !c.Auto) {
        uint32_t value = Xc12ColorToRGB(c, 0, colors);
        if (c.ColorType == exctIndexed || c.ColorType == exctTheme) value = TColorToRGB(value);
        f.HasColor = true;
        // Keeps the low 24 bits, so 0xFF112233 becomes 0x112233 and CellFont's comparison of two
        // colours can't fail on the top byte.
        f.Color = value & 0xFFFFFF;
    }
    return f;
}

// The cell font an RTF font stands for, on the base font (whose RTF form is
// baseRTF): what RTF does not carry stays the base's (a font of another name
// drops the base's scheme, family and character set), and so does the
// base's colour when the RTF colour is the one it shows.
void CellFont(const TXLSRTFFont& f, const TXc12Font& base, const TXLSRTFFont& baseRTF,
              TXc12Font& font) {
    // The caller reuses one font object for run after run, so this full copy also wipes what the
    // previous run left in it.
    font.Assign(base);
    if (!f.Name.empty() && f.Name != base.FName) {
        font.SetName(f.Name);
        font.SetScheme(efsNone);
        font.SetFamily(0);
        font.SetCharset(0);
    }
    font.SetSize(f.Size);
    // Clears just the three bits that RTF decides; any other style bit of the base font survives.
    TXc12FontStyles style =
        base.FStyle &
        ~(Xc12FontStyleBit(xfsBold) | Xc12FontStyleBit(xfsItalic) | Xc12FontStyleBit(xfsStrikeOut));
    if (f.Bold) style |= Xc12FontStyleBit(xfsBold);
    if (f.Italic) style |= Xc12FontStyleBit(xfsItalic);
    if (f.Strike) style |= Xc12FontStyleBit(xfsStrikeOut);
    font.SetStyle(style);
    // With an underline in both fonts neither branch runs and the base's own underline style
    // stays. A single underline is set only where the base had none.
    if (!f.Underline)
        font.SetUnderline(xulNone);
    else if (base.FUnderline == xulNone)
        font.SetUnderline(xulSingle);
    font.SetSubSuperscript(f.Script < 0 ? xssSubscript : f.Script > 0 ? xssSuperscript : xssNone);
    // Compares with the base's RTF form, not with its stored colour: a theme colour that went out
    // as an RGB value and comes back the same stays a theme colour. A run without colour on a
    // coloured base becomes automatic.
    if (f.HasColor != baseRTF.HasColor || (f.HasColor && f.Color != baseRTF.Color))
        font.SetColor(f.HasColor ? RGBColorToXc12(f.Color) : MakeXc12ColorAuto(0));
}

// Reads from the stream's current position to its end, so a caller that has just written to the
// stream must rewind it first.
std::string ReadAll(TStream& stream) {
    const int64_t size = stream.GetSize() - stream.GetPosition();
    // The sign is tested before the cast, as a negative rest would turn into a huge unsigned
    // number. The limit is checked before the buffer is allocated.
    if (size < 0 || uint64_t(size) > TXLSRTFReader::MaxSize)
        throw VURORException("RTF text is too large");
    std::string bytes(size_t(size), '\0');
    if (size > 0) stream.ReadBuffer(bytes.data(), size);
    return bytes;
}

// The pattern comes from the program-wide FormatSettings, not from the cell's format, so the same
// value can show differently under other settings.
UnicodeString DateText(double value, bool date1904) {
    TExcelMask mask(FormatSettings.ShortDateFormat);
    mask.SetDate1904(date1904);
    return mask.Format(value);
}

// The time of the built-in formats 20 and 22 ("h:mm"): hours without a
// leading zero and minutes, 1:00 for an hour, as other programs show it.
UnicodeString TimeText(double value) {
    // Only the part of the day is formatted: 45000.75 gives 0.75, shown as 18:00. Floor, unlike
    // truncation, keeps the rest positive for negative values too: -0.25 also gives 0.75.
    return TExcelMask(u"h:mm").Format(value - std::floor(value));
}

} // namespace

// Returns either the formula's text or, through FormatCell, the value as displayed. The colour is
// reset before anything else, so the paths that return early never leave the caller an old one;
// pass null when no colour is wanted.
UnicodeString TXLSWorksheet::GetFormatString(const TXLSCellItem& cell, uint32_t* color) {
    if (color) *color = XLS_MASK_NO_COLOR;
    if (!cell.Data) return {};
    // The workbook's option shows every sheet's formulas (as the text
    // getters do), the sheet view's those of its sheet.
    if (TXLSCellMMU::IsFormula(cell) &&
        ((FOwner && FOwner->GetShowFormulas()) || (GetOptions() & (1u << soShowFormulas)))) {
        // A formula that was not compiled has no tokens to decode, so its stored text is returned
        // as it is.
        if (!TXLSCellMMU::IsFormulaCompiled(cell)) return TXLSCellMMU::GetFormula(cell);
        const uint8_t* ptgs = nullptr;
        int32_t size = TXLSCellMMU::GetFormulaPtgs(cell, ptgs);
        if (FOwner && FOwner->Formulas())
            return FOwner->Formulas()->DecodeFormula(Cells(), Index(), ptgs, size, false);
        // A sheet without an owner or without the owner's formula handler decodes with a temporary
        // one built on the manager.
        TXLSFormulaHandler handler(*FManager);
        return handler.DecodeFormula(Cells(), Index(), ptgs, size, false);
    }
    return FormatCell(cell, color);
}

// Picks the stored value by cell type, taking a formula's last result the same way as a constant.
// Booleans and errors return fixed words and ignore the number format; strings go to FormatText,
// and the numeric cases leave the switch for FormatNumber.
UnicodeString TXLSWorksheet::FormatCell(const TXLSCellItem& cell, uint32_t* color) {
    double value = 0;
    switch (TXLSCellMMU::CellType(cell)) {
    case xctBoolean:
        return TXLSCellMMU::GetBoolean(cell) ? G_StrTRUE : G_StrFALSE;
    case xctBooleanFormula:
        return TXLSCellMMU::GetFormulaValBoolean(cell) ? G_StrTRUE : G_StrFALSE;
    case xctError:
        return CellErrorToErrorText(TXLSCellMMU::GetError(cell));
    case xctErrorFormula:
        return CellErrorToErrorText(TXLSCellMMU::GetFormulaValError(cell));
    case xctString:
        return FormatText(cell, Cells()->GetString(cell), color);
    case xctStringFormula:
        return FormatText(cell, TXLSCellMMU::GetFormulaValString(cell), color);
    case xctFloat:
        value = TXLSCellMMU::GetFloat(cell);
        break;
    case xctFloatFormula:
        value = TXLSCellMMU::GetFormulaValFloat(cell);
        break;
    default:
        return {};
    }
    return FormatNumber(cell, value, color);
}

// The order of the tests matters: indexes 14, 20 and 22 are settled first, even when the format
// has a code of its own. Next comes the format's code, then the table of standard codes, and last
// the general form or the sheet's default decimals.
UnicodeString TXLSWorksheet::FormatNumber(const TXLSCellItem& cell, double value,
                                          uint32_t* color) {
    const TXc12XF* xf = FManager->FStyleSheet->FXFs->GetItems(TXLSCellMMU::GetStyle(cell));
    const TXc12NumberFormat* format = xf ? xf->GetNumFmt() : nullptr;
    int32_t id = format ? format->GetIndex() : 0;
    // Dates count in the workbook's date system.
    const bool date1904 = FManager->FWorkbook->WorkbookPr.Date1904;
    if (id == 14) return DateText(value, date1904);
    if (id == 20) return TimeText(value);
    if (id == 22) {
        UnicodeString text = DateText(value, date1904);
        // A whole number is a date without a time: 45000 shows the date alone, 45000.5 adds a
        // space and 12:00.
        if (value != std::floor(value)) text += u" " + TimeText(value);
        return text;
    }
    UnicodeString code = format ? format->GetValue() : UnicodeString();
    // The bounds keep the table lookup within 1 to 49. Index 0, also used when the cell has no
    // format, keeps an empty code and so reaches the general form below.
    if (code.empty() && id > 0 && id < 50) code = ExcelStandardNumFormats[id];
    if (!code.empty()) {
        TExcelMask mask(code);
        mask.SetDate1904(date1904);
        return mask.Format(value, color);
    }
    // A negative FDefDecimals means that no default number of decimals is set.
    if (FDefDecimals < 0) return XLSGeneralNumberText(value);
    UnicodeString fixed = u"#,##0";
    // Two decimals give "#,##0.00", zero leaves out the point, and a setting of 45 is cut to 30.
    if (FDefDecimals > 0) fixed += u"." + UnicodeString(size_t(std::min(FDefDecimals, 30)), u'0');
    return TExcelMask(fixed).Format(value);
}

UnicodeString TXLSWorksheet::FormatText(const TXLSCellItem& cell, const UnicodeString& text,
                                        uint32_t* color) {
    const TXc12XF* xf = FManager->FStyleSheet->FXFs->GetItems(TXLSCellMMU::GetStyle(cell));
    const TXc12NumberFormat* format = xf ? xf->GetNumFmt() : nullptr;
    if (!format) return text;
    const int32_t id = format->GetIndex();
    UnicodeString code = format->GetValue();
    // An index outside 1 to 49 without a code of its own leaves the code empty; the test below
    // finds no section in it and returns the text unchanged.
    if (code.empty() && id > 0 && id < 50) code = ExcelStandardNumFormats[id];
    // Only a code of several sections or with "@" has a text section.
    if (code.find_first_of(u";@") == UnicodeString::npos) return text;
    return TExcelMask(code).FormatText(text, color);
}

UnicodeString TXLSWorksheet::GetAsFmtString(int32_t col, int32_t row) {
    TXLSCellItem cell;
    if (!Cells()->FindCell(col, row, cell)) return {};
    return GetFormatString(cell);
}

// A reference that can't be read gives an empty text without a warning, the same result as a cell
// that doesn't exist; the rich text getter by reference logs one.
UnicodeString TXLSWorksheet::GetAsFmtStringRef(const UnicodeString& ref) {
    int32_t col = 0, row = 0;
    return RefStrToColRow(ref, col, row) ? GetAsFmtString(col, row) : UnicodeString();
}

// Builds the text with its fonts for GetAsHTML. A string with font runs keeps its stored
// characters, while all else, a string without runs included, takes the display text in the cell's
// one font.
std::unique_ptr<TXLSFormattedText> TXLSWorksheet::MakeFormattedText(const TXLSCellItem& cell) {
    try {
        auto text = std::make_unique<TXLSFormattedText>();
        const TXc12XF* xf = FManager->FStyleSheet->FXFs->GetItems(TXLSCellMMU::GetStyle(cell));
        const TXc12Font* font =
            xf && xf->GetFont() ? xf->GetFont() : FManager->FStyleSheet->FFonts->GetDefaultFont();
        const TXc12FontRun* runs = nullptr;
        int32_t count = 0;
        if (TXLSCellMMU::CellType(cell) == xctString) {
            UnicodeString s = Cells()->GetString(cell, runs, count);
            // Run indexes count characters of the stored string, so the number format is not
            // applied here: text it added in front would shift every run.
            if (count > 0) {
                text->Add(s, *font);
                for (int32_t i = 0; i < count; ++i)
                    text->AddRun(runs[i].Index, runs[i].Font ? *runs[i].Font : *font);
                return text;
            }
        }
        text->Add(GetFormatString(cell), *font);
        return text;
    } catch (const std::exception&) {
        // A failure is reported as null instead of an exception, so callers must test the pointer.
        return nullptr;
    }
}

// The result says only whether the cell exists; it can be true while the text is null because
// building it failed.
bool TXLSWorksheet::MakeFormattedText(int32_t col, int32_t row,
                                      std::unique_ptr<TXLSFormattedText>& text) {
    TXLSCellItem cell;
    if (!Cells()->FindCell(col, row, cell)) return false;
    text = MakeFormattedText(cell);
    return true;
}

UnicodeString TXLSWorksheet::GetAsHTML(int32_t col, int32_t row) {
    std::unique_ptr<TXLSFormattedText> text;
    if (!MakeFormattedText(col, row, text) || !text) return {};
    return text->AsHTML();
}

// The runs arrive with their fonts already reserved, and this method takes charge of them: if the
// text is refused it gives the fonts back itself, so the caller must not free them again.
void TXLSWorksheet::RichTextCell(int32_t col, int32_t row, const UnicodeString& text,
                                 const std::vector<TXc12FontRun>& runs) {
    TXc12DataStyleSheet& styles = *FManager->FStyleSheet;
    if (int32_t(text.size()) > TXc12DataSST::MaxTextLength) {
        styles.XFEditor().FreeFonts(runs.data(), int32_t(runs.size()));
        throw VURORException("Rich text string to long.");
    }
    // The column's format, else the row's: not the workbook's default format
    // and not the format of a cell stored there.
    int32_t style = 0;
    const TXc12Column* column = FColumns->FindCol(col);
    // A column style with index 0 counts as no format, so the row's style is used then.
    if (column && column->Style && column->Style->GetIndex() != 0)
        style = column->Style->GetIndex();
    else
        style = Cells()->GetRowStyle(row);
    // Without runs the text is stored as an ordinary shared string, so later reads treat the cell
    // like any other text cell.
    int32_t index =
        runs.empty() ? FManager->FSST->AddString(text)
                     : FManager->FSST->AddFormattedString(text, runs.data(), int32_t(runs.size()));
    Cells()->StoreString(col, row, style, index);
}

void TXLSWorksheet::SetAsSimpleTags(int32_t col, int32_t row, const UnicodeString& text) {
    TXc12DataStyleSheet& styles = *FManager->FStyleSheet;
    int32_t style = GetDefaultFormat(col, row);
    const TXc12XF* xf = styles.FXFs->GetItems(style);
    const TXc12Font* base = xf && xf->GetFont() ? xf->GetFont() : styles.FFonts->GetDefaultFont();
    UnicodeString plain;
    std::vector<TXc12FontRun> runs;
    // The tags are applied on top of the base font, the one of the format the cell would get by
    // default. RichTextCell then measures the plain text, not the tagged input.
    TXLSFontRunBuilder::FromSimpleTags(text, *base, styles, plain, runs);
    RichTextCell(col, row, plain, runs);
}

void TXLSWorksheet::SetAsSimpleTagsRef(const UnicodeString& ref, const UnicodeString& text) {
    int32_t col = 0, row = 0;
    if (!RefStrToColRow(ref, col, row)) {
        FManager->FErrors->Warning(ref, kErrInvalidCellRef);
        return;
    }
    SetAsSimpleTags(col, row, text);
}

// Turns a cell's runs into the RTF form, where a run always starts at 0: text before the first
// font run needs the base font stated. With runs at 2 only, the result has the base at 0 and the
// run's font at 2.
TXLSRTFText FontRunsToAXWDoc(const UnicodeString& text, const TXc12FontRun* runs, int32_t count,
                             const TXc12Font& base, const TXc12WorkbookColors& colors) {
    TXLSRTFText doc;
    doc.Text = text;
    doc.Runs.push_back({0, RTFFont(base, colors)});
    for (int32_t i = 0; i < count; ++i) {
        // An index past the end is pulled back to the text's length, so 9 in a text of 4
        // characters becomes 4.
        const int32_t at = std::clamp(runs[i].Index, 0, int32_t(text.size()));
        // A run at the same place replaces the earlier one, so a font run at 0 takes the place of
        // the base run and no empty run is left.
        if (doc.Runs.back().Index == at) doc.Runs.pop_back();
        doc.Runs.push_back({at, RTFFont(runs[i].Font ? *runs[i].Font : base, colors)});
    }
    return doc;
}

// The reverse of FontRunsToAXWDoc. The fonts in the result are reserved, so the caller has to
// store the runs or free their fonts.
std::vector<TXc12FontRun> AXWDocToDynFontRuns(TXc12DataStyleSheet& styles,
                                              const TXLSRTFText& doc, const TXc12Font& base) {
    // Runs in the cell's own font need no run; equal neighbours are one.
    const TXLSRTFFont baseRTF = RTFFont(base, styles.Colors());
    std::vector<TXc12FontRun> runs;
    TXc12Font font, last;
    // Starting from the base drops leading runs in that font. Later runs are compared with the one
    // before, so a return to the base still gets a run: base at 0, bold at 3, base at 6 gives runs
    // at 3 and 6.
    last.Assign(base);
    try {
        for (const TXLSRTFText::Run& r : doc.Runs) {
            CellFont(r.Font, base, baseRTF, font);
            if (font.Equal(last)) continue;
            TXc12FontRun run;
            run.Index = r.Index;
            run.Font = styles.XFEditor().UseRequiredFont(font);
            runs.push_back(run);
            last.Assign(font);
        }
    } catch (...) {
        // The caller never sees the vector when this fails, so the fonts reserved so far must be
        // given back here.
        styles.XFEditor().FreeFonts(runs.data(), int32_t(runs.size()));
        throw;
    }
    return runs;
}

void AXWDocToWorksheet(const TXLSRTFDocument& doc, TXLSWorksheet& sheet, int32_t col,
                       int32_t row) {
    // Each paragraph (or table row) goes to a row, each table cell of it to
    // a column, from the cell on. Every text is checked and its fonts made
    // before the first is written, so a text too long leaves the sheet as it
    // was.
    struct Placed {
        int32_t Col, Row;
        // Points into the document, which therefore has to outlive the placed list.
        const UnicodeString* Text;
        std::vector<TXc12FontRun> Runs;
    };
    std::vector<Placed> placed;
    TXc12XFEditor& editor = sheet.Cells()->Styles()->XFEditor();
    try {
        for (size_t p = 0; p < doc.Paragraphs.size(); ++p)
            for (size_t c = 0; c < doc.Paragraphs[p].size(); ++c) {
                const TXLSRTFText& text = doc.Paragraphs[p][c];
                // The sums are made in 64 bits so that they can't overflow before they are
                // compared with the sheet's limits.
                const int64_t r = int64_t(row) + int64_t(p), k = int64_t(col) + int64_t(c);
                // Empty texts and those beyond the last row or column are skipped without an
                // error; a cell under an empty text keeps its content, except the starting cell,
                // which is cleared below.
                if (text.Text.empty() || r > XLS_MAXROW || k > XLS_MAXCOL) continue;
                // The entry is added before its runs are made. If RichTextRuns throws, it has
                // freed its own fonts and this entry is still without runs, so the handler below
                // frees each font once.
                placed.push_back({int32_t(k), int32_t(r), &text.Text, {}});
                placed.back().Runs = sheet.RichTextRuns(int32_t(k), int32_t(r), text);
            }
    } catch (...) {
        for (const Placed& p : placed)
            editor.FreeFonts(p.Runs.data(), int32_t(p.Runs.size()));
        throw;
    }
    // Comes after the checks, and is needed when the document has no text for the starting cell,
    // which would otherwise keep its old content.
    sheet.ClearCell(col, row);
    for (const Placed& p : placed)
        sheet.RichTextCell(p.Col, p.Row, *p.Text, p.Runs);
}

std::string TXLSWorksheet::GetAsRichText(int32_t col, int32_t row) {
    TXLSCellItem cell;
    if (!Cells()->FindCell(col, row, cell)) return {};
    TXc12DataStyleSheet& styles = *FManager->FStyleSheet;
    const TXc12XF* xf = styles.FXFs->GetItems(TXLSCellMMU::GetStyle(cell));
    const TXc12Font& base = xf && xf->GetFont() ? *xf->GetFont() : *styles.FFonts->GetDefaultFont();
    const TXc12WorkbookColors& colors = styles.Colors();
    TXLSRTFText text;
    // A stored string is exported with its own characters and runs, without the number format;
    // other types are exported as displayed, in the cell's font.
    if (TXLSCellMMU::CellType(cell) == xctString) {
        const TXc12FontRun* runs = nullptr;
        int32_t count = 0;
        const UnicodeString s = Cells()->GetString(cell, runs, count);
        text = FontRunsToAXWDoc(s, runs, count, base, colors);
    } else {
        text.Append(GetFormatString(cell), RTFFont(base, colors));
        // An empty display text may add no run, and the writer is still given one with the cell's
        // font.
        if (text.Runs.empty()) text.Runs.push_back({0, RTFFont(base, colors)});
    }
    return TXLSRTFWriter::GetRTF(text);
}

void TXLSWorksheet::SetAsRichText(int32_t col, int32_t row, const std::string& rtf) {
    TMemoryStream stream;
    if (!rtf.empty()) stream.WriteBuffer(rtf.data(), int64_t(rtf.size()));
    // ReadAll starts at the current position, which is at the end after the write; without this it
    // would find nothing to read.
    stream.SetPosition(0);
    RichTextLoadFromStream(col, row, stream);
}

std::string TXLSWorksheet::GetAsRichTextRef(const UnicodeString& ref) {
    int32_t col = 0, row = 0;
    if (!RefStrToColRow(ref, col, row)) {
        FManager->FErrors->Warning(ref, kErrInvalidCellRef);
        return {};
    }
    return GetAsRichText(col, row);
}

void TXLSWorksheet::SetAsRichTextRef(const UnicodeString& ref, const std::string& rtf) {
    int32_t col = 0, row = 0;
    if (!RefStrToColRow(ref, col, row)) {
        FManager->FErrors->Warning(ref, kErrInvalidCellRef);
        return;
    }
    SetAsRichText(col, row, rtf);
}

// Works out the runs against the font of the cell's default format, not that of a cell already
// stored there. Whoever calls it owns the reserved fonts until RichTextCell takes them.
std::vector<TXc12FontRun> TXLSWorksheet::RichTextRuns(int32_t col, int32_t row,
                                                      const TXLSRTFText& text) {
    // Tested before any font is reserved, so there is nothing to give back when it throws.
    if (int32_t(text.Text.size()) > TXc12DataSST::MaxTextLength)
        throw VURORException("Rich text string to long.");
    TXc12DataStyleSheet& styles = *FManager->FStyleSheet;
    const TXc12XF* xf = styles.FXFs->GetItems(GetDefaultFormat(col, row));
    const TXc12Font& base = xf && xf->GetFont() ? *xf->GetFont() : *styles.FFonts->GetDefaultFont();
    return AXWDocToDynFontRuns(styles, text, base);
}

void TXLSWorksheet::RichTextCell(int32_t col, int32_t row, const TXLSRTFText& text) {
    RichTextCell(col, row, text.Text, RichTextRuns(col, row, text));
}

// Joins the whole document into one text for one cell, where ImportRichText spreads its paragraphs
// and table cells over the sheet.
void TXLSWorksheet::RichTextLoadFromStream(int32_t col, int32_t row, TStream& stream) {
    const TXLSRTFDocument doc = TXLSRTFReader::Read(ReadAll(stream));
    const TXLSRTFText text = doc.PlainText();
    // One character stricter than the check in RichTextCell: a text of exactly MaxTextLength is
    // refused here, though ImportRichText accepts it.
    if (int32_t(text.Text.size()) > kMaxRichTextLength)
        throw VURORException("Rich text string to long.");
    RichTextCell(col, row, text);
}

void TXLSWorksheet::RichTextLoadFromFile(int32_t col, int32_t row, const UnicodeString& fileName) {
    TFileStream file(win::wide_to_utf8(fileName), TFileStream::fmOpenRead);
    RichTextLoadFromStream(col, row, file);
}

// A cell that doesn't exist writes no bytes at all, while one that exists but shows nothing still
// writes an RTF document.
void TXLSWorksheet::RichTextSaveToStream(int32_t col, int32_t row, TStream& stream) {
    TXLSCellItem cell;
    if (!Cells()->FindCell(col, row, cell)) return;
    const std::string rtf = GetAsRichText(col, row);
    stream.WriteBuffer(rtf.data(), int64_t(rtf.size()));
}

void TXLSWorksheet::RichTextSaveToFile(int32_t col, int32_t row, const UnicodeString& fileName) {
    // The text goes to a temporary file beside the target, which replaces
    // the target once all of it was written.
    TFileStream file(win::wide_to_utf8(fileName), TFileStream::fmCreate);
    RichTextSaveToStream(col, row, file);
    // Not reached when writing throws, so the target is then not replaced. For a cell that doesn't
    // exist it is reached, and the file is saved empty.
    file.Commit();
}

void TXLSWorksheet::ImportRichText(int32_t col, int32_t row, TStream& stream) {
    // The stream is read and parsed in full before the sheet is touched, so a document that can't
    // be read changes no cell.
    AXWDocToWorksheet(TXLSRTFReader::Read(ReadAll(stream)), *this, col, row);
}

void TXLSWorksheet::ImportRichText(int32_t col, int32_t row, const UnicodeString& fileName) {
    TFileStream file(win::wide_to_utf8(fileName), TFileStream::fmOpenRead);
    ImportRichText(col, row, file);
}

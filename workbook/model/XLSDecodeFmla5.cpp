#include "workbook/model/XLSDecodeFmla5.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "workbook/api/XLSUtils5.h"
#include "workbook/model/XLSFormulaTypes5.h"
#include "workbook/model/Xc12Utils5.h"

namespace {

// Array formulas whose anchors lead on to further anchors deeper than this
// are refused.
constexpr size_t kMaxAnchorDepth = 64;

bool IsRefLetter(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}
bool IsRefDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// Letters then digits forming a cell of the sheet: A1, xfd1048576.
bool LooksLikeA1(UnicodeStringView s) {
    size_t i = 0;
    int32_t col = 0;
    while (i < s.size() && IsRefLetter(s[i])) {
        if (i >= 3) return false;
        col = col * 26 + ((s[i] | 0x20) - u'a' + 1);
        ++i;
    }
    if (i == 0 || i == s.size() || col - 1 > XLS_MAXCOL) return false;
    int64_t row = 0;
    for (size_t j = i; j < s.size(); ++j) {
        if (!IsRefDigit(s[j]) || j - i >= 8) return false;
        row = row * 10 + (s[j] - u'0');
    }
    return row >= 1 && row <= XLS_MAXROW + 1;
}

// R, C, R1, C1, RC, R1C1 and the like, in either case.
bool LooksLikeR1C1(UnicodeStringView s) {
    size_t i = 0;
    auto part = [&](char16_t letter) {
        if (i >= s.size() || (s[i] | 0x20) != letter) return false;
        ++i;
        while (i < s.size() && IsRefDigit(s[i]))
            ++i;
        return true;
    };
    const bool r = part(u'r');
    const bool c = part(u'c');
    return (r || c) && i == s.size();
}

bool BookNeedsQuotes(UnicodeStringView book) {
    for (char16_t c : book)
        if (!(IsRefLetter(c) || IsRefDigit(c) || c == u'.' || c == u'_' || c == u'[' || c == u']'))
            return true;
    return false;
}

UnicodeString Quote(UnicodeStringView text) {
    UnicodeString s = u"'";
    for (char16_t c : text) {
        s += c;
        if (c == u'\'') s += u'\'';
    }
    s += u'\'';
    return s;
}

// A table column name as a structured reference writes it.
UnicodeString EscapeColumn(const UnicodeString& name) {
    UnicodeString s;
    for (char16_t c : name) {
        if (c == u'\'' || c == u'#' || c == u'[' || c == u']') s += u'\'';
        s += c;
    }
    return s;
}

bool IsDecodable(uint8_t c) {
    if (c >= xptgAdd && c <= xptgParen) return true;
    switch (c) {
    case xptgErr:
    case xptgBool:
    case xptgNum:
    case xptgArray:
    case xptgFunc:
    case xptgFuncVar:
    case xptgName:
    case xptgRef:
    case xptgArea:
    case xptgRefErr:
    case xptgAreaErr:
    case xptgInt:
    case xptgStr:
    case xptgSpace:
    case xptgSpaceAfter:
    case xptgRef3dErr:
    case xptgRef3dRangeErr:
    case xptgArea3dErr:
    case xptgArea3dRangeErr:
    case xptgArrayChild:
    case xptgDataTable:
    case xptgDataTableChild:
    case xptgTable:
    case xptgTableCol:
    case xptgTableSpecial:
    case xptgMissArg:
    case xptgFuncName:
    case xptgNameText:
        return true;
    default:
        return c >= xptgRef3d && c <= xptgAreaExtRange && c != xptgRPar;
    }
}

[[noreturn]] void RaiseTokenError(const char* format, uint8_t code) {
    char text[48];
    std::snprintf(text, sizeof text, format, unsigned(code));
    throw VURORException(text);
}

UnicodeString CellText(uint16_t col, uint32_t row) {
    return ColRowToRefStr(col & 0x7FFF, int32_t(row & 0x7FFFFFFF), (col & 0x8000) != 0,
                          (row & 0x80000000u) != 0);
}

// Whole columns and whole rows keep their short forms (A:B, 2:3).
UnicodeString AreaText(uint16_t col1, uint32_t row1, uint16_t col2, uint32_t row2) {
    const int32_t c1 = col1 & 0x7FFF, c2 = col2 & 0x7FFF;
    const int32_t r1 = int32_t(row1 & 0x7FFFFFFF), r2 = int32_t(row2 & 0x7FFFFFFF);
    if (row1 == 0 && row2 == uint32_t(XLS_MAXROW))
        return ColToRefStr(c1, (col1 & 0x8000) != 0) + u":" + ColToRefStr(c2, (col2 & 0x8000) != 0);
    if (col1 == 0 && col2 == uint16_t(XLS_MAXCOL))
        return RowToRefStr(r1, (row1 & 0x80000000u) != 0) + u":" +
               RowToRefStr(r2, (row2 & 0x80000000u) != 0);
    return CellText(uint16_t(c1 | (col1 & 0x8000)), row1) + u":" +
           CellText(uint16_t(c2 | (col2 & 0x8000)), row2);
}

UnicodeString Text16(const uint8_t* p, uint16_t n) {
    UnicodeString s(n, u'\0');
    std::memcpy(s.data(), p, size_t(n) * 2);
    return s;
}

} // namespace

bool SheetNameNeedsQuotes(UnicodeStringView name) {
    if (name.empty() || IsRefDigit(name[0])) return true;
    for (char16_t c : name)
        if (!IsRefLetter(c) && !IsRefDigit(c)) return true;
    return LooksLikeA1(name) || LooksLikeR1C1(name) || SameTextAscii(name, XLS_STR_TRUE) ||
           SameTextAscii(name, XLS_STR_FALSE);
}

UnicodeString CheckNameChars(UnicodeStringView name) {
    return SheetNameNeedsQuotes(name) ? Quote(name) : UnicodeString(name);
}

UnicodeString XLSSheetPrefix(UnicodeStringView book, UnicodeStringView first,
                             UnicodeStringView last) {
    UnicodeString text(book);
    text += first;
    if (!last.empty()) {
        text += u':';
        text += last;
    }
    const bool quote = BookNeedsQuotes(book) || SheetNameNeedsQuotes(first) ||
                       (!last.empty() && SheetNameNeedsQuotes(last));
    return quote ? Quote(text) : text;
}

UnicodeString XLSFormulaFloatToStr(double value, char16_t decimalSep) {
    if (!std::isfinite(value)) return u"#NUM!";
    if (value == 0) return u"0";
    char buf[40];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    const std::string s(buf, res.ptr);
    const size_t e = s.find('e');
    bool negative = s[0] == '-';
    std::string digits;
    for (size_t i = negative ? 1 : 0; i < e; ++i)
        if (s[i] != '.') digits += s[i];
    const int exponent = std::stoi(s.substr(e + 1));
    UnicodeString out = negative ? u"-" : u"";
    if (exponent >= -5 && exponent < 15) {
        if (exponent >= 0) {
            for (size_t i = 0; i <= size_t(exponent); ++i)
                out += char16_t(i < digits.size() ? digits[i] : '0');
            if (digits.size() > size_t(exponent) + 1) {
                out += decimalSep;
                for (size_t i = size_t(exponent) + 1; i < digits.size(); ++i)
                    out += char16_t(digits[i]);
            }
        } else {
            out += u'0';
            out += decimalSep;
            for (int i = 0; i < -exponent - 1; ++i)
                out += u'0';
            for (char d : digits)
                out += char16_t(d);
        }
        return out;
    }
    out += char16_t(digits[0]);
    if (digits.size() > 1) {
        out += decimalSep;
        for (size_t i = 1; i < digits.size(); ++i)
            out += char16_t(digits[i]);
    }
    out += exponent < 0 ? u"E-" : u"E+";
    out += XLSIntToStr(exponent < 0 ? -exponent : exponent);
    return out;
}

// ---- string stack ----

void TStringStack::Need(int32_t n) const {
    if (n > FCount) throw VURORException("Empty decode stack");
}

void TStringStack::Push(UnicodeString text, bool tablePart) {
    if (size_t(FCount) == FItems.size()) FItems.emplace_back();
    Entry& e = FItems[size_t(FCount++)];
    e.Text = std::move(text);
    e.TablePart = tablePart;
}

UnicodeString TStringStack::Pop() {
    Need(1);
    return std::move(FItems[size_t(--FCount)].Text);
}

const UnicodeString& TStringStack::Peek() const {
    Need(1);
    return FItems[size_t(FCount - 1)].Text;
}

void TStringStack::AppendTop(UnicodeStringView text) {
    Need(1);
    Top().Text += text;
}

void TStringStack::Op(const UnicodeString& op) {
    Need(2);
    Entry& a = Top(1);
    a.Text += op;
    a.Text += Top(0).Text;
    a.TablePart = false;
    --FCount;
}

void TStringStack::UnaryLeft(const UnicodeString& op) {
    Need(1);
    Top().Text.insert(0, op);
}

void TStringStack::UnaryRight(const UnicodeString& op) {
    Need(1);
    Top().Text += op;
}

void TStringStack::Surround(const UnicodeString& left, const UnicodeString& right) {
    Need(1);
    Top().Text.insert(0, left);
    Top().Text += right;
    Top().TablePart = false;
}

void TStringStack::Func(const UnicodeString& name, int32_t n, char16_t listSep) {
    if (n < 1) {
        Push(name + u"()");
        return;
    }
    Join(name, n, u'(', u')', listSep);
}

void TStringStack::Call(int32_t n, char16_t listSep) {
    Need(n + 1);
    const UnicodeString callee = Top(n).Text;
    if (n < 1) {
        Top().Text = callee + u"()";
        Top().TablePart = false;
        return;
    }
    Join(callee, n, u'(', u')', listSep);
    // The callee, below the arguments, goes with them.
    FItems[size_t(FCount - 2)] = std::move(FItems[size_t(FCount - 1)]);
    --FCount;
}

void TStringStack::Join(const UnicodeString& name, int32_t n, char16_t open, char16_t close,
                        char16_t sep) {
    Need(n);
    UnicodeString s = name;
    s += open;
    for (int32_t k = n - 1; k >= 0; --k) {
        s += Top(k).Text;
        if (k > 0) s += sep;
    }
    s += close;
    FCount -= n;
    Push(std::move(s));
}

void TStringStack::Table(const UnicodeString& name, int32_t n, char16_t listSep, bool atForm) {
    if (n < 1) {
        Push(name + u"[]");
        return;
    }
    Need(n);
    // This row of the table, or of one of its columns, as a user writes it:
    // Table1[@], Table1[@Col1], Table1[@[Col 1]].
    if (atForm && n <= 2 && Top(n - 1).Text == u"[#This Row]" && (n == 1 || Top().TablePart)) {
        UnicodeString s = name + u"[@";
        if (n == 2) {
            const UnicodeString& column = Top().Text; // "[name]"
            const UnicodeString inner = column.substr(1, column.size() - 2);
            bool plain = !inner.empty();
            for (char16_t c : inner)
                plain = plain && (IsRefLetter(c) || IsRefDigit(c) || c == u'_' || c == u'.');
            s += plain ? inner : column;
        }
        s += u']';
        FCount -= n;
        Push(std::move(s));
        return;
    }
    if (n == 1 && Top().TablePart) {
        Top().Text.insert(0, name); // Table1[Col1]
        Top().TablePart = false;
        return;
    }
    Join(name, n, u'[', u']', listSep);
}

void TStringStack::Array_(int32_t columns, int32_t rows, char16_t colSep, char16_t rowSep) {
    const int64_t n = int64_t(columns) * rows;
    if (columns <= 0 || rows <= 0) {
        Push(u"{}");
        return;
    }
    if (n > FCount) throw VURORException("Empty decode stack");
    UnicodeString s = u"{";
    for (int64_t k = n - 1; k >= 0; --k) {
        s += Top(int32_t(k)).Text;
        const int64_t pos = n - 1 - k; // position in push order
        if (k > 0) s += (pos + 1) % columns == 0 ? rowSep : colSep;
    }
    s += u'}';
    FCount -= int32_t(n);
    Push(std::move(s));
}

// ---- decoder ----

TXLSFormulaDecoder::TXLSFormulaDecoder(TXLSFormulaWorkbook& manager) : FManager(manager) {}

UnicodeString TXLSFormulaDecoder::Decode(const TXLSFormulaCells* cells, int32_t sheetIndex,
                                         const uint8_t* ptgs, const uint8_t* stopPtgs, int32_t size,
                                         bool saveToFile) {
    FCells = cells;
    FSheetIndex = sheetIndex;
    FSaveToFile = saveToFile;
    FLocale = saveToFile ? XLSInvariantFormulaLocale : G_XLSFormulaLocale();
    FAnchors.clear();
    if (size == 7 && ptgs[0] == xptgArrayChild97)
        return AnchorText(XLSReadU16(ptgs + 1), XLSReadI32(ptgs + 3));
    FStack.Clear();
    DecodeTokens(FStack, ptgs, stopPtgs, size);
    return FStack.Count() > 0 ? FStack.Peek() : UnicodeString(u"???");
}

UnicodeString TXLSFormulaDecoder::BookText(uint16_t link) const {
    if (FSaveToFile) {
        if (link >= FManager.ExternalBookCount())
            throw VURORException("Formula refers to external workbook " + std::to_string(link + 1) +
                                 ", which does not exist");
        return u"[" + XLSIntToStr(int64_t(link) + 1) + u"]";
    }
    // A book in another folder: the folder, then the file name in brackets.
    const UnicodeString name = FManager.BookName(link);
    const size_t slash = name.find_last_of(u"/\\");
    if (slash == UnicodeString::npos) return u"[" + name + u"]";
    return name.substr(0, slash + 1) + u"[" + name.substr(slash + 1) + u"]";
}

UnicodeString TXLSFormulaDecoder::FunctionText(const UnicodeString& name) const {
    return FSaveToFile ? UnicodeString(XLSNewerFunctionPrefix(name)) + name : name;
}

const TXLSFormulaTables* TXLSFormulaDecoder::PartTables(const uint8_t* p, const uint8_t* end,
                                                        bool& named) const {
    // The parts of a named table come before its table token, which takes
    // them as its operands. A part that no table token takes belongs to the
    // table of the formula's cell, whatever named references follow it
    // ("[Col2]+Sales[Amount]"). depth counts the stack entries from the
    // part's (or the one it was joined into) to the top.
    int64_t depth = 1;
    named = false;
    TXLSIteratePtgs walk(p, int32_t(end - p));
    while (walk.Next()) {
        const uint8_t* t = walk.CurrPtgs();
        if (t[0] == xptgSpace || t[0] == xptgSpaceAfter) continue;
        const int64_t takes = XLSPtgsOperandsTaken(t);
        if (takes < depth) {
            depth += 1 - takes;
            continue;
        }
        if (t[0] == xptgTable) {
            named = true;
            const uint16_t sheet = XLSReadU16(t + 3);
            if (sheet != XLS_PTGS_OWN_SHEET) return FManager.SheetTables(sheet);
            break;
        }
        // Joined with others ("[Col1]:[Col3]"): the result carries the part.
        depth = 1;
    }
    return FSheetIndex >= 0 ? FManager.SheetTables(FSheetIndex) : nullptr;
}

UnicodeString TXLSFormulaDecoder::AnchorText(int32_t col, int32_t row) {
    const UnicodeString cell = ColRowToRefStr(col & 0x7FFF, row & 0x7FFFFFFF);
    if (!FCells) throw VURORException("Decode formula with ACells = Nil");
    for (const Anchor& a : FAnchors)
        if (a.Col == col && a.Row == row)
            throw VURORException(u"Array formula anchor " + cell + u" refers to itself");
    if (FAnchors.size() >= kMaxAnchorDepth)
        throw VURORException(u"Array formula anchors are chained too deeply at " + cell);
    const uint8_t* ptgs = nullptr;
    int32_t size = 0;
    UnicodeString text;
    if (!FCells->GetAnchorFormula(col, row, ptgs, size, text))
        throw VURORException(u"The anchor cell " + cell + u" of an array formula is missing");
    if (size <= 0 || !ptgs) return text;
    FAnchors.push_back({col, row});
    UnicodeString result;
    if (size == 7 && ptgs[0] == xptgArrayChild97) {
        result = AnchorText(XLSReadU16(ptgs + 1), XLSReadI32(ptgs + 3));
    } else {
        TStringStack stack;
        DecodeTokens(stack, ptgs, nullptr, size);
        result = stack.Count() > 0 ? stack.Peek() : UnicodeString(u"???");
    }
    FAnchors.pop_back();
    return result;
}

// The token string back into text, token by token on a stack of texts:
// operands push their text, operators and functions take theirs off the
// stack and push the joined text. Blanks tokens are kept for the token that
// follows them; blanks-after tokens go at the end of the text on top. Each
// kind of token has its step below; a code none of them knows raises.
void TXLSFormulaDecoder::DecodeTokens(TStringStack& stack, const uint8_t* ptgs,
                                      const uint8_t* stopPtgs, int32_t size) {
    const uint8_t* const end = ptgs + size;
    UnicodeString blanks;
    const uint8_t* p = ptgs;
    while (p < end) {
        const uint8_t c = p[0];
        switch (c) {
        case 0x00:
            RaiseTokenError("Illegal ptgs %.2X", c);
        case xptgBiff:
        case xptgBiffArray:
            throw VURORException("Formulas of the older binary format are not decoded here");
        default:
            if (!IsDecodable(c)) RaiseTokenError("Unknown Ptg \"%.2X\"", c);
            break;
        }
        const int32_t tokenSize = XLSPtgsSize(p, int32_t(end - p));
        if (c == xptgSpace) {
            blanks.append(p[1], u' ');
        } else if (c == xptgSpaceAfter) {
            // After the value before it; a string that starts with them
            // has them before its first value.
            if (stack.Count() > 0 && blanks.empty())
                stack.AppendTop(UnicodeString(p[1], u' '));
            else
                blanks.append(p[1], u' ');
        } else {
            if (!DecodeOperator(stack, p, blanks) && !DecodeConstant(stack, p, blanks) &&
                !DecodeFunctionOrName(stack, p, blanks) && !DecodeReference(stack, p, blanks) &&
                !DecodeTablePart(stack, p, p + tokenSize, end, blanks))
                RaiseTokenError("Unknown Ptg \"%.2X\"", c);
            blanks.clear();
        }
        p += tokenSize;
        if (stopPtgs && p == stopPtgs) break;
    }
}

// Operators join the operands on the stack: binary ones with the operator
// between (the list operator is the locale's list separator), unary ones on
// their side, a parenthesis around its operand.
bool TXLSFormulaDecoder::DecodeOperator(TStringStack& stack, const uint8_t* p,
                                        const UnicodeString& blanks) const {
    static const char16_t* const kOps[] = {u"+", u"-",  u"*", u"/",  u"^", u"&",
                                           u"<", u"<=", u"=", u">=", u">", u"<>"};
    const uint8_t c = p[0];
    if (c >= xptgAdd && c <= xptgNE) {
        stack.Op(blanks + kOps[c - xptgAdd]);
        return true;
    }
    switch (c) {
    case xptgIsect:
        stack.Op(UnicodeString(p[1], u' '));
        return true;
    case xptgUnion:
        stack.Op(blanks + FLocale.ListSep);
        return true;
    case xptgRange:
        stack.Op(blanks + u":");
        return true;
    case xptgUPlus:
    case xptgUMinus:
        stack.UnaryLeft(blanks + (c == xptgUPlus ? u"+" : u"-"));
        return true;
    case xptgPercent:
        stack.UnaryRight(blanks + u"%");
        return true;
    case xptgParen:
        stack.Surround(blanks + u"(", u")");
        return true;
    default:
        return false;
    }
}

// Constants as a formula writes them: error values, truth values, numbers in
// the locale's decimal separator, texts in quotes with their quotes doubled,
// array constants with the locale's column and row separators, and nothing
// for a missing argument.
bool TXLSFormulaDecoder::DecodeConstant(TStringStack& stack, const uint8_t* p,
                                        const UnicodeString& blanks) const {
    switch (p[0]) {
    case xptgErr:
        stack.Push(blanks + CellErrorToErrorText(TXc12CellError(p[1])));
        return true;
    case xptgBool:
        stack.Push(blanks + (p[1] ? XLS_STR_TRUE : XLS_STR_FALSE));
        return true;
    case xptgNum: {
        double v;
        std::memcpy(&v, p + 1, 8);
        stack.Push(blanks + XLSFormulaFloatToStr(v, FLocale.DecimalSep));
        return true;
    }
    case xptgInt:
        stack.Push(blanks + XLSIntToStr(XLSReadI32(p + 1)));
        return true;
    case xptgStr: {
        UnicodeString s = blanks + u"\"";
        const UnicodeString text = Text16(p + 3, XLSReadU16(p + 1));
        for (char16_t ch : text) {
            s += ch;
            if (ch == u'"') s += u'"';
        }
        s += u'"';
        stack.Push(std::move(s));
        return true;
    }
    case xptgArray:
        stack.Array_(XLSReadU16(p + 1), XLSReadI32(p + 3), FLocale.ArrayColSep,
                     FLocale.ArrayRowSep);
        return true;
    case xptgMissArg:
        stack.Push(blanks);
        return true;
    default:
        return false;
    }
}

// Functions take their arguments off the stack (a function of the table by
// its id, any other by the name it kept); names are defined names by index or
// the text of a name nobody defined.
bool TXLSFormulaDecoder::DecodeFunctionOrName(TStringStack& stack, const uint8_t* p,
                                              const UnicodeString& blanks) const {
    const char16_t listSep = FLocale.ListSep;
    switch (p[0]) {
    case xptgFunc: {
        const int32_t id = XLSReadU16(p + 1);
        const int32_t min = G_XLSExcelFuncNames().ArgCount(id);
        stack.Func(blanks + FunctionText(G_XLSExcelFuncNames().FindName(id)), min, listSep);
        return true;
    }
    case xptgFuncVar: {
        const int32_t id = XLSReadU16(p + 2);
        if (!G_XLSExcelFuncNames().GetItems(id))
            throw VURORException("Unknown function id \"" + std::to_string(id) + "\"");
        stack.Func(blanks + FunctionText(G_XLSExcelFuncNames().FindName(id)), p[1], listSep);
        return true;
    }
    case xptgFuncName: {
        const UnicodeString name = Text16(p + 4, XLSReadU16(p + 2));
        if (name.empty()) {
            stack.Call(p[1], listSep);
            return true;
        }
        // A spilled range and an implicit intersection as the user writes them.
        if (!FSaveToFile && p[1] == 1 && SameTextAscii(name, u"ANCHORARRAY")) {
            stack.UnaryRight(u"#");
            return true;
        }
        if (!FSaveToFile && p[1] == 1 && SameTextAscii(name, u"SINGLE")) {
            stack.UnaryLeft(blanks + u"@");
            return true;
        }
        stack.Func(blanks + FunctionText(name), p[1], listSep);
        return true;
    }
    case xptgName: {
        const uint16_t index = XLSReadU16(p + 1);
        stack.Push(blanks + (index == XLS_PTGS_NO_NAME ? UnicodeString(u"#NAME?")
                                                       : FManager.NameText(index)));
        return true;
    }
    case xptgNameText: {
        // A parameter of LAMBDA or LET carries its file prefix in files only.
        const UnicodeString text = Text16(p + 3, XLSReadU16(p + 1));
        stack.Push(blanks + (FSaveToFile ? text : UnicodeString(StripParameterPrefix(text))));
        return true;
    }
    default:
        return false;
    }
}

// References in A1 notation: of the formula's own sheet, of another sheet or
// a range of sheets (quoted where needed), of a sheet of another workbook,
// references that became errors when their cells or sheets went, the members
// of array formulas and data tables (their anchor's formula), and the
// TABLE() of a data table.
bool TXLSFormulaDecoder::DecodeReference(TStringStack& stack, const uint8_t* p,
                                         const UnicodeString& blanks) {
    const uint8_t c = p[0];
    switch (c) {
    case xptgRef:
        stack.Push(blanks + CellText(PtgsRefCol(p), PtgsRefRow(p)));
        return true;
    case xptgArea:
        stack.Push(blanks +
                   AreaText(PtgsAreaCol1(p), PtgsAreaRow1(p), PtgsAreaCol2(p), PtgsAreaRow2(p)));
        return true;
    case xptgRefErr:
    case xptgAreaErr:
        stack.Push(blanks + u"#REF!");
        return true;
    case xptgRef3d:
    case xptgArea3d: {
        const bool area = c == xptgArea3d;
        const uint8_t sheet = p[area ? 13 : 7];
        const UnicodeString body =
            area ? AreaText(PtgsAreaCol1(p), PtgsAreaRow1(p), PtgsAreaCol2(p), PtgsAreaRow2(p))
                 : CellText(PtgsRefCol(p), PtgsRefRow(p));
        stack.Push(blanks + XLSSheetPrefix({}, FManager.SheetName(sheet), {}) + u"!" + body);
        return true;
    }
    case xptgRef3dRange:
    case xptgArea3dRange: {
        const bool area = c == xptgArea3dRange;
        const int32_t at = area ? 13 : 7;
        const UnicodeString body =
            area ? AreaText(PtgsAreaCol1(p), PtgsAreaRow1(p), PtgsAreaCol2(p), PtgsAreaRow2(p))
                 : CellText(PtgsRefCol(p), PtgsRefRow(p));
        stack.Push(blanks +
                   XLSSheetPrefix({}, FManager.SheetName(p[at]), FManager.SheetName(p[at + 1])) +
                   u"!" + body);
        return true;
    }
    case xptgRefExt:
    case xptgRefExtRange:
    case xptgAreaExt:
    case xptgAreaExtRange: {
        const bool area = c == xptgAreaExt || c == xptgAreaExtRange;
        const bool range = c == xptgRefExtRange || c == xptgAreaExtRange;
        const int32_t at = area ? 13 : 7;
        const uint16_t link = XLSReadU16(p + at);
        const UnicodeString book = BookText(link);
        const UnicodeString first = FManager.ExternalSheetName(link, p[at + 2]);
        const UnicodeString last =
            range ? FManager.ExternalSheetName(link, p[at + 3]) : UnicodeString();
        const UnicodeString body =
            area ? AreaText(PtgsAreaCol1(p), PtgsAreaRow1(p), PtgsAreaCol2(p), PtgsAreaRow2(p))
                 : CellText(PtgsRefCol(p), PtgsRefRow(p));
        stack.Push(blanks + XLSSheetPrefix(book, first, last) + u"!" + body);
        return true;
    }
    case xptgRef3dErr:
    case xptgRef3dRangeErr:
        stack.Push(blanks + CellErrorToErrorText(TXc12CellError(p[7])));
        return true;
    case xptgArea3dErr:
        // Sheet byte 0xFF: the sheet itself was deleted.
        if (p[13] == 0xFF)
            stack.Push(blanks + u"#REF!");
        else
            stack.Push(blanks + XLSSheetPrefix({}, FManager.SheetName(p[13]), {}) + u"!#REF!");
        return true;
    case xptgArea3dRangeErr:
        stack.Push(blanks + CellErrorToErrorText(TXc12CellError(p[13])));
        return true;
    case xptgArrayChild:
    case xptgDataTableChild:
        stack.Push(blanks + AnchorText(XLSReadU16(p + 1), XLSReadI32(p + 3)));
        return true;
    case xptgDataTable: {
        const uint8_t options = p[1];
        const UnicodeString first = options & xdtoFirstDeleted
                                        ? UnicodeString(u"#REF!")
                                        : CellText(XLSReadU16(p + 2), XLSReadU32(p + 4));
        const UnicodeString second = options & xdtoSecondDeleted
                                         ? UnicodeString(u"#REF!")
                                         : CellText(XLSReadU16(p + 8), XLSReadU32(p + 10));
        UnicodeString r, col;
        if (options & xdtoTwoInputs) {
            r = first;
            col = second;
        } else if (options & xdtoRowInput) {
            r = first;
        } else {
            col = first;
        }
        stack.Push(blanks + u"TABLE(" + r + FLocale.ListSep + col + u")");
        return true;
    }
    default:
        return false;
    }
}

// Structured references: the table (of the formula's sheet or another),
// then its column and special parts in brackets; a part finds its table in
// the table token that follows it (next is where that token starts).
bool TXLSFormulaDecoder::DecodeTablePart(TStringStack& stack, const uint8_t* p, const uint8_t* next,
                                         const uint8_t* end, const UnicodeString& blanks) const {
    switch (p[0]) {
    case xptgTable: {
        const uint16_t sheet = XLSReadU16(p + 3);
        const TXLSFormulaTables* tables =
            sheet != XLS_PTGS_OWN_SHEET
                ? FManager.SheetTables(sheet)
                : (FSheetIndex >= 0 ? FManager.SheetTables(FSheetIndex) : nullptr);
        if (!tables) throw VURORException("Formula refers to a table that does not exist");
        stack.Table(blanks + tables->GetTable(XLSReadU16(p + 1)).Name, p[5], FLocale.ListSep,
                    !FSaveToFile);
        return true;
    }
    case xptgTableCol: {
        bool named = false;
        const TXLSFormulaTables* tables = PartTables(next, end, named);
        if (!tables) throw VURORException("Formula refers to a table that does not exist");
        const uint16_t index = XLSReadU16(p + 1);
        const UnicodeString column =
            u"[" + EscapeColumn(tables->ColumnName(index, XLSReadU16(p + 3))) + u"]";
        // A column the text named without its table ("[Col2]" in a cell of
        // the table) carries the table's name in files: other readers take
        // a column only with the name of its table.
        if (!named && FSaveToFile)
            stack.Push(blanks + tables->GetTable(index).Name + column);
        else
            stack.Push(blanks + column, true);
        return true;
    }
    case xptgTableSpecial: {
        static const char16_t* const kSpecials[] = {u"_ERROR_",  u"#All",    u"#Data",
                                                    u"#Headers", u"#Totals", u"#This Row"};
        stack.Push(blanks + u"[" + (p[1] <= xtssThisRow ? kSpecials[p[1]] : kSpecials[0]) + u"]",
                   true);
        return true;
    }
    default:
        return false;
    }
}

UnicodeString XLSDecodeFormula(TXLSFormulaWorkbook& manager, const TXLSFormulaCells* cells,
                               int32_t sheetIndex, const uint8_t* ptgs, int32_t size) {
    TXLSFormulaDecoder decoder(manager);
    return decoder.Decode(cells, sheetIndex, ptgs, nullptr, size, false);
}

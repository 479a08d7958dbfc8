/*
 * Turns formula text into a flat list of typed tokens, in the order of the text, without working
 * out operator precedence. SetFormula stores the text, SetStrictMode chooses the separators, and
 * Parse calls DoToken until the end is reached. The Try methods share FIndex and FTokenList: each
 * looks at the current character, and on a match appends its tokens and moves FIndex past them.
 * TryExpression fixes the order in which they are tried, and Save and Restore take back a
 * half-read attempt. Errors in the formula go through Report and reading goes on, while broken
 * size or depth limits throw. Postcheck runs last, because the meaning of a blank depends on the
 * tokens on both sides of it.
 */
#include "workbook/model/XLSTokenizer5.h"

#include <algorithm>
#include <string>

#include "workbook/api/XLSErrorManager5.h"
#include "workbook/api/XLSUtils5.h"
#include "workbook/model/Xc12Utils5.h"

namespace {

// Deeper nesting of parentheses and prefix operators is refused rather than
// risking the stack.
constexpr int32_t kMaxDepth = 512;
// The file format's limits: a formula has at most 8,192 characters and a
// text constant in it at most 255.
constexpr size_t kMaxFormulaLength = 8192;
constexpr size_t kMaxStringLength = 255;

// A tab is no blank here, so DoToken stores one as an unknown character. Parse, however, counts
// every character up to u' ' as blank when it tests for an empty formula.
bool IsTokenBlank(char16_t c) {
    return c == u' ' || c == u'\n' || c == u'\r';
}
bool IsTokenDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}
bool IsTokenAsciiLetter(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}
// Letters of names: digits, ASCII letters and every character from 192 up.
bool TryLetter(char16_t c) {
    return IsTokenDigit(c) || IsTokenAsciiLetter(c) || c >= 192;
}
// Characters that may follow a cell reference only as part of a name.
bool IsNameChar(char16_t c) {
    return c == u'.' || c == u'_' || IsTokenDigit(c) || IsTokenAsciiLetter(c) || c > 127;
}
// A blank is among the operators because between two references it stands for their intersection.
// u'%' is not, so IsPlainSheetStop has to list it itself.
bool IsOperatorChar(char16_t c) {
    switch (c) {
    case u' ':
    case u'&':
    case u'*':
    case u'+':
    case u',':
    case u'-':
    case u'/':
    case u':':
    case u'<':
    case u'=':
    case u'>':
    case u'^':
        return true;
    default:
        return false;
    }
}
// Characters that end an unquoted sheet name (":" separates a sheet range).
bool IsPlainSheetStop(char16_t c) {
    // u'!' is not a stop, since the callers look for it as the end of the prefix. Operators do
    // stop the scan, so a sheet called My-Sheet is read as a sheet only when it is quoted.
    if (c != u':' && IsOperatorChar(c)) return true;
    switch (c) {
    case u'\'':
    case u'(':
    case u')':
    case u'?':
    case u'[':
    case u'\\':
    case u']':
    case u';':
    case u'"':
    case u'{':
    case u'}':
    case u'%':
    case u'#':
    case u'\n':
    case u'\r':
    case u'\0':
        return true;
    default:
        return false;
    }
}
// Characters of a book name in "[...]".
bool IsBookChar(char16_t c) {
    // Operator characters, blanks included, break the name off, so a book whose name holds one
    // needs the quoted form read by TryQuotedPrefix.
    return c != u'\0' && !IsOperatorChar(c) && c != u'\'' && c != u'?' && c != u'[' && c != u']';
}

// Decides whether a name directly before "(" starts a call. The prefix is dropped only when
// something follows it, and the rest must start with an ASCII letter or "_". Any other name stays
// a name, and its parenthesis becomes a plain group.
bool IsFuncName(UnicodeStringView name) {
    constexpr UnicodeStringView kPrefix = u"_xlfn.";
    if (name.size() > kPrefix.size() && SameTextAscii(name.substr(0, kPrefix.size()), kPrefix))
        name.remove_prefix(kPrefix.size());
    if (name.empty() || !(IsTokenAsciiLetter(name[0]) || name[0] == u'_')) return false;
    for (char16_t c : name)
        if (!(IsTokenAsciiLetter(c) || IsTokenDigit(c) || c == u'.' || c == u'_')) return false;
    return true;
}

struct OpText {
    const char16_t* text;
    TXLSTokenType type;
};
// TryInfixOperator takes the first entry that matches, so "<>", "<=" and ">=" must stay ahead of
// "<" and ">". Otherwise "<=" would be read as "<" followed by "=".
const OpText kInfixOps[] = {
    {u"^", xttOpHat},        {u"*", xttOpMult},          {u"/", xttOpDiv},   {u"+", xttOpPlus},
    {u"-", xttOpMinus},      {u"&", xttOpAmp},           {u"=", xttOpEqual}, {u"<>", xttOpNotEqual},
    {u"<=", xttOpLessEqual}, {u">=", xttOpGreaterEqual}, {u"<", xttOpLess},  {u">", xttOpGreater},
    {u":", xttOpRange},
};

// Relies on the operator enumerators lying in one unbroken run that starts at xttOpHat. The caller
// chooses how far into the run a type still counts.
bool IsOperatorType(TXLSTokenType t, TXLSTokenType last) {
    return t >= xttOpHat && t <= last;
}

// Counts the nested TryExpression calls through a reference to the tokenizer's counter, one guard
// for each call. 512 levels pass and the 513th throws.
struct DepthGuard {
    int32_t& depth;
    explicit DepthGuard(int32_t& d) : depth(d) {
        if (++depth > kMaxDepth) {
            // A constructor that throws gets no destructor call, so the count is cleared here. The
            // outer guards then unwind with depth at 0, and their test keeps it from going
            // negative.
            depth = 0;
            throw VURORException("Formula is nested too deeply");
        }
    }
    ~DepthGuard() {
        if (depth > 0) --depth;
    }
};

} // namespace

// ---- token list ----

TXLSTokenType TXLSTokenList::LastTokenType() const {
    // Skips blanks, so that in "A1 -B1" the token before the minus is the row of A1 and the minus
    // is read as a subtraction. xttNone is returned for an empty list, but also when the last
    // token is an unknown character.
    for (size_t i = FItems.size(); i-- > 0;)
        if (FItems[i].TokenType != xttSpace) return FItems[i].TokenType;
    return xttNone;
}

TXLSTokenType TXLSTokenList::NextTokenType(int32_t i) const {
    // Passing -1 starts at the first token, because size_t(-1) + 1 wraps round to 0.
    for (size_t j = size_t(i) + 1; j < FItems.size(); ++j)
        if (FItems[j].TokenType != xttSpace) return FItems[j].TokenType;
    return xttNone;
}

// The reference is meant for filling in the new token at once, before another one is added and
// FItems may grow.
TXLSToken& TXLSTokenList::Add(TXLSTokenType type, TXLSTokenPos pos) {
    TXLSToken& t = FItems.emplace_back();
    t.TokenType = type;
    t.Pos = pos;
    return t;
}

// The column is zero-based, and whether it had a "$" is kept in the token type, not in the value.
// AddRow works the same way.
void TXLSTokenList::AddCol(int32_t col, bool absolute, TXLSTokenPos pos) {
    TXLSToken& t = Add(absolute ? xttAbsCol : xttRelCol, pos);
    t.ValueType = xtvtInteger;
    t.vInteger = col;
}

void TXLSTokenList::AddRow(int32_t row, bool absolute, TXLSTokenPos pos) {
    TXLSToken& t = Add(absolute ? xttAbsRow : xttRelRow, pos);
    t.ValueType = xtvtInteger;
    t.vInteger = row;
}

// An absolute value is a zero-based column, while a relative one is a signed offset that may be
// negative or 0. Only the token type tells the two apart.
void TXLSTokenList::AddR1C1Col(int32_t value, bool absolute, TXLSTokenPos pos) {
    TXLSToken& t = Add(absolute ? xttR1C1AbsCol : xttR1C1RelCol, pos);
    t.ValueType = xtvtInteger;
    t.vInteger = value;
}

void TXLSTokenList::AddR1C1Row(int32_t value, bool absolute, TXLSTokenPos pos) {
    TXLSToken& t = Add(absolute ? xttR1C1AbsRow : xttR1C1RelRow, pos);
    t.ValueType = xtvtInteger;
    t.vInteger = value;
}

void TXLSTokenList::AddConstError(int32_t code, TXLSTokenPos pos) {
    // The error token types lie in the order of the error codes, 12 above them. Dump subtracts the
    // same 12, so both places must change together.
    Add(TXLSTokenType(12 + code), pos);
}

void TXLSTokenList::AddConstLogical(bool value, TXLSTokenPos pos) {
    Add(value ? xttConstLogicalTrue : xttConstLogicalFalse, pos);
}

void TXLSTokenList::AddConstNumber(double value, TXLSTokenPos pos) {
    TXLSToken& t = Add(xttConstNumber, pos);
    t.ValueType = xtvtFloat;
    t.vFloat = value;
}

void TXLSTokenList::AddStringVal(TXLSTokenType type, UnicodeString text, TXLSTokenPos pos) {
    TXLSToken& t = Add(type, pos);
    t.ValueType = xtvtString;
    t.vStr = std::move(text);
}

// Keeps a character that no rule took, so that the text can still be followed in the list. Its
// type, xttNone, is also what LastTokenType returns for an empty list.
void TXLSTokenList::AddUnknown(char16_t c, uint32_t pos) {
    TXLSToken& t = Add(xttNone, pos);
    t.ValueType = xtvtChar;
    t.vChar = c;
}

// The value is the number of blanks. xttSpace is still undecided and may become an intersection in
// Postcheck, while xttWhitespace is settled as layout.
void TXLSTokenList::AddSpace(int32_t count, bool isWhitespace) {
    TXLSToken& t = Add(isWhitespace ? xttWhitespace : xttSpace, TXLSTokenPos{});
    t.ValueType = xtvtInteger;
    t.vInteger = count;
}

UnicodeString TokenAsString(const TXLSToken& token) {
    return token.ValueType == xtvtString ? token.vStr : UnicodeString();
}

// Appends one line of text for each token and leaves the lines already there in place. The
// branches test single types and ranges of types in turn, so a new token type needs a branch of
// its own.
void TXLSTokenList::Dump(std::vector<UnicodeString>& lines) const {
    for (const TXLSToken& t : FItems) {
        UnicodeString s;
        const TXLSTokenType k = t.TokenType;
        if (k == xttComma) {
            s = u"[arg sep]";
        } else if (k == xttColon) {
            s = u"[colon]";
        } else if (k == xttSemicolon) {
            s = u"[row sep]";
        } else if (k == xttExclamation) {
            s = u"[!]";
        } else if (k == xttLPar) {
            s = u"[(]";
        } else if (k == xttRPar) {
            s = u"[)]";
        } else if (k == xttRSqBracket) {
            s = u"[table end]";
        } else if (k == xttSpace || k == xttWhitespace) {
            s = (k == xttSpace ? u"[space] " : u"[whitespace] ") + XLSIntToStr(t.vInteger);
        } else if (IsErrorTokenType(k)) {
            s = u"[const err] " + CellErrorToErrorText(TXc12CellError(k - 12));
        } else if (k == xttConstLogicalTrue || k == xttConstLogicalFalse) {
            s = UnicodeString(u"[const bool] ") +
                (k == xttConstLogicalTrue ? XLS_STR_TRUE : XLS_STR_FALSE);
        } else if (k == xttConstString) {
            s = u"[const str] " + t.vStr;
        } else if (k == xttConstArrayBegin || k == xttConstArrayEnd) {
            s = k == xttConstArrayBegin ? u"[array] {" : u"[array] }";
        } else if (k == xttConstNumber) {
            s = u"[const num] " + XLSFloatToStr(t.vFloat);
        } else if (k >= xttOpHat && k <= xttOpRange) {
            // Indexed by the distance from xttOpHat, so the entries must follow the enumerators up
            // to xttOpRange one for one. "u-" and "u+" are the prefix forms.
            static const char16_t* const kOps[] = {u"^",  u"*",  u"/", u"+",  u"-", u"u-",
                                                   u"u+", u"&",  u"=", u"<>", u"<", u"<=",
                                                   u">",  u">=", u"%", u":"};
            s = UnicodeString(u"[op] ") + kOps[k - xttOpHat];
        } else if (k == xttOpImplicit || k == xttOpSpill) {
            s = k == xttOpImplicit ? u"[op] @" : u"[op] #";
        } else if (k == xttOpISect) {
            s = u"[isect] " + XLSIntToStr(t.vInteger);
        } else if (IsColTokenType(k)) {
            s = UnicodeString(u"[col] ") + (k == xttAbsCol ? u"$" : u"") + XLSIntToStr(t.vInteger);
        } else if (IsRowTokenType(k)) {
            s = UnicodeString(u"[row] ") + (k == xttAbsRow ? u"$" : u"") + XLSIntToStr(t.vInteger);
        } else if (k >= xttR1C1RelCol && k <= xttR1C1AbsRow) {
            s = u"[r1c1] " + XLSIntToStr(t.vInteger);
        } else if (k == xttName) {
            s = u"[name] " + t.vStr;
        } else if (k == xttFuncName) {
            s = u"[function] " + t.vStr;
        } else if (k == xttSheetName) {
            s = u"[sheet name] " + t.vStr;
        } else if (k == xttWorkbookName) {
            s = u"[workbook name] " + t.vStr;
        } else if (k == xttTable) {
            s = u"[table] " + t.vStr;
        } else if (k == xttTableCol) {
            s = u"[table col] " + t.vStr;
        } else if (k == xttTableSpecial) {
            s = u"[table special] " + t.vStr;
        } else {
            // Reached by a type without a branch, such as the xttNone of an unknown character.
            s = u"_DUMP_ERROR_";
        }
        lines.push_back(std::move(s));
    }
}

// ---- tokenizer ----

TXLSTokenizer::TXLSTokenizer(TXLSErrorManager& errors) : FErrors(errors) {
    SetStrictMode(true);
}

void TXLSTokenizer::SetFormula(UnicodeStringView text) {
    FFormula.assign(text);
    FIndex = 0;
}

// FLocale supplies the list, decimal and array separators that the Try methods compare with.
// Strict mode uses the invariant ones, otherwise those of the global formula locale apply, so the
// same text can give different tokens in the two modes.
void TXLSTokenizer::SetStrictMode(bool on) {
    FStrictMode = on;
    FLocale = on ? XLSInvariantFormulaLocale : G_XLSFormulaLocale();
}

// Takes back the position and the tokens added since the mark. Changes made to older tokens, and
// errors already reported, are not undone, so callers add or report only when that is acceptable.
void TXLSTokenizer::Restore(Mark m) {
    FIndex = m.index;
    FTokenList->Truncate(m.count);
}

// Does not stop the parse: callers go on, or return false, after reporting. FReports counts the
// reports of one Parse call, which sets it back to 0.
void TXLSTokenizer::Report(int32_t code, const UnicodeString& text) {
    ++FReports;
    FErrors.Error(text, code);
}

// Replaces the contents of list. False means that the formula was empty or blank and gave no
// tokens. True means only that it was read to the end, since errors may still have been reported
// on the way. A formula over the length limit throws before any token is made.
bool TXLSTokenizer::Parse(TXLSTokenList& list) {
    list.Clear();
    if (FFormula.size() > kMaxFormulaLength)
        throw VURORException("Formula is too long: " + std::to_string(FFormula.size()) +
                             " characters, where a formula may have at most " +
                             std::to_string(kMaxFormulaLength));
    FTokenList = &list;
    FReports = 0;
    FCallClose = -1;
    FDepth = 0;
    FIndex = 0;
    FEnd = FFormula.size();
    bool blank = true;
    for (char16_t c : FFormula)
        if (c > u' ') blank = false;
    if (blank) return false;
    size_t lead = 0;
    // Ends without a test of its own, because the check above has found a character greater than
    // u' '.
    while (IsTokenBlank(Ch(lead)))
        ++lead;
    if (lead > 0) list.AddSpace(int32_t(lead), true);
    FIndex = lead;
    int32_t trail = 0;
    // Moving FEnd back hides the trailing blanks from the Try methods, which would otherwise look
    // for an expression after them. The count is kept and added as a token at the end.
    while (FEnd > FIndex && IsTokenBlank(FFormula[FEnd - 1])) {
        --FEnd;
        ++trail;
    }
    while (!AtEnd())
        DoToken();
    // Runs before the trailing blanks are appended, so those stay xttSpace and are never weighed
    // as an intersection.
    Postcheck();
    // Blanks behind the formula stay, however long the formula before them
    // (a blank formula ended above).
    if (trail > 0) list.AddSpace(trail, false);
    FTokenList = nullptr;
    return true;
}

// Reads from the quote at FIndex to its partner, with a doubled quote standing for one. For "a""b"
// at index 0, the quote at 2 is followed by another, so one is kept, and the quote at 5 closes:
// text is a"b and close is 5. FIndex does not move, and on failure text holds what was read so
// far.
bool TXLSTokenizer::ReadQuoted(UnicodeString& text, size_t& close) const {
    const char16_t quote = Cur();
    for (size_t i = FIndex + 1; i < FEnd; ++i) {
        if (FFormula[i] == quote) {
            if (Ch(i + 1) != quote) {
                close = i;
                return true;
            }
            ++i;
        }
        text += FFormula[i];
    }
    return false;
}

int32_t TXLSTokenizer::SkipBlanks() {
    int32_t n = 0;
    while (IsTokenBlank(Cur())) {
        ++FIndex;
        ++n;
    }
    return n;
}

// Always moves FIndex on, which is what ends the loop in Parse. Blanks between expressions are
// taken here, before TryExpression sees them.
void TXLSTokenizer::DoToken() {
    const size_t start = FIndex;
    if (IsTokenBlank(Cur())) {
        const int32_t n = SkipBlanks();
        FTokenList->AddSpace(n, false);
        FTokenList->Last()->Pos = {Pos(start), Pos(FIndex - 1)};
        return;
    }
    TryFormula();
    // The position, not the result of TryFormula, shows whether anything was read. If nothing was,
    // one character is stored as unknown and skipped, which prevents an endless loop.
    if (FIndex == start) {
        FTokenList->AddUnknown(Cur(), Pos(FIndex));
        ++FIndex;
    }
}

// Adds the general error only when the expression failed without moving.
bool TXLSTokenizer::TryFormula() {
    const size_t start = FIndex;
    if (TryExpression()) return true;
    if (FIndex == start) Report(kErrFormula);
    return false;
}

// Reads one operand or operator together with what must follow it, and appends it to the list. It
// does not read a whole formula: for "A1+B1" the first call takes A1 and the second takes "+" and,
// through a nested call, B1. The order of the attempts matters, as several rules accept the same
// first character.
bool TXLSTokenizer::TryExpression() {
    DepthGuard guard(FDepth);
    if (AtEnd()) return false;
    const char16_t c = Cur();
    if (c == u'(') {
        ++FIndex;
        TXLSToken* last = FTokenList->Last();
        bool function = false;
        // Only a name that touches the parenthesis is a call. "SUM(" becomes one xttFuncName token
        // covering the parenthesis too, without an xttLPar of its own, whereas "SUM (" remains a
        // name, a blank and a group.
        if (last && last->TokenType == xttName && last->Pos.P2 + 1 == Pos(FIndex - 1) &&
            IsFuncName(last->vStr)) {
            last->TokenType = xttFuncName;
            last->Pos.P2 = Pos(FIndex - 1);
            function = true;
        } else if (last && last->TokenType == xttRPar && FCallClose == FTokenList->Count() - 1 &&
                   last->Pos.P2 + 1 == Pos(FIndex - 1)) {
            // The result of a call called in turn ("LAMBDA(x,x+1)(2)"): a
            // function token without a name.
            FTokenList->AddStringVal(xttFuncName, UnicodeString(),
                                     {Pos(FIndex - 1), Pos(FIndex - 1)});
            function = true;
        } else {
            FTokenList->Add(xttLPar, Pos(FIndex - 1));
        }
        // Reads the contents piece by piece. List separators are consumed by TryExpression itself,
        // so the loop needs no count of arguments.
        while (!AtEnd() && Cur() != u')' && TryExpression()) {
        }
        if (Cur() == u')') {
            FTokenList->Add(xttRPar, Pos(FIndex));
            // Remembers which closing parenthesis ended a call. This is what makes the second pair
            // in "F(1)(2)" a call too, while in "(A1)(B1)" it is a group.
            if (function) FCallClose = FTokenList->Count() - 1;
            ++FIndex;
            return true;
        }
        Report(kErrMissingRightParenthesis, FFormula);
        // Steps over the character that stopped the loop, so the outer loops do not meet it again.
        if (!AtEnd()) ++FIndex;
        return false;
    }
    // A sheet whose name starts with a digit, written without quotes as
    // LibreOffice writes print titles ("96pr_pct!$1:$5"), is no number.
    if (IsTokenDigit(c) && DigitLeadingSheetPrefix() && TryCellReference()) return true;
    if (TryConstant()) return true;
    // The prefix form is tried before the infix one, and declines when an operand comes before the
    // sign.
    if (TryPrefixOperator()) return true;
    if (c == FLocale.ListSep) {
        FTokenList->Add(xttComma, Pos(FIndex));
        ++FIndex;
        // The result is ignored because an argument may be empty. In "F(1,,2)" the nested call
        // finds the next separator, and in "F(1,)" it finds ")" and reads nothing.
        TryExpression();
        return true;
    }
    if (TryInfixOperator()) return true;
    if (c == u'%') {
        FTokenList->Add(xttOpPercent, Pos(FIndex));
        ++FIndex;
        return true;
    }
    if (TryCellReference()) return true;
    return TryTableParts();
}

// Looks ahead only and moves nothing. At least one character before the "!" must be something
// other than a digit, so "96pr_pct!" passes and "96!" does not.
bool TXLSTokenizer::DigitLeadingSheetPrefix() const {
    size_t i = FIndex;
    bool letter = false;
    while (i < FEnd && !IsPlainSheetStop(FFormula[i]) && FFormula[i] != u'!') {
        letter = letter || !IsTokenDigit(FFormula[i]);
        ++i;
    }
    return letter && Ch(i) == u'!';
}

// Reads a sign or "@" as a prefix when the token before it, blanks aside, cannot end an operand.
// In "2*-3" the last token is xttOpMult, so the minus is unary. In "A1-3" it is a row, so false
// leaves the minus to TryInfixOperator. The range stops at xttOpGreaterEqual to leave out "%",
// after which a sign is a subtraction or an addition.
bool TXLSTokenizer::TryPrefixOperator() {
    const char16_t c = Cur();
    if (c != u'-' && c != u'+' && c != u'@') return false;
    const TXLSTokenType last = FTokenList->LastTokenType();
    const bool allowed = last == xttNone || last == xttWhitespace || last == xttComma ||
                         last == xttLPar || last == xttFuncName ||
                         IsOperatorType(last, xttOpGreaterEqual);
    if (!allowed) return false;
    // Added before the operand is read, so that the nested call sees it as the last token. That
    // makes both signs of "--A1" unary.
    FTokenList->Add(c == u'-' ? xttOpUMinus : c == u'+' ? xttOpUPlus : xttOpImplicit, Pos(FIndex));
    ++FIndex;
    if (TryExpression()) return true;
    Report(kErrInvalidUse, UnicodeString(1, c));
    return false;
}

// Reads an operator and the expression behind it. Blanks are handled here as well, because inside
// parentheses and after operators DoToken does not get to see them.
bool TXLSTokenizer::TryInfixOperator() {
    const size_t start = FIndex;
    if (IsTokenBlank(Cur())) {
        const int32_t n = SkipBlanks();
        TXLSToken* last = FTokenList->Last();
        // Blanks that directly continue an earlier run are added to its token. Postcheck looks at
        // immediate neighbours, so a run split over two tokens would have a blank as its own
        // neighbour.
        if (last && last->TokenType == xttSpace && last->Pos.P2 + 1 == Pos(start)) {
            last->vInteger += n;
            last->Pos.P2 = Pos(FIndex - 1);
        } else {
            FTokenList->AddSpace(n, false);
            FTokenList->Last()->Pos = {Pos(start), Pos(FIndex - 1)};
        }
        TryExpression();
        return true;
    }
    for (const OpText& op : kInfixOps) {
        const UnicodeStringView text(op.text);
        if (FFormula.compare(FIndex, text.size(), text) != 0 || FIndex + text.size() > FEnd)
            continue;
        FTokenList->Add(op.type, {Pos(FIndex), Pos(FIndex + text.size() - 1)});
        FIndex += text.size();
        // Still returns true afterwards, because the operator has been consumed and its token
        // stays in the list.
        if (!TryExpression()) Report(kErrMissingExpression, UnicodeString(text));
        return true;
    }
    return false;
}

// Row ranges come before numbers, as "1:5" would otherwise lose its 1 to TryNumber. Logical
// constants are tried here, before names, because TRUE would also pass as a name.
bool TXLSTokenizer::TryConstant() {
    return TryErrorConstant(true) || TryLogical() || TryRowRange() || TryNumber() || TryString() ||
           TryArray();
}

// With report false the caller is left to give the error, as TryArray does for a bad element. A
// failure leaves FIndex on the "#".
bool TXLSTokenizer::TryErrorConstant(bool report) {
    if (Cur() != u'#') return false;
    for (int32_t code = errNull; code <= errGettingData; ++code) {
        const UnicodeString text = CellErrorToErrorText(TXc12CellError(code));
        if (FIndex + text.size() <= FEnd && FFormula.compare(FIndex, text.size(), text) == 0) {
            FTokenList->AddConstError(code, {Pos(FIndex), Pos(FIndex + text.size() - 1)});
            FIndex += text.size();
            return true;
        }
    }
    if (report) {
        // Collects the longest run of characters that can belong to an error constant, so that the
        // message quotes the whole of "#FOO!" and not just the "#".
        constexpr UnicodeStringView kErrorChars = u"#/!?0123456789_ABCDEFGHIJKLMNOPQRSTUVWXYZ";
        size_t e = FIndex;
        while (e < FEnd && kErrorChars.find(FFormula[e]) != UnicodeStringView::npos)
            ++e;
        Report(kErrUnknownErrorConstant, FFormula.substr(FIndex, e - FIndex));
    }
    return false;
}

bool TXLSTokenizer::TryLogical() {
    for (bool value : {true, false}) {
        const UnicodeStringView text = value ? XLS_STR_TRUE : XLS_STR_FALSE;
        if (FIndex + text.size() > FEnd || FFormula.compare(FIndex, text.size(), text) != 0)
            continue;
        // TRUEX is a name, TRUE( a function and TRUE! a sheet, not the constant.
        const char16_t next = Ch(FIndex + text.size());
        // A colon counts as well, because "TRUE:Other!A1" names a range of sheets. Returning at
        // once is enough, since text that matches one of the words cannot match the other.
        if (IsNameChar(next) || next == u'(' || next == u'[' || next == u'!' || next == u':')
            return false;
        FTokenList->AddConstLogical(value, {Pos(FIndex), Pos(FIndex + text.size() - 1)});
        FIndex += text.size();
        return true;
    }
    return false;
}

// Reads a whole-row range without a sheet, such as "$1:$5", which gives the zero-based rows 0 and
// 4, both absolute. Tokens are added only after both halves have passed, so a plain number like 15
// is simply put back for TryNumber.
bool TXLSTokenizer::TryRowRange() {
    const Mark m = Save();
    int32_t rows[2] = {0, 0};
    bool abs[2] = {false, false};
    size_t starts[2] = {0, 0};
    for (int part = 0; part < 2; ++part) {
        starts[part] = FIndex;
        abs[part] = Cur() == u'$';
        if (abs[part]) ++FIndex;
        int64_t n = 0;
        size_t digits = 0;
        // Stopping after ten digits keeps n far from overflow, and a row that long fails the range
        // test below anyway.
        while (IsTokenDigit(Cur()) && digits < 10) {
            n = n * 10 + (Cur() - u'0');
            ++FIndex;
            ++digits;
        }
        if (digits == 0 || n < 1 || n > XLS_MAXROW + 1 || (part == 1 && IsNameChar(Cur()))) {
            // A colon with no row behind it, as in "1:", is reported. The other failures are
            // silent, since the text may still be something else.
            if (part == 1 && digits == 0) Report(kErrFormulaCellRef);
            Restore(m);
            return false;
        }
        rows[part] = int32_t(n - 1);
        if (part == 0) {
            if (Cur() != u':') {
                Restore(m);
                return false;
            }
            ++FIndex;
        }
    }
    // starts[1] is the first character after the colon. For "$1:$5" from index 0 it is 3, so the
    // first row covers 0 to 1, the colon is at 2 and the second row covers 3 to 4.
    FTokenList->AddRow(rows[0], abs[0], {Pos(starts[0]), Pos(starts[1] - 2)});
    FTokenList->Add(xttColon, Pos(starts[1] - 1));
    FTokenList->AddRow(rows[1], abs[1], {Pos(starts[1]), Pos(FIndex - 1)});
    return true;
}

namespace {

// The power of ten of a number's first significant digit, roughly: above 0
// for a number of at least 10 (digits, "." and an exponent; the exponent
// read up to a bound).
int64_t DecimalMagnitude(const UnicodeString& text) {
    const size_t e = text.find_first_of(u"Ee");
    const UnicodeString mantissa = text.substr(0, e);
    int64_t exponent = 0;
    if (e != UnicodeString::npos) {
        size_t i = e + 1;
        const bool negative = i < text.size() && text[i] == u'-';
        if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) ++i;
        // The limit keeps a very long exponent from overflowing and is still far outside the range
        // of a double.
        for (; i < text.size(); ++i)
            exponent = std::min<int64_t>(exponent * 10 + (text[i] - u'0'), 1000000);
        if (negative) exponent = -exponent;
    }
    const size_t dot = mantissa.find(u'.');
    const UnicodeString whole = mantissa.substr(0, dot);
    const size_t first = whole.find_first_not_of(u'0');
    // Leading zeros are not counted: "0012.5" has its first significant digit at 2 of 4, which
    // gives 4 - 2 - 1 = 1, plus the exponent.
    if (first != UnicodeString::npos) return int64_t(whole.size() - first) - 1 + exponent;
    const UnicodeString fraction =
        dot == UnicodeString::npos ? UnicodeString() : mantissa.substr(dot + 1);
    const size_t digit = fraction.find_first_not_of(u'0');
    if (digit == UnicodeString::npos) return -1; // zero
    // For "0.001" the digit is at index 2 of "001", giving -3.
    return -int64_t(digit) - 1 + exponent;
}

// The number text of a formula as a double, with sep as its decimal
// separator. The conversion is the same in every locale and leaves the
// process's settings alone. False for a number too large for a double; one
// too small to tell from 0 is 0.
bool Xc12StrToFloat(UnicodeString text, char16_t sep, double& value) {
    for (char16_t& c : text)
        if (c == sep) c = u'.';
    value = 0;
    if (XLSTryStrToFloat(text, value)) return true;
    value = 0;
    // Tells the two kinds of failed conversion apart. "1e-400" has magnitude -400 and is accepted
    // as 0, while "1e400" has 400 and is refused.
    return DecimalMagnitude(text) <= 0;
}

} // namespace

// Reads digits, an optional fraction and an optional exponent, scanning with i and moving FIndex
// only on success. A sign is not part of the number: it is a separate token made by
// TryPrefixOperator or TryArrayElement.
bool TXLSTokenizer::TryNumber() {
    const size_t start = FIndex;
    const char16_t sep = FLocale.DecimalSep;
    size_t i = FIndex;
    size_t intDigits = 0;
    while (IsTokenDigit(Ch(i))) {
        ++i;
        ++intDigits;
    }
    if (Ch(i) == sep) {
        size_t j = i + 1;
        size_t fracDigits = 0;
        while (IsTokenDigit(Ch(j))) {
            ++j;
            ++fracDigits;
        }
        // Digits may be missing on one side of the separator, as in ".5" or "5.", but not on both.
        if (intDigits == 0 && fracDigits == 0) {
            Report(kErrInvalidFraction);
            return false;
        }
        i = j;
    } else if (intDigits == 0) {
        return false;
    }
    if (Ch(i) == u'E' || Ch(i) == u'e') {
        size_t j = i + 1;
        if (Ch(j) == u'+' || Ch(j) == u'-') ++j;
        size_t expDigits = 0;
        while (IsTokenDigit(Ch(j))) {
            ++j;
            ++expDigits;
        }
        if (expDigits == 0) {
            Report(kErrInvalidExponent);
            return false;
        }
        i = j;
    }
    const UnicodeString text = FFormula.substr(start, i - start);
    double value = 0;
    // Only a number out of a double's range fails here: one too large is
    // refused (not read as 0).
    if (!Xc12StrToFloat(text, sep, value)) {
        Report(kErrNumberOutOfRange, text);
        return false;
    }
    FTokenList->AddConstNumber(value, {Pos(start), Pos(i - 1)});
    FIndex = i;
    return true;
}

bool TXLSTokenizer::TryString() {
    if (Cur() != u'"') return false;
    const size_t start = FIndex;
    UnicodeString text;
    size_t i = 0;
    if (!ReadQuoted(text, i)) {
        Report(kErrMissingEndQuote);
        return false;
    }
    // The length is that of the text itself, with the outer quotes gone and each doubled quote
    // counted once. Going over it throws instead of being reported, so the whole parse ends.
    if (text.size() > kMaxStringLength)
        throw VURORException(
            "Text constant in formula is too long: " + std::to_string(text.size()) +
            " characters, where a text in a formula may have at most " +
            std::to_string(kMaxStringLength));
    FTokenList->AddConstString(std::move(text), {Pos(start), Pos(i)});
    FIndex = i + 1;
    return true;
}

// Reads one constant, since an array holds no references, names or calls. A sign is stored as its
// own prefix token and must be directly followed by a number.
bool TXLSTokenizer::TryArrayElement() {
    const char16_t c = Cur();
    if (c == u'-' || c == u'+') {
        FTokenList->Add(c == u'-' ? xttOpUMinus : xttOpUPlus, Pos(FIndex));
        ++FIndex;
        return TryNumber();
    }
    return TryErrorConstant(false) || TryLogical() || TryNumber() || TryString();
}

// Reads "{1,2;3,4}" as a begin token, the elements with xttComma between columns and xttSemicolon
// between rows, and an end token. Which characters separate them comes from FLocale.
bool TXLSTokenizer::TryArray() {
    if (Cur() != u'{') return false;
    const Mark m = Save();
    FTokenList->Add(xttConstArrayBegin, Pos(FIndex));
    ++FIndex;
    // Blanks around the elements are read and dropped: the array's token
    // holds its values only.
    for (;;) {
        SkipBlanks();
        // An element is required at the start and after each separator, so "{}" and "{1,}" are
        // errors.
        if (!TryArrayElement()) break;
        SkipBlanks();
        const char16_t c = Cur();
        if (c == FLocale.ArrayColSep) {
            FTokenList->Add(xttComma, Pos(FIndex));
            ++FIndex;
        } else if (c == FLocale.ArrayRowSep) {
            FTokenList->Add(xttSemicolon, Pos(FIndex));
            ++FIndex;
        } else if (c == u'}') {
            FTokenList->Add(xttConstArrayEnd, Pos(FIndex));
            ++FIndex;
            return true;
        } else {
            break;
        }
    }
    // Drops the begin token and the elements read so far, so no partial array is left in the list.
    Restore(m);
    Report(kErrInvalidArrayConstant);
    return false;
}

// Reads an optional book and sheet prefix, then a reference, a name or a table. The reference goes
// first because "A1" would also pass as a name. If nothing follows the prefix, its tokens are
// removed again.
bool TXLSTokenizer::TryCellReference() {
    const Mark m = Save();
    const bool prefix = TryWorkSheetPrefix();
    // Covers "Sheet1!#REF!", where an error constant takes the place of the cell.
    if (prefix && Cur() == u'#') {
        if (TryErrorConstant(true)) return true;
        Restore(m);
        return false;
    }
    if (R1C1Mode ? TryR1C1Reference() : TryA1Reference()) {
        if (Cur() == u':') {
            FTokenList->Add(xttColon, Pos(FIndex));
            ++FIndex;
            if (R1C1Mode) {
                TryR1C1Reference();
            } else {
                // The result is not needed. In "A1:INDEX(B1,2)" no cell follows the colon, so the
                // colon token stays and the next expression reads INDEX as a call.
                TryA1Reference();
            }
        } else if (Cur() == u'#' && IsRowTokenType(FTokenList->Last()->TokenType) &&
                   !IsTokenAsciiLetter(Ch(FIndex + 1)) && Ch(FIndex + 1) != u'/') {
            // "A1#": the range the dynamic array of A1 spills into.
            FTokenList->Add(xttOpSpill, Pos(FIndex));
            ++FIndex;
        }
        return true;
    }
    if (TryName()) {
        if (Cur() == u'[') {
            // The "[" shows that the name just added is a table's. TryTable then reads the parts
            // behind it.
            FTokenList->Last()->TokenType = xttTable;
            TryTable();
        }
        return true;
    }
    Restore(m);
    return false;
}

// Reads the part up to and including "!". False without a report is the normal outcome for text
// that has no prefix, such as "A1".
bool TXLSTokenizer::TryWorkSheetPrefix() {
    const char16_t c = Cur();
    if (c == u'\'') return TryQuotedPrefix();
    if (c == u'[') {
        const Mark m = Save();
        size_t i = FIndex + 1;
        while (IsBookChar(Ch(i)))
            ++i;
        if (Ch(i) != u']' || i == FIndex + 1) return false;
        const UnicodeString book = FFormula.substr(FIndex + 1, i - FIndex - 1);
        const TXLSTokenPos bookPos{Pos(FIndex), Pos(i)};
        FIndex = i + 1;
        if (TryPlainPrefix(FIndex, &book, bookPos)) return true;
        // "[@Col]" also gets this far, because "@" may occur in a book name. With no "!" behind
        // it, the position goes back and TryTableParts can read it.
        Restore(m);
        return false;
    }
    return TryPlainPrefix(FIndex, nullptr, {});
}

// Checks the whole prefix before adding anything, so on false the list and FIndex are as they
// were. "Jan:Mar!" gives the sheet Jan, a colon, the sheet Mar and the exclamation mark, with the
// workbook token in front when book is given.
bool TXLSTokenizer::TryPlainPrefix(size_t start, const UnicodeString* book, TXLSTokenPos bookPos) {
    constexpr size_t kNone = UnicodeString::npos;
    size_t i = start;
    size_t colon = kNone;
    while (Ch(i) != u'!') {
        const char16_t c = Ch(i);
        if (i >= FEnd || IsPlainSheetStop(c)) return false;
        if (c == u':') {
            if (colon != kNone) return false;
            colon = i;
        }
        ++i;
    }
    // Refuses an empty name on its own or on either side of the colon. The kNone test is needed
    // because adding 1 to it would wrap to 0.
    if (i == start || colon == start || (colon != kNone && colon + 1 == i)) return false;
    if (book) FTokenList->AddWorkbookName(*book, bookPos);
    if (colon != kNone) {
        FTokenList->AddSheetName(FFormula.substr(start, colon - start),
                                 {Pos(start), Pos(colon - 1)});
        FTokenList->Add(xttColon, Pos(colon));
        FTokenList->AddSheetName(FFormula.substr(colon + 1, i - colon - 1),
                                 {Pos(colon + 1), Pos(i - 1)});
    } else {
        FTokenList->AddSheetName(FFormula.substr(start, i - start), {Pos(start), Pos(i - 1)});
    }
    FTokenList->Add(xttExclamation, Pos(i));
    FIndex = i + 1;
    return true;
}

// Reads 'Sheet 1'! and its forms with a book or a range of sheets. An opening quote can start
// nothing else in a formula, so failures are reported here.
bool TXLSTokenizer::TryQuotedPrefix() {
    const size_t start = FIndex;
    UnicodeString text;
    size_t close = 0;
    if (!ReadQuoted(text, close)) {
        Report(kErrMissing, u"'");
        return false;
    }
    if (Ch(close + 1) != u'!') {
        Report(kErrMissing, u"!");
        return false;
    }
    UnicodeString rest = text;
    const Mark m = Save();
    // A book in brackets, with its folder before them in a path-qualified
    // reference ('C:\data\[Book2.xlsx]Sheet1'!A1): the book's name is the
    // folder and the file name.
    const size_t open = text.find(u'[');
    // A "]" that comes before the first "[" means the brackets do not enclose a book, and the
    // whole text is then taken as the sheet part.
    if (open != UnicodeString::npos && (open == 0 || text.find(u']') > open)) {
        const size_t br = text.find(u']', open);
        // The book name needs at least one character and a sheet after it.
        if (br == UnicodeString::npos || br < open + 2 || br + 1 >= text.size()) {
            Report(kErrWorkbookName);
            return false;
        }
        // For 'C:\data\[Book2.xlsx]Sheet1' open is 8 and br is 19, so the book is
        // C:\data\Book2.xlsx and rest is Sheet1. The book must be cut off before the search for a
        // colon, or the one after the drive letter would look like a range of sheets.
        FTokenList->AddWorkbookName(text.substr(0, open) + text.substr(open + 1, br - open - 1),
                                    {Pos(start), Pos(close)});
        rest = text.substr(br + 1);
    }
    const size_t colon = rest.find(u':');
    if (rest.empty() || colon == 0 || (colon != UnicodeString::npos && colon + 1 == rest.size())) {
        Restore(m);
        Report(kErrFormulaSheetName);
        return false;
    }
    if (colon != UnicodeString::npos) {
        // The tokens from inside the quotes share the span of the whole quoted text, because
        // offsets in text no longer match the formula once a doubled quote has been reduced to
        // one.
        FTokenList->AddSheetName(rest.substr(0, colon), {Pos(start), Pos(close)});
        FTokenList->Add(xttColon, TXLSTokenPos{Pos(start), Pos(close)});
        FTokenList->AddSheetName(rest.substr(colon + 1), {Pos(start), Pos(close)});
    } else {
        FTokenList->AddSheetName(std::move(rest), {Pos(start), Pos(close)});
    }
    FTokenList->Add(xttExclamation, Pos(close + 1));
    FIndex = close + 2;
    return true;
}

// Tries a whole-column range or a cell first, then a whole-row range, and adds tokens only when a
// form is complete. It reads one cell at most: the second corner of "A1:B2" comes from another
// call made by TryCellReference.
bool TXLSTokenizer::TryA1Reference() {
    const Mark m = Save();
    const size_t start = FIndex;
    // Treats the letters as digits in base 26 with A as 1, and 0x20 makes them lower case. "AB" is
    // 1 * 26 + 2 = 28, so col is 27. A fourth letter fails at once, which also keeps value small.
    auto readCol = [&](int32_t& col) {
        int32_t value = 0;
        int32_t letters = 0;
        while (IsTokenAsciiLetter(Cur())) {
            if (++letters > 3) return false;
            value = value * 26 + ((Cur() | 0x20) - u'a' + 1);
            ++FIndex;
        }
        col = value - 1;
        return letters > 0 && col <= XLS_MAXCOL;
    };
    // A cell or a whole-column range.
    const bool absCol = Cur() == u'$';
    if (absCol) ++FIndex;
    int32_t col = 0;
    if (readCol(col)) {
        const size_t colEnd = FIndex;
        if (Cur() == u':') {
            ++FIndex;
            const size_t second = FIndex;
            const bool absCol2 = Cur() == u'$';
            if (absCol2) ++FIndex;
            int32_t col2 = 0;
            // What follows must not continue a name or open a call, so "A:LOG10" is not taken for
            // the columns A to LOG.
            if (readCol(col2) && !IsNameChar(Cur()) && Cur() != u'(') {
                FTokenList->AddCol(col, absCol, {Pos(start), Pos(colEnd - 1)});
                FTokenList->Add(xttColon, Pos(colEnd));
                FTokenList->AddCol(col2, absCol2, {Pos(second), Pos(FIndex - 1)});
                return true;
            }
            // A whole-column range needs its second column ("A:" is none).
            Restore(m);
            // Reported after Restore, which does not affect reports.
            Report(kErrFormulaCellRef);
            return false;
        }
        const size_t rowStart = FIndex;
        const bool absRow = Cur() == u'$';
        if (absRow) ++FIndex;
        int64_t n = 0;
        int32_t digits = 0;
        while (IsTokenDigit(Cur()) && digits < 10) {
            n = n * 10 + (Cur() - u'0');
            ++FIndex;
            ++digits;
        }
        // LOG10( is a function and A1B a name, not references.
        if (digits > 0 && digits <= 9 && n >= 1 && n <= XLS_MAXROW + 1 && !IsNameChar(Cur()) &&
            Cur() != u'(' && Cur() != u'[') {
            // The dollar sign belongs to the place of its part. "$B$3" from index 0 gives column 1
            // at 0 to 1 and row 2 at 2 to 3.
            FTokenList->AddCol(col, absCol, {Pos(start), Pos(rowStart - 1)});
            FTokenList->AddRow(int32_t(n - 1), absRow, {Pos(rowStart), Pos(FIndex - 1)});
            return true;
        }
    }
    Restore(m);
    // A whole-row range.
    auto readRow = [&](int32_t& row, bool& abs) {
        abs = Cur() == u'$';
        if (abs) ++FIndex;
        int64_t n = 0;
        int32_t digits = 0;
        while (IsTokenDigit(Cur()) && digits < 10) {
            n = n * 10 + (Cur() - u'0');
            ++FIndex;
            ++digits;
        }
        row = int32_t(n - 1);
        return digits > 0 && n >= 1 && n <= XLS_MAXROW + 1;
    };
    int32_t row1 = 0, row2 = 0;
    bool abs1 = false, abs2 = false;
    // Needed for ranges behind a sheet, as in "Sheet1!$1:$5". Without a sheet, TryRowRange has
    // already taken them.
    if (readRow(row1, abs1) && Cur() == u':') {
        const size_t colon = FIndex;
        ++FIndex;
        const size_t second = FIndex;
        if (!readRow(row2, abs2) || IsNameChar(Cur())) {
            Restore(m);
            Report(kErrFormulaCellRef);
            return false;
        }
        FTokenList->AddRow(row1, abs1, {Pos(start), Pos(colon - 1)});
        FTokenList->Add(xttColon, Pos(colon));
        FTokenList->AddRow(row2, abs2, {Pos(second), Pos(FIndex - 1)});
        return true;
    }
    Restore(m);
    return false;
}

// Reads one R1C1 cell. "R[-2]C3" gives a relative row of -2 and an absolute column stored as 2,
// and a bare "RC" gives two relative offsets of 0. Both parts must be read before a token is
// added.
bool TXLSTokenizer::TryR1C1Reference() {
    const Mark m = Save();
    // R, then a number or a bracketed signed offset; the same for C.
    auto part = [&](char16_t letter, int32_t& value, bool& absolute) {
        if ((Cur() | 0x20) != (letter | 0x20)) return false;
        ++FIndex;
        absolute = false;
        value = 0;
        if (Cur() == u'[') {
            ++FIndex;
            bool negative = false;
            if (Cur() == u'-' || Cur() == u'+') {
                negative = Cur() == u'-';
                ++FIndex;
            }
            int64_t n = 0;
            int32_t digits = 0;
            // At most eight digits are taken, so the value fits int32_t with either sign.
            while (IsTokenDigit(Cur()) && digits < 8) {
                n = n * 10 + (Cur() - u'0');
                ++FIndex;
                ++digits;
            }
            if (digits == 0 || Cur() != u']') {
                Report(kErrInvalidR1C1);
                return false;
            }
            ++FIndex;
            value = int32_t(negative ? -n : n);
            return true;
        }
        int64_t n = 0;
        int32_t digits = 0;
        while (IsTokenDigit(Cur()) && digits < 8) {
            n = n * 10 + (Cur() - u'0');
            ++FIndex;
            ++digits;
        }
        if (digits > 0) {
            // A number without brackets is an absolute, one-based position and is stored
            // zero-based. A bare letter keeps the relative offset 0 set above.
            absolute = true;
            value = int32_t(n - 1);
        }
        return true;
    };
    const size_t start = FIndex;
    int32_t row = 0, col = 0;
    bool absRow = false, absCol = false;
    if (!part(u'R', row, absRow)) {
        Restore(m);
        return false;
    }
    const size_t mid = FIndex;
    // A name character behind the column means that the text is a longer name, such as "RC_total",
    // which TryName then reads.
    if (!part(u'C', col, absCol) || IsNameChar(Cur())) {
        Restore(m);
        return false;
    }
    FTokenList->AddR1C1Row(row, absRow, {Pos(start), Pos(mid - 1)});
    FTokenList->AddR1C1Col(col, absCol, {Pos(mid), Pos(FIndex - 1)});
    return true;
}

// Takes the longest run of name characters. A backslash is accepted only as the first one. Whether
// the name is a function or a table is decided later by the "(" or "[" behind it.
bool TXLSTokenizer::TryName() {
    const size_t start = FIndex;
    const char16_t c = Cur();
    if (!(TryLetter(c) || c == u'_' || c == u'\\')) return false;
    ++FIndex;
    while (TryLetter(Cur()) || Cur() == u'_' || Cur() == u'.')
        ++FIndex;
    FTokenList->AddName(FFormula.substr(start, FIndex - start), {Pos(start), Pos(FIndex - 1)});
    return true;
}

// Reads one bracketed part of a table reference: a this-row form with "@", a special item with
// "#", or a column name. When it returns false, FIndex is back on the "[" and the part's tokens
// are gone.
bool TXLSTokenizer::TryTableCol() {
    if (Cur() != u'[') return false;
    const Mark m = Save();
    ++FIndex;
    const size_t start = FIndex;
    if (Cur() == u'@') {
        // "[@Col]", "[@[Col 1]]", "[@[Col1]:[Col2]]", "[@]": this row of
        // the columns, which files write "[[#This Row],[Col]]".
        FTokenList->AddTableSpecial(u"This Row", {Pos(start), Pos(start)});
        ++FIndex;
        if (Cur() == u']') {
            ++FIndex;
            return true;
        }
        // The text has no comma here. It is added so that "[@Col]" gives the same kinds of token
        // as "[[#This Row],[Col]]", and it takes the place of the "@".
        FTokenList->Add(xttComma, Pos(start));
        if (Cur() == u'[') {
            // Each nested call reads one inner pair of brackets, so "[@[Col1]:[Col2]]" gives two
            // columns with a colon between them.
            while (TryTableCol()) {
                const char16_t sep = Cur();
                if (sep != u':' && sep != u',') break;
                FTokenList->Add(sep == u',' ? xttComma : xttColon, Pos(FIndex));
                ++FIndex;
            }
        } else {
            const size_t name = FIndex;
            while (FIndex < FEnd && Cur() != u']' && Cur() != u'[' && Cur() != u'#' &&
                   Cur() >= u' ')
                ++FIndex;
            if (FIndex == name) {
                Restore(m);
                return false;
            }
            FTokenList->AddTableCol(FFormula.substr(name, FIndex - name),
                                    {Pos(name), Pos(FIndex - 1)});
        }
        // The outer "[" still needs its own "]", whichever form came before it.
        if (Cur() != u']') {
            Restore(m);
            return false;
        }
        ++FIndex;
        return true;
    }
    if (Cur() == u'#') {
        const size_t close = FFormula.find(u']', FIndex);
        if (close == UnicodeString::npos || close >= FEnd) {
            Restore(m);
            return false;
        }
        // The "#" is left out of the text, as in the "This Row" added above, but is covered by the
        // place.
        FTokenList->AddTableSpecial(FFormula.substr(start + 1, close - start - 1),
                                    {Pos(start), Pos(close - 1)});
        FIndex = close + 1;
        return true;
    }
    // A column name; "'" escapes one of # ' [ ].
    auto escaped = [&](size_t i) {
        const char16_t n = Ch(i + 1);
        return Ch(i) == u'\'' && (n == u'#' || n == u'\'' || n == u'[' || n == u']');
    };
    size_t i = FIndex;
    bool first = true;
    for (;;) {
        if (i >= FEnd) break;
        if (escaped(i)) {
            // Steps over the escape and its character together, so the "]" of "']" does not end
            // the name.
            i += 2;
        } else {
            const char16_t c = FFormula[i];
            if (c == u'#' || c == u'[' || c == u']') break;
            // A blank or a sign is refused only as the first character, so "[Unit price]" is a
            // column and "[-x]" is not.
            if (first ? (c <= u' ' || c == u'+' || c == u'-') : c < u' ') break;
            ++i;
        }
        first = false;
    }
    if (i == start || Ch(i) != u']') {
        Restore(m);
        return false;
    }
    // The text is stored as written, with its escapes still in it: "[a'#b]" gives a'#b.
    FTokenList->AddTableCol(FFormula.substr(start, i - start), {Pos(start), Pos(i - 1)});
    FIndex = i + 1;
    return true;
}

// Reads what follows a table name in one of three forms: "[[Col1],[Col2]]", "[Col]" and the empty
// "[]". The closing bracket adds a table end token, which tells where the parts stop. The result
// is true on every path, because the table token is already in the list.
bool TXLSTokenizer::TryTable() {
    // At "[" after the table name.
    const Mark m = Save();
    ++FIndex;
    SkipBlanks();
    if (Cur() == u'[') {
        while (TryTableCol()) {
            SkipBlanks();
            const char16_t c = Cur();
            if (c != u',' && c != u':' && c != u';') break;
            // Parts are listed with the list separator, which is ";" in
            // some locales (as the formula text for the user writes them).
            FTokenList->Add(c == u',' || c == FLocale.ListSep ? xttComma
                            : c == u':'                       ? xttColon
                                                              : xttSemicolon,
                            Pos(FIndex));
            ++FIndex;
            SkipBlanks();
        }
    } else if (Cur() != u']') {
        // One part without its own brackets.
        FIndex = m.index;
        if (!TryTableCol()) {
            Restore(m);
            return true;
        }
        // TryTableCol has already passed the "]", so its place is one character back.
        FTokenList->AddTableEnd(Pos(FIndex - 1));
        return true;
    }
    if (Cur() == u']') {
        FTokenList->AddTableEnd(Pos(FIndex));
        ++FIndex;
    }
    return true;
}

bool TXLSTokenizer::TryTableParts() {
    if (Cur() == u'[' && (Ch(FIndex + 1) == u'@' || Ch(FIndex + 1) == u'#')) {
        // "[@Col1]" or "[#Totals]" without a table name: this row of a
        // column, or a special item, of the table the formula's cell lies
        // in. Its parts are those of a table without a name (an empty one),
        // so that they stay one reference to that table.
        const Mark m = Save();
        FTokenList->AddStringVal(xttTable, UnicodeString(), {Pos(FIndex), Pos(FIndex)});
        if (!TryTableCol()) {
            Restore(m);
            return false;
        }
        FTokenList->AddTableEnd(Pos(FIndex - 1));
        return true;
    }
    // "[Col]" without a table name gives a single column token, with no table token before it and
    // no end token after it.
    return TryTableCol();
}

// Settles each remaining xttSpace between two tokens. In "A1 + B1" both blanks touch an operator
// and become whitespace, while in "A1 B1" the blank lies between two operands and becomes the
// intersection operator. A blank next to a separator, or just inside parentheses, is layout as
// well. The count of blanks stays in the token.
void TXLSTokenizer::Postcheck() {
    const int32_t n = FTokenList->Count();
    // Leaves out the first and the last token, which lack a neighbour on one side.
    for (int32_t i = 1; i + 1 < n; ++i) {
        TXLSToken& t = FTokenList->GetItems(i);
        if (t.TokenType != xttSpace) continue;
        const TXLSTokenType before = FTokenList->GetItems(i - 1).TokenType;
        const TXLSTokenType after = FTokenList->GetItems(i + 1).TokenType;
        const bool layout = before == xttComma || before == xttLPar || before == xttFuncName ||
                            IsOperatorType(before, xttOpRange) || after == xttComma ||
                            after == xttRPar || IsOperatorType(after, xttOpRange);
        t.TokenType = layout ? xttWhitespace : xttOpISect;
    }
    // Blanks, table ends and characters no rule took have no place in the
    // text of their own (the tokenizer used the blanks' places only to join
    // runs of them).
    for (int32_t i = 0; i < n; ++i) {
        TXLSToken& t = FTokenList->GetItems(i);
        const TXLSTokenType k = t.TokenType;
        // Has to come after the loop above, which turns xttSpace into two of the types tested
        // here.
        if (k == xttSpace || k == xttWhitespace || k == xttOpISect || k == xttRSqBracket ||
            k == xttNone)
            t.Pos = TXLSTokenPos{};
    }
}

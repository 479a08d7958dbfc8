#include "workbook/model/XLSEncodeFmla5.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "workbook/api/XLSErrorManager5.h"
#include "workbook/api/XLSUtils5.h"
#include "workbook/model/XLSDecodeFmla5.h"
#include "workbook/model/XLSFmlaDebugData5.h"

namespace {

// The file format nests functions this deep at most.
constexpr int32_t kMaxFunctionDepth = 64;
// Every token of one formula fits in this many bytes of work space.
constexpr int32_t kBufSize = 65535;
// Each token's place in the work space is preceded by this many bytes (the
// blank prefix lives in the token's record instead).
constexpr int32_t kSlot = 4;

bool IsParLike(uint8_t code) {
    return code == xptgParen || code == xptgArray || code == xptgFunc || code == xptgFuncVar ||
           code == xptgFuncName;
}

// What a union may join: references and what may give one.
bool IsReferenceClass(uint8_t code) {
    switch (code) {
    case xptgIsect:
    case xptgUnion:
    case xptgRange:
    case xptgParen:
    case xptgRef:
    case xptgArea:
    case xptgRefErr:
    case xptgAreaErr:
    case xptgName:
    case xptgNameText:
    case xptgFunc:
    case xptgFuncVar:
    case xptgFuncName:
    case xptgTable:
    case xptgTableCol:
    case xptgTableSpecial:
        return true;
    default:
        return (code >= xptgRef3d && code <= xptgAreaExtRange) ||
               (code >= xptgRef3dErr && code <= xptgArea3dRangeErr);
    }
}

// Whether a token's result is a constant: a number, a text, a truth
// value, an array or a missing argument. The range and intersection
// operators take no constant ("3.:5" names no rows, and no text of it
// would read back as the same formula). An error constant may stand for
// a reference ("#REF!:B2" is one that lost its cells).
bool IsConstantResult(uint8_t code) {
    switch (code) {
    case xptgInt:
    case xptgNum:
    case xptgStr:
    case xptgBool:
    case xptgArray:
    case xptgMissArg:
        return true;
    default:
        return false;
    }
}

int32_t Precedence(uint8_t code) {
    switch (code) {
    case xptgIsect:
    case xptgUnion:
    case xptgRange:
        return 38;
    case xptgUPlus:
    case xptgUMinus:
        return 37;
    case xptgPercent:
        return 36;
    case xptgPower:
        return 35;
    case xptgMul:
    case xptgDiv:
        return 34;
    case xptgAdd:
    case xptgSub:
        return 33;
    case xptgConcat:
        return 32;
    case xptgLT:
    case xptgLE:
    case xptgGE:
    case xptgGT:
        return 31;
    case xptgEQ:
    case xptgNE:
        return 30;
    case xptgListSep:
        return 6;
    case xptgTable:
        return 5;
    case xptgFuncVar:
        return 4;
    case xptgFunc:
    case xptgFuncName:
        return 3;
    case xptgParen:
        return 2;
    case xptgArray:
        return 1;
    default: {
        char text[40];
        std::snprintf(text, sizeof text, "Unknown operator %.2X", unsigned(code));
        throw VURORException(text);
    }
    }
}

uint8_t OperatorCode(TXLSTokenType t) {
    switch (t) {
    case xttOpHat:
        return xptgPower;
    case xttOpMult:
        return xptgMul;
    case xttOpDiv:
        return xptgDiv;
    case xttOpPlus:
        return xptgAdd;
    case xttOpMinus:
        return xptgSub;
    case xttOpUMinus:
        return xptgUMinus;
    case xttOpUPlus:
        return xptgUPlus;
    case xttOpAmp:
        return xptgConcat;
    case xttOpEqual:
        return xptgEQ;
    case xttOpNotEqual:
        return xptgNE;
    case xttOpLess:
        return xptgLT;
    case xttOpLessEqual:
        return xptgLE;
    case xttOpGreater:
        return xptgGT;
    case xttOpGreaterEqual:
        return xptgGE;
    case xttOpPercent:
        return xptgPercent;
    default:
        return xptgRange;
    }
}

void WriteText(uint8_t* p, const UnicodeString& text) {
    std::memcpy(p, text.data(), text.size() * 2);
}

bool IsAllDigits(const UnicodeString& s) {
    if (s.empty() || s.size() > 5) return false;
    for (char16_t c : s)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// Table specials by their upper-cased text.
TXLSTableSpecialSpecifier SpecialKind(const UnicodeString& text) {
    const UnicodeString u = [&] {
        UnicodeString s = text;
        for (char16_t& c : s)
            if (c >= u'a' && c <= u'z') c = char16_t(c - 32);
        return s;
    }();
    if (u == u"ALL") return xtssAll;
    if (u == u"DATA") return xtssData;
    if (u == u"HEADERS") return xtssHeaders;
    if (u == u"TOTALS") return xtssTotals;
    if (u == u"THIS ROW") return xtssThisRow;
    return xtssNone;
}

} // namespace

struct TXLSFormulaEncoder::TablePart {
    const TXLSToken* Token;
    TXLSTableSpecialSpecifier Kind; // xtssNone for a column
    TXLSTokenType SepAfter;         // xttComma, xttColon or xttNone
};

TXLSFormulaEncoder::TXLSFormulaEncoder(TXLSFormulaWorkbook& manager) : FManager(manager) {}

void TXLSFormulaEncoder::Report(int32_t code, const UnicodeString& text) {
    FManager.FormulaErrors().Error(text, code);
}

int32_t TXLSFormulaEncoder::AllocPtgs(int32_t size, uint8_t code, uint32_t p1, uint32_t p2) {
    const int32_t offs = FMade.empty() ? kSlot : FMade.back().Offs + FMade.back().Size + kSlot;
    if (offs + size > kBufSize) throw VURORException("Out of memory in Encode Formula");
    if (FBuffer.size() < size_t(offs + size))
        FBuffer.resize(std::min<size_t>(kBufSize, size_t(offs + size) * 2));
    std::memset(FBuffer.data() + offs, 0, size_t(size));
    FBuffer[size_t(offs)] = code;
    Made& m = FMade.emplace_back();
    m.Offs = offs;
    m.Size = size;
    m.Blanks = FAttrData;
    FAttrData = 0;
    const int32_t h = int32_t(FMade.size()) - 1;
    if (FDebugItems) FDebugItems->Add(h, p1, p2);
    return h;
}

int32_t TXLSFormulaEncoder::AllocPtgs(int32_t size, uint8_t code, const TXLSToken* from) {
    return AllocPtgs(size, code, from ? from->Pos.P1 : 0, from ? from->Pos.P2 : 0);
}

TXLSTokenType TXLSFormulaEncoder::NextSignificant(int32_t i) const {
    for (int32_t j = i + 1; j < FTokens->Count(); ++j) {
        const TXLSTokenType t = FTokens->GetItems(j).TokenType;
        if (t != xttSpace && t != xttWhitespace) return t;
    }
    return xttNone;
}

int32_t TXLSFormulaEncoder::Encode(const TXLSTokenList& tokens, std::vector<uint8_t>& ptgs,
                                   int32_t sheetId, int32_t col, int32_t row,
                                   TFmlaDebugItems* debugItems) {
    ptgs.clear();
    FTokens = &tokens;
    FSheetId = sheetId;
    FCol = col;
    FRow = row;
    FDebugItems = debugItems;
    FMade.clear();
    FStack.clear();
    FPStack.clear();
    FPostfix.clear();
    FAttrData = 0;
    FPrevToken = xttNone;
    FDone = false;
    FOperands = 0;
    FOperandConst.clear();
    FBroken = false;
    FindParameters();
    FWantOperand = true;
    TXLSErrorManager& errors = FManager.FormulaErrors();
    const int32_t errorsBefore = errors.GetErrorCount();
    // Links this formula makes are dropped again when it does not compile.
    struct LinksMade {
        TXLSFormulaWorkbook& Book;
        int32_t Before;
        bool Keep = false;
        ~LinksMade() {
            if (!Keep) Book.RemoveExternalBooksFrom(Before);
        }
    } links{FManager, FManager.ExternalBookCount()};

    bool ok = InfixToPostfix();
    // A formula that stopped early, reported a problem or does not hold
    // exactly one result is no formula.
    if (ok && !FDone && (FBroken || FOperands != 1)) {
        Report(kErrMissingOperand);
        ok = false;
    }
    if (!ok || FDone || errors.GetErrorCount() != errorsBefore) return 0;
    links.Keep = true;
    CopyBuffer(ptgs);
    return int32_t(ptgs.size());
}

// Every token into the output in postfix order (ParseToken), then the
// operators left on the stack. False when a token broke the formula or a
// parenthesis, function or array stays open.
bool TXLSFormulaEncoder::InfixToPostfix() {
    for (int32_t i = 0; i < FTokens->Count() && !FDone;)
        if (!ParseToken(i)) return false;
    if (FDone) return true;
    AddBlanksAfter(); // the blanks the formula ends with
    while (!FStack.empty()) {
        const int32_t h = FStack.back();
        FStack.pop_back();
        if (IsParLike(Code(h))) {
            FPStack.pop_back();
            // An unclosed parenthesis, function or array.
            Report(kErrMissing, u")");
            return false;
        }
        AddPostfix(h);
    }
    return true;
}

// LAMBDA names its parameters in every argument but the last, LET in every
// other argument from the first, the last (the calculation) excepted. Each
// parameter is a lone name; the names of the call that spell one of them
// (with or without "_xlpm.") are that parameter.
void TXLSFormulaEncoder::FindParameters() {
    FParameters.clear();
    const TXLSTokenList& tk = *FTokens;
    const int32_t n = tk.Count();
    auto blank = [&](int32_t j) {
        const TXLSTokenType t = tk.GetItems(j).TokenType;
        return t == xttSpace || t == xttWhitespace;
    };
    for (int32_t i = 0; i < n; ++i) {
        const TXLSToken& f = tk.GetItems(i);
        if (f.TokenType != xttFuncName) continue;
        const UnicodeStringView fn = XLSStripFunctionPrefix(f.vStr);
        const bool lambda = SameTextAscii(fn, u"LAMBDA"), let = SameTextAscii(fn, u"LET");
        if (!lambda && !let) continue;
        // The arguments, as ranges of tokens, up to the call's closing parenthesis.
        std::vector<std::pair<int32_t, int32_t>> args;
        int32_t depth = 0, start = i + 1, close = n;
        for (int32_t j = i + 1; j < n; ++j) {
            const TXLSTokenType t = tk.GetItems(j).TokenType;
            if (t == xttFuncName || t == xttLPar || t == xttConstArrayBegin) ++depth;
            if (t == xttConstArrayEnd) --depth;
            if (t == xttRPar) {
                if (depth == 0) {
                    args.emplace_back(start, j);
                    close = j;
                    break;
                }
                --depth;
            }
            if (t == xttComma && depth == 0) {
                args.emplace_back(start, j);
                start = j + 1;
            }
        }
        std::vector<UnicodeString> names;
        for (size_t a = 0; a + 1 < args.size(); ++a) {
            if (let && a % 2 != 0) continue;
            int32_t first = args[a].first, last = args[a].second - 1;
            while (first <= last && blank(first))
                ++first;
            while (last >= first && blank(last))
                --last;
            if (first == last && tk.GetItems(first).TokenType == xttName)
                names.emplace_back(StripParameterPrefix(tk.GetItems(first).vStr));
        }
        for (int32_t j = i + 1; j < close; ++j) {
            const TXLSToken& t = tk.GetItems(j);
            if (t.TokenType != xttName) continue;
            for (const UnicodeString& name : names)
                if (SameTextAscii(StripParameterPrefix(t.vStr), name)) FParameters.insert(j);
        }
    }
}

// Operands and operators must alternate. Two operands side by side ("2bM")
// or two binary operators ("*:") make no formula, even where the counts of
// operands and operators happen to balance: such a text would decode to a
// different formula than the one it was read as.
bool TXLSFormulaEncoder::CheckOrder(TXLSTokenType type, bool call) {
    enum class Kind { Neutral, Value, Prefix, Binary, Close, Postfix };
    Kind kind = Kind::Neutral;
    switch (type) {
    case xttConstErrNull:
    case xttConstErrDiv0:
    case xttConstErrValue:
    case xttConstErrRef:
    case xttConstErrName:
    case xttConstErrNum:
    case xttConstErrNA:
    case xttConstErrGettingData:
    case xttConstLogicalTrue:
    case xttConstLogicalFalse:
    case xttConstString:
    case xttConstNumber:
    case xttRelCol:
    case xttAbsCol:
    case xttRelRow:
    case xttAbsRow:
    case xttR1C1RelCol:
    case xttR1C1AbsCol:
    case xttR1C1RelRow:
    case xttR1C1AbsRow:
    case xttSheetName:
    case xttWorkbookName:
    case xttName:
    case xttTable:
    case xttTableCol:
    case xttTableSpecial:
        kind = Kind::Value;
        break;
    case xttLPar:
    case xttConstArrayBegin:
    case xttFuncName:
    case xttOpUMinus:
    case xttOpUPlus:
    case xttOpImplicit:
        kind = Kind::Prefix;
        break;
    case xttComma:
    case xttSemicolon:
    case xttColon:
    case xttOpRange:
    case xttOpISect:
    case xttOpHat:
    case xttOpMult:
    case xttOpDiv:
    case xttOpPlus:
    case xttOpMinus:
    case xttOpAmp:
    case xttOpEqual:
    case xttOpNotEqual:
    case xttOpLess:
    case xttOpLessEqual:
    case xttOpGreater:
    case xttOpGreaterEqual:
        kind = Kind::Binary;
        break;
    case xttRPar:
    case xttConstArrayEnd:
        kind = Kind::Close;
        break;
    case xttOpPercent:
    case xttOpSpill:
        kind = Kind::Postfix;
        break;
    default:
        break;
    }
    const auto inFunction = [this] {
        const int32_t top = PStackTop();
        if (top < 0) return false;
        const uint8_t code = Code(top);
        return code == xptgFunc || code == xptgFuncVar || code == xptgFuncName;
    };
    const bool afterSeparator = FPrevToken == xttComma || FPrevToken == xttSemicolon;
    // A call of what came before ("LAMBDA(x,x)(1)") follows an operand.
    if (type == xttFuncName && call) {
        if (FWantOperand) {
            Report(kErrMissingOperand);
            return false;
        }
        FWantOperand = true;
        return true;
    }
    switch (kind) {
    case Kind::Neutral:
        return true;
    case Kind::Value:
    case Kind::Prefix:
        if (!FWantOperand) {
            Report(kErrMissingOperand);
            return false;
        }
        FWantOperand = kind == Kind::Prefix;
        return true;
    case Kind::Binary:
        // A function's empty argument: "F(,1)", "F(1,,2)".
        if (FWantOperand && !((type == xttComma || type == xttSemicolon) && inFunction() &&
                              (FPrevToken == xttFuncName || afterSeparator))) {
            Report(kErrMissingOperand);
            return false;
        }
        FWantOperand = true;
        return true;
    case Kind::Close:
        // "F()", a last empty argument "F(1,)" and the empty array "{}".
        if (FWantOperand &&
            !(type == xttRPar && inFunction() && (FPrevToken == xttFuncName || afterSeparator)) &&
            !(type == xttConstArrayEnd && FPrevToken == xttConstArrayBegin)) {
            Report(kErrMissingOperand);
            return false;
        }
        FWantOperand = false;
        return true;
    case Kind::Postfix:
        if (FWantOperand) {
            Report(kErrMissingOperand);
            return false;
        }
        return true;
    }
    return true;
}

// One token of the tokenizer's list into the token string. Operands go
// straight to the postfix list, operators and opening brackets onto the
// operator stack (AddOperator orders them); each kind of token that needs more
// than that has a step of its own below. False when the formula is broken
// there (reported).
bool TXLSFormulaEncoder::ParseToken(int32_t& i) {
    const TXLSToken& t = FTokens->GetItems(i);
    const TXLSTokenType type = t.TokenType;
    if (!CheckOrder(type, type == xttFuncName && t.vStr.empty())) return false;
    bool blank = false;
    switch (type) {
    case xttWhitespace:
    case xttSpace:
        FAttrData += t.vInteger;
        blank = true;
        break;
    case xttComma:
    case xttSemicolon:
        if (!AddSeparator(t)) return false;
        break;
    case xttColon:
    case xttOpRange:
        AddOperator(AllocPtgs(1, xptgRange, &t));
        break;
    case xttExclamation:
    case xttLSqBracket:
    case xttRSqBracket:
    case xttAphostrophe:
        break;
    case xttLPar:
        AddOperator(AllocPtgs(1, xptgParen, &t));
        break;
    case xttRPar:
        if (!CloseParenthesis(t)) return false;
        break;
    case xttConstErrNull:
    case xttConstErrDiv0:
    case xttConstErrValue:
    case xttConstErrRef:
    case xttConstErrName:
    case xttConstErrNum:
    case xttConstErrNA:
    case xttConstErrGettingData:
    case xttConstLogicalTrue:
    case xttConstLogicalFalse:
    case xttConstString:
    case xttConstNumber:
        AddConstant(t);
        break;
    case xttConstArrayBegin:
        BeginArray(i, t);
        break;
    case xttConstArrayEnd:
        if (!EndArray(t)) return false;
        break;
    case xttOpHat:
    case xttOpMult:
    case xttOpDiv:
    case xttOpPlus:
    case xttOpMinus:
    case xttOpUMinus:
    case xttOpUPlus:
    case xttOpAmp:
    case xttOpEqual:
    case xttOpNotEqual:
    case xttOpLess:
    case xttOpLessEqual:
    case xttOpGreater:
    case xttOpGreaterEqual:
    case xttOpPercent:
        AddOperator(AllocPtgs(1, OperatorCode(type), &t));
        break;
    case xttOpImplicit:
        // Waits on the stack as a unary operator; it goes out as SINGLE.
        AddOperator(MakeNamedCall(u"SINGLE", xptgUPlus, &t));
        break;
    case xttOpSpill:
        // Takes the cell before it at once.
        AddPostfix(MakeNamedCall(u"ANCHORARRAY", xptgFuncName, &t));
        break;
    case xttOpISect: {
        const int32_t h = AllocPtgs(2, xptgIsect, &t);
        Ptgs(h)[1] = uint8_t(std::min(t.vInteger, 255));
        AddOperator(h);
        break;
    }
    case xttRelCol:
    case xttAbsCol:
    case xttRelRow:
    case xttAbsRow:
    case xttR1C1RelCol:
    case xttR1C1AbsCol:
    case xttR1C1RelRow:
    case xttR1C1AbsRow:
    case xttSheetName:
    case xttWorkbookName:
        if (!AddCellRef(i)) return false;
        FPrevToken = type;
        return true;
    case xttName:
        AddName(i, t);
        break;
    case xttFuncName:
        AddFunction(i, t);
        break;
    case xttTable:
    case xttTableCol:
    case xttTableSpecial:
        if (!AddTable(i)) return false;
        FPrevToken = type;
        return true;
    case xttNone:
    case xttSpaceOp:
    default:
        FDone = true;
        break;
    }
    if (!blank) FPrevToken = type;
    ++i;
    return true;
}

// A comma or semicolon means three things: inside an array constant it ends
// an element (a semicolon also a row, and every row must have as many
// elements as the first); inside a function's parentheses it ends an
// argument (an empty one gets a missing-argument token, so that the argument
// count stays right); anywhere it is also the list operator.
bool TXLSFormulaEncoder::AddSeparator(const TXLSToken& t) {
    const int32_t top = PStackTop();
    const uint8_t topCode = top >= 0 ? Code(top) : 0;
    if (topCode == xptgArray) {
        Made& a = FMade[size_t(top)];
        ++a.ArgCount;
        if (t.TokenType == xttSemicolon) {
            if (a.Cols < 0) a.Cols = a.RowElems + 1;
            if (a.RowElems + 1 != a.Cols) {
                Report(kErrArrayColumns);
                return false;
            }
            ++a.Rows;
            a.RowElems = 0;
        } else {
            ++a.RowElems;
        }
    } else if (topCode == xptgFunc || topCode == xptgFuncVar || topCode == xptgFuncName) {
        // An empty argument before the separator.
        if (FPrevToken == xttComma || FPrevToken == xttFuncName)
            AddPostfix(AllocPtgs(1, xptgMissArg, &t));
        ++FMade[size_t(top)].ArgCount;
    }
    AddBlanksAfter();
    AddOperator(AllocPtgs(1, xptgListSep, &t));
    return true;
}

// A closing parenthesis closes the innermost open one, a function's or a
// plain one: an argument left empty by a comma before it is a missing
// argument, and a parenthesis that closes nothing breaks the formula.
bool TXLSFormulaEncoder::CloseParenthesis(const TXLSToken& t) {
    const int32_t top = PStackTop();
    if (top >= 0 && FPrevToken == xttComma) AddPostfix(AllocPtgs(1, xptgMissArg, &t));
    AddBlanksAfter();
    if (top < 0) {
        Report(kErrInvalidOperator);
        return false;
    }
    if (FDebugItems) FDebugItems->UpdatePos(top, t.Pos.P2);
    ClosePar(top);
    return true;
}

// A constant is an operand of its own: an error value, a truth value, a text
// or a number. Whole numbers that fit go as the short integer token, which
// readers expect for them; every other number as a double.
void TXLSFormulaEncoder::AddConstant(const TXLSToken& t) {
    const TXLSTokenType type = t.TokenType;
    int32_t h;
    switch (type) {
    case xttConstLogicalTrue:
    case xttConstLogicalFalse:
        h = AllocPtgs(2, xptgBool, &t);
        Ptgs(h)[1] = type == xttConstLogicalTrue ? 1 : 0;
        break;
    case xttConstString:
        if (t.vStr.size() > 0xFFFF) throw VURORException("Text constant in formula is too long");
        h = AllocPtgs(3 + 2 * int32_t(t.vStr.size()), xptgStr, &t);
        XLSWriteU16(Ptgs(h) + 1, uint16_t(t.vStr.size()));
        WriteText(Ptgs(h) + 3, t.vStr);
        break;
    case xttConstNumber: {
        const double v = t.vFloat;
        if (v == std::floor(v) && v >= -2147483646.0 && v <= 2147483647.0) {
            h = AllocPtgs(5, xptgInt, &t);
            XLSWriteI32(Ptgs(h) + 1, int32_t(v));
        } else {
            h = AllocPtgs(9, xptgNum, &t);
            std::memcpy(Ptgs(h) + 1, &v, 8);
        }
        break;
    }
    default: // the error constants, in the order of their codes
        h = AllocPtgs(2, xptgErr, &t);
        Ptgs(h)[1] = uint8_t(type - 12);
        break;
    }
    AddPostfix(h);
}

// An array constant opens like a parenthesis; its size is known only at its
// end, so the token keeps room for the columns and rows, and an array
// without elements ("{}") starts with none.
void TXLSFormulaEncoder::BeginArray(int32_t i, const TXLSToken& t) {
    const int32_t h = AllocPtgs(7, xptgArray, &t);
    const bool empty = NextSignificant(i) == xttConstArrayEnd;
    FMade[size_t(h)].ArgCount = empty ? 0 : 1;
    FMade[size_t(h)].Rows = empty ? 0 : 1;
    if (FDebugItems) FDebugItems->TempPosStack.Push(int32_t(t.Pos.P1) - 1);
    AddOperator(h);
}

// The end of an array constant: the last row must have as many elements as
// the first; the columns and rows go into the token kept by BeginArray, and
// the array closes like a parenthesis.
bool TXLSFormulaEncoder::EndArray(const TXLSToken& t) {
    const int32_t top = PStackTop();
    if (top < 0 || Code(top) != xptgArray) {
        Report(kErrInvalidArrayConstant);
        return false;
    }
    Made& a = FMade[size_t(top)];
    if (a.Rows > 0) {
        if (a.Cols < 0) a.Cols = a.RowElems + 1;
        if (a.RowElems + 1 != a.Cols) {
            Report(kErrArrayColumns);
            return false;
        }
    } else {
        a.Cols = 0;
    }
    if (a.Cols > 0xFFFF) throw VURORException("Array constant in formula is too large");
    XLSWriteU16(Ptgs(top) + 1, uint16_t(a.Cols));
    XLSWriteI32(Ptgs(top) + 3, a.Rows);
    AddBlanksAfter();
    if (FDebugItems) {
        const int32_t p1 = FDebugItems->TempPosStack.Count() > 0 ? FDebugItems->TempPosStack.Pop()
                                                                 : int32_t(t.Pos.P1);
        if (TFmlaDebugItem* item = FDebugItems->Find(top)) {
            item->P1 = uint32_t(p1 + 1);
            item->P2 = t.Pos.P2;
        }
    }
    ClosePar(top);
    return true;
}

// A name is a defined name of the workbook (by its index), else a table of
// the sheet, else a name nobody defined yet, which keeps its text so that
// the formula reads the same when it is defined later.
void TXLSFormulaEncoder::AddName(int32_t i, const TXLSToken& t) {
    if (FParameters.count(i)) {
        // A parameter of LAMBDA or LET, which files name with "_xlpm.".
        const UnicodeString bare(StripParameterPrefix(t.vStr));
        AddNameText(u"_xlpm." + bare, t.Pos.P1, t.Pos.P2);
        return;
    }
    const int32_t index = FManager.FindName(t.vStr, FSheetId);
    if (index >= 0) {
        if (index > 0xFFFE) throw VURORException("Too many defined names");
        const int32_t h = AllocPtgs(3, xptgName, &t);
        XLSWriteU16(Ptgs(h) + 1, uint16_t(index));
        AddPostfix(h);
    } else if (!SaveTable(t.vStr, t.Pos.P1, t.Pos.P2)) {
        // A name that is not defined keeps its text.
        AddNameText(t.vStr, t.Pos.P1, t.Pos.P2);
    }
}

// A function opens like a parenthesis. A worksheet function of the table is
// written by its id (with a fixed or a counted number of arguments); any
// other keeps its name, so that a function this engine does not know still
// reads back as written.
void TXLSFormulaEncoder::AddFunction(int32_t i, const TXLSToken& t) {
    // The file format nests functions 64 deep at most.
    int32_t depth = 1;
    for (int32_t open : FPStack) {
        const uint8_t c = Code(open);
        depth += c == xptgFunc || c == xptgFuncVar || c == xptgFuncName;
    }
    if (depth > kMaxFunctionDepth)
        throw VURORException("Formula nests functions too deeply: at most " +
                             std::to_string(kMaxFunctionDepth) + " levels");
    // A newer function is found with or without the prefix files give it.
    const UnicodeString name(XLSStripFunctionPrefix(t.vStr));
    const int32_t id = G_XLSExcelFuncNames().FindId(name);
    const int32_t args = NextSignificant(i) == xttRPar ? 0 : 1;
    int32_t h;
    if (id < 0) {
        if (name.size() > 0xFFFF) throw VURORException("Function name is too long");
        h = AllocPtgs(4 + 2 * int32_t(name.size()), xptgFuncName, &t);
        XLSWriteU16(Ptgs(h) + 2, uint16_t(name.size()));
        WriteText(Ptgs(h) + 4, name);
    } else if (G_XLSExcelFuncNames().FixedArgs(id)) {
        h = AllocPtgs(3, xptgFunc, &t);
        XLSWriteU16(Ptgs(h) + 1, uint16_t(id));
    } else {
        h = AllocPtgs(4, xptgFuncVar, &t);
        XLSWriteU16(Ptgs(h) + 2, uint16_t(id));
    }
    FMade[size_t(h)].ArgCount = args;
    FMade[size_t(h)].Call = name.empty();
    AddOperator(h);
}

// A function token kept by name that takes one argument (SINGLE for "@",
// ANCHORARRAY for "#"), made with the code it goes by until it is output.
int32_t TXLSFormulaEncoder::MakeNamedCall(UnicodeStringView name, uint8_t code,
                                          const TXLSToken* from) {
    const int32_t h = AllocPtgs(4 + 2 * int32_t(name.size()), code, from);
    uint8_t* p = Ptgs(h);
    p[1] = 1;
    XLSWriteU16(p + 2, uint16_t(name.size()));
    std::memcpy(p + 4, name.data(), name.size() * 2);
    FMade[size_t(h)].Named = code != xptgFuncName;
    return h;
}

void TXLSFormulaEncoder::AddOperator(int32_t h) {
    const uint8_t code = Code(h);
    if (code == xptgPercent) {
        // A postfix operator takes the operand before it: it goes out at
        // once, after the operators that bind tighter.
        while (!FStack.empty() && !IsParLike(Code(FStack.back())) &&
               Precedence(Code(FStack.back())) >= Precedence(code)) {
            const int32_t top = FStack.back();
            FStack.pop_back();
            AddPostfix(top);
        }
        AddPostfix(h);
        return;
    }
    if (IsParLike(code)) FMade[size_t(h)].Base = FOperands;
    if (FStack.empty() || code == xptgUMinus || code == xptgUPlus) {
        FStack.push_back(h);
        if (IsParLike(code)) FPStack.push_back(h);
        return;
    }
    const bool par = IsParLike(code);
    const int32_t d = par ? 100 : Precedence(code);
    while (!FStack.empty() && Precedence(Code(FStack.back())) >= d) {
        const int32_t top = FStack.back();
        if (IsParLike(Code(top))) break;
        FStack.pop_back();
        AddPostfix(top);
    }
    FStack.push_back(h);
    if (par) FPStack.push_back(h);
}

// A closing parenthesis or array end: the operators since the innermost
// open parenthesis-like token go out, then that token itself.
void TXLSFormulaEncoder::ClosePar(int32_t par) {
    while (!FStack.empty() && FStack.back() != par) {
        const int32_t top = FStack.back();
        FStack.pop_back();
        AddPostfix(top);
    }
    if (FStack.empty()) return;
    FStack.pop_back();
    const uint8_t code = Code(par);
    const Made& m = FMade[size_t(par)];
    if (code == xptgFunc || code == xptgFuncVar) {
        const int32_t id = XLSReadU16(Ptgs(par) + (code == xptgFunc ? 1 : 2));
        int32_t min = 0, max = 0;
        G_XLSExcelFuncNames().ArgCount(id, min, max);
        const UnicodeString name = G_XLSExcelFuncNames().FindName(id);
        if (m.ArgCount < min) Report(kErrMissingArgument, name);
        if (m.ArgCount > max) Report(kErrTooManyArguments, name);
        if (code == xptgFuncVar) Ptgs(par)[1] = uint8_t(std::min(m.ArgCount, 255));
    } else if (code == xptgFuncName) {
        // A function outside the table that the engine knows (CONVERT,
        // XLOOKUP) takes the arguments its definition allows; one it does
        // not know takes any number up to the most a call may have.
        UnicodeString name(XLSReadU16(Ptgs(par) + 2), u'\0');
        std::memcpy(name.data(), Ptgs(par) + 4, name.size() * 2);
        int32_t min = 0, max = 255;
        if (!name.empty() && XLSFunctionArgCounts(name, min, max)) {
            if (m.ArgCount < min) Report(kErrMissingArgument, name);
            if (m.ArgCount > max) Report(kErrTooManyArguments, name);
        } else if (m.ArgCount > 255) {
            Report(kErrTooManyArguments, name);
        }
        Ptgs(par)[1] = uint8_t(std::min(m.ArgCount, 255));
    }
    // The token takes exactly what was made since it opened (and a call
    // what it calls, made before).
    if (FOperands - XLSPtgsOperandsTaken(Ptgs(par)) != m.Base - (m.Call ? 1 : 0)) FBroken = true;
    FPStack.pop_back();
    AddPostfix(par);
}

void TXLSFormulaEncoder::AddPostfix(int32_t h) {
    if (FMade[size_t(h)].Named) {
        Ptgs(h)[0] = xptgFuncName;
        FMade[size_t(h)].Named = false;
    }
    if (Code(h) == xptgListSep) {
        const int32_t top = PStackTop();
        if (top >= 0 && Code(top) != xptgParen) return; // an argument or element separator
        // The two values before it (blanks after them aside) are references.
        int32_t refs = 0;
        for (size_t k = FPostfix.size(); k > 0 && refs < 2; --k) {
            const uint8_t c = Code(FPostfix[k - 1]);
            if (c == xptgSpaceAfter) continue;
            if (!IsReferenceClass(c)) break;
            ++refs;
        }
        if (refs == 2) {
            Ptgs(h)[0] = xptgUnion;
            FPostfix.push_back(h);
            CountOperands(h);
        } else {
            Report(kErrInvalidOperator);
        }
        return;
    }
    FPostfix.push_back(h);
    CountOperands(h);
}

// Blanks before a closing parenthesis or brace, a separator or the end of
// the formula follow the text of the value made last: the output has them
// right after that value (the operators still waiting join it with its
// blanks, so they stay where they were written). Without a value since the
// innermost parenthesis opened ("SUM( )") they are dropped.
void TXLSFormulaEncoder::AddBlanksAfter() {
    int32_t blanks = FAttrData;
    FAttrData = 0;
    const int64_t base = FPStack.empty() ? 0 : FMade[size_t(FPStack.back())].Base;
    if (FOperands <= base) return;
    for (; blanks > 0; blanks -= 255) {
        const int32_t h = AllocPtgs(2, xptgSpaceAfter, 0, 0);
        Ptgs(h)[1] = uint8_t(std::min(blanks, 255));
        FPostfix.push_back(h);
    }
}

// Every operator and function finds its operands after the innermost open
// parenthesis, function or array it belongs to.
void TXLSFormulaEncoder::CountOperands(int32_t h) {
    const uint8_t* p = Ptgs(h);
    const int64_t take = XLSPtgsOperandsTaken(p);
    const int64_t base = FPStack.empty() ? 0 : FMade[size_t(FPStack.back())].Base;
    if ((p[0] == xptgRange || p[0] == xptgIsect) && FOperands - take >= base &&
        FOperandConst.size() >= 2 &&
        (FOperandConst[FOperandConst.size() - 1] || FOperandConst[FOperandConst.size() - 2]))
        Report(kErrInvalidOperator);
    bool result = IsConstantResult(p[0]);
    if (p[0] == xptgParen && !FOperandConst.empty() && FOperands - take >= base)
        result = FOperandConst.back();
    if (FOperands - take < base) {
        FBroken = true;
        FOperands = base;
    } else {
        FOperands -= take;
    }
    FOperandConst.resize(size_t(std::max<int64_t>(FOperands, 0)));
    ++FOperands;
    FOperandConst.push_back(result);
}

int32_t TXLSFormulaEncoder::CheckSheetIndex(int32_t index, const UnicodeString& name) const {
    if (index > XLS_PTGS_MAX_SHEET)
        throw VURORException(u"Formulas can refer to the first 255 sheets only; \"" + name +
                             u"\" is sheet " + XLSIntToStr(int64_t(index) + 1));
    return index;
}

void TXLSFormulaEncoder::AddNameText(const UnicodeString& text, uint32_t p1, uint32_t p2) {
    if (text.size() > 0xFFFF) throw VURORException("Name in formula is too long");
    const int32_t h = AllocPtgs(3 + 2 * int32_t(text.size()), xptgNameText, p1, p2);
    XLSWriteU16(Ptgs(h) + 1, uint16_t(text.size()));
    WriteText(Ptgs(h) + 3, text);
    AddPostfix(h);
}

void TXLSFormulaEncoder::SaveName(const TXLSToken& name, int32_t sheet, bool external, uint32_t p1,
                                  const UnicodeString& prefixText) {
    const int32_t index = external ? -1 : FManager.FindNameInSheet(name.vStr, sheet);
    if (index < 0) {
        AddNameText(prefixText + u"!" + name.vStr, p1, name.Pos.P2);
        return;
    }
    if (index > 0xFFFE) throw VURORException("Too many defined names");
    const int32_t h = AllocPtgs(3, xptgName, p1, name.Pos.P2);
    XLSWriteU16(Ptgs(h) + 1, uint16_t(index));
    AddPostfix(h);
}

// A cell reference as the tokenizer split it: the workbook and sheet
// prefix, then a cell, an area, whole columns or rows, an error constant or
// (after a prefix) a name.
struct TXLSFormulaEncoder::CellRefParts {
    enum Kind { kNone, kErr, kCols, kCell, kArea, kRows, kName };
    const UnicodeString* book = nullptr;
    const UnicodeString* sheet1 = nullptr;
    const UnicodeString* sheet2 = nullptr; // the last sheet of a range of sheets
    Kind kind = kNone;
    const TXLSToken* c1 = nullptr;
    const TXLSToken* r1 = nullptr;
    const TXLSToken* c2 = nullptr;
    const TXLSToken* r2 = nullptr;
    const TXLSToken* name = nullptr;
    bool Prefixed() const { return sheet1 != nullptr; }
};

// A reference: its tokens read (ReadCellRef), its workbook and sheets found
// (FindRefSheets), then its token written (WriteCellRef). An unknown
// workbook or sheet is reported and makes nothing; the formula goes on.
bool TXLSFormulaEncoder::AddCellRef(int32_t& i) {
    const uint32_t p1 = FTokens->GetItems(i).Pos.P1;
    CellRefParts ref;
    int32_t last = i;
    ReadCellRef(i, ref, last);
    if (ref.kind == CellRefParts::kNone) return true;
    const uint32_t p2 = FTokens->GetItems(last).Pos.P2;

    int32_t link = -1, sheetA = -1, sheetB = -1;
    const UnicodeString prefixText =
        ref.Prefixed()
            ? XLSSheetPrefix(ref.book ? u"[" + *ref.book + u"]" : UnicodeString(), *ref.sheet1,
                             ref.sheet2 ? UnicodeStringView(*ref.sheet2) : UnicodeStringView())
            : UnicodeString();
    if (ref.kind == CellRefParts::kName) {
        // A name of another sheet or workbook ("Sheet1!Total"): no sheet range.
        if (!FindRefBook(ref, link)) return true;
        if (ref.sheet2) throw VURORException("Unknown name reference");
        if (!ref.book) {
            sheetA = FManager.FindSheet(*ref.sheet1);
            if (sheetA < 0) {
                Report(kErrUnknownSheet, *ref.sheet1);
                return true;
            }
        }
        SaveName(*ref.name, sheetA, ref.book != nullptr, p1, prefixText);
        return true;
    }
    if (!FindRefBook(ref, link) || !FindRefSheets(ref, link, sheetA, sheetB)) return true;
    WriteCellRef(ref, link, sheetA, sheetB, p1, p2);
    return true;
}

// The tokens of one reference from i on; i ends behind them and last on the
// last token that belongs to it. A lone column or row token, and R1C1
// tokens, are passed over and make nothing (kind kNone).
void TXLSFormulaEncoder::ReadCellRef(int32_t& i, CellRefParts& ref, int32_t& last) const {
    const TXLSTokenList& tk = *FTokens;
    const int32_t n = tk.Count();
    auto typeAt = [&](int32_t j) { return j < n ? tk.GetItems(j).TokenType : xttNone; };
    int32_t j = i;
    if (typeAt(j) == xttWorkbookName) ref.book = &tk.GetItems(j++).vStr;
    if (typeAt(j) == xttSheetName) {
        ref.sheet1 = &tk.GetItems(j++).vStr;
        if (typeAt(j) == xttColon && typeAt(j + 1) == xttSheetName) {
            ref.sheet2 = &tk.GetItems(j + 1).vStr;
            j += 2;
        }
        if (typeAt(j) == xttExclamation) ++j;
    }
    const TXLSTokenType bt = typeAt(j);
    if (IsErrorTokenType(bt) && ref.Prefixed()) {
        ref.kind = CellRefParts::kErr;
        ref.c1 = &tk.GetItems(j++);
    } else if (IsColTokenType(bt)) {
        ref.c1 = &tk.GetItems(j);
        if (typeAt(j + 1) == xttColon && IsColTokenType(typeAt(j + 2))) {
            ref.kind = CellRefParts::kCols;
            ref.c2 = &tk.GetItems(j + 2);
            j += 3;
        } else if (IsRowTokenType(typeAt(j + 1))) {
            ref.r1 = &tk.GetItems(j + 1);
            ref.kind = CellRefParts::kCell;
            j += 2;
            if (typeAt(j) == xttColon && IsColTokenType(typeAt(j + 1)) &&
                IsRowTokenType(typeAt(j + 2))) {
                ref.kind = CellRefParts::kArea;
                ref.c2 = &tk.GetItems(j + 1);
                ref.r2 = &tk.GetItems(j + 2);
                j += 3;
            }
        } else {
            ++j; // a lone column makes nothing
        }
    } else if (IsRowTokenType(bt)) {
        ref.r1 = &tk.GetItems(j);
        if (typeAt(j + 1) == xttColon && IsRowTokenType(typeAt(j + 2))) {
            ref.kind = CellRefParts::kRows;
            ref.r2 = &tk.GetItems(j + 2);
            j += 3;
        } else {
            ++j;
        }
    } else if (bt == xttName && ref.Prefixed()) {
        ref.kind = CellRefParts::kName;
        ref.name = &tk.GetItems(j);
    } else if (bt >= xttR1C1RelCol && bt <= xttR1C1AbsRow) {
        while (typeAt(j) >= xttR1C1RelCol && typeAt(j) <= xttR1C1AbsRow)
            ++j;
    } else {
        char text[48];
        std::snprintf(text, sizeof text, "Unknown sheet reference type: \"%.2X\"", unsigned(bt));
        throw VURORException(text);
    }
    last = ref.kind == CellRefParts::kName ? j : j - 1;
    i = ref.kind == CellRefParts::kName ? j + 1 : j;
}

// The external workbook of the prefix ("[1]", or by its name), as its link
// number; false (reported) when the workbook knows no such book.
bool TXLSFormulaEncoder::FindRefBook(const CellRefParts& ref, int32_t& link) {
    link = -1;
    if (!ref.book) return true;
    const UnicodeString& book = *ref.book;
    if (IsAllDigits(book)) {
        const int32_t number = int32_t(std::stol(std::string(book.begin(), book.end())));
        if (number >= 1 && number <= FManager.ExternalBookCount()) link = number - 1;
    } else {
        // A workbook named as a user names it; one the workbook has no
        // link to yet gets one.
        link = FManager.FindBook(book);
        if (link < 0) link = FManager.AddExternalBook(book);
    }
    if (link < 0) {
        Report(kErrWorkbookName);
        return false;
    }
    if (link > 0xFFFF) throw VURORException("Too many external workbooks");
    return true;
}

// The sheets of the prefix, of this workbook or of the linked one; false
// (reported) for a sheet that is not there.
bool TXLSFormulaEncoder::FindRefSheets(const CellRefParts& ref, int32_t link, int32_t& sheetA,
                                       int32_t& sheetB) {
    if (!ref.Prefixed()) return true;
    for (int k = 0; k < (ref.sheet2 ? 2 : 1); ++k) {
        const UnicodeString& name = k == 0 ? *ref.sheet1 : *ref.sheet2;
        int32_t s = ref.book ? FManager.FindSheetName(link, name) : FManager.FindSheet(name);
        // A sheet of a linked workbook that its link does not list yet.
        if (s < 0 && ref.book) s = FManager.AddExternalSheet(link, name);
        if (s < 0) {
            Report(ref.book ? kErrUnknownExternalSheet : kErrUnknownSheet, name);
            return false;
        }
        (k == 0 ? sheetA : sheetB) = CheckSheetIndex(s, name);
    }
    // A range of this workbook's sheets is kept in tab order, whichever
    // end was typed first: deleting a sheet moves a deleted end towards
    // the other one, which needs to know which end is first.
    if (ref.sheet2 && !ref.book && sheetA > sheetB) std::swap(sheetA, sheetB);
    return true;
}

// The reference's token: plain, 3-D (a sheet or a range of sheets of this
// workbook) or external, for a cell or an area (whole columns and rows are
// areas over every row or column); an error constant after a prefix is the
// error token of its kind.
void TXLSFormulaEncoder::WriteCellRef(const CellRefParts& ref, int32_t link, int32_t sheetA,
                                      int32_t sheetB, uint32_t p1, uint32_t p2) {
    const bool prefix = ref.Prefixed();
    if (ref.kind == CellRefParts::kErr) {
        // Cells of a sheet of this workbook that are gone ("Sheet1!#REF!")
        // keep their sheet: an area error token with the sheet byte.
        if (!ref.book && !ref.sheet2 && ref.c1->TokenType - 12 == errRef) {
            const int32_t h = AllocPtgs(XLS_PTGS_AREA3D_SZ, xptgArea3dErr, p1, p2);
            Ptgs(h)[13] = uint8_t(sheetA);
            AddPostfix(h);
            return;
        }
        const int32_t h = AllocPtgs(8, xptgRef3dErr, p1, p2);
        Ptgs(h)[7] = uint8_t(ref.c1->TokenType - 12);
        AddPostfix(h);
        return;
    }
    // Coordinates with their absolute bits.
    auto col = [](const TXLSToken* t) {
        return uint16_t(t->vInteger | (t->TokenType == xttAbsCol ? 0x8000 : 0));
    };
    auto row = [](const TXLSToken* t) {
        return uint32_t(t->vInteger) | (t->TokenType == xttAbsRow ? 0x80000000u : 0);
    };
    const bool area = ref.kind != CellRefParts::kCell;
    uint32_t row1 = 0, row2 = 0;
    uint16_t col1 = 0, col2 = 0;
    switch (ref.kind) {
    case CellRefParts::kCell:
        row1 = row(ref.r1);
        col1 = col(ref.c1);
        break;
    case CellRefParts::kArea:
        row1 = row(ref.r1);
        row2 = row(ref.r2);
        col1 = col(ref.c1);
        col2 = col(ref.c2);
        break;
    case CellRefParts::kCols:
        row1 = 0;
        row2 = XLS_MAXROW;
        col1 = col(ref.c1);
        col2 = col(ref.c2);
        break;
    default: // kRows
        row1 = row(ref.r1);
        row2 = row(ref.r2);
        col1 = 0;
        col2 = XLS_MAXCOL;
        break;
    }
    // An area written with its corners reversed ("A2:A1", "$C$3:$A$1", "C:A")
    // is the same area with them in order. Each column and each row keeps
    // its own "$" ("$B$5:A1" is "A1:$B$5", "$C:A" is "A:$C"), so that a
    // copy moves the relative ends only, as LibreOffice and Excel read such
    // an area.
    if (area) {
        auto order = [](auto& a, auto& b, auto absBit) {
            if ((a & ~absBit) > (b & ~absBit)) std::swap(a, b);
        };
        order(col1, col2, uint16_t(0x8000));
        order(row1, row2, 0x80000000u);
    }
    uint8_t code;
    if (!prefix) {
        code = area ? xptgArea : xptgRef;
    } else if (!ref.book) {
        code = ref.sheet2 ? (area ? xptgArea3dRange : xptgRef3dRange)
                          : (area ? xptgArea3d : xptgRef3d);
    } else {
        code = ref.sheet2 ? (area ? xptgAreaExtRange : xptgRefExtRange)
                          : (area ? xptgAreaExt : xptgRefExt);
    }
    const int32_t h = AllocPtgs(G_XLSPtgsSize[code], code, p1, p2);
    uint8_t* p = Ptgs(h);
    int32_t tail;
    if (area) {
        PtgsSetArea(p, row1, row2, col1, col2);
        tail = XLS_PTGS_AREA_SZ;
    } else {
        PtgsSetRef(p, row1, col1);
        tail = XLS_PTGS_REF_SZ;
    }
    if (prefix) {
        if (ref.book) {
            XLSWriteU16(p + tail, uint16_t(link));
            tail += 2;
        }
        p[tail] = uint8_t(sheetA);
        if (ref.sheet2) p[tail + 1] = uint8_t(sheetB);
    }
    AddPostfix(h);
}

bool TXLSFormulaEncoder::SaveTable(const UnicodeString& name, uint32_t p1, uint32_t p2) {
    int32_t sheet = XLS_PTGS_OWN_SHEET;
    const TXLSFormulaTables* tables = CurrTables;
    int32_t index = tables ? tables->FindTable(name) : -1;
    for (int32_t s = 0; index < 0 && s < FManager.SheetCount(); ++s) {
        tables = FManager.SheetTables(s);
        if (tables && (index = tables->FindTable(name)) >= 0) sheet = s;
    }
    if (index < 0) return false;
    if (index > 0xFFFF || (sheet != XLS_PTGS_OWN_SHEET && sheet > 0xFFFE))
        throw VURORException("Too many tables");
    const TXLSFormulaTable table = tables->GetTable(index);
    const int32_t h = AllocPtgs(19, xptgTable, p1, p2);
    uint8_t* p = Ptgs(h);
    XLSWriteU16(p + 1, uint16_t(index));
    XLSWriteU16(p + 3, uint16_t(sheet));
    p[5] = 0;
    p[6] = xptgArea;
    XLSWriteI32(p + 7, table.Ref.Row1 + table.HeaderRowCount);
    XLSWriteI32(p + 11, table.Ref.Row2 - table.TotalsRowCount);
    XLSWriteU16(p + 15, uint16_t(table.Ref.Col1));
    XLSWriteU16(p + 17, uint16_t(table.Ref.Col2));
    AddPostfix(h);
    return true;
}

// A structured reference ("Table1[[#Data],[Cost]]", or "[Cost]" inside the
// table): its parts are collected and checked, the table found, then each
// part becomes a token with the area it stands for (readers that know no
// tables use the area), joined by range operators where the text had ':';
// a named reference ends with the table token, which knows its part count.
bool TXLSFormulaEncoder::AddTable(int32_t& i) {
    const TXLSToken& first = FTokens->GetItems(i);
    const bool named = first.TokenType == xttTable;
    std::vector<TablePart> parts;
    if (!PrecheckTable(i, parts)) return false;
    if (!CheckTableSpecials(parts)) return false;

    const TXLSFormulaTables* tables = nullptr;
    int32_t index = -1;
    int32_t sheet = XLS_PTGS_OWN_SHEET;
    // A table without a name ("[@Col1]") is the one of the formula's cell.
    if (!FindReferencedTable(named && !first.vStr.empty() ? &first : nullptr, tables, index, sheet))
        return false;
    const TXLSFormulaTable table = tables->GetTable(index);
    const int32_t dataRow1 = table.Ref.Row1 + table.HeaderRowCount;
    const int32_t dataRow2 = table.Ref.Row2 - table.TotalsRowCount;
    // The reference runs to its last part (its closing bracket has no place
    // of its own in the tokens).
    const uint32_t p2 = parts.empty() ? first.Pos.P2 : parts.back().Token->Pos.P2;
    // Blanks before the reference belong to its table token (or its only part).
    const int32_t blanks = FAttrData;
    if (named) FAttrData = 0;
    int32_t count = parts.empty() ? 0 : 1;
    for (size_t k = 0; k < parts.size(); ++k) {
        const TablePart& part = parts[k];
        if (part.Kind == xtssNone) {
            if (!AddTableColumn(*tables, index, table, *part.Token)) return false;
        } else {
            AddTableSpecial(table, part.Kind, *part.Token);
        }
        if (k > 0 && parts[k - 1].SepAfter == xttColon)
            AddPostfix(AllocPtgs(1, xptgRange, part.Token));
        if (part.SepAfter == xttComma) ++count;
    }
    if (named) {
        FAttrData = blanks;
        const int32_t h = AllocPtgs(19, xptgTable, first.Pos.P1, p2);
        uint8_t* p = Ptgs(h);
        XLSWriteU16(p + 1, uint16_t(index));
        XLSWriteU16(p + 3, uint16_t(sheet));
        p[5] = uint8_t(count);
        p[6] = xptgArea;
        XLSWriteI32(p + 7, dataRow1);
        XLSWriteI32(p + 11, dataRow2);
        XLSWriteU16(p + 15, uint16_t(table.Ref.Col1));
        XLSWriteU16(p + 17, uint16_t(table.Ref.Col2));
        AddPostfix(h);
    }
    return true;
}

// The parts of the structured reference that starts at token i (its table
// name, or its only part): each column or special item with the separator
// after it, and the closing bracket of a named reference; i moves past
// them. False (reported) for an unknown special item, a range of special
// items, a separator without a part after it or a missing bracket.
bool TXLSFormulaEncoder::PrecheckTable(int32_t& i, std::vector<TablePart>& parts) {
    const TXLSTokenList& tk = *FTokens;
    const int32_t n = tk.Count();
    auto typeAt = [&](int32_t j) { return j < n ? tk.GetItems(j).TokenType : xttNone; };
    const TXLSToken& first = tk.GetItems(i);
    const bool named = first.TokenType == xttTable;
    int32_t j = named ? i + 1 : i;
    while (typeAt(j) == xttTableCol || typeAt(j) == xttTableSpecial) {
        const TXLSToken& t = tk.GetItems(j);
        TablePart part{&t, xtssNone, xttNone};
        if (t.TokenType == xttTableSpecial) {
            part.Kind = SpecialKind(t.vStr);
            if (part.Kind == xtssNone) {
                Report(kErrUnknownTableSpecial, t.vStr);
                return false;
            }
        }
        ++j;
        if (named && (typeAt(j) == xttComma || typeAt(j) == xttColon)) {
            if (typeAt(j) == xttColon && part.Kind != xtssNone) {
                Report(kErrTableOperator);
                return false;
            }
            part.SepAfter = typeAt(j);
            ++j;
        }
        parts.push_back(part);
        // Without a table name a part stands alone.
        if (!named || part.SepAfter == xttNone) break;
    }
    if (!parts.empty() && parts.back().SepAfter != xttNone) {
        Report(kErrTable, first.vStr);
        return false;
    }
    if (named) {
        if (typeAt(j) != xttRSqBracket) {
            Report(kErrTableEndBracket, first.vStr);
            return false;
        }
        ++j;
    }
    i = j;
    return true;
}

// Specials come before columns, and only the combinations that make sense
// together: #Data with #Headers or #Totals, #Headers with #Data, #Totals with
// #Data; #All and #This Row stand alone. A reference that breaks that is
// reported and makes nothing.
bool TXLSFormulaEncoder::CheckTableSpecials(const std::vector<TablePart>& parts) {
    if (parts.size() < 2) return true;
    std::vector<TablePart> sorted = parts;
    std::stable_sort(sorted.begin(), sorted.end(), [](const TablePart& a, const TablePart& b) {
        const int ka = a.Kind == xtssNone ? 99 : a.Kind;
        const int kb = b.Kind == xtssNone ? 99 : b.Kind;
        return ka < kb;
    });
    if ((sorted[0].Kind == xtssNone) != (parts[0].Kind == xtssNone)) {
        Report(kErrTableSpecialsNotFirst);
        return false;
    }
    if (sorted[0].Kind != xtssNone && sorted[1].Kind != xtssNone) {
        const TXLSTableSpecialSpecifier a = sorted[0].Kind, b = sorted[1].Kind;
        bool bad;
        switch (a) {
        case xtssData:
            bad = b == xtssAll || b == xtssData || b == xtssThisRow;
            break;
        case xtssHeaders:
        case xtssTotals:
            bad = b == xtssAll || b == xtssHeaders || b == xtssTotals || b == xtssThisRow;
            break;
        default: // All and This Row combine with no other special
            bad = true;
            break;
        }
        if (bad || (sorted.size() > 2 && sorted[2].Kind != xtssNone)) {
            Report(kErrUnknownTableSpecial, sorted[1].Token->vStr);
            return false;
        }
    }
    return true;
}

// The table a structured reference names: by its name (the formula's sheet
// first, then every sheet in order), or, without a name, the table the
// formula's own cell lies in. Unknown tables are reported.
bool TXLSFormulaEncoder::FindReferencedTable(const TXLSToken* name,
                                             const TXLSFormulaTables*& tables, int32_t& index,
                                             int32_t& sheet) {
    tables = CurrTables;
    index = -1;
    sheet = XLS_PTGS_OWN_SHEET;
    if (name) {
        index = tables ? tables->FindTable(name->vStr) : -1;
        for (int32_t s = 0; index < 0 && s < FManager.SheetCount(); ++s) {
            tables = FManager.SheetTables(s);
            if (tables && (index = tables->FindTable(name->vStr)) >= 0) sheet = s;
        }
        if (index < 0) {
            Report(kErrUnknownTable, name->vStr);
            return false;
        }
    } else {
        index = tables && FCol >= 0 && FRow >= 0 ? tables->FindTableAt(FCol, FRow) : -1;
        if (index < 0) {
            Report(kErrUnknownTable,
                   u"at " + (FCol >= 0 && FRow >= 0 ? ColRowToRefStr(FCol, FRow) : u"?"));
            return false;
        }
    }
    if (index > 0xFFFF || (sheet != XLS_PTGS_OWN_SHEET && sheet > 0xFFFE))
        throw VURORException("Too many tables");
    return true;
}

// A column part: the column's data rows as an area, so that readers that
// know no tables still find the cells; an unknown column is reported.
bool TXLSFormulaEncoder::AddTableColumn(const TXLSFormulaTables& tables, int32_t index,
                                        const TXLSFormulaTable& table, const TXLSToken& part) {
    const int32_t column = tables.FindColumn(index, part.vStr);
    if (column < 0) {
        Report(kErrUnknownTableColumns, part.vStr);
        return false;
    }
    const int32_t h = AllocPtgs(18, xptgTableCol, &part);
    uint8_t* p = Ptgs(h);
    XLSWriteU16(p + 1, uint16_t(index));
    XLSWriteU16(p + 3, uint16_t(column));
    p[5] = xptgArea;
    XLSSetTableColArea(p, table, column);
    AddPostfix(h);
    return true;
}

// A special part (#All, #Data, #Headers, #Totals, #This Row): its rows of
// the table as an area; the header or totals rows of a table without them
// are the error #REF!.
void TXLSFormulaEncoder::AddTableSpecial(const TXLSFormulaTable& table,
                                         TXLSTableSpecialSpecifier kind, const TXLSToken& part) {
    const int32_t h = AllocPtgs(16, xptgTableSpecial, &part);
    uint8_t* p = Ptgs(h);
    p[1] = kind;
    p[3] = xptgArea;
    XLSSetTableSpecialArea(p, table);
    AddPostfix(h);
}

void TXLSFormulaEncoder::CopyBuffer(std::vector<uint8_t>& out) {
    size_t size = 0;
    for (int32_t h : FPostfix) {
        const Made& m = FMade[size_t(h)];
        size += size_t(m.Size) + 2 * size_t((m.Blanks + 254) / 255);
    }
    out.resize(size);
    size_t o = 0;
    for (size_t k = 0; k < FPostfix.size(); ++k) {
        const int32_t h = FPostfix[k];
        const Made& m = FMade[size_t(h)];
        for (int32_t blanks = m.Blanks; blanks > 0; blanks -= 255) {
            out[o++] = xptgSpace;
            out[o++] = uint8_t(std::min(blanks, 255));
        }
        if (FDebugItems) FDebugItems->UpdateOffs(h, int32_t(o), int32_t(k));
        std::memcpy(out.data() + o, FBuffer.data() + m.Offs, size_t(m.Size));
        o += size_t(m.Size);
    }
}

UnicodeString TXLSFormulaEncoder::DumpToken(int32_t h) const {
    const uint8_t* p = FBuffer.data() + FMade[size_t(h)].Offs;
    static const char16_t* const kOps[] = {u"+", u"-",  u"*", u"/",  u"^", u"&",
                                           u"<", u"<=", u"=", u">=", u">", u"<>"};
    const uint8_t c = p[0];
    if (c >= xptgAdd && c <= xptgNE) return kOps[c - xptgAdd];
    switch (c) {
    case xptgIsect:
        return p[1] == 1 ? UnicodeString(u"{I}") : u"{I + ws * " + XLSIntToStr(p[1]) + u"}";
    case xptgUnion:
        return u"{U}";
    case xptgRange:
        return u":";
    case xptgUPlus:
        return u"u+";
    case xptgUMinus:
        return u"u-";
    case xptgPercent:
        return u"%";
    case xptgParen:
        return u"()";
    case xptgListSep:
        return u"{,}";
    case xptgMissArg:
        return u",";
    case xptgArray:
        return u"{a[" + XLSIntToStr(XLSReadU16(p + 1)) + u":" + XLSIntToStr(XLSReadI32(p + 3)) +
               u"]}";
    case xptgFunc: {
        const int32_t id = XLSReadU16(p + 1);
        return G_XLSExcelFuncNames().FindName(id) + u"(" +
               XLSIntToStr(G_XLSExcelFuncNames().ArgCount(id)) + u")";
    }
    case xptgFuncVar:
        return G_XLSExcelFuncNames().FindName(XLSReadU16(p + 2)) + u"(" + XLSIntToStr(p[1]) + u")";
    case xptgFuncName:
        return UnicodeString(reinterpret_cast<const char16_t*>(p + 4), XLSReadU16(p + 2)) + u"(" +
               XLSIntToStr(p[1]) + u")";
    case xptgInt:
        return XLSIntToStr(XLSReadI32(p + 1));
    case xptgNum: {
        double v;
        std::memcpy(&v, p + 1, 8);
        return XLSFormulaFloatToStr(v, u'.');
    }
    case xptgStr:
        return u"\"" + UnicodeString(reinterpret_cast<const char16_t*>(p + 3), XLSReadU16(p + 1)) +
               u"\"";
    case xptgRef:
        return ColRowToRefStr(PtgsRefCol(p) & 0x7FFF, int32_t(PtgsRefRow(p) & 0x7FFFFFFF),
                              (PtgsRefCol(p) & 0x8000) != 0, (PtgsRefRow(p) & 0x80000000u) != 0);
    case xptgArea:
        return AreaToRefStrEnc(PtgsAreaCol1(p), PtgsAreaRow1(p), PtgsAreaCol2(p), PtgsAreaRow2(p));
    case xptgErr:
        return CellErrorToErrorText(TXc12CellError(p[1]));
    case xptgBool:
        return p[1] ? XLS_STR_TRUE : XLS_STR_FALSE;
    case xptgSpaceAfter:
        return p[1] == 1 ? UnicodeString(u"{ws after}")
                         : u"{ws after * " + XLSIntToStr(p[1]) + u"}";
    case xptgRef3d:
    case xptgRef3dRange:
    case xptgRefExt:
    case xptgRefExtRange:
    case xptgArea3d:
    case xptgArea3dRange:
    case xptgAreaExt:
    case xptgAreaExtRange:
    case xptgRef3dErr:
    case xptgRef3dRangeErr:
    case xptgArea3dErr:
    case xptgArea3dRangeErr:
        // A reference with its sheets or book as the formula text shows it:
        // the token alone is a token string the decoder reads.
        return TXLSFormulaDecoder(FManager).Decode(nullptr, FSheetId, p, nullptr, G_XLSPtgsSize[c],
                                                   false);
    default:
        return u"{?}";
    }
}

UnicodeString TXLSFormulaEncoder::Dump() const {
    UnicodeString s;
    for (int32_t h : FPostfix) {
        const int32_t blanks = FMade[size_t(h)].Blanks;
        if (blanks == 1) s += u"{ws} ";
        if (blanks > 1) s += u"{ws * " + XLSIntToStr(blanks) + u"} ";
        s += DumpToken(h) + u" ";
    }
    return s;
}

UnicodeString TXLSFormulaEncoder::DumpStack() const {
    UnicodeString s;
    for (int32_t h : FStack)
        s += DumpToken(h) + u" ";
    return s;
}

TXc12SimpleNameType IsSimpleName(const uint8_t* ptgs, int32_t size, TXLS3dCellArea& area) {
    if (size == XLS_PTGS_REF3D_SZ && ptgs[0] == xptgRef3d) {
        area.SheetIndex = ptgs[7];
        area.Row1 = area.Row2 = PtgsRefRow(ptgs);
        area.Col1 = area.Col2 = PtgsRefCol(ptgs);
        return xsntRef;
    }
    if (size == XLS_PTGS_AREA3D_SZ && ptgs[0] == xptgArea3d) {
        area.SheetIndex = ptgs[13];
        area.Row1 = PtgsAreaRow1(ptgs);
        area.Row2 = PtgsAreaRow2(ptgs);
        area.Col1 = PtgsAreaCol1(ptgs);
        area.Col2 = PtgsAreaCol2(ptgs);
        return xsntArea;
    }
    return xsntNone;
}

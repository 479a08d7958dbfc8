// Formula cells of the cell store: the formula record of every kind of
// formula, cached results, formats and their uses, and the failures.
#include <gtest/gtest.h>

#include <functional>

#include "cell_store_fixture.h"
#include "workbook/model/XLSFormulaTypes5.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The formula record of the cell: its XLate, then the bytes after the size word.
Bytes Record(TXLSCellMMU& store, int32_t col, int32_t row) {
    TXLSCellItem cell = store.FindCell(col, row);
    // A cell that does not exist gives an empty list, which then differs from the expected record
    // instead of reading through a null pointer.
    if (!cell.Data) return {};
    Bytes out{uint8_t(cell.XLate)};
    // The size word counts the bytes behind itself, so the copy starts two bytes in and takes
    // exactly that many.
    out.insert(out.end(), cell.Data + 2, cell.Data + 2 + XLSReadU16(cell.Data));
    return out;
}

// Each UTF-16 unit is cut to one char, which keeps the text only for the plain ASCII used with it
// here.
std::string Str(const UnicodeString& s) {
    return std::string(s.begin(), s.end());
}

TEST(XLSCellMMUFormulas, RecordsOfEachBody) {
    CellStoreFixture fx;
    TXLSCellMMU& store = fx.store;
    store.AddFormula(0, 0, 0, u"A1+1", true);
    // Behind the code and a zero byte come the result (1 for true), the length 4 as two bytes, a 1
    // for one byte per character, and the text.
    EXPECT_EQ(Record(store, 0, 0), (Bytes{0x80 | 22, 0, 1, 4, 0, 1, 'A', '1', '+', '1'}));
    store.AddFormula(1, 0, 0, u"\"\u03A9\"", TXc12CellError(errNA));
    // The omega does not fit one byte, so the flag is 0 and each character takes two bytes, low
    // byte first: U+03A9 becomes A9 03. The length 3 counts characters, not bytes.
    EXPECT_EQ(Record(store, 1, 0),
              (Bytes{0x80 | 23, 0, uint8_t(errNA), 3, 0, 0, '"', 0, 0xA9, 0x03, '"', 0}));
    const Bytes ptgs{xptgInt, 7, 0, 0, 0};
    store.AddFormula(2, 0, fx.xfs[0], ptgs.data(), 5, UnicodeString(u"ab"));
    // With a format, 0x40 joins the code and two bytes of format index follow. The text result has
    // its length 2 and two bytes per character; then come the token size 5 and 0xFF where a
    // formula text has its character flag.
    EXPECT_EQ(Record(store, 2, 0), (Bytes{0x80 | 0x40 | 21, 0, uint8_t(fx.xfs[0]), 0, 2, 0, 'a', 0,
                                          'b', 0, 5, 0, 0xFF, xptgInt, 7, 0, 0, 0}));
}

TEST(XLSCellMMUFormulas, EveryKindReadsBackAsStored) {
    CellStoreFixture fx;
    TXLSCellMMU& store = fx.store;
    TXLSFormulaHelper& h = store.FormulaHelper();
    const Bytes ptgs{xptgRef, 0, 0, 0, 0, 1, 0};
    // compiled picks tokens over text as the body, apply gives the formula a target range, and
    // table adds the two input cells and options of a data table.
    struct Case {
        TXLSCellFormulaType type;
        bool compiled, apply, table;
    } cases[] = {
        {xcftNormal, false, false, false},       {xcftNormal, true, false, false},
        {xcftArray, true, true, false},          {xcftArray, false, true, false},
        {xcftDataTable, false, true, true},      {xcftArrayChild, false, false, false},
        {xcftArrayChild97, false, false, false}, {xcftDataTableChild, false, false, false},
    };
    int32_t row = 0;
    for (const Case& c : cases) {
        // One helper serves all cases, so what the case before left in it must go before the
        // fields are filled.
        h.Clear();
        h.FCol = 3;
        h.FRow = row;
        h.FStyle = fx.xfs[1];
        h.FFormulaType = c.type;
        // Set for compiled cases too; the check of IsCompiled further down shows that the tokens
        // decide there.
        h.FFormula = u"SUM(B1:B9)";
        if (c.compiled) {
            h.SetPtgs(ptgs.data());
            h.FPtgsSize = int32_t(ptgs.size());
        }
        if (c.apply) h.SetStrTargetRef(u"D1:E4");
        if (c.table) {
            h.FTableOptions = 0x05;
            h.SetStrR1(u"A1");
            h.SetStrR2(u"B7");
        }
        // Given to every kind, though only the child formulas are checked for it. Row 70000 needs
        // more than 16 bits, so a parent row kept in a word would not come back.
        h.FParentCol = 9;
        h.FParentRow = 70000;
        h.SetAsFloat(1.25);
        // Asked before storing, while the helper still describes the formula, and then compared
        // with the size word of the record really written.
        const int32_t size = h.AllocSize();
        store.StoreFormula();
        TXLSCellItem cell = store.FindCell(3, row);
        EXPECT_EQ(XLSReadU16(cell.Data), size);
        h.Clear();
        // The parent position is set to zero by hand on top of Clear, so 9 and 70000 can only come
        // back from the cell.
        h.FParentCol = h.FParentRow = 0;
        store.RetriveFormula(cell);
        EXPECT_EQ(h.FFormulaType, c.type);
        EXPECT_EQ(h.FStyle, fx.xfs[1]);
        EXPECT_EQ(h.GetAsFloat(), 1.25);
        EXPECT_EQ(h.FHasApply, c.apply);
        if (c.apply) {
            EXPECT_EQ(Str(h.GetStrTargetRef()), "D1:E4");
        }
        EXPECT_EQ(h.FIsTABLE, c.table);
        // Covers normal and array formulas, the two kinds whose own text or tokens are read back
        // here.
        if (c.type <= xcftArray) {
            EXPECT_EQ(h.IsCompiled(), c.compiled);
            if (c.compiled) {
                EXPECT_EQ(Bytes(h.Ptgs(), h.Ptgs() + h.FPtgsSize), ptgs);
            } else {
                EXPECT_EQ(Str(h.FFormula), "SUM(B1:B9)");
            }
        } else if (c.type == xcftDataTable) {
            EXPECT_EQ(h.FTableOptions, 0x05);
            EXPECT_EQ(Str(h.GetStrR1()), "A1");
            EXPECT_EQ(Str(h.GetStrR2()), "B7");
        } else {
            // A child has no formula of its own: the record leads to the parent, and its tokens
            // are seven bytes whose first one tells the kind of child.
            EXPECT_EQ(h.FParentCol, 9);
            EXPECT_EQ(h.FParentRow, 70000);
            const uint8_t* p = nullptr;
            ASSERT_EQ(TXLSCellMMU::GetFormulaPtgs(cell, p), 7);
            EXPECT_EQ(p[0], c.type == xcftArrayChild     ? xptgArrayChild
                            : c.type == xcftArrayChild97 ? xptgArrayChild97
                                                         : xptgDataTableChild);
        }
        const TXLSFormulaArea* area = TXLSCellMMU::GetFormulaTargetArea(cell);
        EXPECT_EQ(area != nullptr, c.apply);
        if (area) {
            const uint32_t row2 = area->Row2; // a packed field: read by value
            // Rows count from 0 in the area, so row 4 of D1:E4 is 3.
            EXPECT_EQ(row2, 3u);
        }
        ++row;
    }
}

TEST(XLSCellMMUFormulas, CachedResultsChangeInPlaceOrByKind) {
    CellStoreFixture fx;
    TXLSCellMMU& store = fx.store;
    store.AddFormula(0, 0, fx.xfs[0], u"A2*2", 3.0);
    // Number to number keeps the kind of result, so only the value has to change; the text that
    // follows changes the kind as well.
    store.AddFormulaVal(0, 0, 4.5);
    double d = 0;
    EXPECT_TRUE(store.GetFormulaValFloat(0, 0, d));
    EXPECT_EQ(d, 4.5);
    store.AddFormulaVal(0, 0, UnicodeString(u"four"));
    UnicodeString text;
    EXPECT_TRUE(store.GetFormulaValString(0, 0, text));
    EXPECT_EQ(Str(text), "four");
    // A formula whose result is a text reads as 0 when asked for a number.
    EXPECT_EQ(store.GetFloat(0, 0), 0);
    // Same kind again, but one character longer than the text before, so the record has to grow.
    store.AddFormulaVal(0, 0, UnicodeString(u"five!"));
    EXPECT_EQ(Str(TXLSCellMMU::GetFormulaValString(store.FindCell(0, 0))), "five!");
    // A result that became the empty text is stored too.
    store.AddFormulaVal(0, 0, UnicodeString());
    // The mask leaves the code of the kind and drops flag bits such as 0x80 and 0x40.
    EXPECT_EQ(store.FindCell(0, 0).XLate & 0x1F, TXLSCellMMU::xcStringFormula);
    store.AddFormulaVal(0, 0, true);
    bool b = false;
    EXPECT_TRUE(store.GetFormulaValBoolean(0, 0, b));
    EXPECT_TRUE(b);
    store.AddFormulaVal(0, 0, TXc12CellError(errDiv0));
    // Starts with a value other than the one expected, so the read must have written it.
    TXc12CellError e = errUnknown;
    EXPECT_TRUE(store.GetFormulaValError(0, 0, e));
    EXPECT_EQ(e, errDiv0);
    // Formula and format stay through every change.
    EXPECT_EQ(Str(store.GetFormula(0, 0)), "A2*2");
    EXPECT_EQ(store.GetStyle(0, 0), fx.xfs[0]);
    EXPECT_FALSE(store.GetFormulaValFloat(5, 5, d));
    store.AddFormulaVal(5, 5, 1.0); // no cell: nothing
    EXPECT_FALSE(store.IsFormula(5, 5));
}

// An empty text as the result of a formula whose result is no text is the
// cached text it has already (the empty text): nothing changes, the kind of
// result stays; a text result takes it.
TEST(XLSCellMMUFormulas, AnEmptyTextResultChangesOnlyATextResult) {
    CellStoreFixture fx;
    TXLSCellMMU& store = fx.store;
    const struct {
        const char* what;
        std::function<void(TXLSCellMMU&)> add;
        int32_t code; // afterwards
    } cases[] = {
        {"number", [](TXLSCellMMU& s) { s.AddFormula(0, 0, 0, u"A2*2", 6.0); },
         TXLSCellMMU::xcFloatFormula},
        {"boolean", [](TXLSCellMMU& s) { s.AddFormula(0, 0, 0, u"A2>2", true); },
         TXLSCellMMU::xcBooleanFormula},
        {"error", [](TXLSCellMMU& s) { s.AddFormula(0, 0, 0, u"1/0", TXc12CellError(errDiv0)); },
         TXLSCellMMU::xcErrorFormula},
        {"text", [](TXLSCellMMU& s) { s.AddFormula(0, 0, 0, u"A2&\"x\"", UnicodeString(u"ax")); },
         TXLSCellMMU::xcStringFormula},
    };
    // All cases use cell (0, 0) of one store, so each formula after the first also replaces the
    // one of the case before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.add(store);
        const TXLSCellItem before = store.FindCell(0, 0);
        // The three results are copied out before the update, because the item refers to the
        // store's data, which the update may change. Each reader is called whatever the kind of
        // result; what counts is that its answer stays the same.
        const double number = TXLSCellMMU::GetFormulaValFloat(before);
        const bool boolean = TXLSCellMMU::GetFormulaValBoolean(before);
        const TXc12CellError error = TXLSCellMMU::GetFormulaValError(before);
        store.AddFormulaVal(0, 0, UnicodeString());
        // The cell is looked up again instead of using the item from before the change.
        const TXLSCellItem after = store.FindCell(0, 0);
        EXPECT_EQ(after.XLate & 0x1F, c.code);
        EXPECT_EQ(TXLSCellMMU::GetFormulaValFloat(after), number);
        EXPECT_EQ(TXLSCellMMU::GetFormulaValBoolean(after), boolean);
        EXPECT_EQ(TXLSCellMMU::GetFormulaValError(after), error);
        EXPECT_EQ(Str(TXLSCellMMU::GetFormulaValString(after)), "");
    }
}

TEST(XLSCellMMUFormulas, FormatUsesAreTakenAndGivenBack) {
    CellStoreFixture fx;
    TXLSCellMMU& store = fx.store;
    const int32_t x = fx.xfs[2];
    // The fixture may hold uses of this format already, so the checks below go by the difference.
    const int32_t before = fx.RefCount(x);
    store.StoreFloat(1, 1, x, 5);
    store.AddFormula(1, 1, 0, u"1+1", 2.0); // the existing cell's format stays
    EXPECT_EQ(store.GetStyle(1, 1), x);
    EXPECT_EQ(fx.RefCount(x), before + 1);
    const Bytes ptgs{xptgInt, 9, 0, 0, 0};
    // Tokens take the place of the formula text, while the cached result 2.0, the format and its
    // single use stay.
    store.SetFormulaPtgs(1, 1, store.FindCell(1, 1), ptgs.data(), 5);
    EXPECT_TRUE(store.IsFormulaCompiled(1, 1));
    EXPECT_EQ(TXLSCellMMU::GetFormulaValFloat(store.FindCell(1, 1)), 2.0);
    EXPECT_EQ(fx.RefCount(x), before + 1);
    // The formula goes and its cached number becomes the value of a plain cell, which takes over
    // the format without a second use.
    store.ClearFormulaKeepValue(1, 1);
    EXPECT_FALSE(store.IsFormula(1, 1));
    EXPECT_EQ(store.GetFloat(1, 1), 2.0);
    EXPECT_EQ(store.GetStyle(1, 1), x);
    // The only cell with the format goes, so the count must be back where it began; a use taken
    // twice along the way would show here.
    store.DeleteCell(1, 1);
    EXPECT_EQ(fx.RefCount(x), before);
    std::vector<UnicodeString> problems;
    EXPECT_TRUE(store.CheckIntegrity(&problems));
}

TEST(XLSCellMMUFormulas, WrongCellsAndValuesRaise) {
    CellStoreFixture fx;
    TXLSCellMMU& store = fx.store;
    const Bytes ptgs{xptgInt, 1, 0, 0, 0};
    // Three cells for the failures below: column 0 has tokens, column 1 a formula text, column 2 a
    // plain number.
    store.AddFormula(0, 0, 0, ptgs.data(), 5, 1.0);
    store.AddFormula(1, 0, u"B9", 1.0);
    store.StoreFloat(2, 0, 0, 3);
    // Gives the text of the error, or an empty one when nothing is raised, so a call that wrongly
    // succeeds fails the comparison.
    const auto message = [&](auto f) -> std::string {
        try {
            f();
        } catch (const VURORException& e) {
            return e.what();
        }
        return "";
    };
    EXPECT_EQ(message([&] { store.GetFormula(0, 0); }), "Formula is compiled");
    const uint8_t* p = nullptr;
    EXPECT_EQ(message([&] { TXLSCellMMU::GetFormulaPtgs(store.FindCell(1, 0), p); }),
              "Formula is not compiled");
    EXPECT_EQ(message([&] { store.IsFormulaCompiled(2, 0); }), "Invalid XLate code");
    EXPECT_EQ(message([&] { store.AddFormulaVal(2, 0, 1.0); }), "Cell is not formula");
    EXPECT_EQ(message([&] { store.FormulaHelper().SetAsError(errUnknown); }),
              "Invalid error value");
    EXPECT_EQ(message([&] { store.FormulaHelper().SetAsErrorStr(u"#WHAT"); }),
              "Invalid error value");
    EXPECT_EQ(message([&] {
                  // A cleared helper has no valid kind of formula yet, so storing it at once must
                  // be refused.
                  store.FormulaHelper().Clear();
                  store.StoreFormula();
              }),
              "Invalid formula cell type");
    // The size of a record is a 16-bit word, at most 65535, and 70000 characters exceed it even at
    // one byte each. The check behind it shows that no formula cell is left at that place.
    EXPECT_EQ(message([&] { store.AddFormula(0, 1, 0, UnicodeString(70000, u'x'), 1.0); }),
              "Formula is too long to store");
    EXPECT_FALSE(store.IsFormula(0, 1));
    // Asked for an error where the result is a number, the reader answers errUnknown and does not
    // raise.
    EXPECT_EQ(store.GetFormulaValError(store.FindCell(0, 0)), errUnknown);
}

TEST(XLSCellMMUFormulas, AnchorFormulasForTheCodec) {
    CellStoreFixture fx;
    TXLSCellMMU& store = fx.store;
    const Bytes ptgs{xptgInt, 1, 0, 0, 0};
    store.AddFormula(0, 0, 0, ptgs.data(), 5, 1.0);
    store.AddFormula(0, 1, u"A1*3", 3.0);
    store.StoreFloat(0, 2, 0, 3);
    // The calls go through the const base type, so they see only what that interface offers.
    const TXLSFormulaCells& cells = store;
    const uint8_t* p = nullptr;
    int32_t size = -1;
    UnicodeString text;
    ASSERT_TRUE(cells.GetAnchorFormula(0, 0, p, size, text));
    EXPECT_EQ(Bytes(p, p + size), ptgs);
    ASSERT_TRUE(cells.GetAnchorFormula(0, 1, p, size, text));
    // size still held 5 from the formula before, so the 0 was written by this call: it says that
    // the formula comes as text and not as tokens.
    EXPECT_EQ(size, 0);
    EXPECT_EQ(Str(text), "A1*3");
    // Neither a cell without a formula nor a place without a cell gives an anchor formula, and
    // neither raises.
    EXPECT_FALSE(cells.GetAnchorFormula(0, 2, p, size, text));
    EXPECT_FALSE(cells.GetAnchorFormula(4, 4, p, size, text));
}

} // namespace

// The plain updates give a formula a new cached result and keep the formula
// and its format; the overwriting (...OF) forms replace it.
TEST(XLSCellMMUFormulas, PlainUpdatesChangeOnlyTheResultOfAFormula) {
    // type is the kind of cell expected afterwards: still a formula for the plain updates, a plain
    // value for the overwriting ones.
    struct Case {
        const char* what;
        std::function<void(TXLSCellMMU&)> update;
        TXLSCellType type;
    };
    const Case cases[] = {
        {"float", [](TXLSCellMMU& s) { s.UpdateFloat(0, 0, 9.5, 0); }, xctFloatFormula},
        {"string", [](TXLSCellMMU& s) { s.UpdateString(0, 0, u"nine", 0); }, xctStringFormula},
        {"boolean", [](TXLSCellMMU& s) { s.UpdateBoolean(0, 0, true, 0); }, xctBooleanFormula},
        {"error",
         [](TXLSCellMMU& s) { s.UpdateError(0, 0, TXc12CellError(errDiv0), 0); },
         xctErrorFormula},
        {"float over", [](TXLSCellMMU& s) { s.UpdateFloatOF(0, 0, 9.5, 0); }, xctFloat},
        {"string over", [](TXLSCellMMU& s) { s.UpdateStringOF(0, 0, u"nine", 0); }, xctString},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh store for each case, so that every update meets the same formula with the same
        // format.
        CellStoreFixture fx;
        TXLSCellMMU& store = fx.store;
        store.AddFormula(0, 0, fx.xfs[1], u"B1*2", 3.0);
        c.update(store);
        TXLSCellItem cell = store.FindCell(0, 0);
        ASSERT_NE(cell.Data, nullptr);
        EXPECT_EQ(store.CellType(cell), c.type);
        // The updates pass 0 as the format, yet the cell keeps the one it had, even where the
        // formula itself is replaced.
        EXPECT_EQ(store.GetStyle(cell), fx.xfs[1]);
        // After an overwriting update there is no formula left to look at; type and format have
        // been checked by then.
        if (!TXLSCellMMU::IsFormula(cell)) continue;
        EXPECT_EQ(Str(store.GetFormula(0, 0)), "B1*2");
        switch (c.type) {
        case xctFloatFormula:
            EXPECT_EQ(TXLSCellMMU::GetFormulaValFloat(cell), 9.5);
            break;
        case xctStringFormula:
            EXPECT_EQ(Str(TXLSCellMMU::GetFormulaValString(cell)), "nine");
            break;
        case xctBooleanFormula:
            EXPECT_TRUE(TXLSCellMMU::GetFormulaValBoolean(cell));
            break;
        // Only the error result is left here, as the other three formula types have their own
        // case.
        default:
            EXPECT_EQ(TXLSCellMMU::GetFormulaValError(cell), TXc12CellError(errDiv0));
        }
    }
}

namespace {

// A formula cell as the package reader hands it to StoreReadFormula.
struct ReadOp {
    int32_t col = 0, row = 0;
    int32_t style = 0; // an index into the fixture's formats, 0 = none; -1 = invalid
    // One byte per character, with its value as the code: \xe9 stands for U+00E9.
    std::string text;
    TXLSCellType type = xctBooleanFormula;
    // Counts only for the number type in the helper's branch; a truth value or text there takes no
    // notice of it.
    bool noResult = false;
    double value = 0; // the truth value or the number
    std::string string;
    uint8_t options = 0;
    bool numberCell = false; // a number cell (the value) instead of a formula
};

// One store for one of the two roads. Each case makes a pair, applies the same operations to both
// and compares what they leave.
struct ReadSide {
    CellStoreFixture fx;

    int32_t Style(int32_t s) const { return s <= 0 ? (s < 0 ? 9999 : 0) : fx.xfs[size_t(s - 1)]; }

    // Stores op through StoreReadFormula when read, else through the formula
    // helper as the general road fills it; the error text, empty when none.
    std::string Apply(const ReadOp& op, bool read) {
        TXLSCellMMU& store = fx.store;
        try {
            // Number cells are appended alike on both sides; they only build the surroundings in
            // which a formula lands.
            if (op.numberCell) {
                store.AppendFloat(op.col, op.row, Style(op.style), op.value);
                return {};
            }
            if (read) {
                TXLSCellMMU::TReadFormula f;
                f.Col = op.col;
                f.Style = Style(op.style);
                f.Text = op.text;
                f.Type = op.type;
                f.NoResult = op.noResult;
                f.Boolean = op.value != 0;
                f.Number = op.value;
                f.String = op.string;
                f.Options = op.options;
                store.StoreReadFormula(op.row, f);
                return {};
            }
            TXLSFormulaHelper& h = store.FormulaHelper();
            h.Clear();
            h.FCol = op.col;
            h.FRow = op.row;
            h.FStyle = Style(op.style);
            // The step through uint8_t matters where char is signed: \xe9 would otherwise widen to
            // U+FFE9 instead of U+00E9.
            auto widen = [](const std::string& bytes) {
                UnicodeString text;
                for (char c : bytes)
                    text += char16_t(uint8_t(c));
                return text;
            };
            h.FFormula = widen(op.text);
            h.FOptions = op.options;
            // The order of the tests counts. Any type other than truth value, text or number is
            // put into the helper as it is, so that storing it can fail as on the reader's road;
            // only for a number does noResult decide between no result and the value.
            if (op.type == xctBooleanFormula)
                h.SetAsBoolean(op.value != 0);
            else if (op.type == xctStringFormula)
                h.SetAsString(widen(op.string));
            else if (op.type != xctFloatFormula)
                h.FCellType = op.type;
            else if (op.noResult)
                h.SetNoResult();
            else
                h.SetAsFloat(op.value);
            // Inside the try block together with the filling, so an error from either step becomes
            // the text to compare.
            store.StoreFormula();
        } catch (const VURORException& e) {
            return e.what();
        }
        return {};
    }
};

ReadOp Op(int32_t col, int32_t row, int32_t style, const char* text, TXLSCellType type,
          double value) {
    ReadOp op;
    op.col = col;
    op.row = row;
    op.style = style;
    op.text = text;
    op.type = type;
    op.value = value;
    return op;
}
// Result and formula text are independent: a false result keeps the text TRUE() unless another is
// given. Only the stored bytes matter, as nothing here calculates.
ReadOp Bool(int32_t col, int32_t row, int32_t style, bool value, const char* text = "TRUE()") {
    return Op(col, row, style, text, xctBooleanFormula, value ? 1 : 0);
}
ReadOp Number(int32_t col, int32_t row, int32_t style, double value) {
    return Op(col, row, style, "A1*2", xctFloatFormula, value);
}
// The empty text is never used, because numberCell sends the operation to AppendFloat.
ReadOp Cell(int32_t col, int32_t row, int32_t style, double value) {
    ReadOp op = Op(col, row, style, "", xctFloatFormula, value);
    op.numberCell = true;
    return op;
}

} // namespace

// The package reader's formula cells in their plainest form are stored
// without the formula helper: each must leave the bytes (blocks, vectors,
// records, allocated sizes), use counts and errors that the helper's
// StoreFormula leaves for the same formula, wherever the cell lands.
TEST(XLSCellMMUFormulas, ReadFormulasStoreWhatTheHelperStores) {
    const int32_t last = XLS_MAXCOL;
    struct Case {
        const char* name;
        std::vector<ReadOp> ops;
    };
    // The operation is taken by value, changed and returned, so a case can state a rare field in
    // the middle of a list.
    auto with = [](ReadOp op, auto change) {
        change(op);
        return op;
    };
    const std::vector<Case> cases = {
        {"rows of values ending in a truth value, over several blocks",
         [] {
             std::vector<ReadOp> ops;
             // 700 rows reach into a third block of 256 rows. Each third row, from row 0 on, has
             // the second format and ends in TRUE(); the others have the first and end in FALSE().
             for (int32_t r = 0; r < 700; ++r) {
                 for (int32_t c = 0; c < 11; ++c)
                     ops.push_back(Cell(c, r, r % 3 ? 1 : 2, r * 1.125 + c));
                 ops.push_back(
                     Bool(11, r, r % 3 ? 1 : 2, r % 3 == 0, r % 3 ? "FALSE()" : "TRUE()"));
             }
             return ops;
         }()},
        {"every result, flags and formats",
         {Bool(0, 2, 0, true), Bool(1, 2, 1, false), Number(2, 2, 0, 2.5), Number(3, 2, 2, -0.0),
          Number(4, 2, 1, 1e300), with(Number(5, 2, 0, 0), [](ReadOp& op) { op.noResult = true; }),
          with(Number(6, 2, 3, 0), [](ReadOp& op) { op.noResult = true; }),
          with(Bool(7, 2, 0, true),
               [](ReadOp& op) {
                   op.type = xctStringFormula;
                   // The quotes are part of the text result and must be stored as they are,
                   // without doubling.
                   op.string = "a \"b\" c";
               }),
          with(Bool(8, 2, 1, true), [](ReadOp& op) { op.type = xctStringFormula; }),
          with(Bool(9, 2, 0, true), [](ReadOp& op) { op.options = 2; }),
          with(Number(10, 2, 1, 4), [](ReadOp& op) { op.options = 4; }),
          with(Bool(11, 2, 2, false),
               [](ReadOp& op) {
                   op.options = 6;
                   op.type = xctStringFormula;
                   op.string = "x";
               }),
          with(Bool(12, 2, 0, true), [](ReadOp& op) { op.text = ""; }),
          with(Bool(13, 2, 0, true), [](ReadOp& op) { op.text = "\"\xe9\xff\""; }),
          with(Bool(14, 2, 0, true),
               [](ReadOp& op) {
                   op.type = xctStringFormula;
                   // The escape ends before the t only because t is no hexadecimal digit; a letter
                   // from a to f in its place would be read as part of it.
                   op.string = "\xe9t\xe9";
               })}},
        {"first cells of rows and blocks, gaps, the last column",
         {Bool(0, 0, 1, true), Bool(3, 1, 0, false), Bool(2, 256, 1, true), Cell(0, 5, 1, 1),
          Bool(2, 5, 1, true), Bool(130, 5, 1, false), Bool(258, 5, 2, true), Bool(559, 5, 2, true),
          Bool(last, 5, 1, false), Bool(4, XLS_MAXROW, 1, true)}},
        {"formulas behind formulas, and cells behind them",
         {Cell(0, 7, 1, 1), Bool(1, 7, 1, true), Bool(2, 7, 1, false), Number(3, 7, 0, 5),
          Cell(4, 7, 1, 2), Cell(5, 7, 1, 3), Bool(6, 7, 0, true), Cell(8, 7, 0, 4)}},
        {"over, before and between the row's cells",
         {Cell(0, 3, 1, 1), Cell(1, 3, 1, 2), Cell(5, 3, 1, 3), Bool(1, 3, 2, true),
          Bool(3, 3, 0, false), Bool(5, 3, 1, true), Bool(5, 3, 0, false), Number(0, 3, 0, 7)}},
        {"rows in descending order: the row is not at the end of its block",
         {Cell(0, 9, 1, 1), Cell(0, 8, 1, 1), Bool(1, 9, 1, true), Bool(1, 8, 1, false),
          Cell(2, 9, 1, 1)}},
        {"failures change nothing",
         {Cell(0, 4, 1, 1), Bool(last + 1, 4, 1, true), Bool(-1, 4, 1, true),
          Bool(1, XLS_MAXROW + 1, 1, true), Bool(1, 4, -1, true),
          with(Bool(1, 4, 1, true), [](ReadOp& op) { op.type = xctFloat; }),
          with(Bool(1, 4, 1, true), [](ReadOp& op) { op.text.assign(65531, 'x'); }),
          with(Bool(1, 4, 0, true), [](ReadOp& op) { op.text.assign(65530, 'x'); }),
          with(Bool(2, 4, 0, true),
               [](ReadOp& op) {
                   op.type = xctStringFormula;
                   // One character more than a 16-bit length can count. The formula texts above
                   // lie around the limit of the record instead: 65530 characters and 5 more bytes
                   // without a format make 65535, while 65531 and 7 with one make 65538.
                   op.string.assign(65536, 'y');
               }),
          Bool(3, 4, 1, true)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both start from equal fixtures, so a format index or a use count means the same on
        // either side.
        ReadSide helper, read;
        for (size_t i = 0; i < c.ops.size(); ++i) {
            SCOPED_TRACE("operation " + std::to_string(i));
            // Errors are compared step by step, which names the first operation that differs; the
            // bytes are compared once, after all of them.
            EXPECT_EQ(read.Apply(c.ops[i], true), helper.Apply(c.ops[i], false));
        }
        EXPECT_EQ(StoreBlocks(read.fx.store), StoreBlocks(helper.fx.store));
        EXPECT_EQ(read.fx.store.MemoryUsed(), helper.fx.store.MemoryUsed());
        // Equal bytes do not prove equal uses, since the counts are kept outside the blocks; a
        // failed store that had already taken a use of its format would show here.
        EXPECT_EQ(UseCounts(read.fx), UseCounts(helper.fx));
        EXPECT_TRUE(read.fx.store.CheckIntegrity(nullptr));
    }
    // What was stored reads back, so that both roads are not wrong alike.
    ReadSide side;
    // One cell of each sort: a plain number, then formulas with a truth value, a number and a text
    // as result, the last one with an option set.
    for (const ReadOp& op : {Cell(0, 0, 0, 1), Bool(1, 0, 1, true), Number(2, 0, 0, 2.5),
                             with(Bool(3, 0, 0, true), [](ReadOp& op) {
                                 op.type = xctStringFormula;
                                 op.string = "ab";
                                 op.options = 4;
                             })})
        ASSERT_EQ(side.Apply(op, true), "");
    TXLSCellMMU& store = side.fx.store;
    // Code with the format flag, a zero byte, the format index in two bytes, 1 for true, the
    // length 6 in two bytes, 1 for one byte per character, then the text.
    EXPECT_EQ(Record(store, 1, 0), (Bytes{0x80 | 0x40 | 22, 0, uint8_t(side.fx.xfs[0]), 0, 1, 6, 0,
                                          1, 'T', 'R', 'U', 'E', '(', ')'}));
    // Read through the helper, the general road, so a cell written without it must still be
    // understood by it. The checks come before the next call, which fills the same helper again.
    store.RetriveFormula(store.FindCell(2, 0));
    EXPECT_EQ(store.FormulaHelper().FCellType, xctFloatFormula);
    EXPECT_EQ(store.FormulaHelper().GetAsFloat(), 2.5);
    EXPECT_EQ(Str(store.FormulaHelper().FFormula), "A1*2");
    store.RetriveFormula(store.FindCell(3, 0));
    EXPECT_EQ(Str(store.FormulaHelper().GetAsString()), "ab");
    EXPECT_EQ(store.FormulaHelper().FOptions, 4);
    // The number in front of the formulas is still intact after three cells were stored behind it.
    EXPECT_EQ(store.GetFloat(0, 0), 1);
}

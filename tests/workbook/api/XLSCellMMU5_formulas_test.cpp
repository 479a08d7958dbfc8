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
    if (!cell.Data) return {};
    Bytes out{uint8_t(cell.XLate)};
    out.insert(out.end(), cell.Data + 2, cell.Data + 2 + XLSReadU16(cell.Data));
    return out;
}

std::string Str(const UnicodeString& s) {
    return std::string(s.begin(), s.end());
}

TEST(XLSCellMMUFormulas, RecordsOfEachBody) {
    CellStoreFixture fx;
    TXLSCellMMU& store = fx.store;
    store.AddFormula(0, 0, 0, u"A1+1", true);
    EXPECT_EQ(Record(store, 0, 0), (Bytes{0x80 | 22, 0, 1, 4, 0, 1, 'A', '1', '+', '1'}));
    store.AddFormula(1, 0, 0, u"\"\u03A9\"", TXc12CellError(errNA));
    EXPECT_EQ(Record(store, 1, 0),
              (Bytes{0x80 | 23, 0, uint8_t(errNA), 3, 0, 0, '"', 0, 0xA9, 0x03, '"', 0}));
    const Bytes ptgs{xptgInt, 7, 0, 0, 0};
    store.AddFormula(2, 0, fx.xfs[0], ptgs.data(), 5, UnicodeString(u"ab"));
    EXPECT_EQ(Record(store, 2, 0), (Bytes{0x80 | 0x40 | 21, 0, uint8_t(fx.xfs[0]), 0, 2, 0, 'a', 0,
                                          'b', 0, 5, 0, 0xFF, xptgInt, 7, 0, 0, 0}));
}

TEST(XLSCellMMUFormulas, EveryKindReadsBackAsStored) {
    CellStoreFixture fx;
    TXLSCellMMU& store = fx.store;
    TXLSFormulaHelper& h = store.FormulaHelper();
    const Bytes ptgs{xptgRef, 0, 0, 0, 0, 1, 0};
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
        h.Clear();
        h.FCol = 3;
        h.FRow = row;
        h.FStyle = fx.xfs[1];
        h.FFormulaType = c.type;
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
        h.FParentCol = 9;
        h.FParentRow = 70000;
        h.SetAsFloat(1.25);
        const int32_t size = h.AllocSize();
        store.StoreFormula();
        TXLSCellItem cell = store.FindCell(3, row);
        EXPECT_EQ(XLSReadU16(cell.Data), size);
        h.Clear();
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
            EXPECT_EQ(row2, 3u);
        }
        ++row;
    }
}

TEST(XLSCellMMUFormulas, CachedResultsChangeInPlaceOrByKind) {
    CellStoreFixture fx;
    TXLSCellMMU& store = fx.store;
    store.AddFormula(0, 0, fx.xfs[0], u"A2*2", 3.0);
    store.AddFormulaVal(0, 0, 4.5);
    double d = 0;
    EXPECT_TRUE(store.GetFormulaValFloat(0, 0, d));
    EXPECT_EQ(d, 4.5);
    store.AddFormulaVal(0, 0, UnicodeString(u"four"));
    UnicodeString text;
    EXPECT_TRUE(store.GetFormulaValString(0, 0, text));
    EXPECT_EQ(Str(text), "four");
    EXPECT_EQ(store.GetFloat(0, 0), 0);
    store.AddFormulaVal(0, 0, UnicodeString(u"five!"));
    EXPECT_EQ(Str(TXLSCellMMU::GetFormulaValString(store.FindCell(0, 0))), "five!");
    // A result that became the empty text is stored too.
    store.AddFormulaVal(0, 0, UnicodeString());
    EXPECT_EQ(store.FindCell(0, 0).XLate & 0x1F, TXLSCellMMU::xcStringFormula);
    store.AddFormulaVal(0, 0, true);
    bool b = false;
    EXPECT_TRUE(store.GetFormulaValBoolean(0, 0, b));
    EXPECT_TRUE(b);
    store.AddFormulaVal(0, 0, TXc12CellError(errDiv0));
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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.add(store);
        const TXLSCellItem before = store.FindCell(0, 0);
        const double number = TXLSCellMMU::GetFormulaValFloat(before);
        const bool boolean = TXLSCellMMU::GetFormulaValBoolean(before);
        const TXc12CellError error = TXLSCellMMU::GetFormulaValError(before);
        store.AddFormulaVal(0, 0, UnicodeString());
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
    const int32_t before = fx.RefCount(x);
    store.StoreFloat(1, 1, x, 5);
    store.AddFormula(1, 1, 0, u"1+1", 2.0); // the existing cell's format stays
    EXPECT_EQ(store.GetStyle(1, 1), x);
    EXPECT_EQ(fx.RefCount(x), before + 1);
    const Bytes ptgs{xptgInt, 9, 0, 0, 0};
    store.SetFormulaPtgs(1, 1, store.FindCell(1, 1), ptgs.data(), 5);
    EXPECT_TRUE(store.IsFormulaCompiled(1, 1));
    EXPECT_EQ(TXLSCellMMU::GetFormulaValFloat(store.FindCell(1, 1)), 2.0);
    EXPECT_EQ(fx.RefCount(x), before + 1);
    store.ClearFormulaKeepValue(1, 1);
    EXPECT_FALSE(store.IsFormula(1, 1));
    EXPECT_EQ(store.GetFloat(1, 1), 2.0);
    EXPECT_EQ(store.GetStyle(1, 1), x);
    store.DeleteCell(1, 1);
    EXPECT_EQ(fx.RefCount(x), before);
    std::vector<UnicodeString> problems;
    EXPECT_TRUE(store.CheckIntegrity(&problems));
}

TEST(XLSCellMMUFormulas, WrongCellsAndValuesRaise) {
    CellStoreFixture fx;
    TXLSCellMMU& store = fx.store;
    const Bytes ptgs{xptgInt, 1, 0, 0, 0};
    store.AddFormula(0, 0, 0, ptgs.data(), 5, 1.0);
    store.AddFormula(1, 0, u"B9", 1.0);
    store.StoreFloat(2, 0, 0, 3);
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
                  store.FormulaHelper().Clear();
                  store.StoreFormula();
              }),
              "Invalid formula cell type");
    EXPECT_EQ(message([&] { store.AddFormula(0, 1, 0, UnicodeString(70000, u'x'), 1.0); }),
              "Formula is too long to store");
    EXPECT_FALSE(store.IsFormula(0, 1));
    EXPECT_EQ(store.GetFormulaValError(store.FindCell(0, 0)), errUnknown);
}

TEST(XLSCellMMUFormulas, AnchorFormulasForTheCodec) {
    CellStoreFixture fx;
    TXLSCellMMU& store = fx.store;
    const Bytes ptgs{xptgInt, 1, 0, 0, 0};
    store.AddFormula(0, 0, 0, ptgs.data(), 5, 1.0);
    store.AddFormula(0, 1, u"A1*3", 3.0);
    store.StoreFloat(0, 2, 0, 3);
    const TXLSFormulaCells& cells = store;
    const uint8_t* p = nullptr;
    int32_t size = -1;
    UnicodeString text;
    ASSERT_TRUE(cells.GetAnchorFormula(0, 0, p, size, text));
    EXPECT_EQ(Bytes(p, p + size), ptgs);
    ASSERT_TRUE(cells.GetAnchorFormula(0, 1, p, size, text));
    EXPECT_EQ(size, 0);
    EXPECT_EQ(Str(text), "A1*3");
    EXPECT_FALSE(cells.GetAnchorFormula(0, 2, p, size, text));
    EXPECT_FALSE(cells.GetAnchorFormula(4, 4, p, size, text));
}

} // namespace

// The plain updates give a formula a new cached result and keep the formula
// and its format; the overwriting (...OF) forms replace it.
TEST(XLSCellMMUFormulas, PlainUpdatesChangeOnlyTheResultOfAFormula) {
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
        CellStoreFixture fx;
        TXLSCellMMU& store = fx.store;
        store.AddFormula(0, 0, fx.xfs[1], u"B1*2", 3.0);
        c.update(store);
        TXLSCellItem cell = store.FindCell(0, 0);
        ASSERT_NE(cell.Data, nullptr);
        EXPECT_EQ(store.CellType(cell), c.type);
        EXPECT_EQ(store.GetStyle(cell), fx.xfs[1]);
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
        default:
            EXPECT_EQ(TXLSCellMMU::GetFormulaValError(cell), TXc12CellError(errDiv0));
        }
    }
}

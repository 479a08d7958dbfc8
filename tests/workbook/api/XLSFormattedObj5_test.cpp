// Format setters of the cell cursor: one shared format per change, composite
// setters in one edit, nothing changed in a format other cells share.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "workbook/api/XLSFormattedObj5.h"
#include "workbook_fixture.h"

namespace XLSFormattedObj5_test {

using namespace api_test;

namespace {

TEST(FormattedObj, EqualFormatsAreSharedAndTheDefaultStaysUntouched) {
    DARAViroZuzudER5 book;
    TXLSWorksheet& ws = *book.GetItems(0);
    ws.SetAsString(0, 0, u"a");
    ws.SetAsString(1, 0, u"b");
    ws.GetCell(0, 0)->SetCellColorsAndFontStyle(0xFFEE00, 0x0000FF, Xc12FontStyleBit(xfsBold));
    int32_t xfs = book.GetManager()->FStyleSheet->FXFs->Count();
    TXLSCell* b = ws.GetCell(1, 0);
    b->SetCellColorRGB(0xFFEE00);
    b->SetFontColor(0x0000FF);
    b->SetFontStyle(Xc12FontStyleBit(xfsBold));
    EXPECT_EQ(CellXF(ws, 1, 0), CellXF(ws, 0, 0));
    EXPECT_LE(book.GetManager()->FStyleSheet->FXFs->Count(), xfs + 2);
    TXLSCell* a = ws.GetCell(0, 0);
    EXPECT_EQ(a->GetFillPatternForeColorRGB(), 0xFFEE00u);
    EXPECT_EQ(a->GetFontColor(), 0x0000FFu);
    EXPECT_EQ(a->GetFontStyle(), Xc12FontStyleBit(xfsBold));
    EXPECT_FALSE(XF(book, 0)->GetFont()->GetStyle() & Xc12FontStyleBit(xfsBold));
    a->SetDefaultFormat();
    EXPECT_EQ(CellXF(ws, 0, 0), 0);
}

TEST(FormattedObj, BordersAlignmentAndWrapping) {
    DARAViroZuzudER5 book;
    TXLSWorksheet& ws = *book.GetItems(0);
    ws.SetAsString(2, 2, u"x");
    TXLSCell* c = ws.GetCell(2, 2);
    c->SetCellBorders(cbsThin, 0x111111, cbsThin, 0x222222, cbsThin, 0x333333, cbsThin, 0x444444);
    c->SetHorizAlignment(chaCenter);
    c->SetVertAlignment(cvaCenter);
    c->SetWrapText(true);
    c->SetBorderTopStyle(cbsNone);
    TXc12XF* xf = XF(book, CellXF(ws, 2, 2));
    EXPECT_EQ(xf->GetBorder()->FLeft.GetColorRGB(), 0x111111u);
    EXPECT_EQ(xf->GetBorder()->FBottom.GetColorRGB(), 0x444444u);
    EXPECT_EQ(c->GetBorderStyle(0), cbsThin);
    EXPECT_EQ(c->GetBorderStyle(1), cbsNone);
    EXPECT_EQ(c->GetHorizAlignment(), chaCenter);
    EXPECT_EQ(c->GetVertAlignment(), cvaCenter);
    EXPECT_TRUE(c->GetWrapText());
    c->SetWrapText(false);
    EXPECT_FALSE(c->GetWrapText());
    EXPECT_EQ(c->GetHorizAlignment(), chaCenter);
}

TEST(FormattedObj, AFontColourRecordNeverChangesASharedFont) {
    DARAViroZuzudER5 book;
    TXLSWorksheet& ws = *book.GetItems(0);
    ws.SetAsString(0, 0, u"a");
    ws.SetAsString(0, 1, u"b");
    ws.GetCell(0, 0)->SetFontStyle(Xc12FontStyleBit(xfsItalic));
    ws.GetCell(0, 1)->SetFontStyle(Xc12FontStyleBit(xfsItalic));
    ASSERT_EQ(CellXF(ws, 0, 0), CellXF(ws, 0, 1));
    TXc12Color green = RGBColorToXc12(0x00FF00);
    ws.GetCell(0, 0)->SetFontColorXc12(green);
    EXPECT_EQ(ws.GetCell(0, 0)->GetFontColor(), 0x00FF00u);
    EXPECT_NE(ws.GetCell(0, 1)->GetFontColor(), 0x00FF00u);
    EXPECT_NE(XF(book, 0)->GetFont()->GetColor().OrigRGB, 0x00FF00u);
}

TEST(FormattedObj, ARepeatedEditNeverTakesAFormatThatChangedSince) {
    DARAViroZuzudER5 book;
    TXLSWorksheet& ws = *book.GetItems(0);
    for (int32_t row = 0; row < 3; ++row)
        ws.SetAsString(0, row, u"x");
    auto borders = [&](int32_t row) {
        ws.GetCell(0, row)->SetCellBorders(cbsThin, 0x808080, cbsThin, 0x808080, cbsThin, 0x808080,
                                           cbsThin, 0x808080);
    };
    borders(0);
    // The bordered format loses its only cell and is taken up again for
    // another format.
    ws.GetCell(0, 0)->SetDefaultFormat();
    ws.GetCell(0, 1)->SetFontSize(20);
    borders(2);
    TXLSCell* c = ws.GetCell(0, 2);
    EXPECT_EQ(c->GetBorderStyle(0), cbsThin);
    EXPECT_EQ(c->GetBorderColorRGB(3), 0x808080u);
    EXPECT_EQ(c->GetFontSize(), 11);
    c = ws.GetCell(0, 1);
    EXPECT_EQ(c->GetFontSize(), 20);
    EXPECT_EQ(c->GetBorderStyle(0), cbsNone);
}

TEST(FormattedObj, ARepeatedColourEditFollowsThePalette) {
    DARAViroZuzudER5 book;
    TXLSWorksheet& ws = *book.GetItems(0);
    ws.SetAsString(0, 0, u"a");
    ws.SetAsString(0, 1, u"b");
    TXc12WorkbookColors& colors = book.GetManager()->FStyleSheet->Colors();
    ws.GetCell(0, 0)->SetFillPatternForeColor(xcBlue);
    ws.GetCell(0, 1)->SetFillPatternForeColor(xcBlue);
    const uint32_t blue = ws.GetCell(0, 0)->GetFillPatternForeColorRGB();
    // The palette's own colour given as RGB changes nothing ...
    ws.GetCell(0, 0)->SetFillPatternForeColorRGB(blue);
    EXPECT_EQ(ws.GetCell(0, 0)->GetFillPatternForeColor(), xcBlue);
    // ... until the palette entry is another colour.
    colors.SetIndexColor(xcBlue, 0x00FF00);
    ws.GetCell(0, 1)->SetFillPatternForeColorRGB(blue);
    EXPECT_EQ(ws.GetCell(0, 1)->GetFillPatternForeColorRGB(), blue);
    EXPECT_EQ(ws.GetCell(0, 1)->GetFillPatternForeColor(), xc0);
}

TEST(FormattedObj, PaletteColoursSizesAndProtection) {
    DARAViroZuzudER5 book;
    TXLSWorksheet& ws = *book.GetItems(0);
    ws.SetAsString(0, 0, u"x");
    TXLSCell* c = ws.GetCell(0, 0);
    c->SetBorderLeftColor(xcRed);
    c->SetBorderTopColorRGB(0x123456);
    c->SetFillPatternForeColor(xcBlue);
    c->SetFillPatternBackColor(xcYellow);
    EXPECT_EQ(c->GetBorderColor(0), xcRed);
    EXPECT_EQ(c->GetBorderColor(1), xc0); // an RGB side has no palette index
    EXPECT_EQ(c->GetBorderColorRGB(1), 0x123456u);
    EXPECT_EQ(c->GetFillPatternForeColor(), xcBlue);
    EXPECT_EQ(c->GetFillPatternBackColor(), xcYellow);
    EXPECT_EQ(c->GetFillPatternPattern(), efpSolid);

    c->SetFontSize20(230);
    EXPECT_EQ(c->GetFontSize(), 11.5);
    c->SetFontSize(10.625);
    EXPECT_EQ(c->GetFontSize20(), 212);
    c->SetFontSize(10.875);
    EXPECT_EQ(c->GetFontSize20(), 218);
    c->SetFontSubSuperScript(xssSuperscript);
    c->SetFontFamily(2);
    EXPECT_EQ(c->GetFontSubSuperScript(), xssSuperscript);
    EXPECT_EQ(c->GetFontFamily(), 2);

    c->SetProtection(Xc12ProtectionBit(cpHidden));
    EXPECT_EQ(c->GetProtection(), Xc12ProtectionBit(cpHidden));
    c->SetWrapText(true);
    c->SetShrinkToFit(true);
    c->SetWrapText(false);
    EXPECT_TRUE(c->GetShrinkToFit());
    EXPECT_FALSE(c->GetWrapText());

    // The read-only view shows the whole colour records.
    TXLSFormattedCell* view = ws.GetCellFormat(0, 0);
    EXPECT_EQ(view->GetBorderColor(0).ColorType, exctIndexed);
    EXPECT_EQ(view->GetBorderColor(0).Indexed, xcRed);
    EXPECT_EQ(view->GetFontSize20(), 218);
    EXPECT_TRUE(view->GetShrinkToFit());
}

// The getters named by side read the side they name, in the cursor (RGB and
// palette index) and in the read-only view (the whole record and style).
TEST(FormattedObj, BorderGettersNamedBySide) {
    DARAViroZuzudER5 book;
    TXLSWorksheet& ws = *book.GetItems(0);
    ws.SetAsString(0, 0, u"x");
    TXLSCell& c = *ws.GetCell(0, 0);
    c.SetCellBorders(cbsThin, 0x110000, cbsMedium, 0x002200, cbsThick, 0x000033, cbsDashed,
                     0x440044);
    c.SetBorderDiagStyle(cbsDotted);
    c.SetBorderDiagColor(xcGreen);
    c.SetBorderRightColor(xcBlue);
    const struct {
        const char* side;
        uint32_t rgb;
        TXc12IndexColor index;
        TXc12CellBorderStyle style;
        uint32_t cursorRGB;
        TXc12IndexColor cursorIndex;
        TXc12CellBorderStyle cursorStyle;
    } cases[] = {
        {"left", 0x110000, xc0, cbsThin, c.GetBorderLeftColorRGB(), c.GetBorderLeftColor(),
         c.GetBorderLeftStyle()},
        {"top", 0x002200, xc0, cbsMedium, c.GetBorderTopColorRGB(), c.GetBorderTopColor(),
         c.GetBorderTopStyle()},
        {"right", Xc12DefaultColors().IndexColor(xcBlue), xcBlue, cbsThick,
         c.GetBorderRightColorRGB(), c.GetBorderRightColor(), c.GetBorderRightStyle()},
        {"bottom", 0x440044, xc0, cbsDashed, c.GetBorderBottomColorRGB(),
         c.GetBorderBottomColor(), c.GetBorderBottomStyle()},
        {"diagonal", Xc12DefaultColors().IndexColor(xcGreen), xcGreen, cbsDotted,
         c.GetBorderDiagColorRGB(), c.GetBorderDiagColor(), c.GetBorderDiagStyle()},
    };
    for (int32_t i = 0; i < int32_t(std::size(cases)); ++i) {
        const auto& k = cases[i];
        SCOPED_TRACE(k.side);
        EXPECT_EQ(k.cursorRGB, k.rgb);
        EXPECT_EQ(k.cursorIndex, k.index);
        EXPECT_EQ(k.cursorStyle, k.style);
        EXPECT_EQ(c.GetBorderColorRGB(i), k.rgb);
    }
    TXLSFormattedCell& view = *ws.GetCellFormat(0, 0);
    EXPECT_EQ(view.GetBorderLeftStyle(), cbsThin);
    EXPECT_EQ(view.GetBorderTopStyle(), cbsMedium);
    EXPECT_EQ(view.GetBorderRightStyle(), cbsThick);
    EXPECT_EQ(view.GetBorderBottomStyle(), cbsDashed);
    EXPECT_EQ(view.GetBorderDiagStyle(), cbsDotted);
    EXPECT_EQ(view.GetBorderLeftColor().OrigRGB, 0x110000u);
    EXPECT_EQ(view.GetBorderTopColor().OrigRGB, 0x002200u);
    EXPECT_EQ(view.GetBorderRightColor().Indexed, xcBlue);
    EXPECT_EQ(view.GetBorderBottomColor().OrigRGB, 0x440044u);
    EXPECT_EQ(view.GetBorderDiagColor().Indexed, xcGreen);
}

// The keyed setters in a random order over a few cells, with palette changes
// and compactions between: every cell shows what was set last of each
// attribute, its format is the list's first one equal to it, and the use
// counts of the formats are the numbers of cells that carry them. (Cells
// repeat their setter's last edit often: the quick path of the setters.)
TEST(FormattedObj, RepeatedSettersKeepTheirCellsFormatsOverRandomSteps) {
    constexpr int32_t kCols = 3, kRows = 4;
    DARAViroZuzudER5 book;
    TXLSWorksheet& ws = *book.GetItems(0);
    TXc12DataStyleSheet& styles = *book.GetManager()->FStyleSheet;
    for (int32_t r = 0; r < kRows; ++r)
        for (int32_t c = 0; c < kCols; ++c)
            ws.SetAsFloat(c, r, r * kCols + c);
    // What a cell should show; a fill set by palette index keeps its index.
    struct Shown {
        bool fillByIndex = false;
        uint32_t fill = 0; // RGB, or the palette index
        uint32_t font = 0;
        TXc12FontStyles style = 0;
        std::array<TXc12CellBorderStyle, 4> edges{};
        std::array<uint32_t, 4> edgeColors{};
        TXc12IndexColor diag = xc0;
        bool wrap = false, shrink = false;
        int32_t size20 = 0;
        TXc12HorizAlignment horiz = chaGeneral;
    };
    auto shown = [&](TXLSCell* cell) {
        Shown s;
        s.fillByIndex = cell->GetFillPatternForeColor() != xc0;
        s.fill = s.fillByIndex ? uint32_t(cell->GetFillPatternForeColor())
                               : cell->GetFillPatternForeColorRGB();
        s.font = cell->GetFontColor();
        s.style = cell->GetFontStyle();
        for (int32_t e = 0; e < 4; ++e) {
            s.edges[size_t(e)] = cell->GetBorderStyle(e);
            s.edgeColors[size_t(e)] = cell->GetBorderColorRGB(e);
        }
        s.diag = cell->GetBorderColor(4);
        s.wrap = cell->GetWrapText();
        s.shrink = cell->GetShrinkToFit();
        s.size20 = cell->GetFontSize20();
        s.horiz = cell->GetHorizAlignment();
        return s;
    };
    std::vector<Shown> model(size_t(kCols * kRows), shown(ws.GetCell(0, 0)));
    uint32_t seed = 2024;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    const uint32_t fills[] = {0xFFFFFF, 0xDDEEFF, 0x1F4E78};
    auto setFill = [&](Shown& m, uint32_t rgb) {
        // An indexed fill whose palette colour is given as RGB stays.
        if (m.fillByIndex && Xc12ColorToRGB(IndexColorToXc12(int32_t(m.fill), styles.Colors()), 0,
                                            styles.Colors()) == rgb)
            return;
        m.fillByIndex = false;
        m.fill = rgb;
    };
    for (int step = 0; step < 3000; ++step) {
        const int32_t col = int32_t(next(kCols)), row = int32_t(next(kRows));
        Shown& m = model[size_t(row * kCols + col)];
        TXLSCell* cell = ws.GetCell(col, row);
        ASSERT_NE(cell, nullptr);
        const uint32_t v = next(3);
        switch (next(12)) {
        case 0:
        case 1:
        case 2:
            cell->SetCellColorsAndFontStyle(fills[v], v == 2 ? 0xFFFFFF : 0,
                                            TXc12FontStyles(v == 2));
            setFill(m, fills[v]);
            m.font = v == 2 ? 0xFFFFFF : 0;
            m.style = TXc12FontStyles(v == 2);
            break;
        case 3:
        case 4: {
            const TXc12CellBorderStyle b = v == 0 ? cbsThin : cbsMedium;
            const uint32_t color = v == 1 ? 0x808080 : 0x000000;
            cell->SetCellBorders(b, color, b, color, cbsThin, color, b, 0x808080);
            m.edges = {b, b, cbsThin, b};
            m.edgeColors = {color, color, color, 0x808080};
            break;
        }
        case 5:
            cell->SetWrapText(v != 0);
            m.wrap = v != 0;
            break;
        case 6:
            cell->SetShrinkToFit(v == 1);
            m.shrink = v == 1;
            break;
        case 7:
            cell->SetFontSize(9.5 + v);
            m.size20 = int32_t((9.5 + v) * 20);
            break;
        case 8:
            cell->SetBorderTopStyle(v == 0 ? cbsNone : cbsDouble);
            m.edges[1] = v == 0 ? cbsNone : cbsDouble;
            cell->SetBorderDiagColor(v == 2 ? xcRed : xcBlue);
            m.diag = v == 2 ? xcRed : xcBlue;
            break;
        case 9:
            cell->SetFillPatternForeColor(v == 0 ? xcBlue : xcYellow);
            m.fillByIndex = true;
            m.fill = uint32_t(v == 0 ? xcBlue : xcYellow);
            cell->SetHorizAlignment(v == 1 ? chaCenter : chaLeft);
            m.horiz = v == 1 ? chaCenter : chaLeft;
            break;
        case 10: {
            // The palette's blue given as RGB, then (sometimes) another blue.
            const uint32_t blue =
                Xc12ColorToRGB(IndexColorToXc12(xcBlue, styles.Colors()), 0, styles.Colors());
            cell->SetCellColorRGB(blue);
            setFill(m, blue);
            if (v == 0)
                styles.Colors().SetIndexColor(xcBlue, blue == 0x0000FF ? 0x0000C0 : 0x0000FF);
            break;
        }
        default:
            if (v == 0) {
                styles.BeforeWrite();
            } else {
                cell->SetDefaultFormat();
                m = shown(cell);
            }
            break;
        }
        const Shown got = shown(ws.GetCell(col, row));
        ASSERT_EQ(got.fillByIndex, m.fillByIndex) << "step " << step;
        ASSERT_EQ(got.fill, m.fill) << "step " << step;
        ASSERT_EQ(got.font, m.font) << "step " << step;
        ASSERT_EQ(got.style, m.style) << "step " << step;
        ASSERT_EQ(got.edges, m.edges) << "step " << step;
        ASSERT_EQ(got.edgeColors, m.edgeColors) << "step " << step;
        ASSERT_EQ(got.diag, m.diag) << "step " << step;
        ASSERT_EQ(got.wrap, m.wrap) << "step " << step;
        ASSERT_EQ(got.shrink, m.shrink) << "step " << step;
        ASSERT_EQ(got.size20, m.size20) << "step " << step;
        ASSERT_EQ(got.horiz, m.horiz) << "step " << step;
        // Use counts and sharing over all cells.
        std::vector<int32_t> users(size_t(styles.FXFs->Count()), 0);
        for (int32_t r = 0; r < kRows; ++r) {
            for (int32_t c = 0; c < kCols; ++c) {
                const int32_t index = CellXF(ws, c, r);
                ASSERT_NE(XF(book, index), nullptr) << "step " << step;
                ++users[size_t(index)];
                if (index != 0) {
                    ASSERT_EQ(styles.FXFs->Find(*XF(book, index)), XF(book, index))
                        << "step " << step;
                }
            }
        }
        for (int32_t i = 1; i < styles.FXFs->Count(); ++i) {
            if (XF(book, i)) {
                ASSERT_EQ(XF(book, i)->FRefCount, users[size_t(i)]) << "step " << step;
            }
        }
    }
}

// A cursor that finds its cell for every call and again for every change,
// as a reference (none of the sheet's cursor's code).
class FindingCell : public TXLSFormattedObj {
public:
    FindingCell(TXc12DataStyleSheet* styles, TXLSCellMMU* cells)
        : TXLSFormattedObj(styles), FCells(cells) {}
    // Itself on the cell at (col, row), or nullptr when no cell is stored there.
    FindingCell* GetItems(int32_t col, int32_t row) {
        FCol = col;
        FRow = row;
        TXLSCellItem item;
        if (!FCells->FindCell(col, row, item)) {
            FXF = nullptr;
            return nullptr;
        }
        FXF = FStyles->FXFs->GetItems(TXLSCellMMU::GetStyle(item));
        return this;
    }

protected:
    void StyleChanged(TXc12XF*) override { FCells->SetStyle(FCol, FRow, XF()->GetIndex()); }

private:
    TXLSCellMMU* FCells;
    int32_t FCol = 0;
    int32_t FRow = 0;
};

TEST(FormattedObj, ACursorFormatsItsCellAfterTheStoreChangedSinceItWasPlaced) {
    using Sheet = TXLSWorksheet;
    const struct {
        const char* name;
        std::function<void(Sheet&)> between;
    } cases[] = {
        {"nothing", [](Sheet&) {}},
        {"a number before the cell takes more bytes",
         [](Sheet& ws) { ws.SetAsFloat(1, 0, 1e300); }},
        {"a cell before the cell is deleted", [](Sheet& ws) { ws.Cells()->DeleteCell(1, 0); }},
        {"the cell becomes a text", [](Sheet& ws) { ws.SetAsString(3, 0, u"t"); }},
        {"the cell is deleted", [](Sheet& ws) { ws.Cells()->DeleteCell(3, 0); }},
        {"a cell behind it is stored", [](Sheet& ws) { ws.SetAsFloat(9, 0, 1); }},
        {"a cell of another block is read", [](Sheet& ws) { ws.GetAsFloat(0, 300); }},
        {"a cell of another block is stored", [](Sheet& ws) { ws.SetAsFloat(5, 300, 2.5); }},
        {"another row of the block is read", [](Sheet& ws) { ws.GetAsFloat(0, 1); }},
        {"the cell before takes a date format", [](Sheet& ws) { ws.SetAsDateTime(2, 0, 45000); }},
        {"rows are inserted above", [](Sheet& ws) { ws.Cells()->InsertRows(0, 1); }},
    };
    for (const auto& c : cases) {
        for (bool formatted : {false, true}) {
            // The same steps in two books: the sheet's cursor, placed before
            // the change, against one that finds its cell for every change.
            DARAViroZuzudER5 books[2];
            for (DARAViroZuzudER5& book : books) {
                TXLSWorksheet& ws = *book.GetItems(0);
                for (int32_t col = 0; col < 6; ++col) {
                    ws.SetAsFloat(col, 0, col + 1);
                    ws.SetAsFloat(col, 1, col);
                }
                ws.SetAsString(0, 300, u"far");
                if (formatted) ws.GetCell(3, 0)->SetFontStyle(Xc12FontStyleBit(xfsBold));
            }
            TXLSWorksheet& ws = *books[0].GetItems(0);
            TXLSWorksheet& ref = *books[1].GetItems(0);
            FindingCell finding(books[1].GetManager()->FStyleSheet.get(), ref.Cells());
            // The sheet's cursor through the cell's own composite setter.
            TXLSCell* cell = ws.GetCell(3, 0);
            TXLSFormattedObj* cells[2] = {cell, finding.GetItems(3, 0)};
            for (int i = 0; i < 2; ++i) {
                ASSERT_NE(cells[i], nullptr);
                c.between(i == 0 ? ws : ref);
                if (i == 0)
                    cell->SetCellBorders(cbsThin, 0x808080, cbsThin, 0x808080, cbsThin, 0x808080,
                                         cbsThin, 0x808080);
                else
                    cells[i]->SetCellBorders(cbsThin, 0x808080, cbsThin, 0x808080, cbsThin,
                                             0x808080, cbsThin, 0x808080);
                cells[i]->SetWrapText(true);
            }
            EXPECT_EQ(SheetCells(books[0], ws), SheetCells(books[1], ref))
                << c.name << (formatted ? ", formatted before" : "");
        }
    }
}

// The sheet's cursor asked for a position without a cell, again and again,
// while the store stays as it was, after standing on a cell.
TEST(FormattedObj, TheCursorGivesNoCellForAnEmptyPositionEveryTime) {
    DARAViroZuzudER5 book;
    TXLSWorksheet& ws = *book.GetItems(0);
    ws.SetAsFloat(0, 0, 1);
    ws.SetAsFloat(2, 0, 2);
    for (int round = 0; round < 2; ++round) {
        TXLSCell* c = ws.GetCell(0, 0);
        ASSERT_NE(c, nullptr);
        if (round == 1) c->SetCellColorsAndFontStyle(0xDDEEFF, 0, 0);
        for (int again = 0; again < 3; ++again)
            EXPECT_EQ(ws.GetCell(1, 0), nullptr) << round << again;
        for (int again = 0; again < 3; ++again)
            EXPECT_EQ(ws.GetCell(0, 1), nullptr) << round << again;
        ASSERT_NE(ws.GetCell(2, 0), nullptr);
        EXPECT_EQ(ws.GetCell(2, 0)->XF()->GetIndex(), 0);
        EXPECT_EQ(ws.GetCell(1, 0), nullptr);
    }
    EXPECT_EQ(ws.Cells()->GetStyle(1, 0), 0);
    EXPECT_NE(ws.Cells()->GetStyle(0, 0), 0);
}

// The sheet's cursor, which keeps its cell from one call to the next (and
// across its own changes), against a fresh cursor for every call that finds
// the cell each time, over pseudo-random steps: formats set cell by cell in
// the report writer's order, values stored over formatted and unformatted
// cells, formats rewritten in place by other roads (a date, the store's own
// SetStyle), deletions, and reads that select other rows and blocks.
TEST(FormattedObj, TheSheetsCursorAgreesWithAFreshCursorOverRandomSteps) {
    DARAViroZuzudER5 books[2];
    TXLSWorksheet* sheets[2] = {books[0].GetItems(0), books[1].GetItems(0)};
    std::mt19937 random(4711);
    auto pick = [&](int32_t lo, int32_t hi) {
        return std::uniform_int_distribution<int32_t>(lo, hi)(random);
    };
    // The cursor of each book standing on (col, row), the second a fresh one.
    std::unique_ptr<FindingCell> fresh;
    auto cursor = [&](int i, int32_t col, int32_t row) -> TXLSFormattedObj* {
        if (i == 0) return sheets[0]->GetCell(col, row);
        fresh = std::make_unique<FindingCell>(books[1].GetManager()->FStyleSheet.get(),
                                              sheets[1]->Cells());
        return fresh->GetItems(col, row);
    };
    // The report writer's composite setters, on the sheet's cursor through
    // the cell's own ones.
    auto colours = [](int i, TXLSFormattedObj* c, uint32_t fill) {
        if (i == 0)
            static_cast<TXLSCell*>(c)->SetCellColorsAndFontStyle(fill, 0, 0);
        else
            c->SetCellColorsAndFontStyle(fill, 0, 0);
    };
    auto borders = [](int i, TXLSFormattedObj* c) {
        if (i == 0)
            static_cast<TXLSCell*>(c)->SetCellBorders(cbsThin, 0x808080, cbsThin, 0x808080,
                                                      cbsThin, 0x808080, cbsThin, 0x808080);
        else
            c->SetCellBorders(cbsThin, 0x808080, cbsThin, 0x808080, cbsThin, 0x808080, cbsThin,
                              0x808080);
    };
    // What a cursor reads of its cell's format.
    auto reads = [](TXLSFormattedObj* c) {
        return std::to_string(c->XF()->GetIndex()) + "/" + std::to_string(c->GetFontStyle()) + "/" +
               std::to_string(c->GetCellColorRGB()) + "/" + std::to_string(c->GetWrapText()) + "/" +
               std::to_string(c->GetBorderStyle(2));
    };
    int32_t col = 0, row = 1;
    for (int step = 0; step < 20000; ++step) {
        // Mostly the cell of the step before, or the next one as a sheet is
        // filled (rows of 12 cells, into a second block), sometimes a cell
        // anywhere in the rows filled.
        const int where = pick(0, 9);
        if (where >= 8) {
            col = pick(0, 11);
            row = pick(0, row);
        } else if (where >= 4 && ++col == 12) {
            col = 0;
            row = (row + 1) % 400;
        }
        const int op = pick(0, 21);
        const int32_t a = pick(0, 5), b = pick(0, 9), r2 = pick(0, 5);
        const std::string at = "step " + std::to_string(step) + " op " + std::to_string(op) +
                               " at " + std::to_string(col) + "," + std::to_string(row);
        std::string read[2];
        for (int i = 0; i < 2; ++i) {
            TXLSWorksheet& ws = *sheets[i];
            switch (op) {
            case 0:
            case 1: // a number of one of several sizes
                ws.SetAsFloat(col, row, a == 0 ? 1e300 : a == 1 ? 0.5 : a * 1000.0);
                break;
            case 2:
                ws.SetAsString(col, row, u"t" + XLSIntToStr(a));
                break;
            case 3:
                ws.SetAsBoolean(col, row, a % 2);
                break;
            case 4: // a date format over the cell's format
                ws.SetAsDateTime(col, row, 45000 + a);
                break;
            case 5: // the format of another cell of the row, by the store
                ws.Cells()->SetStyle(col, row, ws.Cells()->GetStyle(b, r2));
                break;
            case 6:
                ws.Cells()->DeleteCell(col, row);
                break;
            case 7: // reads elsewhere: another row, another block
                ws.GetAsFloat(b, r2);
                if (a == 0) ws.GetAsFloat(0, 300);
                break;
            default: { // the formats of a data cell, or one change
                if (op >= 20) ws.SetAsFloat(col, row, a == 0 ? 0.5 : a);
                TXLSFormattedObj* c = cursor(i, col, row);
                read[i] = c ? reads(c) : "none";
                if (!c) break;
                if (op < 12 || op >= 20) {
                    colours(i, c, a % 2 ? 0xDDEEFF : 0xFFFFFF);
                    borders(i, cursor(i, col, row));
                    if (b < 3) cursor(i, col, row)->SetWrapText(true);
                } else if (op < 14) {
                    // Several changes through the cursor with a store change
                    // between them.
                    c->SetFontStyle(Xc12FontStyleBit(xfsBold));
                    if (a < 2) ws.SetAsFloat(b, row, 2.5);
                    c->SetWrapText(a % 2);
                    if (a == 3) ws.GetAsFloat(0, 300);
                    c->SetCellColorRGB(0x00FF00);
                } else if (op < 16) {
                    c->SetDefaultFormat();
                } else if (op < 18) {
                    c->SetWrapText(a % 2);
                }
                c = cursor(i, col, row);
                read[i] += c ? " " + reads(c) : " none";
            }
            }
        }
        ASSERT_EQ(read[0], read[1]) << at;
        if (step % 500 == 0 || step > 19900) {
            ASSERT_EQ(SheetCells(books[0], *sheets[0]), SheetCells(books[1], *sheets[1])) << at;
        }
    }
}

} // namespace

} // namespace XLSFormattedObj5_test

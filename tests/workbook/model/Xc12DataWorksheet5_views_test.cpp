// Sheet views, page set-up with its kept printer settings, page breaks and
// custom sheet views.
#include "workbook/model/Xc12DataWorksheet5_views.h"

#include <gtest/gtest.h>

namespace {

TEST(SheetView, AFreshViewShowsEverythingAtFullSize) {
    TXc12SheetView view;
    EXPECT_TRUE(view.ShowGridLines && view.ShowRowColHeaders && view.ShowZeros && view.ShowRuler &&
                view.ShowOutlineSymbols && view.DefaultGridColor && view.ShowWhiteSpace);
    EXPECT_FALSE(view.ShowFormulas || view.RightToLeft || view.TabSelected);
    EXPECT_EQ(view.ZoomScale, 100);
    EXPECT_EQ(view.ColorId, 64);
    EXPECT_EQ(view.TopLeftCell.Col1, -1);
    EXPECT_EQ(view.Pane.XSplit, 0);
    EXPECT_EQ(view.Pane.YSplit, 0);
    EXPECT_EQ(view.Pane.ActivePane, x12pTopLeft);
    EXPECT_EQ(view.Selection.Count(), 0);
    view.ZoomToFit = true;
    view.Clear();
    EXPECT_TRUE(view.ZoomToFit);
}

TEST(SheetView, AFreshSelectionIsTheCellA1) {
    TXc12Selection selection;
    EXPECT_EQ(selection.SQRef.GetDelimitedText(), u"A1");
    EXPECT_EQ(selection.ActiveCell.Col1, 0);
    EXPECT_EQ(selection.ActiveCell.Row2, 0);
    selection.SQRef.Add(u"B2:C3");
    TXc12SheetView view, copy;
    view.Selection.Add()->Assign(selection);
    view.PivotSelection.Add()->PivotArea.References.Add()->Values = {1, 2};
    copy.Assign(view);
    EXPECT_EQ(copy.Selection.GetItems(0)->SQRef.GetDelimitedText(), u"A1 B2:C3");
    EXPECT_EQ(copy.PivotSelection.GetItems(0)->PivotArea.References.GetItems(0)->Values,
              (std::vector<int32_t>{1, 2}));
}

TEST(PageBreaks, HitsAndFind) {
    TXc12PageBreaks breaks;
    int32_t ranges[][2] = {{0, 3}, {4, 9}, {5, 5}};
    for (auto& r : ranges) {
        TXc12Break* b = breaks.Add();
        b->Id = r[0] * 10;
        b->Min = r[0];
        b->Max = r[1];
    }
    EXPECT_EQ(breaks.Hits(5), 2);
    EXPECT_EQ(breaks.Hits(10), 0);
    EXPECT_EQ(breaks.Find(40), 1);
    EXPECT_EQ(breaks.Find(7), -1);
}

TEST(PageSetup, MarginsAndDefaults) {
    TXc12PageMargins margins;
    EXPECT_EQ(margins.Left, 0.7);
    EXPECT_EQ(margins.Right, 0.7);
    EXPECT_EQ(margins.Top, 0.75);
    EXPECT_EQ(margins.Bottom, 0.75);
    EXPECT_EQ(margins.Header, 0.3);
    EXPECT_EQ(margins.Footer, 0.3);
    TXc12PageSetup setup;
    EXPECT_EQ(setup.Orientation, x12oPortrait);
    EXPECT_EQ(setup.HorizontalDpi, 600);
    EXPECT_EQ(setup.PrinterSettings, nullptr);
}

// A stream that tells when it is freed.
class Watched : public TMemoryStream {
public:
    Watched(std::string bytes, bool* freed) : TMemoryStream(std::move(bytes)), freed_(freed) {}
    ~Watched() override { *freed_ = true; }

private:
    bool* freed_;
};

TEST(PageSetup, PrinterSettingsAreTakenOver) {
    TXc12PageSetup setup;
    bool freed = false;
    setup.SetPrinterSettings(std::make_unique<Watched>("first", &freed));
    EXPECT_TRUE(freed);
    ASSERT_NE(setup.PrinterSettings, nullptr);
    EXPECT_EQ(setup.PrinterSettings->AsString(), "first");
    setup.SetPrinterSettings(std::make_unique<TMemoryStream>("second"));
    EXPECT_EQ(setup.PrinterSettings->AsString(), "second");
    TXc12PageSetup copy;
    copy.Assign(setup);
    EXPECT_EQ(copy.PrinterSettings->AsString(), "second");
    EXPECT_NE(copy.PrinterSettings.get(), setup.PrinterSettings.get());
    // A stream that is not at its start can not be read whole.
    auto late = std::make_unique<TMemoryStream>("abc");
    late->SetPosition(1);
    EXPECT_THROW(setup.SetPrinterSettings(std::move(late)), std::exception);
    EXPECT_EQ(setup.PrinterSettings, nullptr);
    copy.Clear();
    EXPECT_EQ(copy.PrinterSettings, nullptr);
}

TEST(CustomSheetView, CopiesEveryPart) {
    TXLSClassFactoryImpl factory;
    TXc12CustomSheetViews views(&factory);
    TXc12CustomSheetView* view = views.Add();
    view->Guid = u"{G}";
    view->RowBreaks.Add()->Id = 3;
    view->PageSetup.SetPrinterSettings(std::make_unique<TMemoryStream>("dev"));
    view->AutoFilter.Ref = SetCellArea(0, 0, 3, 9);
    view->AutoFilter.FilterColumns.Add()->ColId = 2;
    view->Selection.SQRef.Add(u"C3");
    TXc12CustomSheetViews copy(&factory);
    copy.Assign(views);
    ASSERT_EQ(copy.Count(), 1);
    TXc12CustomSheetView* c = copy.GetItems(0);
    EXPECT_EQ(c->Guid, u"{G}");
    EXPECT_EQ(c->RowBreaks.GetItems(0)->Id, 3);
    EXPECT_EQ(c->PageSetup.PrinterSettings->AsString(), "dev");
    EXPECT_TRUE(c->AutoFilter.Active());
    EXPECT_EQ(c->AutoFilter.FilterColumns.GetItems(0)->ColId, 2);
    EXPECT_EQ(c->Selection.SQRef.GetDelimitedText(), u"A1 C3");
    c->Clear();
    EXPECT_FALSE(c->AutoFilter.Active());
    EXPECT_EQ(c->Scale, 100);
    EXPECT_EQ(c->Selection.SQRef.GetDelimitedText(), u"A1");
}

} // namespace

#include "platform/vcl/controls/list_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <algorithm>
#include <string>
#include <vector>

#include "platform/vcl/forms/forms.h"
#include "tests/common/gui_test_env.h"

namespace {

// Four 12 x 12 state images: 0 red, 1 green, 2 blue, 3 black.
void fill_images(TImageList& images) {
    for (TColor c : {clRed, clGreen, clBlue, clBlack}) {
        QImage picture(12, 12, QImage::Format_ARGB32);
        picture.fill(ColorToQColor(c));
        images.AddImage(picture);
    }
}

void click(QWidget* widget, QPoint p) {
    const QPointF global = widget->mapToGlobal(QPointF(p));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(p), global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(p), global, Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

} // namespace

// The column chooser's use: a check mark column of state images, the names
// in the second column, the marks toggled by clicks on the state image.
TEST(ListView, StateImagesTheirHitTestAndCustomDrawing) {
    TImageList images(nullptr, 12, 12);
    fill_images(images);
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    auto* list = new TListView(&form);
    list->SetParent(&form);
    list->SetAlign(alClient);
    list->SetStateImages(&images);
    list->SetColumns({{u"", 25, 25, 25, false}, {u"Name", 50, 0, 0, true}});
    form.Show();
    // The fixed column keeps its width; the automatic one takes the rest.
    QHeaderView* header = list->TreeView()->header();
    EXPECT_EQ(header->sectionSize(0), 25);
    EXPECT_EQ(header->sectionSize(0) + header->sectionSize(1),
              list->TreeView()->viewport()->width());
    for (const char16_t* name : {u"Selection", u"Name", u"Area"}) {
        TListItem* item = list->Add();
        item->SetSubItems({name});
        item->SetStateIndex(1);
    }
    list->Items(0)->SetStateIndex(3); // locked
    list->Items(2)->SetStateIndex(0);
    ASSERT_EQ(list->Count(), 3);

    std::vector<std::string> selections;
    list->OnSelectItem = [&](TListView*, TListItem* item, bool selected) {
        selections.push_back(std::to_string(item->Index()) + (selected ? "+" : "-"));
    };
    list->OnCustomDrawItem = [](TListView* sender, TListItem* item, TCustomDrawState,
                                bool& defaultDraw) {
        if (item->StateIndex() > 1) sender->Canvas()->Font.Color = clGray;
        defaultDraw = true;
    };
    list->SetSelected(list->Items(1));
    EXPECT_EQ(list->Selected(), list->Items(1));
    EXPECT_TRUE(list->Items(1)->Selected());
    EXPECT_EQ(selections, (std::vector<std::string>{"1+"}));

    // The state images are drawn in the first column; the hit test finds them.
    QWidget* client = list->TreeView()->viewport();
    const QImage picture = client->grab().toImage();
    const TRect row2 = list->Items(2)->DisplayRect();
    const TRect icon = list->StateIconRect(TRect{0, row2.Top, 25, row2.Bottom});
    EXPECT_EQ(icon.Width(), 12);
    EXPECT_EQ(pixel_color(picture, icon.Left + 6, icon.Top + 6), clRed);
    const TRect row0 = list->Items(0)->DisplayRect();
    EXPECT_EQ(pixel_color(picture, icon.Left + 6, row0.Top + (icon.Top - row2.Top) + 6), clBlack);
    EXPECT_EQ(list->GetHitTestInfoAt(icon.Left + 1, icon.Top + 1), htOnItem | htOnStateIcon);
    EXPECT_EQ(list->GetHitTestInfoAt(icon.Right + 1, icon.Top + 1), htOnItem | htOnLabel);
    EXPECT_EQ(list->GetHitTestInfoAt(100, icon.Top + 1), htToRight);
    EXPECT_EQ(list->GetHitTestInfoAt(100, row2.Bottom + 20), htBelow);
    EXPECT_EQ(list->GetItemAt(100, row2.Top + 1), list->Items(2));
    // The locked item's name is grey, the others' black: the darkest pixel
    // of each name.
    const auto darkest = [&](const TRect& row) {
        int least = 255;
        for (int x = 30; x < 120; ++x)
            for (int y = row.Top; y < row.Bottom; ++y)
                least = std::min(least, qGray(picture.pixel(x, y)));
        return least;
    };
    EXPECT_NEAR(darkest(row0), qGray(ColorToQRgb(clGray)), 16);
    EXPECT_LT(darkest(row2), 40);

    // The mouse hooks see client points: a click on a state image toggles it.
    list->OnMouseUp = [&](TObject*, TMouseButton button, TShiftState, int x, int y) {
        TListItem* item = list->GetItemAt(x, y);
        if (button == mbLeft && item && (list->GetHitTestInfoAt(x, y) & htOnStateIcon) &&
            item->StateIndex() < 2)
            item->SetStateIndex(1 - item->StateIndex());
    };
    click(client, QPoint(icon.Left + 3, icon.Top + 3));
    EXPECT_EQ(list->Items(2)->StateIndex(), 1);
    EXPECT_EQ(list->Selected(), list->Items(2));
    EXPECT_EQ(selections, (std::vector<std::string>{"1+", "1-", "2+"}));

    // Moving an item: delete and insert inside an update; sorting.
    list->BeginUpdate();
    list->Delete(2);
    TListItem* moved = list->Insert(1);
    moved->SetSubItems({u"Area"});
    moved->SetStateIndex(1);
    list->EndUpdate();
    list->SetSelected(moved);
    EXPECT_EQ(moved->Index(), 1);
    list->CustomSort([](const TListItem* a, const TListItem* b) {
        return a->SubItems()[0].compare(b->SubItems()[0]);
    });
    EXPECT_EQ(list->Items(0)->SubItems()[0], u"Area");
    EXPECT_EQ(list->Items(2)->SubItems()[0], u"Selection");
    EXPECT_EQ(list->Selected(), moved);
    EXPECT_GT(list->HeaderHeight(), 0);
}

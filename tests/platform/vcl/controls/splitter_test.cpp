#include "platform/vcl/controls/splitter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include "platform/vcl/controls/std_controls.h"
#include "platform/vcl/forms/forms.h"
#include "tests/common/gui_test_env.h"

namespace {

void mouse(TControl* control, QEvent::Type type, int x, int y) {
    const QPointF local(x, y);
    const QPointF global = control->Widget()->mapToGlobal(local);
    const Qt::MouseButtons buttons =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent event(type, local, global, Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(control->Widget(), &event);
}

// Drags the splitter by dx, dy from a point inside it.
void drag(TSplitter* splitter, int dx, int dy) {
    mouse(splitter, QEvent::MouseButtonPress, 1, 1);
    mouse(splitter, QEvent::MouseMove, 1 + dx / 2, 1 + dy / 2);
    // The splitter has moved with its neighbour: the rest of the way from
    // where it now is.
    const int movedX = splitter->Vertical() ? dx / 2 : 0,
              movedY = splitter->Vertical() ? 0 : dy / 2;
    mouse(splitter, QEvent::MouseMove, 1 + dx - movedX, 1 + dy - movedY);
    mouse(splitter, QEvent::MouseButtonRelease, 1 + dx - movedX, 1 + dy - movedY);
}

} // namespace

TEST(Splitter, DraggingResizesTheNeighbourItTouches) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 400, 300);
    auto* left = new TPanel(&form);
    left->SetParent(&form);
    left->SetWidth(100);
    left->SetAlign(alLeft);
    auto* splitter = new TSplitter(&form);
    splitter->SetParent(&form);
    splitter->SetAlign(alLeft);
    auto* right = new TPanel(&form);
    right->SetParent(&form);
    right->SetWidth(80);
    right->SetAlign(alRight);
    auto* rightSplitter = new TSplitter(&form);
    rightSplitter->SetParent(&form);
    rightSplitter->SetAlign(alRight);
    auto* client = new TPanel(&form);
    client->SetParent(&form);
    client->SetAlign(alClient);
    int moved = 0;
    splitter->OnMoved = [&](TObject*) { ++moved; };

    EXPECT_EQ(splitter->FindControl(), left);
    EXPECT_EQ(rightSplitter->FindControl(), right);
    EXPECT_EQ(splitter->Left(), 100);

    drag(splitter, 40, 0);
    EXPECT_EQ(left->Width(), 140);
    EXPECT_EQ(splitter->Left(), 140);
    EXPECT_EQ(client->Left(), 143);
    EXPECT_EQ(moved, 1);

    // Not below MinSize, and at least MinSize left for the client.
    drag(splitter, -200, 0);
    EXPECT_EQ(left->Width(), 30);
    drag(splitter, 600, 0);
    EXPECT_EQ(left->Width(), 400 - 30 - 3 - 80 - 3);
    EXPECT_EQ(client->Width(), 30);

    // A right splitter grows its neighbour when dragged to the left.
    drag(splitter, -200, 0);
    drag(rightSplitter, -50, 0);
    EXPECT_EQ(right->Width(), 130);
    EXPECT_EQ(right->Left(), 270);
}

TEST(Splitter, TopSplittersAndPainting) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 200, 300);
    auto* top = new TPanel(&form);
    top->SetParent(&form);
    top->SetHeight(50);
    top->SetAlign(alTop);
    auto* splitter = new TSplitter(&form);
    splitter->SetParent(&form);
    splitter->SetAlign(alTop);
    splitter->SetHeight(6);
    EXPECT_FALSE(splitter->Vertical());
    drag(splitter, 0, 25);
    EXPECT_EQ(top->Height(), 75);
    EXPECT_EQ(splitter->Top(), 75);

    splitter->SetColor(clBlue);
    int painted = 0;
    splitter->OnPaint = [&](TObject*) { ++painted; };
    const QImage plain = splitter->Widget()->grab().toImage();
    EXPECT_EQ(pixel_color(plain, 100, 0), clBlue);
    EXPECT_EQ(painted, 1);
    // Beveled: a light frame one pixel down and a dark one one pixel up,
    // their long sides showing.
    splitter->SetBeveled(true);
    const QImage beveled = splitter->Widget()->grab().toImage();
    EXPECT_EQ(pixel_column(beveled, 100, 0, 6, ColorToRGB(clBtnShadow)), "#..#..");
    EXPECT_EQ(pixel_column(beveled, 100, 0, 6, ColorToRGB(clBtnHighlight)), "..#..#");
}

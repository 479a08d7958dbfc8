// A form's geometry as the window geometry store keeps it: stored when the
// dialog ends, put back into the next one, kept on the desktop.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include "base/qv_windows_config.h"
#include "platform/vcl/forms/forms.h"
#include "tests/common/gui_test_env.h"

namespace {

TRect outer(const TCustomForm& form) {
    return TRect{form.GetLeft(), form.GetTop(), form.GetLeft() + form.GetWidth(),
                 form.GetTop() + form.GetHeight()};
}

} // namespace

TEST(FormGeometry, AStoredDialogComesBackWhereItWasWithTheSameOuterSize) {
    QV_windows_config store;
    TRect stored;
    {
        TForm dialog(nullptr);
        dialog.SetBounds(60, 70, 420, 310);
        dialog.Show();
        stored = outer(dialog); // the client's size and the frame around it
        EXPECT_EQ(stored.Left, 60);
        EXPECT_EQ(stored.Top, 70);
        EXPECT_GE(stored.Width(), 420);
        store.destruct_form("dlg_report", &dialog, "");
    }
    const QV_window_config* item = store.find_item("dlg_report");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ((TRect{item->left, item->top, item->left + item->width, item->top + item->height}),
              stored);
    EXPECT_EQ(item->window_state, wsNormal);

    // The next one takes the place and the outer size, also once it is
    // framed: it does not grow by its frame on every visit.
    TForm next(nullptr);
    EXPECT_EQ(store.construct_form("dlg_report", &next), "");
    EXPECT_EQ(outer(next), stored);
    next.Show();
    EXPECT_EQ(outer(next), stored);
    EXPECT_EQ(next.Width(), 420); // the client
}

TEST(FormGeometry, TheDesktopIsTheMonitorsAndAtLeast100PixelsStayOnIt) {
    QRect all;
    for (const QScreen* screen : QGuiApplication::screens())
        all = all.united(screen->geometry());
    TForm dialog(nullptr); // forms make the layer's screen the one in use
    const TRect desktop = Screen()->DesktopRect();
    EXPECT_EQ(desktop, (TRect{all.left(), all.top(), all.right() + 1, all.bottom() + 1}));

    QV_windows_config store;
    auto* item = static_cast<QV_window_config*>(store.Add());
    item->identifier = "far";
    item->left = desktop.Right + 500;
    item->top = desktop.Top - 1000;
    item->width = 300;
    item->height = 200;
    store.construct_form("far", &dialog);
    EXPECT_EQ(dialog.GetLeft(), desktop.Right - 100);
    EXPECT_EQ(dialog.GetTop(), desktop.Top - 200 + 100);
    EXPECT_EQ(dialog.GetWidth(), 300);
}

TEST(FormGeometry, AMaximisedDialogKeepsItsRestoredRectangle) {
    QV_windows_config store;
    TRect normal;
    {
        TForm dialog(nullptr);
        dialog.SetBounds(40, 50, 320, 240);
        dialog.Show();
        normal = outer(dialog);
        dialog.SetWindowState(wsMaximized);
        EXPECT_EQ(dialog.GetWindowState(), wsMaximized);
        TWindowPlacement placement;
        ASSERT_TRUE(dialog.GetWindowPlacement(placement));
        EXPECT_EQ(placement.showCmd, SW_SHOWMAXIMIZED);
        EXPECT_EQ(placement.rcNormalPosition, normal);
        store.destruct_form("big", &dialog, "data");
    }
    const QV_window_config* item = store.find_item("big");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->window_state, wsMaximized);
    EXPECT_EQ(item->data, "data");
    EXPECT_EQ((TRect{item->left, item->top, item->left + item->width, item->top + item->height}),
              normal);

    // The next one opens maximised.
    TForm next(nullptr);
    EXPECT_EQ(store.construct_form("big", &next), "data");
    next.Show();
    EXPECT_EQ(next.GetWindowState(), wsMaximized);
    EXPECT_TRUE(next.Widget()->isMaximized());
}

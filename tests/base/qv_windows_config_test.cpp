/*
 * Checks how a window's rectangle, state and data string are taken from a form, kept under an
 * identifier and applied to a form again. Fake_Form holds plain numbers in place of a real window,
 * and Fixed_Screen sets the desktop that positions are limited to. The destruct calls write a form
 * into the store and the construct calls read it back, returning the data string. The main window
 * has an item of its own, which construct_main has to create before destruct_main can store
 * anything.
 */
#include "base/qv_windows_config.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A form as the geometry store sees it.
class Fake_Form : public TFormGeometry {
public:
    int32_t GetLeft() const override { return left; }
    int32_t GetTop() const override { return top; }
    int32_t GetWidth() const override { return width; }
    int32_t GetHeight() const override { return height; }
    void SetLeft(int32_t v) override { left = v; }
    void SetTop(int32_t v) override { top = v; }
    void SetWidth(int32_t v) override { width = v; }
    void SetHeight(int32_t v) override { height = v; }
    TWindowState GetWindowState() const override { return state; }
    void SetWindowState(TWindowState s) override { state = s; }
    bool GetWindowPlacement(TWindowPlacement& p) const override {
        p = placement;
        // The placement is handed over even when the result is false, so a caller has to look at
        // the result first.
        return has_placement;
    }

    int32_t left = 10, top = 20, width = 800, height = 600;
    // Starting minimised makes a write to the state visible: an applied item leaves one of the
    // other states, or the form was not touched.
    TWindowState state = wsMinimized;
    TWindowPlacement placement;
    bool has_placement = true;
};

class Fixed_Screen : public TScreen {
public:
    // Registers itself as the screen in use for as long as it lives. The destructor clears the
    // pointer again, so later tests do not reach a dead object; two of these at once would clear
    // each other's registration.
    explicit Fixed_Screen(TRect r) : rect(r) { SetScreen(this); }
    ~Fixed_Screen() override { SetScreen(nullptr); }
    TRect DesktopRect() const override { return rect; }
    TRect rect;
};

} // namespace

TEST(QvWindowsConfig, FreshItemChangesOnlyTheWindowState) {
    QV_windows_config store;
    auto* item = static_cast<QV_window_config*>(store.Add());
    Fake_Form form;
    // A new item has no position or size yet, so the form keeps its own four values, but the state
    // still goes from minimised to normal.
    EXPECT_EQ(item->get(&form), "");
    EXPECT_EQ(form.left, 10);
    EXPECT_EQ(form.top, 20);
    EXPECT_EQ(form.width, 800);
    EXPECT_EQ(form.height, 600);
    EXPECT_EQ(form.state, wsNormal);
}

TEST(QvWindowsConfig, EdgesKeep100PixelsOnTheDesktop) {
    struct Case {
        int32_t left, top;
        // With no screen set the limits fit a desktop of 1920 by 1080. The highest left is 1920 -
        // 100 = 1820 and the lowest is 100 - 800 = -700; for top they are 1080 - 100 = 980 and 100
        // - 600 = -500. In the last row left + width would not fit in 32 bits, so the limiting
        // must not depend on that sum.
        int32_t expected_left, expected_top;
    } cases[] = {
        {5000, 50, 1820, 50},  // past the right edge
        {-2000, 50, -700, 50}, // past the left edge (form 800 wide)
        {-700, 50, -700, 50},  // exactly 100 pixels left
        {-701, 50, -700, 50},
        {1820, 980, 1820, 980},  // exactly at the limits
        {100, -2000, 100, -500}, // above the top (form 600 high)
        {100, 5000, 100, 980},   // below the bottom
        {INT32_MAX, INT32_MAX - 1, 1820, 980},
    };
    for (const auto& c : cases) {
        // The item has no size, so the limits come from the form's own 800 by 600.
        QV_window_config item(nullptr);
        item.left = c.left;
        item.top = c.top;
        Fake_Form form;
        item.get(&form);
        EXPECT_EQ(form.left, c.expected_left) << c.left;
        EXPECT_EQ(form.top, c.expected_top) << c.top;
    }
    // The desktop comes from the screen in use.
    Fixed_Screen screen({-1920, 0, 1920, 1200});
    QV_window_config item(nullptr);
    item.left = -3000;
    item.width = 1000;
    Fake_Form form;
    item.get(&form);
    EXPECT_EQ(form.width, 1000);
    // The left limit is -1920 + 100 - 1000 = -2820. It uses the item's width of 1000; with the
    // form's old 800 it would be -2620.
    EXPECT_EQ(form.left, -2820);
}

// A damaged item (a size not above 0 or beyond any window's, a window state
// that is none of the three) changes nothing of the form; a sound one at
// the limits is applied.
TEST(QvWindowsConfig, ADamagedItemIsNotApplied) {
    struct Case {
        // A size that was never set counts as sound and leaves the form's own value, while 0 and
        // negative sizes do not. One bad value is enough to keep the whole item, position
        // included, from the form.
        int32_t width, height;
        int state;
        bool applied;
    } cases[] = {
        {500, 400, wsNormal, true},
        {QV_MAX_WINDOW_EXTENT, 1, wsMaximized, true},
        {QV_NOT_SET, 400, wsNormal, true},
        {0, 400, wsNormal, false},
        {500, -400, wsNormal, false},
        {QV_MAX_WINDOW_EXTENT + 1, 400, wsNormal, false},
        {500, INT32_MAX, wsNormal, false},
        {500, 400, wsMaximized + 1, false}, // a state none of the three
    };
    for (const Case& c : cases) {
        QV_window_config item(nullptr);
        item.left = 30;
        item.top = 40;
        item.width = c.width;
        item.height = c.height;
        item.window_state = TWindowState(c.state);
        item.data = "kept";
        Fake_Form form;
        EXPECT_EQ(item.usable(), c.applied) << c.width << " " << c.height << " " << c.state;
        // The data string comes back even when the geometry is refused, so callers get their own
        // settings in both cases.
        EXPECT_EQ(item.get(&form), "kept");
        EXPECT_EQ(form.left, c.applied ? 30 : 10) << c.width << " " << c.height;
        EXPECT_EQ(form.height, c.applied && c.height != QV_NOT_SET ? c.height : 600);
        // A refused item leaves the form minimised, unlike a fresh item, which sets it to normal.
        EXPECT_EQ(form.state, c.applied ? TWindowState(c.state) : wsMinimized);
    }
}

TEST(QvWindowsConfig, MaximisedFormIsStoredWithItsRestoredRectangle) {
    Fake_Form form;
    form.placement.showCmd = SW_SHOWMAXIMIZED;
    form.placement.rcNormalPosition = {30, 40, 530, 440};
    QV_window_config item(nullptr);
    item.set(&form, "data");
    EXPECT_EQ(item.left, 30);
    EXPECT_EQ(item.top, 40);
    // The size comes from the edges of the placement: 530 - 30 = 500 and 440 - 40 = 400. The
    // form's own 800 by 600 would be the maximised size and is not used.
    EXPECT_EQ(item.width, 500);
    EXPECT_EQ(item.height, 400);
    EXPECT_EQ(item.window_state, wsMaximized);
    EXPECT_EQ(item.data, "data");

    Fake_Form restored;
    EXPECT_EQ(item.get(&restored), "data");
    EXPECT_EQ(restored.left, 30);
    EXPECT_EQ(restored.width, 500);
    EXPECT_EQ(restored.state, wsMaximized);

    // Minimised: normal state, the restored rectangle; shown normally: the form's own.
    form.placement.showCmd = SW_SHOWMINIMIZED;
    // Storing the minimised state would bring the window back minimised, so normal is stored in
    // its place.
    item.set(&form, "");
    EXPECT_EQ(item.window_state, wsNormal);
    EXPECT_EQ(item.left, 30);
    form.placement.showCmd = SW_SHOWNORMAL;
    item.set(&form, "");
    // Shown normally, the form's own left of 10 counts and not the 30 of the placement.
    EXPECT_EQ(item.left, 10);
    EXPECT_EQ(item.height, 600);
    // No placement: unchanged.
    form.has_placement = false;
    form.left = 99;
    item.set(&form, "x");
    EXPECT_EQ(item.left, 10);
    // A failed placement ends the call before anything is written: left stays 10 though the form
    // is at 99, and the data stays empty though "x" was passed.
    EXPECT_EQ(item.data, "");
}

TEST(QvWindowsConfig, ItemsByIdentifier) {
    QV_windows_config store;
    Fake_Form form;
    // An empty identifier names no window, so nothing is stored.
    store.destruct_form("", &form, "");
    EXPECT_EQ(store.Count(), 0);
    store.destruct_form("dialog", &form, "one");
    store.destruct_form("Dialog", &form, "two"); // another window
    EXPECT_EQ(store.Count(), 2);
    form.left = 77;
    // A known identifier updates its item in place, so the count stays at 2.
    store.destruct_form("dialog", &form, "three");
    ASSERT_EQ(store.Count(), 2);
    EXPECT_EQ(store.find_item("dialog")->left, 77);
    EXPECT_EQ(store.find_item("dialog")->data, "three");
    EXPECT_EQ(store.find_item("DIALOG"), nullptr);

    Fake_Form other;
    EXPECT_EQ(store.construct_form("dialog", &other), "three");
    EXPECT_EQ(other.left, 77);
    Fake_Form untouched;
    EXPECT_EQ(store.construct_form("none", &untouched), "");
    // With no item the form is left alone; had an item been created and applied, the state would
    // be normal.
    EXPECT_EQ(untouched.state, wsMinimized);

    store.remove_item("Dialog");
    EXPECT_EQ(store.Count(), 1);
    store.remove_item("none");
    EXPECT_EQ(store.Count(), 1);
}

TEST(QvWindowsConfig, MainWindow) {
    QV_windows_config store;
    Fake_Form form;
    store.destruct_main(&form, "ignored"); // no main item yet
    EXPECT_EQ(store.Count(), 0);
    // Creates the main item when there is none and returns its empty data.
    EXPECT_EQ(store.construct_main(&form), "");
    ASSERT_EQ(store.Count(), 1);
    // The identifier is held as UTF-8, two bytes for each of the Polish letters.
    EXPECT_EQ(store.main_item()->identifier, "Okno g\xC5\x82\xC3\xB3wne");
    form.left = 5;
    store.destruct_main(&form, "m");
    EXPECT_EQ(store.get_item(0)->left, 5);
    // A reload replaces the items: the old main item is forgotten.
    store.Clear();
    EXPECT_EQ(store.main_item(), nullptr);
    // Without a main item this stores nothing again. The single item in the copy below confirms
    // it.
    store.destruct_main(&form, "m");

    QV_windows_config copy;
    store.destruct_form("a", &form, "x");
    // The copy holds items with the same values, here left 5 from the form stored above.
    copy.Assign(store);
    ASSERT_EQ(copy.Count(), 1);
    EXPECT_EQ(copy.get_item(0)->identifier, "a");
    EXPECT_EQ(copy.get_item(0)->left, 5);
}

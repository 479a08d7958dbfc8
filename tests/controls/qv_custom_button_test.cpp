// The tool button: its automatic width as a table, where picture and caption
// go (pixels), which painter paints which state, and real clicks through the
// form's window: the drop-down part opens the menu filled from the menu item
// and never clicks, the rest of the button clicks.
#include "controls/qv_custom_button.h"

#include <gtest/gtest.h>

#include <QMenu>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "platform/vcl/forms/actions.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/messages/keys.h"
#include "tests/common/gui_test_env.h"

namespace qv_custom_button_test {

// Both colours are compared exactly with grabbed pixels. The red matches what Toolbar fills its
// picture strip with, so a change to either must be made in both places.
constexpr TColor red = RGB(255, 0, 0);
constexpr TColor green = RGB(0, 255, 0);

// Declare it first in a test, so that it is destroyed last. The destructor drops answers that no
// menu used up, which would otherwise be waiting for the next test's menu.
struct Automation {
    Automation() { SetHeadless(false); }
    ~Automation() { ClearModalAnswers(); }
};

// Painters that note what they paint (the process's painters are put back).
struct Painters {
    std::vector<std::string> calls;
    // The painters found at the start. They are copied in the initialiser list, before the
    // constructor's body replaces them. The replaced members are static, so the exchange affects
    // every button until the destructor runs.
    QV_button_painter normal, hover, down;
    // With clNone the painters only note their names. With a colour they also fill the whole
    // client area, hiding whatever the button had drawn there before.
    explicit Painters(TColor fill = clNone)
        : normal(QV_custom_button::m_draw_normal), hover(QV_custom_button::m_draw_hover),
          down(QV_custom_button::m_draw_down) {
        // The painters hold this, so a Painters object must stay where it was built. Declared
        // after the Toolbar, it is destroyed first, and the form never outlives it with painters
        // that point to a dead object.
        auto painter = [this, fill](const char* name) {
            return [this, fill, name](QV_custom_button* button, TCanvas* canvas) {
                calls.push_back(name);
                if (fill == clNone) return;
                canvas->Brush.Color = fill;
                canvas->FillRect(button->ClientRect());
            };
        };
        QV_custom_button::m_draw_normal = painter("normal");
        QV_custom_button::m_draw_hover = painter("hover");
        QV_custom_button::m_draw_down = painter("down");
    }
    ~Painters() {
        QV_custom_button::m_draw_normal = normal;
        QV_custom_button::m_draw_hover = hover;
        QV_custom_button::m_draw_down = down;
    }
};

// A shown form at (100, 100) with a 16 x 16 picture list of five red squares.
struct Toolbar {
    // The form comes first because the picture list, initialised after it, takes it as its owner.
    TForm form{nullptr};
    TImageList* images = new TImageList(&form, 16, 16);
    Toolbar() {
        // One strip of 80 x 16 pixels gives five pictures, indexes 0 to 4. They look alike, so a
        // test can change the index without changing the expected pixels.
        QImage strip(5 * 16, 16, QImage::Format_ARGB32);
        strip.fill(QColor(255, 0, 0));
        images->AddImage(strip);
        form.SetBounds(100, 100, 400, 200);
        form.Show();
        // EXPECT and not ASSERT, since ASSERT returns from the function and cannot be used in a
        // constructor. The wait matters because the tests send their mouse events to the native
        // window.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.Widget()));
    }
    // All buttons land at (10, 10) and may cover one another. That does no harm to pixel tests,
    // which grab one widget at a time. The form owns the buttons.
    QV_custom_button* button(int width, int height) {
        auto* b = new QV_custom_button(&form);
        b->SetParent(&form);
        b->SetBounds(10, 10, width, height);
        return b;
    }
    QWindow* window() { return form.Widget()->windowHandle(); }
    // Turns a point of the control into one of the form's window, where the mouse events are sent.
    // The point may lie outside the control, as a drag off the button needs.
    QPoint at(TControl* control, int x, int y) {
        return control->Widget()->mapTo(form.Widget(), QPoint(x, y));
    }
    // Measures with the form's font, so it is right for buttons that have not been given a font of
    // their own. Nothing is drawn, so a canvas of one pixel is enough.
    int textWidth(const std::u16string& text) {
        QImage image(1, 1, QImage::Format_RGB32);
        TCanvas canvas(&image);
        canvas.Font.Assign(form.Font);
        return canvas.TextWidth(text);
    }
};

// Grabbing makes the widget paint itself at once, so it also runs the installed painters. RGB32
// leaves no alpha to disturb the colour comparisons.
QImage grab(TControl* control) {
    return control->Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// All three channels must be low. Pure red has a red channel of 255 and does not count, so the
// pictures are never taken for text.
bool dark(const QImage& image, int x, int y) {
    const QRgb c = image.pixel(x, y);
    return qRed(c) < 128 && qGreen(c) < 128 && qBlue(c) < 128;
}

// The first and last columns with a dark (text) pixel; -1 for none.
std::pair<int, int> text_columns(const QImage& image) {
    int first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (dark(image, x, y)) {
                // The first hit fixes the left edge, while each later column with a hit moves the
                // right edge on. One dark pixel settles a column, hence the break.
                if (first < 0) first = x;
                last = x;
                break;
            }
    return {first, last};
}

// The widths add up from fixed parts. An empty button has 12, a caption adds its text width t, and
// a picture at height 29 brings the empty 12 to 35, which is the height plus 6. A drop-down part
// adds 12 more: t + 35 becomes t + 47. A separator is 8 wide whatever it holds.
TEST(ToolButton, AutoSizeFitsCaptionPictureAndDropDownPart) {
    Toolbar bar;
    const std::u16string caption = u"Columns";
    const int t = bar.textWidth(caption);
    QImage glyph(20, 20, QImage::Format_ARGB32);
    glyph.fill(Qt::blue);
    // Each row starts from a button with picture 0 and a caption; setUp then changes what the row
    // is about. The expected value is the whole width, not a difference.
    struct Case {
        const char* what;
        std::function<void(QV_custom_button*)> setUp;
        int expected;
    };
    const Case cases[] = {
        {"picture and caption", [](QV_custom_button*) {}, t + 35},
        {"with a popup menu",
         [&](QV_custom_button* b) { b->SetPopupMenu(new TPopupMenu(&bar.form)); }, t + 47},
        {"whole button drops down", [](QV_custom_button* b) { b->WholeBtnDropDown = true; },
         t + 47},
        {"caption only", [](QV_custom_button* b) { b->setImageIndex(-1); }, t + 12},
        {"caption not shown", [](QV_custom_button* b) { b->setShowCaption(false); }, 35},
        {"nothing", [](QV_custom_button* b) { b->setImageIndex(-1), b->SetCaption(u""); }, 12},
        {"glyph of 20 pixels",
         [&](QV_custom_button* b) { b->setImageIndex(-1), b->SetGlyph(glyph); }, t + 20 + 13},
        {"separator", [](QV_custom_button* b) { b->setSeparator(true); }, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QV_custom_button* b = bar.button(50, 29);
        b->setImageList(bar.images);
        b->setImageIndex(0);
        b->SetCaption(caption);
        b->SetAutoSize(true);
        // Runs with AutoSize already on. The explicit AdjustSize after it makes the check
        // independent of whether a given change resizes the button by itself.
        c.setUp(b);
        b->AdjustSize();
        EXPECT_EQ(b->Width(), c.expected);
        // AutoSize works on the width alone; the height stays as set.
        EXPECT_EQ(b->Height(), 29);
    }
    // Without AutoSize the width stays.
    QV_custom_button* fixed = bar.button(50, 29);
    fixed->setImageList(bar.images);
    fixed->setImageIndex(0);
    fixed->SetCaption(caption);
    EXPECT_EQ(fixed->Width(), 50);
}

TEST(ToolButton, ResizesWhenPictureCaptionOrFontChangeItsNeeds) {
    Toolbar bar;
    QV_custom_button* b = bar.button(50, 29);
    b->setImageList(bar.images);
    b->setImageIndex(3);
    b->SetAutoSize(true);
    EXPECT_EQ(b->Width(), 35);
    // A width set by hand serves as a marker: AutoSize does not undo it at once, so if the next
    // change measured the button again, 100 would fall back to 35.
    b->SetWidth(100);
    b->setImageIndex(4); // another picture: the same room
    EXPECT_EQ(b->Width(), 100);
    // Index -1 means no picture. Going from a picture to none, and back again below, changes the
    // room needed, so both steps replace the width of 100.
    b->setImageIndex(-1);
    EXPECT_EQ(b->Width(), 12);
    b->SetWidth(100);
    b->setImageIndex(4);
    EXPECT_EQ(b->Width(), 35);
    b->SetCaption(u"Filter");
    EXPECT_EQ(b->Width(), bar.textWidth(u"Filter") + 35);
    // The font is changed in place, so FontChanged is called to tell the button. The expected
    // width is measured with the button's own font, because textWidth would still use the form's.
    b->Font.Height = -20;
    b->FontChanged();
    QImage image(1, 1, QImage::Format_RGB32);
    TCanvas canvas(&image);
    canvas.Font.Assign(b->Font);
    EXPECT_EQ(b->Width(), canvas.TextWidth(u"Filter") + 35);
    b->setSeparator(false);
    // The caption and the picture are still set here, yet the separator's width wins over both.
    b->setSeparator(true);
    EXPECT_EQ(b->Width(), 8);

    // A menu given after the caption (as windows give their buttons one)
    // adds the drop-down part, and the caption keeps its whole room; taken
    // away, the part goes.
    QV_custom_button* drop = bar.button(50, 29);
    drop->SetCaption(u"Update colours");
    drop->SetAutoSize(true);
    const int plain = drop->Width();
    EXPECT_EQ(plain, bar.textWidth(u"Update colours") + 12);
    drop->SetPopupMenu(new TPopupMenu(&bar.form));
    // The part costs its DropDownWidth and 2 pixels more. This is the 12 in the width table above,
    // so the default DropDownWidth is 10.
    EXPECT_EQ(drop->Width(), plain + drop->DropDownWidth + 2);
    const TRect caption = drop->getCaptionRect();
    EXPECT_GE(caption.Right - caption.Left, bar.textWidth(u"Update colours"));
    drop->SetPopupMenu(nullptr);
    EXPECT_EQ(drop->Width(), plain);
}

TEST(ToolButton, PictureAndCaptionArePlacedInTheirParts) {
    Toolbar bar;
    // A caption alone is centred.
    QV_custom_button* text = bar.button(120, 22);
    text->SetCaption(u"Wy");
    auto [first, last] = text_columns(grab(text));
    ASSERT_GE(first, 0);
    // Compares the blank columns on both sides. With text in columns 50 to 69, there are 50 on the
    // left and 120 - 1 - 69 = 50 on the right. Two pixels of play allow for the shapes of the
    // letters and for rounding.
    EXPECT_NEAR(first, 120 - 1 - last, 2);

    // With a picture: the picture centred in the square at the left, the
    // caption right of it.
    QV_custom_button* both = bar.button(120, 29);
    both->setImageList(bar.images);
    both->setImageIndex(2);
    both->SetCaption(u"Wy");
    QImage image = grab(both);
    // The square is 29 wide and the picture 16, which leaves 13 pixels: 7 before it and 6 after
    // it. The same holds for the column, from top to bottom.
    EXPECT_EQ(pixel_row(image, 10, 0, 29, red), "......." + std::string(16, '#') + "......");
    EXPECT_EQ(pixel_column(image, 10, 0, 29, red), "......." + std::string(16, '#') + "......");
    std::tie(first, last) = text_columns(image);
    EXPECT_GE(first, 29);
    // The first dark column may lie a few pixels inside the caption's room, since a letter need
    // not begin at its very edge.
    EXPECT_LT(first, 29 + 4);

    // A popup menu takes the drop-down part off the picture's room.
    QV_custom_button* menu = bar.button(40, 22);
    menu->setImageList(bar.images);
    menu->setImageIndex(0);
    menu->SetPopupMenu(new TPopupMenu(&bar.form));
    image = grab(menu);
    // Of the 40 columns the drop-down part takes 10. The picture is centred in the other 30, with
    // 7 on each side, so 7 + 10 = 17 columns follow it.
    EXPECT_EQ(pixel_row(image, 10, 0, 40, red),
              "......." + std::string(16, '#') + std::string(17, '.'));

    // A separator shows neither.
    both->setSeparator(true);
    // Wide enough to make the check mean something: the picture would begin in column 7 and the
    // caption from column 29, so either would be seen if it were still drawn.
    both->SetWidth(40);
    image = grab(both);
    EXPECT_EQ(pixel_row(image, 10, 0, 8, red), "........");
    EXPECT_EQ(text_columns(image).first, -1);
}

TEST(ToolButton, PaintersFollowTheButtonsState) {
    Automation automation;
    Toolbar bar;
    Painters painters;
    QV_custom_button* b = bar.button(40, 22);
    // These painters have no fill colour, so only the names are noted. The list is cleared before
    // later grabs, because a change of state may itself have caused painting.
    grab(b);
    EXPECT_EQ(painters.calls, std::vector<std::string>{"normal"});
    painters.calls.clear();
    // A selected button is painted by the hover painter without any mouse over it.
    b->set_selected(true);
    grab(b);
    EXPECT_EQ(painters.calls, std::vector<std::string>{"hover"});
    painters.calls.clear();
    b->set_selected(false);
    // The mouse over it: hot; gone: normal again.
    QEvent enter(QEvent::Enter), leave(QEvent::Leave);
    // Sent straight to the widget, so the result does not depend on where the real pointer is.
    QCoreApplication::sendEvent(b->Widget(), &enter);
    EXPECT_TRUE(b->MouseInControl());
    painters.calls.clear();
    grab(b);
    EXPECT_EQ(painters.calls, std::vector<std::string>{"hover"});
    QCoreApplication::sendEvent(b->Widget(), &leave);
    EXPECT_FALSE(b->MouseInControl());
    painters.calls.clear();
    grab(b);
    EXPECT_EQ(painters.calls, std::vector<std::string>{"normal"});

    // Held down with the mouse: pressed; dragged off it: up again.
    QTest::mousePress(bar.window(), Qt::LeftButton, {}, bar.at(b, 5, 5));
    EXPECT_EQ(b->State(), QV_custom_button::bsDown);
    painters.calls.clear();
    grab(b);
    EXPECT_EQ(painters.calls, std::vector<std::string>{"down"});
    // Column 60 is outside a button 40 wide. The move still reaches it, since Qt keeps sending
    // mouse events to the widget that was pressed until the release.
    QTest::mouseMove(bar.window(), bar.at(b, 60, 5));
    EXPECT_EQ(b->State(), QV_custom_button::bsUp);
    int clicks = 0;
    // Set only now, while the button is still held, so the count covers the release outside and
    // the full click that follows.
    b->OnClick = [&](TObject*) { ++clicks; };
    QTest::mouseRelease(bar.window(), Qt::LeftButton, {}, bar.at(b, 60, 5));
    EXPECT_EQ(clicks, 0); // released outside
    QTest::mouseClick(bar.window(), Qt::LeftButton, {}, bar.at(b, 5, 5));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(b->State(), QV_custom_button::bsUp);
}

TEST(ToolButton, ADisabledButtonGetsItsNormalPainterOverPictureAndCaption) {
    Toolbar bar;
    Painters painters(green);
    struct Case {
        const char* what;
        bool enabled, down, downWhenDisabled;
        bool pictureShows;
    };
    // The fill shows the order of painting. On an enabled button the picture lies over the green;
    // on a disabled one the normal painter runs over the picture and the centre turns green. A
    // disabled button that is down keeps its picture only with DownWhenDisabled.
    const Case cases[] = {
        {"enabled", true, false, true, true},
        {"disabled", false, false, true, false},
        {"disabled, down", false, true, true, true},
        {"disabled, down, not kept down", false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QV_custom_button* b = bar.button(22, 22);
        b->setImageList(bar.images);
        b->setImageIndex(0);
        // The group is set before SetDown, as a VCL speed button needs it: in group 0 it cannot
        // stay down.
        b->SetGroupIndex(c.down ? 1 : 0);
        b->SetDown(c.down);
        b->DownWhenDisabled = c.downWhenDisabled;
        b->SetEnabled(c.enabled);
        const int32_t centre = pixel_color(grab(b), 11, 11);
        // The test is for anything but green, not for red, so a picture drawn in other colours
        // while disabled would still count as showing. Pixel (11, 11) is the middle of the 22 x 22
        // button.
        EXPECT_EQ(centre != green, c.pictureShows);
        // Two rows use group 1. Deleting each button keeps them from meeting in one group on the
        // same form.
        delete b;
    }
}

// A button with a popup menu whose items come from a menu item with two
// children; notes the button's clicks, the chosen item and the menu shown.
struct DropDownButton {
    // The form must be built before the button, menu and items below, which it owns. The handlers
    // hold this, so the struct must not be copied or moved.
    Toolbar bar;
    QV_custom_button* b = bar.button(60, 22);
    TPopupMenu* popup = new TPopupMenu(&bar.form);
    TMenuItem* source = new TMenuItem(&bar.form);
    std::vector<std::string> events;
    QPoint menuAt;
    QStringList menuItems;
    DropDownButton() {
        for (const char* name : {"First", "Second"}) {
            auto* item = new TMenuItem(&bar.form);
            item->Caption = QString(name).toStdU16String();
            // The captured name points to a string literal, so it stays valid as long as the
            // handler does.
            item->OnClick = [this, name](TObject*) { events.push_back(name); };
            source->Add(item);
        }
        // The popup menu is left empty here; its items are copied from source when the button
        // opens it.
        b->SetPopupMenu(popup);
        b->setMenuItem(source);
        b->OnClick = [this](TObject*) { events.push_back("click"); };
    }
    // The next menu: note it and choose its second item.
    void answer() {
        // Call this before the click. The menu is answered while the click is still being handled,
        // so by the time mouseClick returns, events, menuAt and menuItems are filled.
        QueueModalAnswer([this](const TModalWindow& w) {
            auto* menu = qobject_cast<QMenu*>(w.window);
            ASSERT_NE(menu, nullptr);
            menuAt = menu->pos();
            menuItems.clear();
            for (QAction* a : menu->actions())
                menuItems << a->text();
            menu->actions().value(1)->trigger();
            // Triggering an action from code does not close its menu, so it is closed here to let
            // the click return.
            menu->close();
        });
    }
};

TEST(ToolButton, AClickInTheDropDownPartOpensTheMenuAndDoesNotClick) {
    Automation automation;
    struct Case {
        const char* what;
        int x, y;
        bool whole, vertical;
        bool opens;
    };
    // The button is 60 x 22 and its part 10 wide, so columns 50 to 59 belong to the part and 49 is
    // the first that clicks. With Vertical the part lies at the bottom: row 18 opens the menu,
    // while the right edge at row 5 clicks.
    const Case cases[] = {
        {"right edge", 59, 10, false, false, true},
        {"last pixel of the part", 50, 10, false, false, true},
        {"left of the part", 49, 10, false, false, false},
        {"left side", 5, 10, false, false, false},
        {"whole button, left side", 5, 10, true, false, true},
        {"vertical, bottom part", 5, 18, false, true, true},
        {"vertical, right side", 59, 5, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DropDownButton d;
        d.b->WholeBtnDropDown = c.whole;
        d.b->Vertical = c.vertical;
        // Queued even where no menu is expected, so one that opened by mistake would be answered
        // and show up in events. The rows that click drop the unused answer afterwards.
        d.answer();
        QTest::mouseClick(d.bar.window(), Qt::LeftButton, {}, d.bar.at(d.b, c.x, c.y));
        if (c.opens) {
            EXPECT_EQ(d.events, std::vector<std::string>{"Second"});
            // The menu opens with its corner at the button's lower left, wherever in the button
            // the click was.
            const TPoint under = d.b->ClientToScreen(TPoint{0, d.b->Height()});
            EXPECT_EQ(d.menuAt, QPoint(under.X, under.Y));
            EXPECT_EQ(d.menuItems, (QStringList{"First", "Second"}));
        } else {
            EXPECT_EQ(d.events, std::vector<std::string>{"click"});
            ClearModalAnswers();
        }
        EXPECT_EQ(d.b->State(), QV_custom_button::bsUp);
    }
}

TEST(ToolButton, TheMenuIsFilledAfreshFromTheMenuItemEachTime) {
    Automation automation;
    DropDownButton d;
    auto* stale = new TMenuItem(d.popup);
    stale->Caption = u"Stale";
    // An item put there by hand must vanish at the first opening. The second round shows that the
    // copies are replaced too: added to the old ones, they would make four.
    d.popup->Items()->Add(stale);
    for (int i = 0; i < 2; ++i) {
        d.answer();
        QTest::mouseClick(d.bar.window(), Qt::LeftButton, {}, d.bar.at(d.b, 55, 10));
        EXPECT_EQ(d.menuItems, (QStringList{"First", "Second"}));
        EXPECT_EQ(d.popup->Items()->Count(), 2);
    }
    EXPECT_EQ(d.events, (std::vector<std::string>{"Second", "Second"}));
    // Without a menu item the popup menu shows its own items.
    d.b->setMenuItem(nullptr);
    d.answer();
    QTest::mouseClick(d.bar.window(), Qt::LeftButton, {}, d.bar.at(d.b, 55, 10));
    // The two items are the copies left by the last filling, which now stay untouched.
    EXPECT_EQ(d.popup->Items()->Count(), 2);
}

// Each copied item shows what its source shows: its states, picture, key,
// action and handlers (a disabled or hidden source stays so in the menu).
TEST(ToolButton, TheMenuCopiesEachItemsStatesAndHandlers) {
    Automation automation;
    DropDownButton d;
    TMenuItem* first = d.source->Items(0);
    auto* action = new TAction(&d.bar.form);
    first->Checked = true;
    first->RadioItem = true;
    first->Default = true;
    first->GroupIndex = 3;
    // Disabling the first item does not disturb the answer, which chooses the second.
    first->Enabled = false;
    first->Hint = u"first hint";
    first->Tag = 7;
    first->ImageIndex = 2;
    first->ShortCut = TextToShortCut(u"Ctrl+F");
    int measured = 0;
    first->OnDrawItem = [](TObject*, TCanvas&, const TRect&, bool) {};
    first->OnMeasureItem = [&](TObject*, TCanvas&, int&, int&) { ++measured; };
    auto* hidden = new TMenuItem(&d.bar.form);
    hidden->Caption = u"Hidden";
    hidden->Visible = false;
    // Added last, so First and Second keep their indexes and the answer still finds the second at
    // 1.
    d.source->Add(hidden);
    d.answer();
    QTest::mouseClick(d.bar.window(), Qt::LeftButton, {}, d.bar.at(d.b, 55, 10));
    // Hidden items are copied as well, so three are expected. The ASSERT protects the indexing
    // below.
    ASSERT_EQ(d.popup->Items()->Count(), 3);
    const TMenuItem* copy = d.popup->Items()->Items(0);
    EXPECT_NE(copy, first);
    EXPECT_EQ(copy->Caption, u"First");
    EXPECT_TRUE(copy->Checked);
    EXPECT_TRUE(copy->RadioItem);
    EXPECT_TRUE(copy->Default);
    EXPECT_EQ(copy->GroupIndex, 3);
    EXPECT_FALSE(copy->Enabled);
    EXPECT_EQ(copy->Hint, u"first hint");
    EXPECT_EQ(copy->Tag, 7);
    EXPECT_EQ(copy->ImageIndex, 2);
    EXPECT_EQ(copy->ShortCut, TextToShortCut(u"Ctrl+F"));
    ASSERT_TRUE(copy->OnDrawItem && copy->OnMeasureItem && copy->OnClick);
    QImage image(1, 1, QImage::Format_RGB32);
    TCanvas canvas(&image);
    int w = 0, h = 0;
    // The copy's handler raises the counter that the source's handler captured, which shows that
    // it was carried over. A count of exactly 1 also means that opening the menu did not call it.
    copy->OnMeasureItem(nullptr, canvas, w, h);
    EXPECT_EQ(measured, 1);
    EXPECT_FALSE(d.popup->Items()->Items(2)->Visible);
    // An item on an action is copied on the same action.
    first->SetAction(action);
    d.answer();
    QTest::mouseClick(d.bar.window(), Qt::LeftButton, {}, d.bar.at(d.b, 55, 10));
    // The item is fetched anew and not through copy, since the second opening has replaced the
    // items.
    EXPECT_EQ(d.popup->Items()->Items(0)->Action(), action);
}

TEST(ToolButton, TheDropDownPartIsHotWhileTheMouseIsOverIt) {
    DropDownButton d;
    QTest::mouseMove(d.bar.window(), d.bar.at(d.b, 10, 10));
    EXPECT_FALSE(d.b->DropDownHot());
    // Column 52 lies in the part, columns 50 to 59, and the moves before and after it do not. No
    // button is pressed, so the pointer's place alone decides.
    QTest::mouseMove(d.bar.window(), d.bar.at(d.b, 52, 10));
    EXPECT_TRUE(d.b->DropDownHot());
    QTest::mouseMove(d.bar.window(), d.bar.at(d.b, 20, 10));
    EXPECT_FALSE(d.b->DropDownHot());
    // The whole button dropping down has no part of its own.
    d.b->WholeBtnDropDown = true;
    QTest::mouseMove(d.bar.window(), d.bar.at(d.b, 55, 10));
    EXPECT_FALSE(d.b->DropDownHot());
}

TEST(ToolButton, ForgetsItsImageListAndMenuItemWhenTheyEnd) {
    DropDownButton d;
    d.b->setImageList(d.bar.images);
    d.b->setImageIndex(1);
    // Deleted ahead of its owner, the form. The button keeps picture index 1, so from here on it
    // has an index but no list.
    delete d.bar.images;
    EXPECT_EQ(d.b->ImageList(), nullptr);
    delete d.source;
    EXPECT_EQ(d.b->MenuItem(), nullptr);
    // Nothing is compared: the test passes if painting gets through with both pointers cleared.
    grab(d.b); // paints without them
}

} // namespace qv_custom_button_test

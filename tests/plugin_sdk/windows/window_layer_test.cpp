// The window layer in the stand-in host: windows read their texts by key in
// the host's language (the plain rule and the localiser), take the host's
// colours, are registered, told of GUI colour changes and ended at unload
// in order; dialogs keep their geometry, are placed over the host's view,
// are owned and centred by the host's main window; a frame in a host tab
// sheet follows the sheet's size.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <string>
#include <vector>

#include "base/localization.h"
#include "base/qv_windows_config.h"
#include "controls/qv_captionpanel.h"
#include "grids/qv_standard_grid.h"
#include "grids/qv_tree_grid.h"
#include "platform/vcl/controls/std_controls.h"
#include "platform/vcl/forms/actions.h"
#include "platform/vcl/forms/bars.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/forms/pages.h"
#include "platform/vcl/graphics/colors.h"
#include "platform/win/code_page.h"
#include "plugin_sdk/viewer.h"
#include "plugin_sdk/windows/localizer.h"
#include "plugin_sdk/windows/update_design.h"
#include "plugin_sdk/windows/vcl_qv_window.h"
#include "tests/common/temp_dir.h"
#include "tests/plugin_sdk/windows/window_test_host.h"

using namespace window_test;

namespace {

// The plug-in object of these tests: the framework's window plug-in with
// the test texts, and a record of the windows that ended.
class TestPlugin : public vcl_qv::PluginBase {
public:
    TestPlugin() : vcl_qv::PluginBase(nullptr, u"WINDOWS") {
        data_folder = win::utf8_to_wide(WINDOW_TEST_DATA);
    }
    void on_tab_sheet_placement(viewer::TabSheetPlacement* placement) override {
        if (onPlacement) onPlacement(placement);
    }
    std::function<void(viewer::TabSheetPlacement*)> onPlacement;
};

std::vector<std::string> ended;

// A window that notes its end, whether the design still existed then, and
// the GUI colour changes it hears of.
class NotingWindow : public vcl_qv::Window {
public:
    NotingWindow(vcl::PluginBase* plugin, std::string name)
        : vcl_qv::Window(plugin), name_(std::move(name)) {}
    ~NotingWindow() override {
        ended.push_back(name_ + (vcl_qv::Window::updateDesign ? " with design" : " without"));
    }
    void onGuiColorsChange(bool touchMode) override {
        touches.push_back(touchMode);
        vcl_qv::Window::onGuiColorsChange(touchMode);
    }
    std::vector<bool> touches;

private:
    std::string name_;
};

// A combo box of a class of its own: the localiser leaves it alone.
class OwnCombo : public TComboBox {
public:
    using TComboBox::TComboBox;
};

// The dialog of the localisation tests: every text a key.
struct KeyedDialog {
    vcl_qv::Dialog* dialog;
    TLabel *name, *empty;
    TComboBox* kind;
    OwnCombo* own;
    TButton* close;
    TTabSheet* sheet;
    TMenuItem* copy;
    TAction* remove;

    explicit KeyedDialog(vcl::PluginBase* plugin) {
        dialog = vcl_create<vcl_qv::Dialog>(plugin);
        dialog->SetCaption(u"text.TestDialog");
        auto* outer = new TPanel(dialog);
        outer->SetParent(dialog);
        auto* inner = new TPanel(dialog);
        inner->SetParent(outer);
        name = new TLabel(dialog);
        name->SetParent(inner);
        name->SetCaption(u"text.Name");
        name->SetHint(u"hint.Name");
        empty = new TLabel(dialog);
        empty->SetParent(inner);
        empty->SetHint(u"hint.Value");
        kind = new TComboBox(dialog, csDropDownList);
        kind->SetParent(inner);
        kind->AddItem(u"item.First");
        kind->AddItem(u"item.Second");
        own = new OwnCombo(dialog, csDropDownList);
        own->SetParent(inner);
        own->AddItem(u"item.First");
        auto* pages = new TPageControl(dialog);
        pages->SetParent(dialog);
        sheet = new TTabSheet(dialog);
        sheet->SetPageControl(pages);
        sheet->SetCaption(u"text.Remember");
        close = new TButton(dialog);
        close->SetParent(sheet);
        close->SetCaption(u"text.Close");
        // A menu item and an action owned by a panel inside, not the form.
        copy = new TMenuItem(inner);
        copy->Caption = u"menu.Copy";
        // The form owns the action (the list only lists it), as a designed
        // form does.
        remove = new TAction(dialog);
        remove->SetActionList(new TActionList(dialog));
        remove->Caption = u"action.Delete";
        remove->Hint = u"hint.Delete";
    }
};

} // namespace

class WindowLayer : public WindowHostTest {
protected:
    void SetUp() override {
        WindowHostTest::SetUp();
        ended.clear();
        object = new TestPlugin;
        attach(object);
    }
    TestPlugin* object = nullptr;
};

TEST_F(WindowLayer, EveryCaptionHintAndListItemIsLocalisedByKeyInTheHostsLanguage) {
    struct Language {
        const char16_t* code;
        std::vector<std::u16string> texts;
    };
    const Language languages[] = {
        {u"en",
         {u"Test dialog", u"Name", u"The object's name", u"", u"Its value", u"First", u"Second",
          u"item.First", u"Remember", u"Close", u"Copy", u"Delete", u"Deletes the row"}},
        {u"pl",
         {u"Okno testowe", u"Nazwa", u"Nazwa obiektu", u"", u"Jego wartość", u"Pierwszy", u"Drugi",
          u"item.First", u"Zapamiętaj", u"Zamknij", u"Kopiuj", u"Usuń", u"Usuwa wiersz"}},
    };
    for (const Language& language : languages) {
        host().set_language(language.code);
        object->set_language();
        KeyedDialog d(object);
        d.dialog->localize();
        // The combo box of its own class keeps its key: only the localiser
        // reaches items, and only of the exact class.
        const std::vector<std::u16string> texts{
            d.dialog->Caption(), d.name->Caption(),  d.name->Hint(),  d.empty->Caption(),
            d.empty->Hint(),     d.kind->Item(0),    d.kind->Item(1), d.own->Item(0),
            d.sheet->Caption(),  d.close->Caption(), d.copy->Caption, d.remove->Caption,
            d.remove->Hint};
        EXPECT_EQ(texts, language.texts);
        // The widgets show them.
        EXPECT_EQ(d.dialog->Widget()->windowTitle().toStdU16String(), language.texts[0]);
        EXPECT_EQ(d.kind->ComboBox()->itemText(0).toStdU16String(), language.texts[5]);
        EXPECT_EQ(d.close->Button()->text().toStdU16String(), language.texts[9]);
        d.dialog->Free();
    }
    // The base library's texts come from the host as well.
    EXPECT_EQ(std::u16string(GetLocalizationText("text.Close", u"default")), u"Zamknij");
}

TEST_F(WindowLayer, APluginOnTheBaseTakesGridColumnCaptionsAsTextKeys) {
    // A plug-in of its own on the framework's base, loaded afresh.
    detach();
    QV_column_grid::EnableColumnLocalization = false;
    object = new TestPlugin;
    attach(object);
    EXPECT_TRUE(QV_column_grid::EnableColumnLocalization);
    // A grid's column caption is the host's text of its key.
    auto* form = vcl_create<vcl_qv::Dialog>(object);
    auto* grid = new QV_tree_grid(form);
    grid->SetParent(form);
    const GRID_COLUMN columns[] = {{"None", nullptr, nullptr, 25, false},
                                   {"Name", u"text.Name", nullptr, 80, false}};
    INIT_GRID init{};
    init.ColCount = 2;
    init.RowCount = 2;
    init.AlignColId = -2;
    init.FixedCols = 1;
    init.FixedRows = 1;
    init.TreeColId = 1;
    grid->init_grid(&init, columns, nullptr);
    EXPECT_EQ(grid->Columns().Column(1)->Caption, u"Name");
    form->Free();
}

TEST_F(WindowLayer, ADialogAsksForItsOwnCaptionEvenWhenEmptyAPlainWindowDoesNot) {
    const auto asked = [&](vcl::Window& window) {
        host().clear_call_log();
        window.localize();
        return bound_host::hostCalls({"get_text"}).size();
    };
    vcl::Dialog dialog(object);
    EXPECT_EQ(asked(dialog), 1u);
    EXPECT_EQ(dialog.Caption(), u"");
    vcl::Window window(object);
    EXPECT_EQ(asked(window), 0u);
    // A label without a caption is not asked for one; its hint is.
    auto* label = new TLabel(&window);
    label->SetParent(&window);
    label->SetHint(u"hint.Name");
    EXPECT_EQ(asked(window), 1u);
    EXPECT_EQ(label->Caption(), u"");
    EXPECT_EQ(label->Hint(), u"The object's name");
}

TEST_F(WindowLayer, GuiColourChangesReachEveryRegisteredWindowAndUnloadEndsThemInOrder) {
    auto* first = vcl_create<NotingWindow>(object, "first");
    auto* second = vcl_create<NotingWindow>(object, "second");
    auto* unregistered = vcl_create<NotingWindow>(object, "unregistered");
    object->registerWindow(first);
    object->registerWindow(first); // once
    object->registerWindow(second);
    object->registerWindow(nullptr);
    QV_standard_grid::touchMode = false;
    host().set_touch_mode(true);
    host().set_gui_theme(2);
    EXPECT_TRUE(QV_standard_grid::touchMode); // the grids follow the host
    EXPECT_EQ(first->touches, std::vector<bool>{true});
    EXPECT_EQ(second->touches, std::vector<bool>{true});
    EXPECT_TRUE(unregistered->touches.empty());
    // The look followed: the windows take GUI colour 0 of the dark theme.
    EXPECT_EQ(first->Color(), TColor(::get_gui_color(id, 0)));
    object->unregisterWindow(second);
    second->Free();
    ended.clear();
    detach(); // the plug-in unloads
    // The registered window ended once, while the design still existed.
    EXPECT_EQ(ended, std::vector<std::string>{"first with design"});
    EXPECT_EQ(vcl_qv::Window::updateDesign, nullptr);
    EXPECT_EQ(vcl_qv::Window::localizer, nullptr);
    unregistered->Free();
}

// A tab control (with a panel on it), a ribbon and a bar manager in a
// registered window: each theme the host switches to reaches them through
// the window's design walk (the tab control's palette and what stands on
// it, the ribbon's colour scheme, the manager's skin); a ribbon of a class
// of its own is left alone.
TEST_F(WindowLayer, AThemeChangeReachesTabControlsRibbonsAndBarManagers) {
    struct OwnRibbon : TRibbon {
        using TRibbon::TRibbon;
    };
    auto* window = vcl_create<NotingWindow>(object, "window");
    auto* tabs = new TTabControl(window);
    tabs->SetParent(window);
    tabs->AddTab(u"First");
    auto* panel = new QV_Panel(window);
    panel->Tag = 2;
    panel->SetParent(tabs);
    auto* ribbon = new TRibbon(window);
    ribbon->SetParent(window);
    ribbon->AddTab(u"Home");
    auto* own = new OwnRibbon(window);
    own->SetParent(window);
    auto* manager = new TBarManager(window);
    manager->AddBar(u"Tools");
    object->registerWindow(window);
    struct Case {
        int32_t theme;
        const char16_t* skin;
        const char16_t* managerSkin;
    };
    for (const Case& c : {Case{2, u"Office2013DarkGray", u"Office2010Black"},
                          Case{1, u"Office2007Blue", u"Office2007Blue"},
                          Case{0, u"Office2013White", u"Office2013LightGray"}}) {
        SCOPED_TRACE(c.theme);
        host().set_gui_theme(c.theme);
        const TColor form = TColor(::get_gui_color(id, 0));
        EXPECT_EQ(QColorToColor(tabs->Widget()->palette().color(QPalette::Window)), form);
        EXPECT_EQ(QColorToColor(tabs->TabBar()->palette().color(QPalette::Window)), form);
        EXPECT_EQ(panel->Color(), TColor(::get_gui_color(id, 2)));
        EXPECT_EQ(ribbon->ColorScheme().Name, c.skin);
        EXPECT_EQ(QColorToColor(ribbon->Widget()->palette().color(QPalette::Window)), form);
        EXPECT_TRUE(own->ColorScheme().Name.empty());
        EXPECT_EQ(manager->SkinName(), c.managerSkin);
    }
    object->unregisterWindow(window);
    window->Free();
}

// The localiser reaches the texts the plain rule misses: a tab control's
// and a ribbon's tabs (an empty one looked up with the empty key), the
// bar items' captions and hints (an empty caption stays empty), a bar
// manager's bars; items of a class of their own are left alone.
TEST_F(WindowLayer, TabsRibbonsAndBarItemsAreLocalisedByKey) {
    struct OwnButton : TBarButton {
        using TBarButton::TBarButton;
    };
    host().set_language(u"pl");
    object->set_language();
    auto* dialog = vcl_create<vcl_qv::Dialog>(object);
    auto* tabs = new TTabControl(dialog);
    tabs->SetParent(dialog);
    for (const char16_t* key : {u"text.Remember", u"", u"text.Close"})
        tabs->AddTab(key);
    auto* ribbon = new TRibbon(dialog);
    ribbon->SetParent(dialog);
    ribbon->AddTab(u"menu.Copy");
    auto* button = new TBarButton(dialog);
    button->SetHint(u"hint.Delete");
    auto* large = new TBarLargeButton(dialog);
    large->SetCaption(u"text.Close");
    auto* label = new TBarStatic(dialog);
    label->SetCaption(u"text.Name");
    auto* separator = new TBarSeparator(dialog);
    separator->SetCaption(u"text.Remember");
    auto* own = new OwnButton(dialog);
    own->SetCaption(u"text.Close");
    auto* manager = new TBarManager(dialog);
    manager->AddBar(u"menu.Copy");
    manager->AddBar(u"text.Close");
    dialog->localize();
    EXPECT_EQ((std::vector<std::u16string>{tabs->Tab(0), tabs->Tab(1), tabs->Tab(2)}),
              (std::vector<std::u16string>{u"Zapamiętaj", u"", u"Zamknij"}));
    EXPECT_EQ(tabs->TabBar()->tabText(0).toStdU16String(), u"Zapamiętaj");
    EXPECT_EQ(ribbon->TabCaption(0), u"Kopiuj");
    EXPECT_EQ(button->Caption(), u"");
    EXPECT_EQ(button->Hint(), u"Usuwa wiersz");
    EXPECT_EQ(large->Caption(), u"Zamknij");
    EXPECT_EQ(label->Caption(), u"Nazwa");
    EXPECT_EQ(separator->Caption(), u"Zapamiętaj");
    EXPECT_EQ(own->Caption(), u"text.Close");
    EXPECT_EQ(manager->Bars(0).Caption, u"Kopiuj");
    EXPECT_EQ(manager->Bars(1).Caption, u"Zamknij");
    dialog->Free();
}

TEST_F(WindowLayer, APlainWindowTakesGuiColourOne) {
    vcl::Window window(object);
    host().set_gui_theme(1);
    window.onGuiColorsChange(false);
    EXPECT_EQ(window.Color(), TColor(::get_gui_color(id, 1)));
    EXPECT_EQ(window.hostPluginId, id);
    EXPECT_EQ(window.hostMainWindow, static_cast<void*>(&windows->mainWindow()));
}

TEST_F(WindowLayer, TheActiveControlNeedsVisibleAndEnabledParents) {
    vcl::Window window(object);
    auto* panel = new TPanel(&window);
    panel->SetParent(&window);
    auto* visible = new TEdit(&window);
    visible->SetParent(&window);
    auto* hidden = new TEdit(&window);
    hidden->SetParent(panel);
    window.setActiveControl(visible);
    EXPECT_EQ(window.getActiveControl(), visible);
    panel->Hide();
    window.setActiveControl(hidden);
    EXPECT_EQ(window.getActiveControl(), visible);
    panel->Show();
    panel->SetEnabled(false);
    window.setActiveControl(hidden);
    EXPECT_EQ(window.getActiveControl(), visible);
    window.setActiveControl(nullptr);
    EXPECT_EQ(window.getActiveControl(), visible);
}

TEST_F(WindowLayer, DialogsKeepTheirGeometryByName) {
    QV_windows_config store;
    vcl_qv::Dialog::windowsConfig = &store;
    struct Named : vcl_qv::Dialog {
        explicit Named(vcl::PluginBase* plugin) : vcl_qv::Dialog(plugin) {
            Name = u"GeometryDialog";
            Position = poOwnerFormCenter;
            SetBounds(0, 0, 300, 200);
        }
    };
    Named* first = vcl_create<Named>(object);
    EXPECT_EQ(first->Position, poOwnerFormCenter); // nothing stored yet
    EXPECT_EQ(first->GetWidth(), 300);
    first->SetLeft(140);
    first->SetTop(90);
    first->SetWidth(360);
    first->SetHeight(240);
    first->Free();
    ASSERT_NE(store.find_item("GeometryDialog"), nullptr);
    Named* second = vcl_create<Named>(object);
    EXPECT_EQ(second->Position, poDesigned);
    EXPECT_EQ(second->GetLeft(), 140);
    EXPECT_EQ(second->GetTop(), 90);
    EXPECT_EQ(second->GetWidth(), 360);
    EXPECT_EQ(second->GetHeight(), 240);
    delete second; // without Free: stored all the same
    vcl_qv::Dialog::windowsConfig = nullptr;
    EXPECT_EQ(store.Count(), 1);
}

TEST_F(WindowLayer, SetPositionPlacesTheDialogOverTheHostsView) {
    // The host's view is (0, 0) to (1280, 800).
    struct Case {
        int position;
        int left, top;
    };
    const Case cases[] = {{vcl::Dialog::ViewCenter, 540, 350},
                          {vcl::Dialog::ViewTopCenter, 540, 20},
                          {vcl::Dialog::ViewTopLeft, 20, 20}};
    for (const Case& c : cases) {
        vcl::Dialog dialog(object, 0);
        dialog.SetBounds(5, 6, 200, 100);
        dialog.setPosition(c.position);
        EXPECT_EQ(dialog.GetLeft(), c.left) << c.position;
        EXPECT_EQ(dialog.GetTop(), c.top) << c.position;
    }
    vcl::Dialog dialog(object, 0);
    dialog.SetBounds(5, 6, 200, 100);
    dialog.setPosition(3); // no such placement
    EXPECT_EQ(dialog.GetLeft(), 5);
}

TEST_F(WindowLayer, ADialogIsOwnedAndCentredByTheHostsMainWindow) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&windows->mainWindow()));
    vcl::Dialog dialog(object);
    EXPECT_EQ(dialog.Widget()->parentWidget(), &windows->mainWindow());
    vcl::Dialog free(object, 0);
    EXPECT_EQ(free.Widget()->parentWidget(), nullptr);
    dialog.Position = poOwnerFormCenter;
    dialog.SetBounds(0, 0, 240, 120);
    QRect placed;
    bool ownWindow = false;
    QueueModalAnswer([&](const TModalWindow& w) {
        placed = w.window->frameGeometry();
        ownWindow = w.window->isWindow();
        w.form->SetModalResult(mrOk);
    });
    EXPECT_EQ(dialog.ShowModal(), mrOk);
    EXPECT_TRUE(ownWindow);
    const QPoint centre = windows->mainWindow().frameGeometry().center();
    EXPECT_LE(std::abs(placed.center().x() - centre.x()), 2);
    EXPECT_LE(std::abs(placed.center().y() - centre.y()), 2);
}

TEST_F(WindowLayer, AFrameInAHostTabSheetFollowsItsSizeAndEndsOnceAtUnload) {
    NotingWindow* frame = nullptr;
    object->onPlacement = [&](viewer::TabSheetPlacement* placement) {
        frame = vcl_create<NotingWindow>(object, "frame");
        object->registerWindow(frame);
        frame->SetAlign(alClient);
        frame->SetParentWindow(static_cast<QWidget*>(placement->parent));
        frame->Show();
    };
    const int32_t sheet = create_tab_sheet(id, u"Frame", false);
    host().fire(orvana::Event::tab_change); // the host places sheets after the call
    ASSERT_NE(frame, nullptr);
    QWidget* page = windows->sheet(sheet);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&windows->mainWindow()));
    EXPECT_EQ(frame->Widget()->parentWidget(), page);
    EXPECT_EQ(frame->BoundsRect(), FromQRect(page->rect()));
    windows->mainWindow().resize(700, 500);
    QCoreApplication::processEvents();
    EXPECT_EQ(frame->BoundsRect(), FromQRect(page->rect()));
    EXPECT_LT(frame->Width(), 700);
    // The frame paints GUI colour 0 (its Tag is 0) over the sheet.
    const QImage picture = page->grab().toImage();
    EXPECT_EQ(pixel_color(picture, 10, 10), TColor(::get_gui_color(id, 0)));
    detach();
    EXPECT_EQ(ended, std::vector<std::string>{"frame with design"});
    EXPECT_TRUE(page->findChildren<QWidget*>().isEmpty());
}

// The user's copy of a file wins over the one in the data folder; a question
// by key shows the host's text under the plug-in's name and is true only for
// Yes.
TEST_F(WindowLayer, UserFilesBeforeDataFilesAndQuestionsByKey) {
    TempDir user;
    user.write("own.xml", "user's");
    object->user_folder = user.wide();
    EXPECT_EQ(object->getUserOrDefaultFile(u"own.xml"), user.wide("own.xml"));
    EXPECT_EQ(object->getUserOrDefaultFile(u"lang.en"), object->data_folder + u"lang.en");
    EXPECT_EQ(object->getDefaultFile(u"own.xml"), object->data_folder + u"own.xml");
    EXPECT_EQ(object->getUserOrDefaultFile(nullptr), u"");
    EXPECT_EQ(object->getDefaultFile(nullptr), u"");
    EXPECT_EQ(object->getText("text.Close"), u"Close");

    for (const QMessageBox::StandardButton press : {QMessageBox::Yes, QMessageBox::No}) {
        QString title, text;
        QueueModalAnswer([&](const TModalWindow& w) {
            auto* box = qobject_cast<QMessageBox*>(w.window);
            ASSERT_NE(box, nullptr);
            title = box->windowTitle();
            text = box->text();
            QTest::mouseClick(box->button(press), Qt::LeftButton);
        });
        EXPECT_EQ(object->confirm_message("text.Remember"), press == QMessageBox::Yes);
        EXPECT_EQ(title, "WINDOWS");
        EXPECT_EQ(text, "Remember");
    }
}

// The library window with the plug-in in the stand-in host, on Qt's
// offscreen platform: both groups in open mode (sorted by name, junk files of
// the folder left out), the user group only in save mode, the buttons by the
// current row, the filter with its switches clicked and its text typed (the
// rows shown and the matches highlighted, the switches kept in the
// settings), the rows' pictures, and insert, replace and delete with the
// files they leave; a user folder that cannot be written shows the error and
// loses nothing, a file that cannot be removed keeps its item.
#include "plugin/gui_library.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <fstream>
#include <set>

#include "controls/qv_custom_button.h"
#include "controls/qv_line_edit.h"
#include "grids/qv_tree_grid.h"
#include "platform/vcl/controls/std_controls.h"
#include "platform/vcl/graphics/image_list.h"
#include "plugin/settings.h"
#include "plugin_sdk/viewer_types.h"
#include "tests/common/focus_walk.h"
#include "tests/common/gui_test_env.h"
#include "tests/common/x_keys.h"
#include "tests/plugin/plugin_host.h"

namespace gui_library_test {

using bound_host::host;
using plugin_test::PluginTest;
using Window = library::TformLibrary<exporter::Exporter>;
using Names = std::vector<std::u16string>;

class LibraryWindow : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        user = home / "roaming/Orvana/plugins/reports/TemplateLibrary";
    }
    void TearDown() override {
        if (window) window->Free();
        PluginTest::TearDown();
    }
    Window* make(int mode) {
        if (window) window->Free();
        window = vcl_create<Window>(object, *object->template_library, object->settings.get());
        window->setMode(mode);
        window->updateMode();
        return window;
    }
    // The rows' names, groups as "[caption]".
    Names rows() {
        Names names;
        QV_tree_grid* grid = window->grid;
        for (int r = grid->FixedRows(); r < grid->RowCount(); ++r) {
            auto* node = static_cast<library::Node<exporter::Exporter>*>(grid->getNode(r));
            if (!node) continue;
            names.push_back(node->item ? node->rowName() : u"[" + node->rowName() + u"]");
        }
        return names;
    }
    // The user rows only (what follows the user group's row).
    Names userRows() {
        Names all = rows(), after;
        bool in = false;
        for (const std::u16string& name : all) {
            if (name.size() > 1 && name[0] == u'[') {
                in = window->userGroup && name == u"[" + window->userGroup->rowName() + u"]";
                continue;
            }
            if (in) after.push_back(name);
        }
        return after;
    }
    void selectRow(const std::u16string& name) {
        QV_tree_grid* grid = window->grid;
        for (int r = grid->FixedRows(); r < grid->RowCount(); ++r) {
            auto* node = static_cast<library::Node<exporter::Exporter>*>(grid->getNode(r));
            if (node && node->rowName() == name) {
                grid->setRow(r);
                return;
            }
        }
        ADD_FAILURE() << "no row of that name";
    }
    void addUser(const char16_t* name) {
        exporter::Exporter item;
        item.name = name;
        object->template_library->addItem(item);
    }
    std::set<std::u16string> namesOnDisk() {
        std::set<std::u16string> names;
        for (const auto& entry : std::filesystem::directory_iterator(user)) {
            exporter::Exporter item;
            if (item.loadFromFile(entry.path().u16string())) names.insert(item.name);
        }
        return names;
    }
    size_t errorBoxes() {
        size_t n = 0;
        for (const orvana::MessageBoxRecord& box : host().message_boxes())
            if (box.text.find(u"could not be saved") != std::u16string::npos) ++n;
        return n;
    }

    // The text of a cell as the grid draws it.
    std::u16string cellText(int colId, int row) {
        QV_tree_grid* grid = window->grid;
        const int col = grid->get_col_nr(colId);
        grid->getCellData(col, row, grid->CellRect(col, row));
        return grid->CellData().text;
    }
    int rowOf(const std::u16string& name) {
        QV_tree_grid* grid = window->grid;
        for (int r = grid->FixedRows(); r < grid->RowCount(); ++r) {
            auto* node = static_cast<library::Node<exporter::Exporter>*>(grid->getNode(r));
            if (node && node->rowName() == name) return r;
        }
        return -1;
    }
    // The window shown (not modal), so that it takes clicks and keys.
    void show() {
        window->Show();
        QApplication::processEvents();
    }
    void click(QV_custom_button* button) {
        QTest::mouseClick(button->Widget(), Qt::LeftButton);
        QApplication::processEvents();
    }
    void typeFilter(const char* text) {
        QWidget* edit = window->filterEdit->Widget();
        x_keys::click(edit, Qt::Key_Backspace, Qt::ControlModifier);
        QTest::keyClicks(edit, text);
        QApplication::processEvents();
    }

    std::filesystem::path user;
    Window* window = nullptr;
};

// The filter's switches, clicked as a user clicks them, against what the
// list shows: the rows left and the marked name of one of them.
TEST_F(LibraryWindow, TheFilterSwitchesDecideTheRowsAndTheirHighlights) {
    for (const char16_t* name : {u"Walls", u"wall types", u"Curtain walls", u"Doors"})
        addUser(name);
    Settings& settings = *object->settings;
    settings.filterCaseSensitive = settings.filterWholeWords = false;
    settings.filterHighlightResults = true;
    make(library::lmOpen);
    show();
    struct Case {
        const char* filter;
        bool caseSensitive, wholeWords, highlight;
        Names rows;
        const char16_t* marked; // the row whose name cell is checked
        const char16_t* text;   // its cell text
    };
    const Case cases[] = {
        {"wall", false, false, true, {u"Curtain walls", u"wall types", u"Walls"}, u"Walls",
         u"\u0163<sl>Wall</sl>s"},
        {"wall", true, false, true, {u"Curtain walls", u"wall types"}, u"Curtain walls",
         u"\u0163Curtain <sl>wall</sl>s"},
        {"wall", false, true, true, {u"wall types"}, u"wall types", u"\u0163<sl>wall</sl> types"},
        {"wall", false, false, false, {u"Curtain walls", u"wall types", u"Walls"}, u"Walls",
         u"Walls"},
        {"w*s", false, false, true, {u"Curtain walls", u"wall types", u"Walls"}, u"wall types",
         u"\u0163<sl>wall types</sl>"},
        {"", false, false, true, {u"Curtain walls", u"Doors", u"wall types", u"Walls"}, u"Doors",
         u"Doors"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        for (auto [button, down] : {std::pair{window->buttonCaseSensitive, c.caseSensitive},
                                    {window->buttonWholeWords, c.wholeWords},
                                    {window->buttonHighlightFilter, c.highlight}})
            if (button->Down() != down) click(button);
        typeFilter(c.filter);
        EXPECT_EQ(userRows(), c.rows);
        EXPECT_EQ(cellText(1, rowOf(c.marked)), c.text);
        EXPECT_EQ(settings.filterCaseSensitive, c.caseSensitive);
        EXPECT_EQ(settings.filterWholeWords, c.wholeWords);
        EXPECT_EQ(settings.filterHighlightResults, c.highlight);
    }

    // A filter that matches nothing leaves one row: "No data" across it.
    typeFilter("zzz");
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(cellText(1, window->grid->FixedRows()), u"No data");
    EXPECT_EQ(window->grid->CellData().cellType, gctEmptyText);
    // Ctrl+Backspace in the filter edit empties it; so does the clear button.
    x_keys::click(window->filterEdit->Widget(), Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_EQ(window->filterEdit->Text(), u"");
    typeFilter("door");
    click(window->buttonClearFilter);
    EXPECT_EQ(window->filterEdit->Text(), u"");
    EXPECT_EQ(userRows().size(), 4u);

    // The next window, in this run or the next, opens with the switches as left.
    click(window->buttonCaseSensitive);
    window->Free();
    window = nullptr;
    restart();
    make(library::lmOpen);
    EXPECT_TRUE(window->buttonCaseSensitive->Down());
    EXPECT_FALSE(window->buttonWholeWords->Down());
    EXPECT_TRUE(window->buttonHighlightFilter->Down());
}

// Esc closes the window as its Cancel button does, in both modes, wherever
// the focus is.
TEST_F(LibraryWindow, EscClosesTheWindow) {
    addUser(u"Walls");
    SetHeadless(false);
    struct Case {
        int mode;
        const char* focus;
    };
    for (const Case& c : {Case{library::lmOpen, "list"}, Case{library::lmOpen, "filter"},
                          Case{library::lmSave, "name"}, Case{library::lmSave, "list"}}) {
        make(c.mode);
        QueueModalAnswer([this, c](const TModalWindow&) {
            const std::string focus = c.focus;
            QWidget* target = focus == "list"     ? window->grid->ScrollArea()
                              : focus == "filter" ? window->filterEdit->Widget()
                                                  : window->editSaveName->Widget();
            target->setFocus();
            x_keys::click(target, Qt::Key_Escape);
            EXPECT_EQ(window->ModalResult(), mrCancel) << c.mode << " " << focus;
        });
        EXPECT_EQ(window->ShowModal(), mrCancel);
    }
    ClearModalAnswers();
    SetHeadless(true);
}

// A keyboard user walks the window with Tab as its controls stand: the
// filter, the list, (the name to save under,) the buttons; each looks
// different while it has the focus.
TEST_F(LibraryWindow, TabWalksTheWindowAndTheFocusedControlShowsIt) {
    addUser(u"Walls");
    for (int mode : {library::lmOpen, library::lmSave}) {
        make(mode);
        show();
        selectRow(u"Walls");
        const std::vector<focus_walk::Stop> stops = focus_walk::walk(window->Widget());
        std::vector<QWidget*> reached;
        for (const focus_walk::Stop& stop : stops) {
            reached.push_back(stop.widget);
            EXPECT_TRUE(stop.shown) << mode << " " << stop.kind;
            EXPECT_TRUE(stop.marked) << mode << " " << stop.kind << " " << reached.size();
        }
        std::vector<QWidget*> expected = {window->filterEdit->Widget(),
                                          window->grid->ScrollArea()};
        if (mode == library::lmSave)
            for (TWinControl* c : {static_cast<TWinControl*>(window->editSaveName),
                                   static_cast<TWinControl*>(window->buttonInsert),
                                   static_cast<TWinControl*>(window->buttonReplace)})
                expected.push_back(c->Widget());
        else
            expected.push_back(window->buttonOk->Widget());
        expected.push_back(window->buttonCancel->Widget());
        // The walk starts where the window put the focus.
        ASSERT_FALSE(reached.empty());
        const auto start = std::find(expected.begin(), expected.end(), reached.front());
        ASSERT_NE(start, expected.end());
        std::rotate(expected.begin(), start, expected.end());
        EXPECT_EQ(reached, expected) << mode;
    }
}

// Group rows draw a folder, item rows a page, at the row's indent in the
// name cell; the name starts right of the picture.
TEST_F(LibraryWindow, GroupAndItemRowsShowTheirPictures) {
    addUser(u"Walls");
    make(library::lmOpen);
    window->SetClientWidth(635);
    show();
    QV_tree_grid* grid = window->grid;
    const QImage image = grid->Widget()->grab().toImage();
    const int nameCol = grid->get_col_nr(1);
    const QImage folder = window->images->Picture(library::TformLibrary<exporter::Exporter>::PictureGroup);
    const QImage page = window->images->Picture(library::TformLibrary<exporter::Exporter>::PictureItem);
    auto pictureAt = [&](int row, const QImage& picture) {
        const TRect cell = grid->CellRect(nameCol, row);
        auto* node = grid->getNode(row);
        const int left = cell.Left + grid->GetNodeOffset(node, true);
        const int top = cell.Top + (cell.Bottom - cell.Top - 16) / 2;
        int same = 0, opaque = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const QColor want = picture.pixelColor(x, y);
                if (want.alpha() < 255) continue;
                ++opaque;
                same += image.pixelColor(left + x, top + y) == want;
            }
        return opaque > 0 && same * 10 >= opaque * 9;
    };
    const int group = rowOf(window->userGroup->rowName());
    const int item = rowOf(u"Walls");
    EXPECT_TRUE(pictureAt(group, folder));
    EXPECT_FALSE(pictureAt(group, page));
    EXPECT_TRUE(pictureAt(item, page));
    EXPECT_FALSE(pictureAt(item, folder));
}

// A file that cannot be removed (a folder holding a file stands where it
// was): the user is told why, the row and the item stay, and they are the
// same after the next load.
TEST_F(LibraryWindow, ADeleteThatCannotRemoveTheFileKeepsTheItem) {
    addUser(u"Stuck");
    const std::filesystem::path file = std::filesystem::directory_iterator(user)->path();
    std::filesystem::remove(file);
    std::filesystem::create_directory(file);
    std::ofstream(file / "inside") << "keeps the folder";
    make(library::lmOpen);
    show();
    selectRow(u"Stuck");
    const size_t boxes = host().message_boxes().size();
    host().answer_message_box(viewer::IdYes);
    click(window->buttonDelete);
    const auto shown = host().message_boxes();
    ASSERT_EQ(shown.size(), boxes + 2); // the question, then the reason
    EXPECT_NE(shown.back().text.find(u"could not be deleted"), std::u16string::npos);
    EXPECT_NE(shown.back().text.find(file.filename().u16string()), std::u16string::npos);
    EXPECT_EQ(userRows(), Names{u"Stuck"});
    EXPECT_EQ(object->template_library->userItems.size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(file));
}

TEST_F(LibraryWindow, OpenModeListsBothGroupsSortedAndNoJunk) {
    addUser(u"beta");
    addUser(u"Alpha");
    std::ofstream(user / "notes.txt") << "not an item";
    std::ofstream(user / "{00000000-0000-0000-0000-00000000000Z}.tvt") << "<Exporter/>";
    std::ofstream(user / "{12345678-1234-1234-1234-123456789ABC}.tvt") << "<broken";
    object->loadExporterLibraries(); // read from the folder again
    make(library::lmOpen);
    const Names all = rows();
    ASSERT_GE(all.size(), 4u);
    EXPECT_EQ(all[0], u"[" + window->programGroup->rowName() + u"]");
    EXPECT_EQ(userRows(), (Names{u"Alpha", u"beta"}));

    // Buttons by the current row: a group row enables nothing; a user item
    // can be opened and deleted.
    window->grid->setRow(window->grid->FixedRows());
    EXPECT_FALSE(window->buttonOk->Enabled());
    EXPECT_FALSE(window->buttonDelete->Enabled());
    selectRow(u"beta");
    EXPECT_TRUE(window->buttonOk->Enabled());
    EXPECT_TRUE(window->buttonDelete->Enabled());
    EXPECT_EQ(window->currentItem()->name, u"beta");

    // The filter hides what does not match (without regard to case); a
    // filter matching nothing hides every row.
    window->filterEdit->SetText(u"AL");
    EXPECT_EQ(userRows(), Names{u"Alpha"});
    window->filterEdit->SetText(u"zzzz");
    EXPECT_TRUE(rows().empty());
    window->filterEdit->SetText(u"");
    EXPECT_EQ(userRows(), (Names{u"Alpha", u"beta"}));

    // Typing in the list goes to the filter (never into the name column's
    // in-cell editor); Backspace takes a letter back.
    ASSERT_EQ(window->grid->getColEditors(1), window->editName);
    QTest::keyClicks(window->grid->ScrollArea(), "be");
    EXPECT_EQ(window->filterEdit->Text(), u"be");
    EXPECT_FALSE(window->editName->Visible());
    EXPECT_FALSE(window->grid->EditorMode());
    EXPECT_EQ(userRows(), Names{u"beta"});
    x_keys::click(window->grid->ScrollArea(), Qt::Key_Backspace);
    EXPECT_EQ(window->filterEdit->Text(), u"b");
    // Ctrl+Backspace clears it, with the character the window system gives
    // the key (an X server a backspace, others none).
    for (const char* given : {"\b", ""}) {
        QTest::keyClicks(window->grid->ScrollArea(), "et");
        ASSERT_EQ(window->filterEdit->Text(), u"bet");
        QTest::sendKeyEvent(QTest::Click, window->grid->ScrollArea(), Qt::Key_Backspace,
                            QString::fromLatin1(given), Qt::ControlModifier);
        EXPECT_EQ(window->filterEdit->Text(), u"") << int(given[0]);
        x_keys::click(window->grid->ScrollArea(), Qt::Key_B);
    }
    // Enter on a group row leaves the window open; on an item row it closes
    // the window with OK.
    window->filterEdit->SetText(u"");
    window->grid->setRow(rowOf(window->userGroup->rowName()));
    x_keys::click(window->grid->ScrollArea(), Qt::Key_Return);
    EXPECT_EQ(window->ModalResult(), mrNone);
    selectRow(u"beta");
    x_keys::click(window->grid->ScrollArea(), Qt::Key_Return);
    EXPECT_EQ(window->ModalResult(), mrOk);
}

TEST_F(LibraryWindow, InsertReplaceAndDeleteLeaveTheExpectedFiles) {
    addUser(u"Old");
    exporter::Exporter current;
    current.name = u"Mine";
    make(library::lmSave);
    EXPECT_EQ(rows().front(), u"[" + window->userGroup->rowName() + u"]");
    EXPECT_EQ(userRows(), Names{u"Old"});
    window->setItemToSave(&current);
    window->editSaveName->SetText(u"Walls");
    window->buttonInsert->Click();
    EXPECT_EQ(namesOnDisk(), (std::set<std::u16string>{u"Old", u"Walls"}));

    // Replace with an empty name takes the replaced item's name.
    make(library::lmSave);
    window->setItemToSave(&current);
    selectRow(u"Old");
    window->editSaveName->SetText(u"  ");
    window->buttonReplace->Click();
    EXPECT_EQ(current.name, u"Old");
    EXPECT_EQ(namesOnDisk(), (std::set<std::u16string>{u"Old", u"Walls"}));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(user),
                            std::filesystem::directory_iterator()),
              2);

    // Delete asks first: No keeps the item, Yes removes its file and row.
    make(library::lmOpen);
    selectRow(u"Walls");
    host().answer_message_box(viewer::IdNo);
    window->buttonDelete->Click();
    EXPECT_EQ(namesOnDisk().size(), 2u);
    selectRow(u"Walls");
    host().answer_message_box(viewer::IdYes);
    window->buttonDelete->Click();
    EXPECT_EQ(namesOnDisk(), std::set<std::u16string>{u"Old"});
    EXPECT_EQ(userRows(), Names{u"Old"});

    // Insert takes the name as typed, also an empty one.
    make(library::lmSave);
    window->setItemToSave(&current);
    window->editSaveName->SetText(u"");
    window->buttonInsert->Click();
    EXPECT_EQ(current.name, u"");
    EXPECT_EQ(namesOnDisk(), (std::set<std::u16string>{u"Old", u""}));
}

TEST_F(LibraryWindow, AFolderThatCannotBeWrittenShowsTheErrorAndLosesNothing) {
    addUser(u"Old");
    exporter::Exporter current;
    current.name = u"Mine";
    // The user folder moves aside; a file takes its place, so nothing can
    // be written there (whoever runs the test).
    const std::filesystem::path aside = user.string() + ".aside";
    std::filesystem::rename(user, aside);
    std::ofstream(user) << "in the way";

    // The host keeps the boxes of the program's earlier tests too.
    const size_t before = errorBoxes();
    make(library::lmSave);
    window->setItemToSave(&current);
    window->editSaveName->SetText(u"New");
    window->buttonInsert->Click();
    EXPECT_EQ(errorBoxes() - before, 1u);
    EXPECT_EQ(object->template_library->userItems.size(), 1u);

    make(library::lmSave);
    window->setItemToSave(&current);
    selectRow(u"Old");
    window->buttonReplace->Click();
    EXPECT_EQ(errorBoxes() - before, 2u);
    ASSERT_EQ(object->template_library->userItems.size(), 1u);
    EXPECT_EQ(object->template_library->userItems.begin()->second->name, u"Old");

    std::filesystem::remove(user);
    std::filesystem::rename(aside, user);
    EXPECT_EQ(namesOnDisk(), std::set<std::u16string>{u"Old"});
}

// A click on a filter switch leaves the focus in the filter: the keys typed
// next still reach it ("Do", a click on the switch, "ors": "Doors").
TEST_F(LibraryWindow, AClickOnAFilterSwitchLeavesTheKeysToTheFilter) {
    addUser(u"Doors");
    make(library::lmOpen);
    show();
    window->Widget()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window->Widget()));
    for (QV_custom_button* button : {window->buttonCaseSensitive, window->buttonWholeWords}) {
        SCOPED_TRACE(button == window->buttonCaseSensitive ? "Aa" : "ab");
        const bool down = button->Down();
        QTest::mouseClick(window->filterEdit->Widget(), Qt::LeftButton);
        x_keys::click(window->filterEdit->Widget(), Qt::Key_Backspace, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), "Do");
        click(button);
        EXPECT_NE(button->Down(), down);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClicks(QApplication::focusWidget(), "ors");
        QApplication::processEvents();
        EXPECT_EQ(window->filterEdit->Text(), u"Doors");
        click(button);
    }
}

// Renaming as a person does it: the row selected, F2, the new name typed,
// Enter. The item takes the name, its file holds it, the row stands in its
// place by the new name; or the rename is refused with a message and
// nothing changes: a name another item has (in any case), a name of blanks
// only, an item of the program library. Esc keeps the name too.
TEST_F(LibraryWindow, RenamingAnItemWithF2IsSavedOrRefusedWithAMessage) {
    addUser(u"Alpha");
    addUser(u"Beta");
    auto shipped = std::make_unique<exporter::Exporter>();
    shipped->name = u"Shipped";
    exporter::Exporter* program = shipped.get();
    object->template_library->programItems[shipped->guid] = std::move(shipped);
    make(library::lmOpen);
    show();
    window->Widget()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window->Widget()));
    const size_t boxes = host().message_boxes().size();
    auto rename = [&](const std::u16string& row, const char* typed, Qt::Key end) {
        window->grid->SetFocus();
        selectRow(row);
        QApplication::processEvents();
        x_keys::click(window->grid->ScrollArea(), Qt::Key_F2);
        QApplication::processEvents();
        QWidget* editor = QApplication::focusWidget();
        ASSERT_NE(editor, nullptr);
        ASSERT_EQ(editor, window->editName->Widget());
        x_keys::click(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, typed);
        x_keys::click(editor, end);
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    };
    auto lastBox = [&]() -> std::u16string {
        const auto all = host().message_boxes();
        return all.size() > boxes ? all.back().text : std::u16string();
    };

    rename(u"Alpha", "Gamma", Qt::Key_Return);
    EXPECT_TRUE(window->Widget()->isVisible());
    EXPECT_EQ(userRows(), (Names{u"Beta", u"Gamma"}));
    EXPECT_EQ(namesOnDisk(), (std::set<std::u16string>{u"Beta", u"Gamma"}));
    EXPECT_EQ(window->currentItem() ? window->currentItem()->name : u"", u"Gamma");
    EXPECT_EQ(host().message_boxes().size(), boxes);

    struct Refused {
        const char16_t* row;
        const char* typed;
        const char* message;
    };
    const Refused refused[] = {
        {u"Gamma", "Beta", "message.NameTaken"},
        {u"Gamma", "bETA", "message.NameTaken"},
        {u"Gamma", "   ", "message.NameEmpty"},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.typed);
        rename(r.row, r.typed, Qt::Key_Return);
        EXPECT_EQ(userRows(), (Names{u"Beta", u"Gamma"}));
        EXPECT_EQ(namesOnDisk(), (std::set<std::u16string>{u"Beta", u"Gamma"}));
        const std::u16string text = object->hostText(r.message);
        EXPECT_EQ(lastBox().substr(0, text.find(u'%')), text.substr(0, text.find(u'%')));
    }
    const size_t before = host().message_boxes().size();
    rename(u"Gamma", "Delta", Qt::Key_Escape);
    EXPECT_EQ(userRows(), (Names{u"Beta", u"Gamma"}));
    EXPECT_EQ(host().message_boxes().size(), before);

    // A program item keeps its name.
    rename(u"Shipped", "Mine", Qt::Key_Return);
    EXPECT_EQ(program->name, u"Shipped");
    EXPECT_EQ(lastBox(), object->hostText("message.CantRenameProgramItem"));
}

} // namespace gui_library_test

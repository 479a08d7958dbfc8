// The library window with the plug-in in the stand-in host, on Qt's
// offscreen platform: both groups in open mode (sorted by name, junk files of
// the folder left out), the user group only in save mode, the buttons by the
// current row, the filter, and insert, replace and delete with the files they
// leave; a user folder that cannot be written shows the error and loses
// nothing.
#include "plugin/gui_library.h"

#include <QTest>
#include <filesystem>
#include <fstream>
#include <set>

#include "grids/qv_tree_grid.h"
#include "platform/vcl/controls/std_controls.h"
#include "plugin_sdk/viewer_types.h"
#include "tests/common/gui_test_env.h"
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

    std::filesystem::path user;
    Window* window = nullptr;
};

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

    // Typing in the list goes to the filter; Backspace takes a letter back.
    QTest::keyClicks(window->grid->ScrollArea(), "be");
    EXPECT_EQ(window->filterEdit->Text(), u"be");
    EXPECT_EQ(userRows(), Names{u"beta"});
    QTest::keyClick(window->grid->ScrollArea(), Qt::Key_Backspace);
    EXPECT_EQ(window->filterEdit->Text(), u"b");
    // Enter on an item row closes the window with OK.
    selectRow(u"beta");
    QTest::keyClick(window->grid->ScrollArea(), Qt::Key_Return);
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

    make(library::lmSave);
    window->setItemToSave(&current);
    window->editSaveName->SetText(u"New");
    window->buttonInsert->Click();
    EXPECT_EQ(errorBoxes(), 1u);
    EXPECT_EQ(object->template_library->userItems.size(), 1u);

    make(library::lmSave);
    window->setItemToSave(&current);
    selectRow(u"Old");
    window->buttonReplace->Click();
    EXPECT_EQ(errorBoxes(), 2u);
    ASSERT_EQ(object->template_library->userItems.size(), 1u);
    EXPECT_EQ(object->template_library->userItems.begin()->second->name, u"Old");

    std::filesystem::remove(user);
    std::filesystem::rename(aside, user);
    EXPECT_EQ(namesOnDisk(), std::set<std::u16string>{u"Old"});
}

} // namespace gui_library_test

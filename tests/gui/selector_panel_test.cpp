// The objects page: the page captions carry the counts shown, an edit on a
// page gives the selector a new GUID and a change of mode does not, the
// pages follow the mode, the object list takes the host's selection, a
// selector file with another root element is refused, and the selector bar's
// Load and Save go through the selector library's window (answered as a
// user would). Over the stand-in host with a sample model.
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "controls/qv_custom_button.h"
#include "grids/qv_tree_grid.h"
#include "gui/selector_panel.h"
#include "platform/vcl/controls/std_controls.h"
#include "platform/vcl/forms/actions.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/pages.h"
#include "platform/win/code_page.h"
#include "plugin/gui_library.h"
#include "report/objects/info.h"
#include "tests/common/gui_test_env.h"
#include "tests/plugin/plugin_host.h"

namespace selector_panel_test {

using plugin_test::PluginTest;

class SelectorPanelTest : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(50, 50, 900, 500);
        panel.onModified = [this](gui::ObjectCountPanel*, bool) { ++changes; };
        panel.setParentControl(form.get(), alClient);
        form->Show();
        QApplication::processEvents();
        open(bound_host::example("ifc4-fzk-haus.ifc"));
        TXMLDocument document;
        document.LoadFromXML(R"(<Selector Mode="Custom" Name="walls"><Include Type="Or">
            <Entity Operation="Equal"><Value>IfcWallStandardCase</Value></Entity>
          </Include><Exclude Type="Or"/></Selector>)");
        selector.read(document.DocumentElement());
        panel.initControls();
        panel.setSelector(&selector);
        panel.updateView(false);
    }
    void TearDown() override {
        form.reset();
        PluginTest::TearDown();
    }

    std::unique_ptr<TForm> form;
    gui::SelectorPanel panel;
    predicate::Selector selector;
    int changes = 0;
};

TEST_F(SelectorPanelTest, TheIncludeCaptionCountsTheMatchingObjects) {
    ASSERT_EQ(panel.pageInclude->Caption(), u"Include");
    bound_host::host().clear_call_log();
    panel.includePanel.buttonShowMatchedOnClick(nullptr);
    // The model's dump (orvana --dump) lists 13 IfcWallStandardCase objects.
    EXPECT_EQ(panel.pageInclude->Caption(), u"Include (13)");
    EXPECT_EQ(bound_host::hostCalls({"set_object_visible"}).size(), 14u);
    EXPECT_EQ(bound_host::hostCalls({"invalidate"}).size(), 1u);
    // Any later change puts the plain caption back.
    GridCellData cell;
    panel.includePanel.grid->getCellData(6, 1, panel.includePanel.grid->CellRect(6, 1));
    cell = panel.includePanel.grid->CellData();
    panel.includePanel.gridOnCheckboxClick(nullptr, cell);
    EXPECT_EQ(panel.pageInclude->Caption(), u"Include");
}

TEST_F(SelectorPanelTest, AnEditGivesANewGuidAModeChangeDoesNot) {
    const win::GUID before = selector.guid;
    panel.radios[0]->SetChecked(true); // mode All, as a click does
    panel.radioOnClick(panel.radios[0]);
    EXPECT_EQ(selector.mode, predicate::Mode::All);
    EXPECT_EQ(win::guid_to_string(selector.guid), win::guid_to_string(before));
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(panel.buttonShowUnmatched->Enabled());
    EXPECT_FALSE(panel.includePanel.grid->Enabled());

    panel.radios[3]->SetChecked(true);
    panel.radioOnClick(panel.radios[3]);
    EXPECT_TRUE(panel.includePanel.grid->Enabled());
    panel.includePanel.grid->FocusCell(1, 1);
    panel.includePanel.buttonAddOnClick(nullptr);
    EXPECT_NE(win::guid_to_string(selector.guid), win::guid_to_string(before));
    EXPECT_EQ(selector.include.count(), 2u);

    // Mode List shows only the List page.
    panel.radios[4]->SetChecked(true);
    panel.radioOnClick(panel.radios[4]);
    EXPECT_FALSE(panel.pageInclude->TabVisible());
    EXPECT_TRUE(panel.pageList->TabVisible());
    EXPECT_EQ(panel.pageControl->ActivePage(), panel.pageList);
}

TEST_F(SelectorPanelTest, TheListTakesTheHostsSelection) {
    const std::vector<uint64_t> some(objectsInfo.allObjects.begin(),
                                     objectsInfo.allObjects.begin() + 3);
    bound_host::host().select_objects(some);
    selector.list.ids = {some[0]};
    panel.listPanel.updateView(false);
    EXPECT_EQ(panel.listPanel.grid->RowCount(), 2);
    panel.listPanel.setButtonsState(-1);
    EXPECT_TRUE(panel.listPanel.actionAddSelected->Enabled);
    const win::GUID before = selector.guid;
    panel.listPanel.buttonAddSelectedOnClick(nullptr);
    EXPECT_EQ(selector.list.ids.size(), 3u);
    EXPECT_EQ(panel.listPanel.grid->RowCount(), 4);
    EXPECT_NE(win::guid_to_string(selector.guid), win::guid_to_string(before));
    // Rows sorted by entity type, ascending, and named by the host.
    for (int row = 1; row < 3; ++row)
        EXPECT_LE(
            QString::fromStdU16String(panel.listPanel.grid->GetCellText(1, row))
                .compare(QString::fromStdU16String(panel.listPanel.grid->GetCellText(1, row + 1)),
                         Qt::CaseInsensitive),
            0);
    // Remove takes the current row's object.
    panel.listPanel.grid->FocusCell(1, 1);
    const uint64_t first = panel.listPanel.objectIds[0];
    panel.listPanel.buttonRemoveOnClick(nullptr);
    EXPECT_EQ(selector.list.ids.count(first), 0u);
    EXPECT_EQ(selector.list.ids.size(), 2u);
}

TEST_F(SelectorPanelTest, AFileWithAnotherRootIsRefused) {
    TempDir dir;
    const std::string path = (dir / "other.xml").string();
    std::ofstream(path) << "<Exporter Name=\"x\"/>";
    EXPECT_FALSE(panel.loadFromFile(win::utf8_to_wide(path)));
    EXPECT_EQ(selector.name, u"walls");
    const std::string saved = (dir / "saved.xml").string();
    ASSERT_TRUE(panel.saveToFile(win::utf8_to_wide(saved)));
    selector.name = u"changed";
    EXPECT_TRUE(panel.loadFromFile(win::utf8_to_wide(saved)));
    EXPECT_EQ(selector.name, u"walls");
}

using LibraryWindow = library::TformLibrary<predicate::Selector>;

// The library window a modal answer was given.
LibraryWindow* libraryWindow(const TModalWindow& w) {
    auto* window = dynamic_cast<LibraryWindow*>(w.form);
    EXPECT_NE(window, nullptr);
    return window;
}

TEST_F(SelectorPanelTest, TheSelectorBarOffersTheLibrary) {
    // Left to right: Load, Save, then the three picture buttons.
    ASSERT_NE(panel.buttonLoad, nullptr);
    EXPECT_EQ(panel.buttonLoad->Caption(), u"Load");
    EXPECT_EQ(panel.buttonLoad->Hint(), u"Load from library");
    EXPECT_EQ(panel.buttonSave->Caption(), u"Save");
    EXPECT_EQ(panel.buttonSave->Hint(), u"Save to library");
    const QV_custom_button* order[] = {panel.buttonLoad, panel.buttonSave, panel.buttonShowMatched,
                                       panel.buttonShowUnmatched, panel.buttonSelect};
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        EXPECT_LT(order[i]->Left(), order[i + 1]->Left()) << i;
    EXPECT_GT(panel.buttonLoad->Width(), 25) << "sized to its caption";
}

TEST_F(SelectorPanelTest, SaveStoresTheSelectorUnderTheNameGiven) {
    const size_t before = object->selector_library->userItems.size();
    QueueModalAnswer([](const TModalWindow& w) {
        LibraryWindow* window = libraryWindow(w);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->editSaveName->Text(), u"walls");
        window->editSaveName->SetText(u"outer walls");
        window->buttonInsert->Button()->click();
    });
    QTest::mouseClick(panel.buttonSave->Widget(), Qt::LeftButton);
    EXPECT_EQ(QueuedModalAnswers(), 0u);
    EXPECT_EQ(selector.name, u"outer walls");
    EXPECT_EQ(panel.editName->Text(), u"outer walls");
    ASSERT_EQ(object->selector_library->userItems.size(), before + 1);
    const auto saved = object->selector_library->userItems.find(selector.guid);
    ASSERT_NE(saved, object->selector_library->userItems.end());
    EXPECT_EQ(saved->second->name, u"outer walls");
    EXPECT_EQ(saved->second->include.count(), selector.include.count());
}

TEST_F(SelectorPanelTest, LoadTakesTheChosenSelectorAndKeepsTheObjectList) {
    predicate::Selector stored;
    TXMLDocument document;
    document.LoadFromXML(R"(<Selector Mode="Custom" Name="slabs"><Include Type="And">
        <Entity Operation="Equal"><Value>IfcSlab</Value></Entity>
        <Entity Operation="NotEqual"><Value>IfcWall</Value></Entity>
      </Include><Exclude Type="Or"/></Selector>)");
    stored.read(document.DocumentElement());
    win::create_guid(stored.guid);
    object->selector_library->addItem(stored);
    selector.list.ids = {objectsInfo.allObjects.at(0)};
    const int changesBefore = changes;

    // Cancelling the window changes nothing.
    QueueModalAnswer([](const TModalWindow& w) { w.form->SetModalResult(mrCancel); });
    QTest::mouseClick(panel.buttonLoad->Widget(), Qt::LeftButton);
    EXPECT_EQ(selector.name, u"walls");
    EXPECT_EQ(selector.include.count(), 1u);

    QueueModalAnswer([](const TModalWindow& w) {
        LibraryWindow* window = libraryWindow(w);
        ASSERT_NE(window, nullptr);
        QV_tree_grid* grid = window->grid;
        for (int r = grid->FixedRows(); r < grid->RowCount(); ++r) {
            auto* node = static_cast<library::Node<predicate::Selector>*>(grid->getNode(r));
            if (node && node->item && node->item->name == u"slabs") grid->setRow(r);
        }
        window->buttonOk->Button()->click();
    });
    QTest::mouseClick(panel.buttonLoad->Widget(), Qt::LeftButton);
    EXPECT_EQ(QueuedModalAnswers(), 0u);
    EXPECT_EQ(selector.name, u"slabs");
    EXPECT_EQ(panel.editName->Text(), u"slabs");
    EXPECT_EQ(selector.include.count(), 2u);
    EXPECT_EQ(selector.include.mode, 1) << "AND";
    EXPECT_EQ(win::guid_to_string(selector.guid), win::guid_to_string(stored.guid));
    EXPECT_EQ(selector.list.ids.size(), 1u) << "the template's own object list stays";
    EXPECT_EQ(changes, changesBefore) << "no change notice";
    // The Include page shows the loaded conditions.
    EXPECT_EQ(panel.includePanel.grid->GetCellText(1, 2), u"Entity");
}

} // namespace selector_panel_test

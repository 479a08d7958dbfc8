// The external-properties windows with the plug-in in the stand-in host, on
// Qt's offscreen platform: the merged window made at load, a window per
// imported workbook, the rows of the selected object (sets sorted by their
// numbers' values, properties below), the link rule and the links opened,
// the "show tabs" button, placement in a tab sheet, and the windows ended
// once each when the plug-in unloads with them open.
#include "plugin/gui_external_properties.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>

#include "grids/qv_tree_grid.h"
#include "platform/vcl/controls/std_controls.h"
#include "plugin/classification.h"
#include "tests/common/gui_test_env.h"
#include "tests/plugin/plugin_host.h"
#include "workbook/api/XLSWorkbook5.h"
#include "workbook/api/XLSWorksheet5.h"

namespace gui_external_properties_test {

using bound_host::fixture;
using bound_host::host;
using plugin_test::PluginTest;

const std::u16string Beam1 = u"0000000000000000000021";
constexpr uint64_t Beam1Id = 6;

class ExternalWindows : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        open(fixture("plugin/classified.ifc"));
        object->load_workbook = [this](DARAViroZuzudER5& workbook, const UnicodeString&) {
            workbook.Clear(0);
            TXLSWorksheet* sheet = workbook.Add();
            sheet->SetName(u"Sheet");
            sheet->SetAsString(0, 0, wrongTag ? u"Report" : u"TAVRO v2");
            for (int32_t col = 0; col < 8; ++col)
                sheet->SetAsString(col, 1, ClassificationHeaders[col]);
            sheet->SetAsString(8, 1, u"GUID");
            const char16_t* columns[][2] = {{u"Set 10", u"b"},   {u"Set 9", u"Web"},
                                            {u"Set 9", u"Doc"},  {u"Set 9", u"Share"},
                                            {u"Set 9", u"Back"}, {u"Set 9", u"a"}};
            const char16_t* values[] = {u"x",       u"https://example.org/a", u"/docs/plan a.pdf",
                                        u"//srv/x", u"\\notes.txt",           u"/"};
            for (int32_t c = 0; c < 6; ++c) {
                sheet->SetAsString(9 + c, 0, columns[c][0]);
                sheet->SetAsString(9 + c, 1, columns[c][1]);
                sheet->SetAsString(9 + c, 2, values[c]);
            }
            sheet->SetAsString(8, 2, Beam1);
        };
        object->save_workbook = [](DARAViroZuzudER5&, const UnicodeString&) {};
        previousOpen = Tfrm_external_properties::open;
        Tfrm_external_properties::open = [this](const UnicodeString& target) {
            opened.push_back(target);
        };
    }
    void TearDown() override {
        Tfrm_external_properties::open = previousOpen;
        PluginTest::TearDown();
    }

    void importOne() {
        host().answer_open_dialog({u"/w/a.xlsx"});
        std::string error;
        ASSERT_TRUE(host().click_button(object->import_button_id, error)) << error;
    }

    // "name=value" per row, sets as "[name]".
    static std::vector<std::u16string> rows(Tfrm_external_properties* window) {
        std::vector<std::u16string> texts;
        QV_tree_grid* grid = window->grid;
        for (int r = grid->FixedRows(); r < grid->RowCount(); ++r) {
            auto* node = static_cast<PropertyNode*>(grid->getNode(r));
            if (!node) continue;
            texts.push_back(node->set ? u"[" + std::u16string(node->name) + u"]"
                                      : std::u16string(node->name) + u"=" + node->value);
        }
        return texts;
    }

    std::vector<UnicodeString> opened;
    bool wrongTag = false;
    std::function<void(const UnicodeString&)> previousOpen;
};

using Texts = std::vector<std::u16string>;

class ExternalWindowsAccess : public ExternalWindows {
public:
    using ExternalWindows::detach;
    using ExternalWindows::importOne;
    using ExternalWindows::object;
    void TestBody() override {}
};

TEST_F(ExternalWindows, TheSelectedObjectsPropertiesAreListedBySetInLogicalOrder) {
    Tfrm_external_properties* merged = object->external_properties.window;
    ASSERT_NE(merged, nullptr);
    EXPECT_TRUE(object->isRegistered(merged));
    EXPECT_TRUE(merged->btn_show_tabs->Visible());
    EXPECT_FALSE(merged->btn_show_tabs->Enabled());
    EXPECT_TRUE(rows(merged).empty());

    importOne();
    ASSERT_EQ(object->imports.size(), 1u);
    Tfrm_external_properties* file = object->imports[0]->window;
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(object->isRegistered(file));
    EXPECT_FALSE(file->btn_show_tabs->Visible());

    host().select_objects({Beam1Id});
    const Texts expected = {u"[Set 9]",          u"a=/",
                            u"Back=\\notes.txt", u"Doc=/docs/plan a.pdf",
                            u"Share=//srv/x",    u"Web=https://example.org/a",
                            u"[Set 10]",         u"b=x"};
    EXPECT_EQ(rows(merged), expected);
    EXPECT_EQ(rows(file), expected);

    // Nothing selected: no rows.
    host().select_objects({});
    EXPECT_TRUE(rows(merged).empty());
    EXPECT_TRUE(rows(file).empty());
}

TEST_F(ExternalWindows, SetRowsSpanBothColumnsAndLinksFollowTheirRule) {
    importOne();
    host().select_objects({Beam1Id});
    Tfrm_external_properties* window = object->external_properties.window;
    QV_tree_grid* grid = window->grid;
    const int first = grid->FixedRows();

    ASSERT_TRUE(grid->getCellData(0, first, grid->CellRect(0, first)));
    GridCellData set = grid->CellData();
    EXPECT_EQ(set.text, u"Set 9");
    EXPECT_TRUE(set.IsStateFlag(GCS_MERGED | GCS_BOLD | GCS_TREE));
    EXPECT_EQ(set.rect.Left, grid->CellRect(0, first).Left);
    EXPECT_EQ(set.rect.Right, grid->CellRect(1, first).Right);

    // Rows after the set: a, Back, Doc, Share, Web.
    const struct {
        int row;
        bool link;
    } cases[] = {{1, false}, {2, true}, {3, true}, {4, false}, {5, true}};
    for (const auto& c : cases) {
        ASSERT_TRUE(grid->getCellData(1, first + c.row, grid->CellRect(1, first + c.row)));
        EXPECT_EQ(grid->CellData().IsStateFlag(GCS_LINK), c.link) << c.row;
        ASSERT_TRUE(grid->getCellData(0, first + c.row, grid->CellRect(0, first + c.row)));
        EXPECT_FALSE(grid->CellData().IsStateFlag(GCS_MERGED)) << c.row;
    }

    // A click on a link: a web address goes to the desktop as it stands; a
    // path from "/" lies below the folder of the object's project file. A
    // value that is no link opens nothing.
    QWidget sheet;
    sheet.resize(400, 300);
    viewer::TabSheetPlacement placement{object->external_tab_id, 0, &sheet, 400, 300};
    object->on_tab_sheet_placement(&placement);
    sheet.show();
    QApplication::processEvents();
    for (int row : {5, 3, 2, 4}) {
        const TRect r = grid->CellRect(1, first + row);
        QTest::mouseClick(grid->ScrollArea()->viewport(), Qt::LeftButton, {},
                          QPoint(r.Left + 8, (r.Top + r.Bottom) / 2));
    }
    const std::u16string folder =
        std::filesystem::path(fixture("plugin/classified.ifc")).parent_path().u16string() + u"/";
    EXPECT_EQ(opened, (std::vector<UnicodeString>{u"https://example.org/a",
                                                  folder + u"docs/plan a.pdf", u"\\notes.txt"}));
    detach(); // unloaded while placed in the sheet
}

// The host's project path may carry more after a "|": the link's folder is
// that of the part before the first "|".
TEST_F(ExternalWindows, AProjectPathEndsAtItsFirstBarBeforeItsFolderIsTaken) {
    TempDir dir;
    std::filesystem::create_directories(dir / "p|q");
    std::filesystem::copy_file(fixture("plugin/classified.ifc"), dir / "p|q/m.ifc");
    open((dir / "p|q/m.ifc").string());
    importOne();
    host().select_objects({Beam1Id});
    Tfrm_external_properties* window = object->external_properties.window;
    QWidget sheet;
    sheet.resize(400, 300);
    viewer::TabSheetPlacement placement{object->external_tab_id, 0, &sheet, 400, 300};
    object->on_tab_sheet_placement(&placement);
    sheet.show();
    QApplication::processEvents();
    QV_tree_grid* grid = window->grid;
    const TRect r = grid->CellRect(1, grid->FixedRows() + 3); // Doc: "/docs/plan a.pdf"
    QTest::mouseClick(grid->ScrollArea()->viewport(), Qt::LeftButton, {},
                      QPoint(r.Left + 8, (r.Top + r.Bottom) / 2));
    EXPECT_EQ(opened, std::vector<UnicodeString>{dir.wide() + u"docs/plan a.pdf"});
    detach(); // unloaded while placed in the sheet
}

TEST_F(ExternalWindows, AClosedImportTabComesBackThroughTheShowTabsButton) {
    importOne();
    const int32_t tab = object->imports[0]->tab_sheet_id;
    Tfrm_external_properties* merged = object->external_properties.window;
    host().change_tab_sheet(tab, viewer::TabSheetClosedByUser);
    auto visible = [&] {
        for (const orvana::TabSheet& sheet : host().tab_sheets())
            if (sheet.id == tab) return sheet.visible;
        return false;
    };
    EXPECT_FALSE(visible());
    EXPECT_TRUE(merged->btn_show_tabs->Enabled());

    QWidget parent;
    parent.resize(300, 200);
    viewer::TabSheetPlacement placement{object->external_tab_id, 0, &parent, 300, 200};
    object->on_tab_sheet_placement(&placement);
    parent.show();
    EXPECT_TRUE(merged->Visible());
    EXPECT_EQ(merged->Widget()->parentWidget(), &parent);
    EXPECT_EQ(merged->ClientWidth(), 300);
    // A placement of a tab that is neither the merged one nor a file's moves
    // no window.
    QWidget other;
    Tfrm_external_properties* file = object->imports[0]->window;
    QWidget* const fileSheet = file->Widget()->parentWidget();
    const int fileWidth = file->ClientWidth();
    const int32_t nobody = std::max(tab, object->external_tab_id) + 1;
    viewer::TabSheetPlacement unknown{nobody, 0, &other, 50, 40};
    object->on_tab_sheet_placement(&unknown);
    EXPECT_EQ(merged->Widget()->parentWidget(), &parent);
    EXPECT_EQ(merged->ClientWidth(), 300);
    EXPECT_EQ(file->Widget()->parentWidget(), fileSheet);
    EXPECT_EQ(file->ClientWidth(), fileWidth);
    EXPECT_TRUE(other.findChildren<QWidget*>().isEmpty());
    QTest::mouseClick(merged->btn_show_tabs->Widget(), Qt::LeftButton);
    EXPECT_TRUE(visible());
    EXPECT_FALSE(merged->btn_show_tabs->Enabled());
    detach(); // unloaded while placed in the sheet
}

// The theme switch recolours the window in its sheet: the empty part of the
// grid is light in the light theme and dark in the dark one.
TEST_F(ExternalWindows, TheThemeSwitchRecoloursTheWindow) {
    QWidget sheet;
    sheet.resize(300, 200);
    viewer::TabSheetPlacement placement{object->external_tab_id, 0, &sheet, 300, 200};
    object->on_tab_sheet_placement(&placement);
    sheet.show();
    auto emptyPixel = [&] {
        QApplication::processEvents();
        const QImage image = sheet.grab().toImage();
        const QColor c = image.pixelColor(150, 180);
        return c.red() + c.green() + c.blue();
    };
    host().set_gui_theme(viewer::LightTheme);
    const int light = emptyPixel();
    host().set_gui_theme(viewer::DarkTheme);
    const int dark = emptyPixel();
    EXPECT_GT(light, 3 * 160);
    EXPECT_LT(dark, 3 * 100);
    host().set_gui_theme(viewer::LightTheme);
    EXPECT_EQ(emptyPixel(), light);
    detach();
}

// A value wider than its cell ends in an ellipsis, as in the other grids,
// a link's too: measured on the pixels, the cell's last ink (right of which
// nothing is drawn) is the ellipsis' last dot, low on the line, not a piece
// of an "H" cut off by the cell's edge (a full-height stem or its bar).
TEST_F(ExternalWindows, AValueWiderThanItsCellEndsInAnEllipsis) {
    const std::u16string letters(40, u'H');
    object->load_workbook = [&](DARAViroZuzudER5& workbook, const UnicodeString&) {
        workbook.Clear(0);
        TXLSWorksheet* sheet = workbook.Add();
        sheet->SetName(u"Sheet");
        sheet->SetAsString(0, 0, u"TAVRO v2");
        for (int32_t col = 0; col < 8; ++col)
            sheet->SetAsString(col, 1, ClassificationHeaders[col]);
        sheet->SetAsString(8, 1, u"GUID");
        sheet->SetAsString(9, 0, u"Set 9");
        sheet->SetAsString(9, 1, u"Note");
        sheet->SetAsString(9, 2, letters);
        sheet->SetAsString(10, 0, u"Set 9");
        sheet->SetAsString(10, 1, u"Web");
        sheet->SetAsString(10, 2, u"https://example.org/" + letters);
        sheet->SetAsString(8, 2, Beam1);
    };
    importOne();
    QWidget sheet;
    sheet.resize(300, 200);
    viewer::TabSheetPlacement placement{object->external_tab_id, 0, &sheet, 300, 200};
    object->on_tab_sheet_placement(&placement);
    sheet.show();
    host().select_objects({Beam1Id});
    QApplication::processEvents();
    QV_tree_grid* grid = object->external_properties.window->grid;
    QWidget* viewport = grid->ScrollArea()->viewport();
    const QImage image = viewport->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int first = grid->FixedRows();
    ASSERT_EQ(rows(object->external_properties.window),
              (Texts{u"[Set 9]", u"Note=" + letters, u"Web=https://example.org/" + letters}));
    // The letters' rows, from the left of the first value (all capitals):
    // from their top to the line they stand on (a link's underline lies
    // below it).
    int top = -1, bottom = -1;
    for (const int row : {first + 1, first + 2}) {
        SCOPED_TRACE(row);
        TRect r = grid->CellRect(1, row);
        r.Right = std::min<int>(r.Right, viewport->width());
        ASSERT_GT(r.Right - r.Left, 40);
        // The cell's colour: the most common one on it.
        std::map<QRgb, int> counts;
        for (int y = r.Top + 1; y < r.Bottom - 1; ++y)
            for (int x = r.Left + 1; x < r.Right - 1; ++x)
                ++counts[image.pixel(x, y)];
        const QRgb back = std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) {
                              return a.second < b.second;
                          })->first;
        const auto ink = [&](int x, int y) {
            const QRgb c = image.pixel(x, r.Top + y);
            return std::abs(qRed(c) - qRed(back)) + std::abs(qGreen(c) - qGreen(back)) +
                       std::abs(qBlue(c) - qBlue(back)) >
                   150;
        };
        if (top < 0) {
            top = r.Bottom;
            for (int y = 1; y < r.Bottom - r.Top - 1; ++y)
                for (int x = r.Left + 1; x < r.Left + 30; ++x)
                    if (ink(x, y)) {
                        top = std::min(top, y);
                        bottom = std::max(bottom, y);
                    }
            ASSERT_GT(bottom - top, 6) << "an H's stem is drawn";
        }
        int last = -1;
        for (int x = r.Right - 2; x > r.Left && last < 0; --x)
            for (int y = top; y <= bottom; ++y)
                if (ink(x, y)) last = x;
        ASSERT_GT(last, r.Left);
        // The last two columns of ink: only in the lowest rows.
        for (int x = last - 1; x <= last; ++x)
            for (int y = top; y <= bottom - 3; ++y)
                EXPECT_FALSE(ink(x, y)) << "ink at " << x - r.Left << "," << y - top
                                        << ": the text is cut, not ended by an ellipsis";
    }
    detach();
}

// A workbook that cannot be imported takes its new window with it: the
// unload then ends only the windows that are left.
TEST_F(ExternalWindowsAccess, AFailedImportTakesItsWindowAlong) {
    wrongTag = true;
    importOne();
    EXPECT_TRUE(object->imports.empty());
    detach();
}

// The windows end once each, in order, with the plug-in's unload, while open
// in their tab sheets, and also when the host took the sheets down first.
// (Run under the AddressSanitizer build.)
void unloadWithOpenWindows(ExternalWindowsAccess& test, bool sheetsFirst) {
    test.importOne();
    Plugin* object = test.object;
    auto first = std::make_unique<QWidget>(), second = std::make_unique<QWidget>();
    viewer::TabSheetPlacement merged{object->external_tab_id, 0, first.get(), 200, 100};
    viewer::TabSheetPlacement file{object->imports[0]->tab_sheet_id, 0, second.get(), 200, 100};
    object->on_tab_sheet_placement(&merged);
    object->on_tab_sheet_placement(&file);
    first->show();
    second->show();
    host().select_objects({Beam1Id});
    QApplication::processEvents();
    EXPECT_TRUE(object->external_properties.window->Visible());
    const QPointer<QWidget> windows[] = {object->external_properties.window->Widget(),
                                         object->imports[0]->window->Widget()};
    if (sheetsFirst) {
        first.reset();
        second.reset();
    }
    test.detach();
    QApplication::processEvents();
    // Ended, each once (the sanitizer build finds a second end).
    for (const QPointer<QWidget>& window : windows)
        EXPECT_TRUE(window.isNull());
    if (!sheetsFirst) {
        // The sheets are the host's: they outlive the windows in them.
        EXPECT_EQ(first->findChildren<QWidget*>().size(), 0);
        EXPECT_EQ(second->findChildren<QWidget*>().size(), 0);
    }
}

TEST_F(ExternalWindowsAccess, OpenWindowsEndOnceWhenThePluginUnloads) {
    unloadWithOpenWindows(*this, false);
}

TEST_F(ExternalWindowsAccess, WindowsWhoseSheetsWentFirstEndOnceToo) {
    unloadWithOpenWindows(*this, true);
}

} // namespace gui_external_properties_test

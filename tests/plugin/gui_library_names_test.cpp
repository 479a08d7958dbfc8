// A template name longer than the library window's name column, with blanks
// and without, plain and with a filter's matches highlighted: its row stays
// one line and ends in "..." at the column's edge, as the window shows it
// (its pixels on Qt's offscreen platform).
#include <QApplication>
#include <QColor>
#include <QImage>
#include <algorithm>
#include <map>
#include <string>

#include "grids/qv_tree_grid.h"
#include "plugin/gui_library.h"
#include "tests/common/gui_test_env.h"
#include "tests/plugin/plugin_host.h"

namespace gui_library_names_test {

using plugin_test::PluginTest;
using Window = library::TformLibrary<exporter::Exporter>;

// The ink of a text drawn in a cell: the pixels far from the colour most of
// the cell has.
struct CellInk {
    CellInk(const QImage& image, const TRect& cell) {
        std::map<QRgb, int> counts;
        for (int y = cell.Top + 1; y < cell.Bottom - 1; ++y)
            for (int x = cell.Left; x < cell.Right - 1; ++x)
                ++counts[image.pixel(x, y)];
        const QColor paper = QColor::fromRgb(
            std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                return a.second < b.second;
            })->first);
        for (int y = cell.Top + 1; y < cell.Bottom - 1; ++y)
            for (int x = cell.Left; x < cell.Right - 1; ++x) {
                const QColor c = image.pixelColor(x, y);
                const int distance = std::abs(c.red() - paper.red()) +
                                     std::abs(c.green() - paper.green()) +
                                     std::abs(c.blue() - paper.blue());
                if (distance > 150) points.push_back({x, y});
            }
    }
    int right() const {
        int r = -1;
        for (const auto& p : points)
            r = std::max(r, p.first);
        return r;
    }
    // The height of the ink in the columns from x on.
    int heightFrom(int x) const {
        int top = 1 << 20, bottom = -1;
        for (const auto& p : points)
            if (p.first >= x) {
                top = std::min(top, p.second);
                bottom = std::max(bottom, p.second);
            }
        return bottom < 0 ? 0 : bottom - top + 1;
    }
    std::vector<std::pair<int, int>> points;
};

class LibraryNames : public PluginTest {
protected:
    void TearDown() override {
        if (window) window->Free();
        PluginTest::TearDown();
    }
    Window* window = nullptr;
};

TEST_F(LibraryNames, ALongNameEndsInDotsAtTheColumnsEdge) {
    std::u16string words, solid;
    for (int i = 0; words.size() < 400; ++i)
        words += (i ? u" " : u"") + std::u16string(u"ZWalls") + char16_t(u'0' + i % 10) + u"Storey";
    while (solid.size() < 400)
        solid += u"YDoorsByStorey";
    // With a filter the name's one match is highlighted near its start, and
    // the first template matches too, so that it stays the current row.
    struct Case {
        std::u16string name, filter;
    };
    const Case cases[] = {
        {words, u""}, {solid, u""}, {u"Hall" + words, u"hall"}, {u"Hall" + solid, u"hall"}};
    for (const auto& [name, filter] : cases) {
        SCOPED_TRACE(std::string(name.begin(), name.begin() + 20) + " filter " +
                     std::string(filter.begin(), filter.end()));
        exporter::Exporter first, item;
        first.name = filter.empty() ? u"A" : u"A " + filter;
        item.name = name;
        exporter::Exporter* added[] = {object->template_library->addItem(first),
                                       object->template_library->addItem(item)};
        if (window) window->Free();
        window = vcl_create<Window>(object, *object->template_library, object->settings.get());
        window->setMode(library::lmOpen);
        window->updateMode();
        window->SetClientWidth(635);
        window->Show();
        if (!filter.empty()) window->filterEdit->SetText(filter);
        QApplication::processEvents();
        QV_tree_grid* grid = window->grid;
        int row = -1;
        for (int r = grid->FixedRows(); r < grid->RowCount(); ++r) {
            auto* node = static_cast<library::Node<exporter::Exporter>*>(grid->getNode(r));
            if (node && node->item && node->rowName() == name) row = r;
        }
        ASSERT_GE(row, 0);
        ASSERT_NE(row, grid->Row()); // drawn as a plain row
        const QImage image = grid->Widget()->grab().toImage();
        const TRect cell = grid->CellRect(grid->get_col_nr(1), row);
        if (!filter.empty()) {
            // The match is drawn on its highlight.
            bool marked = false;
            for (int y = cell.Top; y < cell.Bottom && !marked; ++y)
                for (int x = cell.Left; x < cell.Right && !marked; ++x)
                    marked = image.pixelColor(x, y) == QColor(255, 15, 196);
            ASSERT_TRUE(marked);
        }
        const CellInk ink(image, cell);
        const int right = ink.right();
        // The text runs up to the column's edge...
        ASSERT_GT(right, cell.Right - 16);
        // ...and ends in dots: low ink only, where letters stand taller.
        EXPECT_LE(ink.heightFrom(right - 5), 3);
        EXPECT_GE(ink.heightFrom(cell.Left), 7);
        window->Close();
        QApplication::processEvents();
        for (exporter::Exporter* kept : added)
            object->template_library->deleteItem(kept);
    }
}

} // namespace gui_library_names_test

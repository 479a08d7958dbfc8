// The standard grid's input on the offscreen platform, through real mouse,
// key and wheel events: checks with Shift and Ctrl, the check bookkeeping,
// the wheel moving the current row, Ctrl+A and Ctrl+C, the custom editor
// raised after the cell-data handler (and never for a grid that has ended),
// popup menus, check-box and link clicks, arrows at the ends, and the
// accessibility child ids of the current cell.
#include "grids/qv_standard_grid.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QWheelEvent>
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/accessibility/accessible.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/messages/clipboard.h"
#include "tests/common/x_keys.h"
#include "tests/grids/owner_grid.h"

namespace qv_standard_grid_input_test {

using owner_grid::OwnerGrid;

// Scans from row 0, the header included, so comparing the result with a list also proves that the
// rows left out are unchecked. The rows come in ascending order, whatever order they were checked
// in.
std::vector<int> checked_rows(QV_standard_grid& grid) {
    std::vector<int> rows;
    for (int r = 0; r < grid.RowCount(); ++r)
        if (grid.getChecks(r)) rows.push_back(r);
    return rows;
}

// Takes over the grid's OnCheckChanged. The handler keeps this object's address, so a log must
// stay where it was built for as long as the grid can raise check changes.
struct CheckLog {
    explicit CheckLog(QV_standard_grid& grid) {
        grid.OnCheckChanged = [this](TObject*, TRange range) { ranges.push_back(range); };
    }
    // In the order raised, so back() is the latest change.
    std::vector<TRange> ranges;
};

// sendEvent delivers the event before it returns, so a caller can look at the grid at once without
// processing events. A positive delta turns the wheel up, towards lower rows.
void wheel(QWidget* viewport, int delta) {
    const QPointF pos(10, 10);
    // The empty QPoint is the pixel delta; the whole distance is in the angle delta, where one
    // notch of a common wheel is 120.
    QWheelEvent event(pos, viewport->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &event);
}

TEST(StandardGridInput, ShiftClickChecksARangeFromTheRowBeforeAndCtrlToggles) {
    OwnerGrid owner(4, 12);
    QV_standard_grid& grid = owner.grid;
    CheckLog log(grid);
    // A plain click in a data column on an unchecked row checks nothing.
    QTest::mouseClick(owner.viewport(), Qt::LeftButton, {}, owner.at(2, 2));
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_FALSE(grid.IsChecked());
    // The current row 2 is where the range starts, and it becomes checked as well, but the event
    // names only the rows after it: from 2 to 5 it reports {3, 5} while four rows are checked.
    QTest::mouseClick(owner.viewport(), Qt::LeftButton, Qt::ShiftModifier, owner.at(2, 5));
    EXPECT_EQ(checked_rows(grid), (std::vector<int>{2, 3, 4, 5}));
    EXPECT_EQ(grid.CheckCount(), 4);
    ASSERT_EQ(log.ranges.size(), 1u);
    EXPECT_EQ(log.ranges.back(), (TRange{3, 5}));

    // A click in the fixed column checks that row alone (the new anchor).
    QTest::mouseClick(owner.viewport(), Qt::LeftButton, {}, owner.at(0, 4));
    EXPECT_EQ(checked_rows(grid), (std::vector<int>{4}));
    log.ranges.clear();
    // Upwards from row 4 the reported range still runs from low to high and again leaves out the
    // starting row, which was checked already: {1, 3}.
    QTest::mouseClick(owner.viewport(), Qt::LeftButton, Qt::ShiftModifier, owner.at(2, 1));
    EXPECT_EQ(checked_rows(grid), (std::vector<int>{1, 2, 3, 4}));
    // Must be an ASSERT, since back() on an empty vector is undefined. Only the last range is
    // pinned here, not how many were raised before it.
    ASSERT_FALSE(log.ranges.empty());
    EXPECT_EQ(log.ranges.back(), (TRange{1, 3}));
    EXPECT_EQ(grid.Row(), 1);

    // Ctrl toggles one row.
    log.ranges.clear();
    // Row 3 is checked at this point, so the first Ctrl click takes its check away and the second
    // gives it back; the other rows keep theirs. A single row is reported as a range with equal
    // ends.
    QTest::mouseClick(owner.viewport(), Qt::LeftButton, Qt::ControlModifier, owner.at(2, 3));
    EXPECT_EQ(checked_rows(grid), (std::vector<int>{1, 2, 4}));
    ASSERT_FALSE(log.ranges.empty());
    EXPECT_EQ(log.ranges.back(), (TRange{3, 3}));
    QTest::mouseClick(owner.viewport(), Qt::LeftButton, Qt::ControlModifier, owner.at(2, 3));
    EXPECT_EQ(checked_rows(grid), (std::vector<int>{1, 2, 3, 4}));

    // A plain click on a checked data row keeps that row alone; on an
    // unchecked one it clears them all.
    QTest::mouseClick(owner.viewport(), Qt::LeftButton, {}, owner.at(2, 2));
    EXPECT_EQ(checked_rows(grid), (std::vector<int>{2}));
    QTest::mouseClick(owner.viewport(), Qt::LeftButton, {}, owner.at(2, 7));
    EXPECT_TRUE(checked_rows(grid).empty());
    EXPECT_EQ(grid.CheckCount(), 0);
}

TEST(StandardGridInput, CheckBookkeeping) {
    OwnerGrid owner(3, 6, 300, 200, false);
    QV_standard_grid& grid = owner.grid;
    std::vector<std::pair<int, bool>> rowChanges;
    // The last argument is the state before the change, so checking row 2 for the first time
    // records {2, false}.
    grid.OnCheckRowChanged = [&](TObject*, int row, bool previous) {
        rowChanges.push_back({row, previous});
    };
    CheckLog log(grid);
    // checkRow returns whether it changed anything: false both for a row already in the wanted
    // state and for one outside the grid. With six rows the valid indexes are 0 to 5.
    EXPECT_TRUE(grid.checkRow(2, true));
    EXPECT_FALSE(grid.checkRow(2, true)); // already so: nothing raised
    EXPECT_FALSE(grid.checkRow(6, true)); // beyond the bit set
    EXPECT_FALSE(grid.checkRow(-1, true));
    EXPECT_EQ(rowChanges, (std::vector<std::pair<int, bool>>{{2, false}}));
    EXPECT_EQ(grid.CheckCount(), 1);
    // Reading a row beyond the end gives false rather than failing.
    EXPECT_FALSE(grid.getChecks(6));

    // The header row gets no check, so six rows give a count of 5, yet the reported range starts
    // at row 0.
    grid.CheckAll();
    EXPECT_EQ(grid.CheckCount(), 5);
    EXPECT_EQ(checked_rows(grid), (std::vector<int>{1, 2, 3, 4, 5}));
    // One range in all: the earlier checkRow(2, true) raised OnCheckRowChanged but not
    // OnCheckChanged, which comes here from CheckAll.
    ASSERT_EQ(log.ranges.size(), 1u);
    EXPECT_EQ(log.ranges[0], (TRange{0, 5}));
    grid.CheckAll(); // nothing changed: nothing raised
    EXPECT_EQ(log.ranges.size(), 1u);
    grid.ClearChecks();
    EXPECT_EQ(grid.CheckCount(), 0);
    EXPECT_EQ(log.ranges.size(), 2u);
    grid.ClearChecks();
    EXPECT_EQ(log.ranges.size(), 2u);

    // A grown grid has bits for its new rows.
    grid.SetRowCount(9);
    EXPECT_TRUE(grid.checkRow(8, true));
}

TEST(StandardGridInput, TheWheelMovesTheCurrentRow) {
    // A delta moves one row for each 120 but never less than one: -360 goes three rows down, while
    // 30, a quarter of a notch, still goes one row up.
    const struct {
        int delta;
        int move; // rows down
    } cases[] = {{120, -1}, {-360, 3}, {30, -1}, {-30, 1}, {240, -2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.delta);
        // A new grid for each case starts again from row 8, and the handler is set after SetRow so
        // that this first move is not logged.
        OwnerGrid owner(3, 20);
        owner.grid.SetRow(8);
        std::vector<int> causes;
        owner.grid.OnSelectCellEx = [&](TObject*, GridSelectCell& cell) {
            causes.push_back(cell.cause);
        };
        wheel(owner.viewport(), c.delta);
        EXPECT_EQ(owner.grid.Row(), 8 + c.move);
        // One entry even for a move of three rows: the selection jumps to its target once instead
        // of stepping through the rows between.
        EXPECT_EQ(causes, std::vector<int>{3});
    }
    OwnerGrid owner(3, 20);
    owner.grid.SetRow(2);
    wheel(owner.viewport(), 1200); // clamped at the first data row
    EXPECT_EQ(owner.grid.Row(), 1);

    // With the wheel scrolling the view, the current row stays.
    QV_standard_grid::useWinScrolling = true;
    owner.grid.SetRow(5);
    wheel(owner.viewport(), -120);
    EXPECT_EQ(owner.grid.TopRow(), 2);
    wheel(owner.viewport(), -360);
    // Three notches add three rows to the top row, 2 + 3 = 5, and the notch back makes it 4.
    EXPECT_EQ(owner.grid.TopRow(), 5);
    wheel(owner.viewport(), 120);
    EXPECT_EQ(owner.grid.TopRow(), 4);
    EXPECT_EQ(owner.grid.Row(), 5);
    QV_standard_grid::useWinScrolling = false;
}

TEST(StandardGridInput, TouchModeWidensTheSizingZonesAndRaisesTheRows) {
    OwnerGrid owner(4, 6);
    QV_standard_grid& grid = owner.grid;
    grid.SetOptions(grid.Options() | goColSizing);
    const int edge = grid.CellRect(1, 0).Right;
    // Gives the column whose edge can be dragged at x, or -1 for none. The draw info is worked out
    // anew on each call, and y = 5 lies in the header row.
    const auto sizing = [&](int x) {
        TGridDrawInfo info;
        grid.CalcDrawInfo(info);
        TGridState state = gsNormal;
        int index = 0, pos = 0, ofs = 0;
        grid.CalcSizingState(x, 5, state, index, pos, ofs, info);
        return state == gsColSizing ? index : -1;
    };
    // Two pixels past its right edge still sizes column 1. Seven pixels past is outside the normal
    // zone and inside the one of touch mode.
    EXPECT_EQ(sizing(edge + 2), 1);
    EXPECT_EQ(sizing(edge + 7), -1);
    // Static as well, and set back below before the last check.
    QV_standard_grid::touchMode = true;
    EXPECT_EQ(sizing(edge + 7), 1);
    EXPECT_EQ(grid.UpdateRowHeight(2), grid.DefaultRowHeight() + 8);
    QV_standard_grid::touchMode = false;
    // The height is computed anew on each call, so the 8 extra pixels go as soon as the mode is
    // off.
    EXPECT_EQ(grid.UpdateRowHeight(2), grid.DefaultRowHeight());
}

TEST(StandardGridInput, CtrlCCopiesTheCellTextAndCtrlAChecksAll) {
    OwnerGrid owner(4, 8);
    owner.Focus();
    QV_standard_grid& grid = owner.grid;
    owner.texts[{2, 3}] = u"Wall 12";
    grid.FocusCell(2, 3);
    // Known text put there first, so the check after Ctrl+C cannot pass on something left on the
    // clipboard earlier.
    Clipboard()->SetAsText(u"before");
    x_keys::click(grid.ScrollArea(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Clipboard()->AsText(), u"Wall 12");

    // With the checks switched off Ctrl+A must do nothing; switched on again, it checks the seven
    // data rows of the eight.
    grid.setUseChecks(false);
    x_keys::click(grid.ScrollArea(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_FALSE(grid.IsChecked());
    grid.setUseChecks(true);
    x_keys::click(grid.ScrollArea(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(grid.CheckCount(), 7);
    EXPECT_TRUE(grid.ValidData());
}

TEST(StandardGridInput, ShiftArrowsToggleTheRowTheyLeave) {
    OwnerGrid owner(4, 8);
    owner.Focus();
    QV_standard_grid& grid = owner.grid;
    grid.FocusCell(2, 3);
    // The first press leaves row 3 and checks it, the second leaves row 4 and checks that. Row 5,
    // where the current cell ends, stays unchecked, unlike the row hit by a Shift click.
    x_keys::click(grid.ScrollArea(), Qt::Key_Down, Qt::ShiftModifier);
    x_keys::click(grid.ScrollArea(), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(checked_rows(grid), (std::vector<int>{3, 4}));
    EXPECT_EQ(grid.Row(), 5);
}

// The data cells are columns 1 to 3 and rows 1 to 4. Right from (3, 2) goes on to (1, 3) and Left
// from there comes back; at (3, 4) and (1, 1) there is no row to go on to, so the cell stays.
TEST(StandardGridInput, ArrowsChangeRowsAtTheEndsButNotPastThem) {
    OwnerGrid owner(4, 5);
    owner.Focus();
    QV_standard_grid& grid = owner.grid;
    grid.FocusCell(3, 2);
    x_keys::click(grid.ScrollArea(), Qt::Key_Right);
    EXPECT_EQ(grid.Col(), 1);
    EXPECT_EQ(grid.Row(), 3);
    x_keys::click(grid.ScrollArea(), Qt::Key_Left);
    EXPECT_EQ(grid.Col(), 3);
    EXPECT_EQ(grid.Row(), 2);
    grid.FocusCell(3, 4);
    x_keys::click(grid.ScrollArea(), Qt::Key_Right);
    EXPECT_EQ(grid.Col(), 3);
    EXPECT_EQ(grid.Row(), 4);
    grid.FocusCell(1, 1);
    x_keys::click(grid.ScrollArea(), Qt::Key_Left);
    EXPECT_EQ(grid.Col(), 1);
    EXPECT_EQ(grid.Row(), 1);
}

TEST(StandardGridInput, TheCustomEditorComesAfterTheHandlerHasReturned) {
    OwnerGrid owner(4, 6);
    QV_standard_grid& grid = owner.grid;
    std::vector<std::string> order;
    owner.texts[{2, 3}] = u"Beam";
    owner.style = [&](GridCellData& data) {
        // The handler also runs for cells asked for by painting. Without this test such calls
        // would add entries to the order and ask for editors of their own.
        if (!data.editorRequest) return;
        data.tag = 77;
        data.InvokeCustomEditor();
        // Pushed after InvokeCustomEditor on purpose: if the editor were raised inside that call,
        // "editor" would come first.
        order.push_back("handler");
    };
    GridEditorCell seen;
    grid.OnCustomEditor = [&](TObject*, GridEditorCell& cell) {
        order.push_back("editor");
        // Copied, so that the checks can read it after the event is over.
        seen = cell;
    };
    ASSERT_TRUE(grid.getCellData(2, 3, grid.CellRect(2, 3), true));
    EXPECT_EQ(order, std::vector<std::string>{"handler"});
    // Delivers the waiting editor message; up to here only the handler has run.
    QApplication::processEvents();
    EXPECT_EQ(order, (std::vector<std::string>{"handler", "editor"}));
    EXPECT_EQ(seen.col, 2);
    EXPECT_EQ(seen.row, 3);
    EXPECT_EQ(seen.text, u"Beam");
    EXPECT_EQ(seen.tag, 77);
}

TEST(StandardGridInput, ACustomEditorMessageForAnEndedGridIsDropped) {
    // Declared outside the block, so the flag the handler refers to outlives the grid and can be
    // read after it.
    bool raised = false;
    {
        auto owner = std::make_unique<OwnerGrid>(4, 6);
        owner->grid.OnCustomEditor = [&](TObject*, GridEditorCell&) { raised = true; };
        owner->style = [](GridCellData& data) {
            if (data.editorRequest) data.InvokeCustomEditor();
        };
        // Leaves an editor message waiting when the block ends and the grid with it; the
        // processEvents below would deliver it if it were still queued.
        owner->grid.getCellData(1, 1, TRect{0, 0, 10, 10}, true);
    }
    QApplication::processEvents();
    EXPECT_FALSE(raised);
}

// The accessibility events of a grid, as a window-event hook hears them.
struct AccessibilityLog {
    struct Event {
        uint32_t type;
        int child;
        bool operator==(const Event&) const = default;
    };
    explicit AccessibilityLog(QWidget* widget) {
        // The hook is one for the whole process, so the one found is kept and put back by the
        // destructor. Logs that overlap must therefore end in the reverse order of their making.
        previous = SetAccessibleEventHook(
            [this, widget](uint32_t type, QWidget* from, long object, int child) {
                // Events of other widgets, and of other parts of this one, are passed over.
                if (from == widget && object == OBJID_CLIENT) log.push_back({type, child});
            });
    }
    ~AccessibilityLog() { SetAccessibleEventHook(previous); }
    std::vector<Event> log;
    TAccessibleEventHook previous;
};

TEST(StandardGridInput, AccessibilityListenersSeeTheCellChildIds) {
    // The id fits row * 1000 + column + 1: 3 * 1000 + 2 + 1 = 3003.
    EXPECT_EQ(QV_standard_grid::CellChildId(2, 3), 3003);
    OwnerGrid owner(4, 8);
    QV_standard_grid& grid = owner.grid;
    grid.ScrollArea()->clearFocus(); // a shown window may have given it the focus
    QApplication::processEvents();
    ASSERT_FALSE(grid.Focused());
    AccessibilityLog events(grid.Widget());
    // Leaves no entry of its own; the one logged event comes from SelectRow, which keeps column 2
    // and so gives 3003.
    grid.FocusCell(2, 1);
    grid.SelectRow(3);
    EXPECT_EQ(events.log, (std::vector<AccessibilityLog::Event>{{EVENT_OBJECT_SELECTION, 3003}}));
    // With the focus: the focus moves to the cell too, and taking the focus
    // announces the current cell.
    events.log.clear();
    owner.Focus();
    EXPECT_EQ(events.log, (std::vector<AccessibilityLog::Event>{{EVENT_OBJECT_FOCUS, 3003}}));
    events.log.clear();
    grid.SelectRow(5);
    // The order counts: the selection is announced before the focus.
    EXPECT_EQ(events.log, (std::vector<AccessibilityLog::Event>{{EVENT_OBJECT_SELECTION, 5003},
                                                                {EVENT_OBJECT_FOCUS, 5003}}));
    events.log.clear();
    grid.noWinEvents = true;
    // The grid still has the focus, so this move would give two events if noWinEvents were not
    // set.
    grid.SelectRow(6);
    EXPECT_TRUE(events.log.empty());
}

TEST(StandardGridInput, ARightClickPicksTheMenuOfWhatItHits) {
    OwnerGrid owner(4, 8);
    QV_standard_grid& grid = owner.grid;
    TPopupMenu data(nullptr), head(nullptr);
    data.AutoPopup = false; // the test looks at the choice without a menu showing
    head.AutoPopup = false;
    grid.setPopupMenu(0, &data);
    grid.SetPopupMenuHead(&head);
    grid.FocusCell(1, 1);
    // A right click on a data cell first makes it the current one, moving from (1, 1) to (3, 4).
    // On the header it picks the other menu and leaves the current cell alone.
    QTest::mouseClick(owner.viewport(), Qt::RightButton, {}, owner.at(3, 4));
    EXPECT_EQ(grid.PopupMenu(), &data);
    EXPECT_EQ(grid.Col(), 3);
    EXPECT_EQ(grid.Row(), 4);
    QTest::mouseClick(owner.viewport(), Qt::RightButton, {}, owner.at(2, 0));
    EXPECT_EQ(grid.PopupMenu(), &head);
    EXPECT_EQ(grid.Col(), 3);
    EXPECT_EQ(grid.Row(), 4);
}

TEST(StandardGridInput, CheckBoxClicksWinOverLinksAndEnterReportsTheLink) {
    OwnerGrid owner(4, 8);
    owner.Focus();
    QV_standard_grid& grid = owner.grid;
    owner.texts[{2, 2}] = u"https://example.org";
    owner.style = [](GridCellData& data) {
        data.CheckIsTextLink();
        // Check boxes stand in column 3 below the header, and the one in row 5 is disabled, so a
        // click on it must report nothing.
        if (data.col == 3 && data.row >= 1) {
            data.AddStateFlag(GCS_CHECKBOX);
            data.enabled = data.row != 5;
        }
    };
    std::vector<std::pair<int, int>> boxes;
    std::vector<std::u16string> links;
    std::vector<int> buttons;
    grid.OnCheckboxClick = [&](TObject*, GridCellData& data) {
        boxes.push_back({data.col, data.row});
        buttons.push_back(data.checkButton);
    };
    grid.OnLinkClick = [&](TObject*, GridCellData&, std::u16string& text) {
        links.push_back(text);
    };
    QTest::mouseClick(owner.viewport(), Qt::LeftButton, {}, owner.at(3, 4));
    QTest::mouseClick(owner.viewport(), Qt::LeftButton, {}, owner.at(3, 5)); // disabled
    QTest::mouseClick(owner.viewport(), Qt::LeftButton, {}, owner.at(2, 2)); // a link
    EXPECT_EQ(boxes, (std::vector<std::pair<int, int>>{{3, 4}}));
    EXPECT_EQ(buttons, std::vector<int>{gcbLeft});
    // While a check-box handler is set, a left click on a link cell reports no link; Enter on that
    // cell does.
    EXPECT_TRUE(links.empty());

    grid.FocusCell(2, 2);
    x_keys::click(grid.ScrollArea(), Qt::Key_Return);
    EXPECT_EQ(links, std::vector<std::u16string>{u"https://example.org"});
    grid.FocusCell(3, 6);
    // Space clicks the box of the current cell, and checkButton tells it from a mouse click.
    x_keys::click(grid.ScrollArea(), Qt::Key_Space);
    EXPECT_EQ(boxes.back(), (std::pair<int, int>{3, 6}));
    EXPECT_EQ(buttons.back(), gcbSpace);

    // Without a check-box handler the mouse reports links.
    grid.OnCheckboxClick = nullptr;
    QTest::mouseClick(owner.viewport(), Qt::LeftButton, {}, owner.at(2, 2));
    EXPECT_EQ(links.size(), 2u);
}

TEST(StandardGridInput, AReleaseOnAnotherRowRaisesNoAfterMouseUp) {
    OwnerGrid owner(4, 8);
    QV_standard_grid& grid = owner.grid;
    int after = 0;
    grid.OnAfterMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) { ++after; };
    QTest::mouseClick(owner.viewport(), Qt::LeftButton, {}, owner.at(2, 2));
    EXPECT_EQ(after, 1);
    // Pressed on row 3 and released on row 5: the count stays at the 1 from the full click before.
    QTest::mousePress(owner.viewport(), Qt::LeftButton, {}, owner.at(2, 3));
    QTest::mouseRelease(owner.viewport(), Qt::LeftButton, {}, owner.at(2, 5));
    EXPECT_EQ(after, 1);
    std::vector<std::pair<int, int>> heads;
    grid.OnClickHead = [&](TObject*, int col, int row) { heads.push_back({col, row}); };
    QTest::mouseClick(owner.viewport(), Qt::LeftButton, {}, owner.at(2, 0));
    EXPECT_EQ(heads, (std::vector<std::pair<int, int>>{{2, 0}}));
}

} // namespace qv_standard_grid_input_test

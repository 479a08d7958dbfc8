// The editors grid on the offscreen platform, with real keys, clicks and the
// wheel: typing opens the column's editor with the cell text and the typed
// character, leaving it with Enter, Esc or Up chooses the next cell, '+'
// and refused openings, a cell whose owner disables its editor, the editor
// following its column's width, the wheel while editing, the editor while
// the user is in another program, and unsupported editor controls.
#include "grids/qv_editors_grid.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <string>
#include <vector>

#include "controls/qv_line_edit.h"
#include "controls/qv_multi_edit.h"
#include "platform/vcl/controls/std_controls.h"
#include "platform/vcl/forms/forms.h"
#include "tests/common/editor_watch.h"
#include "tests/common/mouse_clicks.h"
#include "tests/common/x_keys.h"
#include "tests/grids/owner_grid.h"

namespace qv_editors_grid_test {

// A line edit that serves as an in-cell editor the way the library's edits
// do: keys and its exit go through its capability.
class CellEdit : public TEdit, public QV_grid_editor {
public:
    explicit CellEdit(TComponent* owner) : TEdit(owner) {}
    QV_grid_capability& GridCapability() override { return cap; }
    void KeyDown(WORD& key, TShiftState shift) override {
        if (cap.key_down(key, shift)) {
            key = 0;
            return;
        }
        TEdit::KeyDown(key, shift);
    }
    void KeyPress(char16_t& key) override {
        cap.key_press(key);
        TEdit::KeyPress(key);
    }
    void DoExit() override {
        TEdit::DoExit();
        cap.do_exit();
    }
    QV_grid_capability cap{this};
};

// A grid of 4 columns and 5 rows (1 fixed each) with line edits in columns
// 1 and 2; column 3 has none.
struct EditorsOwner : owner_grid::OwnerGridOf<QV_editors_grid> {
    EditorsOwner() : OwnerGridOf(4, 5) {
        grid.SetOptions(grid.Options() | goEditing);
        grid.setColEditors(1, &edit1);
        grid.setColEditors(2, &edit2);
        grid.UpdateView();
        Focus();
    }
    ~EditorsOwner() {
        grid.setColEditors(1, nullptr);
        grid.setColEditors(2, nullptr);
    }
    void type(QWidget* target, Qt::Key key, Qt::KeyboardModifiers mods = {}) {
        x_keys::click(target, key, mods);
        QApplication::processEvents();
        QApplication::processEvents();
    }
    void typeOnGrid(Qt::Key key) { type(grid.ScrollArea(), key); }
    // Opens the editor of a cell by typing "x" on it.
    CellEdit* openAt(int col, int row) {
        grid.FocusCell(col, row);
        typeOnGrid(Qt::Key_X);
        return col == 1 ? &edit1 : &edit2;
    }
    CellEdit edit1{nullptr};
    CellEdit edit2{nullptr};
};

TEST(QvEditorsGridTest, TypingOpensTheEditorWithTheCellTextAndTheCharacter) {
    EditorsOwner owner;
    owner.texts[{1, 2}] = u"old";
    owner.grid.FocusCell(1, 2);
    owner.typeOnGrid(Qt::Key_A);
    ASSERT_TRUE(owner.edit1.Visible());
    EXPECT_EQ(owner.edit1.Text(), u"olda");
    EXPECT_TRUE(owner.grid.EditorMode());
    EXPECT_EQ(owner.grid.getActiveEditor(), &owner.edit1);
    EXPECT_TRUE(owner.edit1.Focused());
    // The editor covers the cell, one pixel out on every side.
    const TRect cell = owner.grid.CellRect(1, 2);
    EXPECT_EQ(owner.edit1.Left(), cell.Left - 1);
    EXPECT_EQ(owner.edit1.Width(), cell.Width() + 2);
    // The cell is measured and drawn with what is being typed.
    EXPECT_EQ(owner.grid.GetCellText(1, 2), u"olda");
}

TEST(QvEditorsGridTest, LeavingKeysChooseTheNextCell) {
    struct Case {
        int col, row;
        Qt::Key key;
        int wantCol, wantRow;
    };
    const Case cases[] = {
        {1, 1, Qt::Key_Return, 2, 1}, // the next column with an editor
        {2, 1, Qt::Key_Return, 1, 2}, // column 3 has none: wraps to the next row
        {2, 2, Qt::Key_Escape, 1, 3}, // Esc searches like Enter
        {2, 2, Qt::Key_Tab, 1, 3},    {1, 3, Qt::Key_Up, 1, 2},     // the arrow moves the row
        {2, 2, Qt::Key_Down, 2, 3},   {2, 4, Qt::Key_Return, 2, 4}, // the last editable cell stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.col << "," << c.row << " key " << c.key);
        EditorsOwner owner;
        CellEdit* edit = owner.openAt(c.col, c.row);
        ASSERT_TRUE(edit->Visible());
        owner.type(edit->Widget(), c.key);
        EXPECT_FALSE(edit->Visible());
        EXPECT_FALSE(owner.grid.EditorMode());
        EXPECT_EQ(owner.grid.Col(), c.wantCol);
        EXPECT_EQ(owner.grid.Row(), c.wantRow);
        EXPECT_TRUE(owner.grid.Focused());
    }
}

TEST(QvEditorsGridTest, TheLastCellRaisesTheSelectionEventsForItself) {
    EditorsOwner owner;
    std::vector<std::pair<int, int>> selected;
    owner.grid.OnSelectCell = [&](TObject*, int col, int row, bool&) {
        selected.emplace_back(col, row);
    };
    std::vector<std::pair<int, int>> targets;
    owner.grid.OnSelectNextCell = [&](TObject*, int, int, int& col, int& row, char16_t key) {
        targets.emplace_back(col, row);
        EXPECT_EQ(key, VK_RETURN);
    };
    CellEdit* edit = owner.openAt(2, 4);
    selected.clear();
    owner.type(edit->Widget(), Qt::Key_Return);
    EXPECT_EQ(targets, (std::vector<std::pair<int, int>>{{2, 4}}));
    ASSERT_FALSE(selected.empty());
    EXPECT_EQ(selected.back(), std::make_pair(2, 4));
}

TEST(QvEditorsGridTest, OnSelectNextCellMayChangeTheTarget) {
    EditorsOwner owner;
    owner.grid.OnSelectNextCell = [](TObject*, int, int, int& col, int& row, char16_t) {
        col = 1;
        row = 4;
    };
    CellEdit* edit = owner.openAt(1, 1);
    owner.type(edit->Widget(), Qt::Key_Return);
    EXPECT_EQ(owner.grid.Col(), 1);
    EXPECT_EQ(owner.grid.Row(), 4);
}

TEST(QvEditorsGridTest, PlusIsSwallowedAndARefusedCharacterReachesTheGrid) {
    EditorsOwner owner;
    std::u16string keys;
    owner.grid.OnKeyPress = [&](TObject*, char16_t& key) { keys += key; };
    owner.grid.FocusCell(1, 1);
    owner.typeOnGrid(Qt::Key_Plus);
    EXPECT_FALSE(owner.edit1.Visible());
    EXPECT_TRUE(keys.empty());

    owner.grid.OnCanActivateEditor = [](TObject*, char16_t key) { return key != u'a'; };
    owner.typeOnGrid(Qt::Key_A);
    EXPECT_FALSE(owner.edit1.Visible());
    EXPECT_FALSE(owner.grid.EditorMode());
    EXPECT_EQ(keys, u"a");
    owner.typeOnGrid(Qt::Key_B);
    EXPECT_TRUE(owner.edit1.Visible());
    EXPECT_EQ(keys, u"a");
}

TEST(QvEditorsGridTest, ACellWhoseOwnerDisablesTheEditorDoesNotOpen) {
    EditorsOwner owner;
    owner.style = [](GridCellData& d) {
        if (d.editorRequest && d.row == 2) d.DisableEditor();
    };
    owner.grid.FocusCell(1, 2);
    owner.typeOnGrid(Qt::Key_A);
    EXPECT_FALSE(owner.edit1.Visible());
    EXPECT_FALSE(owner.grid.EditorMode());
    // A column without an editor is drawn as editor off.
    EXPECT_TRUE(owner.grid.GetCellState(3, 1) & GCS_EDITOR_OFF);
    EXPECT_TRUE(owner.grid.GetCellState(1, 1) & GCS_EDITOR_ON);
}

TEST(QvEditorsGridTest, TheEditorFollowsItsColumnsWidth) {
    EditorsOwner owner;
    CellEdit* edit = owner.openAt(2, 1);
    ASSERT_TRUE(edit->Visible());
    owner.grid.SetColWidths(1, owner.grid.ColWidths(1) + 30);
    const TRect cell = owner.grid.CellRect(2, 1);
    EXPECT_EQ(edit->Left(), cell.Left - 1);
    EXPECT_EQ(edit->Width(), cell.Width() + 2);
}

TEST(QvEditorsGridTest, TheWheelMovesNoRowWhileEditing) {
    EditorsOwner owner;
    CellEdit* edit = owner.openAt(1, 2);
    ASSERT_TRUE(edit->Visible());
    const QPoint at = owner.at(3, 3);
    QWheelEvent wheel(at, owner.viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(owner.viewport(), &wheel);
    QApplication::processEvents();
    EXPECT_EQ(owner.grid.Row(), 2);
}

TEST(QvEditorsGridTest, ADoubleClickOpensTheEditorWhenAsked) {
    EditorsOwner owner;
    int before = 0;
    owner.grid.OnBeforeDblClick = [&](TObject*) { ++before; };
    QTest::mouseDClick(owner.viewport(), Qt::LeftButton, {}, owner.at(1, 3));
    QApplication::processEvents();
    EXPECT_EQ(before, 1);
    EXPECT_FALSE(owner.edit1.Visible());
    owner.grid.DblClickActivateEditor = true;
    // A double click's first press makes the cell current.
    QTest::mouseClick(owner.viewport(), Qt::LeftButton, {}, owner.at(2, 3), 600);
    QTest::mouseDClick(owner.viewport(), Qt::LeftButton, {}, owner.at(2, 3));
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(before, 2);
    EXPECT_TRUE(owner.edit2.Visible());
    EXPECT_EQ(owner.grid.Col(), 2);
    EXPECT_EQ(owner.grid.Row(), 3);
}

TEST(QvEditorsGridTest, UnsupportedEditorsRaiseAndLeaveTheListAlone) {
    EditorsOwner owner;
    TButton button(nullptr);
    try {
        owner.grid.setColEditors(1, &button);
        FAIL() << "no exception";
    } catch (const EVclError& e) {
        EXPECT_STREQ(e.what(), "Niedozwolony typ edytora w QV_editors_grid!");
    }
    EXPECT_EQ(owner.grid.getColEditors(1), &owner.edit1);
    EXPECT_EQ(owner.grid.getColEditors(7), nullptr);
    // Beyond the column count nothing is stored.
    owner.grid.setColEditors(9, &owner.edit2);
    EXPECT_EQ(owner.grid.getColEditors(9), nullptr);
}

TEST(QvEditorsGridTest, AnEditorThatEndsIsForgotten) {
    EditorsOwner owner;
    auto* edit = new CellEdit(nullptr);
    owner.grid.setColEditors(3, edit);
    EXPECT_EQ(edit->Parent(), &owner.grid);
    EXPECT_FALSE(edit->Visible());
    delete edit;
    EXPECT_EQ(owner.grid.getColEditors(3), nullptr);
}

// The library's line edit as a column's editor, on a shown form.
struct FormOwner {
    FormOwner() {
        form.SetBounds(100, 100, 420, 260);
        grid = new QV_editors_grid(&form);
        grid->SetParent(&form);
        grid->SetFontTable(DefaultQvFontTable());
        grid->SetTextElemTable(default_text_elem);
        grid->SetColCount(4);
        grid->SetRowCount(5);
        grid->SetBounds(0, 0, 400, 240);
        grid->SetOptions(grid->Options() | goEditing);
        grid->OnCellData = [](TObject*, GridCellData& d) {
            if (d.col == 1 && d.row == 2) d.text = u"old";
        };
        edit = new QV_standard_edit(&form);
        grid->setColEditors(1, edit);
        grid->setColEditors(2, new QV_standard_edit(&form));
        form.Show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.Widget()));
        form.SetActiveControl(grid);
        grid->UpdateView();
        QApplication::processEvents();
    }
    void type(QWidget* target, Qt::Key key) {
        x_keys::click(target, key);
        QApplication::processEvents();
        QApplication::processEvents();
    }
    TForm form{nullptr};
    QV_editors_grid* grid = nullptr;
    QV_standard_edit* edit = nullptr;
};

TEST(QvEditorsGridTest, TheLibrarysLineEditTakesTheTypedCharacter) {
    // Without AutoSelect the character follows the cell text; with it (the
    // edit's default) everything is selected on entry and the character
    // replaces it.
    for (bool autoSelect : {false, true}) {
        SCOPED_TRACE(autoSelect);
        FormOwner owner;
        owner.edit->AutoSelect = autoSelect;
        owner.grid->FocusCell(1, 2);
        owner.type(owner.grid->ScrollArea(), Qt::Key_A);
        ASSERT_TRUE(owner.edit->Visible());
        EXPECT_TRUE(owner.edit->Focused());
        EXPECT_EQ(owner.edit->Text(), autoSelect ? u"a" : u"olda");
        // Enter hands back: the next column with an editor, the grid focused.
        owner.type(owner.edit->Widget(), Qt::Key_Return);
        EXPECT_FALSE(owner.edit->Visible());
        EXPECT_EQ(owner.grid->Col(), 2);
        EXPECT_EQ(owner.grid->Row(), 2);
        EXPECT_EQ(owner.form.ActiveControl(), owner.grid);
        EXPECT_FALSE(owner.grid->EditorMode());
    }
}

// The user goes to another program's window while typing in a cell and
// comes back (the window system makes no window of ours active, then the
// form): the editor is still open with what was typed and has the keys.
TEST(QvEditorsGridTest, TheEditorStaysOpenWhileTheUserIsInAnotherProgram) {
    FormOwner owner;
    owner.grid->FocusCell(1, 2);
    owner.type(owner.grid->ScrollArea(), Qt::Key_A);
    ASSERT_TRUE(owner.edit->Focused());
    QApplication::setActiveWindow(nullptr);
    QApplication::processEvents();
    EXPECT_TRUE(owner.edit->Visible());
    QApplication::setActiveWindow(owner.form.Widget());
    QApplication::processEvents();
    ASSERT_TRUE(owner.edit->Visible());
    EXPECT_TRUE(owner.edit->Focused());
    EXPECT_TRUE(owner.grid->EditorMode());
    owner.type(owner.edit->Widget(), Qt::Key_B);
    EXPECT_EQ(owner.edit->Text(), u"ab");
    owner.type(owner.edit->Widget(), Qt::Key_Return);
    EXPECT_FALSE(owner.edit->Visible());
    EXPECT_EQ(owner.grid->Col(), 2);
    EXPECT_EQ(owner.form.ActiveControl(), owner.grid);
}

// A key that opens the editor reaches it only when it types: Delete (with
// the character the window system gives it) opens no editor, nor does a
// letter with Alt (a system key; the X server gives Alt+X an "x"),
// Backspace opens it empty, in a line and a multi-line edit (here without
// the selection on entry, so a typed character follows the text). In the
// open editor Alt+X types nothing either.
TEST(QvEditorsGridTest, OnlyACharacterThatTypesLandsInTheNewEditor) {
    struct Case {
        Qt::Key key;
        char16_t character;
        std::u16string text; // the editor's text after the key
        std::u16string seen; // the characters the editor got
        bool opens = true;   // the key opens the editor
        Qt::KeyboardModifiers modifiers = {};
    };
    // Delete comes with the X server's 127 and types nothing, as on the
    // desktop: no editor opens for it.
    const Case cases[] = {
        {Qt::Key_Backspace, u'\b', u"", u""},
        {Qt::Key_Delete, u'\x7f', u"old", u"", false},
        {Qt::Key_X, u'x', u"old", u"", false, Qt::AltModifier},
        {Qt::Key_A, u'a', u"olda", u"a"},
        {Qt::Key_Eacute, u'\u00e9', u"old\u00e9", u"\u00e9"},
    };
    for (bool multiLine : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(int(c.character));
            SCOPED_TRACE(multiLine);
            FormOwner owner;
            QV_multi_edit* multi = nullptr;
            TWinControl* editor = owner.edit;
            if (multiLine) {
                multi = new QV_multi_edit(&owner.form);
                owner.grid->setColEditors(1, multi);
                editor = multi;
            }
            owner.edit->AutoSelect = false;
            if (multi) multi->AutoSelect = false;
            std::u16string seen;
            editor->OnKeyPress = [&](TObject*, char16_t& key) { seen += key; };
            owner.grid->FocusCell(1, 2);
            QTest::sendKeyEvent(QTest::Click, owner.grid->ScrollArea(), c.key,
                                QString(QChar(c.character)), c.modifiers);
            QApplication::processEvents();
            ASSERT_EQ(editor->Visible(), c.opens);
            if (!c.opens) {
                EXPECT_EQ(owner.grid->GetCellText(1, 2), c.text);
                continue;
            }
            const std::u16string text = multi ? multi->Text() : owner.edit->Text();
            EXPECT_EQ(text, c.text);
            EXPECT_EQ(seen, c.seen);
            EXPECT_EQ(owner.grid->GetCellText(1, 2), c.text);
            x_keys::click(QApplication::focusWidget(), Qt::Key_X, Qt::AltModifier);
            QApplication::processEvents();
            EXPECT_EQ(multi ? multi->Text() : owner.edit->Text(), c.text);
            EXPECT_EQ(seen, c.seen);
        }
    }
}

// A double click as the window system delivers it (its second press comes
// before the double click itself) on a cell that is not current, with the
// focus in another box: the cell's editor opens once and keeps the focus;
// it is not opened by the second press and closed again by the double
// click. A click on the current cell opens the editor when it ends.
TEST(QvEditorsGridTest, ADoubleClickOpensTheEditorOnce) {
    FormOwner owner;
    owner.form.SetBounds(100, 100, 420, 300);
    TEdit other(&owner.form);
    other.SetParent(&owner.form);
    other.SetBounds(0, 250, 200, 24);
    owner.grid->DblClickActivateEditor = true;
    QApplication::processEvents();
    other.SetFocus();
    QApplication::processEvents();
    EditorWatch watch(owner.edit->Widget());
    std::vector<QWidget*>& focused = watch.focused;
    QWidget* viewport = owner.grid->ScrollArea()->viewport();
    const TRect cell = owner.grid->CellRect(1, 2);
    double_click(viewport, QPoint(cell.Left + 5, cell.Top + 5));
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(owner.grid->Col(), 1);
    EXPECT_EQ(owner.grid->Row(), 2);
    ASSERT_TRUE(owner.edit->Visible());
    EXPECT_TRUE(owner.edit->Focused());
    EXPECT_EQ(owner.edit->Text(), u"old");
    EXPECT_EQ(watch.shows, 1);
    EXPECT_EQ(watch.hides, 0);
    // The focus went from the other box to the grid and on to the editor.
    ASSERT_FALSE(focused.empty());
    EXPECT_EQ(focused.back(), owner.edit->Widget());
    EXPECT_EQ(std::count(focused.begin(), focused.end(), other.Widget()), 0);
    // Left with Enter; a press on the (new) current cell opens nothing
    // until the button goes up.
    owner.type(owner.edit->Widget(), Qt::Key_Return);
    ASSERT_FALSE(owner.edit->Visible());
    const TRect current = owner.grid->CellRect(owner.grid->Col(), owner.grid->Row());
    const QPoint at(current.Left + 5, current.Top + 5);
    QTest::mousePress(viewport, Qt::LeftButton, {}, at);
    EXPECT_FALSE(owner.grid->EditorMode());
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
    EXPECT_TRUE(owner.grid->EditorMode());
    EXPECT_NE(owner.grid->getActiveEditor(), nullptr);
}

// An open editor stays the cell's editor while columns and rows change
// their sizes (the grid base asks whether to show its own editor then), so
// the edit is still finished with Enter when the grid's data goes away.
TEST(QvEditorsGridTest, EditingOutlivesSizeChangesAndEndsBeforeTheDataGoes) {
    FormOwner owner;
    owner.grid->FocusCell(1, 2);
    owner.type(owner.grid->ScrollArea(), Qt::Key_A);
    ASSERT_TRUE(owner.edit->Visible());
    ASSERT_TRUE(owner.grid->EditorMode());
    owner.grid->SetColWidths(3, owner.grid->ColWidths(3) + 20);
    owner.grid->SetRowHeights(2, owner.grid->RowHeights(2) + 10);
    QApplication::processEvents();
    EXPECT_TRUE(owner.grid->EditorMode());
    ASSERT_TRUE(owner.edit->Visible());
    EXPECT_EQ(owner.edit->Height(), owner.grid->CellRect(1, 2).Height() + 2);
    owner.grid->setValidData(false);
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_FALSE(owner.edit->Visible());
    EXPECT_FALSE(owner.grid->EditorMode());
    EXPECT_EQ(owner.form.ActiveControl(), owner.grid);
    owner.grid->setValidData(true);
}

// An editor whose exit is refused keeps the current cell: a click on
// another cell is ignored and the editor keeps its text and the focus.
TEST(QvEditorsGridTest, AClickElsewhereLeavesAnEditorThatRefusesToClose) {
    FormOwner owner;
    owner.grid->FocusCell(1, 2);
    owner.type(owner.grid->ScrollArea(), Qt::Key_A);
    ASSERT_TRUE(owner.edit->Visible());
    int asked = 0;
    owner.edit->OnExit = [&](TObject*, bool& allow) {
        ++asked;
        allow = false;
    };
    QWidget* viewport = owner.grid->ScrollArea()->viewport();
    const TRect cell = owner.grid->CellRect(2, 3);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(cell.Left + 5, cell.Top + 5));
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(owner.grid->Col(), 1);
    EXPECT_EQ(owner.grid->Row(), 2);
    EXPECT_TRUE(owner.edit->Visible());
    EXPECT_TRUE(owner.edit->Focused());
    EXPECT_TRUE(owner.grid->EditorMode());
    EXPECT_EQ(owner.edit->Text(), u"a");
    // Allowed, the same click closes the editor and moves on.
    owner.edit->OnExit = nullptr;
    QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(cell.Left + 5, cell.Top + 5));
    QApplication::processEvents();
    EXPECT_FALSE(owner.edit->Visible());
    EXPECT_EQ(owner.grid->Col(), 2);
    EXPECT_EQ(owner.grid->Row(), 3);
}

// A multi-line editor grows its row as its text grows, line by line, and
// the editor keeps covering the cell.
TEST(QvEditorsGridTest, AMultiLineEditorGrowsItsRowAsItsTextGrows) {
    FormOwner owner;
    auto* multi = new QV_multi_edit(&owner.form);
    owner.grid->setColEditors(1, multi);
    owner.grid->FocusCell(1, 3);
    owner.type(owner.grid->ScrollArea(), Qt::Key_A);
    ASSERT_TRUE(multi->Visible());
    const int oneLine = owner.grid->RowHeights(3);
    QWidget* memo = QApplication::focusWidget();
    ASSERT_NE(memo, nullptr);
    int previous = oneLine;
    for (int line = 2; line <= 4; ++line) {
        SCOPED_TRACE(line);
        owner.type(memo, Qt::Key_Return);
        owner.type(memo, Qt::Key_B);
        const int height = owner.grid->RowHeights(3);
        EXPECT_GT(height, previous);
        EXPECT_TRUE(owner.grid->EditorMode());
        previous = height;
        const TRect cell = owner.grid->CellRect(1, 3);
        EXPECT_GE(multi->Height(), cell.Height());
    }
    EXPECT_GE(previous, 4 * DefaultQvFontTable()[0].height); // four lines
    owner.grid->setColEditors(1, nullptr);
}

} // namespace qv_editors_grid_test

#pragma once
// gui::TformGradient: the modal dialog in which the user edits the colour
// gradient of one report column.
//
// The dialog works on a copy of the gradient and gives it back only on OK.
// Its grid lists the gradient's points (value, or text for a list gradient,
// and colour) with a last row to add one; the type combo switches between
// continuous, discreet and list gradients without converting the points.
// Tool buttons and keys insert, remove, move, sort and clear points, fill
// them from the values the column's property takes in the model, recolour
// them from a predefined colour set or with random colours (plain or
// pastel), and colour the host's objects with the gradient at once (which
// Cancel does not undo). A gradient without points is filled from the
// values when the dialog opens: a continuous gradient from the smallest to
// the largest number, or one point per text.
//
// In a continuous gradient only the first and the last value are typed;
// the inner values are spread evenly between them. While a value or a text
// is being typed, Enter and Escape belong to the in-cell editor and the
// actions that would take its point away are off.
//
// The gradient menu's button only opens the menu, and the menu's separator
// does nothing.
//
// A dialog of the window layer on the plug-in object: owned by the host's
// main window and centred on it, its place and size kept under
// "formGradient", its look after the host's theme; Esc cancels it while no
// value is being typed.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "plugin_sdk/windows/vcl_qv_window.h"
#include "report/objects/value.h"
#include "report/predicate/gradient.h"

class QV_Panel;
class QV_tree_grid;
class QV_custom_button;
class QV_number_edit;
class QV_line_edit;
class TAction;
class TActionList;
class TButton;
class TComboBox;
class TImageList;
class TLabel;
class TMenuItem;
class TPaintBox;
class TPopupMenu;
class GridCellData;
struct GridEditorCell;

namespace predicate {
class Selector;
}

namespace gui {

class ToolBar;

// The lightness of the random colour of point index of count: 0.5 up to 8
// points; 0.52 and 0.40 by turns from 9 to 14; 0.40, 0.5 and 0.75 by turns
// from 15 to 24; 0.5 from 25 on.
float getLightness(int index, int count);
// The colour of hue, saturation and lightness (each 0 to 1), opaque: the
// standard conversion from HSL to red, green and blue.
viewer::Color HSLtoRGB(double hue, double saturation, double lightness);

class TformGradient : public vcl_qv::Dialog {
public:
    // Grid column ids.
    enum ColumnId : int32_t { ColNone = 0, ColValue, ColColor };

    // Edits a copy of the gradient modally: on OK the gradient takes the
    // copy and the result is true; otherwise it stays as it was.
    static bool execute(predicate::Gradient& gradient, const objects::Values& values,
                        const predicate::Selector& selector);

    TformGradient(predicate::Gradient& edited, const objects::Values& valueSet,
                  const predicate::Selector& objectSelector);
    ~TformGradient() override;

    predicate::Gradient& gradient;
    const objects::Values& values;
    const predicate::Selector& selector;
    // One per predefined menu entry; an entry's Tag is its index here.
    std::vector<predicate::Gradient> predefined;

    // --- Components ----------------------------------------------------------
    QV_Panel* panelColorType = nullptr;
    TLabel* labelGradientType = nullptr;
    TComboBox* comboType = nullptr;
    QV_Panel* panelTopLine = nullptr;
    QV_Panel* panelGradient = nullptr;
    ToolBar* panelButtons = nullptr;
    QV_tree_grid* grid = nullptr;
    TPaintBox* gradientBox = nullptr;
    QV_number_edit* editNumber = nullptr;
    QV_line_edit* editText = nullptr;
    QV_Panel* panelLine = nullptr;
    QV_Panel* panelBottom = nullptr;
    TButton* buttonOk = nullptr;
    TButton* buttonCancel = nullptr;
    TPopupMenu* popupGradient = nullptr;
    TMenuItem* itemRandom = nullptr;
    TMenuItem* itemRandomPastel = nullptr;
    TMenuItem* N1 = nullptr; // the separator after the random colours
    QV_custom_button* buttonInsert = nullptr;
    QV_custom_button* buttonRemove = nullptr;
    QV_custom_button* buttonClear = nullptr;
    QV_custom_button* separator1 = nullptr;
    QV_custom_button* buttonMoveUp = nullptr;
    QV_custom_button* buttonMoveDown = nullptr;
    QV_custom_button* separator2 = nullptr;
    QV_custom_button* buttonGradientMenu = nullptr;
    QV_custom_button* buttonUpdateFromModel = nullptr;
    QV_custom_button* buttonSort = nullptr;
    QV_custom_button* buttonUpdateColors = nullptr;
    TImageList* images = nullptr; // the tool pictures (gui::GradientPicture)
    TActionList* actionManager = nullptr;
    TAction* actionInsert = nullptr;
    TAction* actionRemove = nullptr;
    TAction* actionMoveUp = nullptr;
    TAction* actionMoveDown = nullptr;
    TAction* actionUpdateFromModel = nullptr;
    TAction* actionUpdateColors = nullptr;
    TAction* actionSort = nullptr;
    TAction* actionClear = nullptr;

private:
    // --- Set-up ----------------------------------------------------------------
    void initGrid();
    // The value column's editor for the gradient's type.
    void assingEditor();
    void updateControlsState();
    // Row count for the points, no checks, repaint.
    void updateGrid();
    void setupControls();
    void createPopupGradient();
    // One predefined gradient of these colours (red + 256 green + 65536
    // blue + 16777216 alpha each) and its menu entry.
    void addPredefinedGradient(std::initializer_list<uint32_t> colors);

    // --- Points from the values ------------------------------------------------
    void initializeGradient();
    void initializeGradientIfEmpty();
    void initializeGradientFromValues();
    void initializeGradientFromTexts();
    // An index past the end is ignored.
    void removePoint(size_t index);
    // The point of a grid row (-1: the current row), or null.
    predicate::Point* pointOfRow(int row);
    // The point of a grid row, new points appended until it exists.
    predicate::Point& makePointOfRow(int row);
    bool editing() const; // an in-cell editor has the focus

    // --- Handlers ----------------------------------------------------------------
    void gridOnCellData(TObject* sender, GridCellData& cell);
    void gridOnColumnNoneCellData(GridCellData& cell, const predicate::Point* point);
    void gridOnColumnValueCellData(GridCellData& cell, const predicate::Point* point);
    void gridOnColumnColorCellData(GridCellData& cell, const predicate::Point* point);
    void gridOnCellFinish(TObject* sender, TCanvas* canvas, const TRect& rect, GridCellData& cell);
    void gridOnCustomEditor(TObject* sender, GridEditorCell& cell);
    void gradientBoxOnPaint(TObject* sender);
    void comboTypeOnClick(TObject* sender);
    void editOnEnter(TObject* sender);
    void editNumberOnExit(TObject* sender, bool& allow);
    void editTextOnExit(TObject* sender, bool& allow);
    void menuItemOnClick(TObject* sender);
    void menuItemOnDrawItem(TObject* sender, TCanvas& canvas, const TRect& rect, bool selected);
    void menuItemOnMeasureItem(TObject* sender, TCanvas& canvas, int& width, int& height);
    void itemRandomOnClick(TObject* sender);
    void actionInsertOnClick(TObject* sender);
    void actionRemoveOnClick(TObject* sender);
    void actionRemoveOnUpdate(TObject* sender);
    void actionMoveUpOnClick(TObject* sender);
    void actionMoveDownOnClick(TObject* sender);
    void actionUpdateFromModelOnClick(TObject* sender);
    void actionUpdateColorsOnExecute(TObject* sender);
    void actionSortOnExecute(TObject* sender);
    void actionClearOnExecute(TObject* sender);

    // --- Parts of the set-up -----------------------------------------------------
    void createControls();
    void createButtons();
    // The Ok and Cancel buttons take Enter and Escape (or leave them to an
    // in-cell editor).
    void setDialogKeys(bool on);
    // After a change of the points: the text map of a list gradient, the
    // inner values of a continuous one.
    void pointsChanged();
    void repaintBar();
    bool colorPending = false;     // the grid's custom-editor message is on its way
    bool choosingColor = false;    // the colour picker is open
    bool gridEnterPending = false; // the Enter a double click sends the grid
};

} // namespace gui

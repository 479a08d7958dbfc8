#pragma once
// The Preview page of the report window.
//
// gui::TformPreview builds the report of the plug-in's current template in
// memory and shows it in a tree grid with the colours, fonts and borders the
// workbook will have: the number column carries the tree of rows, then one
// column per template column and, with AddColumnCount, the counts. A side
// panel behind a dotted splitter edits the template's report options; the
// tool bar rebuilds the report (Ctrl+R) and saves it as an .xlsx workbook
// (Ctrl+E), which then opens in its default program.
//
// The report is rebuilt only while the template says it is out of date, and
// only on a message the page posts to itself: several changes in one event
// give one rebuild, after that event. The tool bar also sets the level the
// groups are expanded to, selects the objects of a row in the host's view
// (as the user moves, or on a double click) and colours the model by the
// selector's conditions and the columns' gradients. Saving writes the
// report as it stands, with the grid's column widths; a file that can't be
// written names the system's reason and asks whether to try again, a report
// the writer refuses names the writer's reason, and a save stopped on the
// host's progress bar leaves no file behind (an existing file stays as it
// was).
//
// Once the host has loaded or added a model, a report built before lists
// the objects of another model: a strip above the grid says so until the
// report is built again, and saving it is refused with a message, so that
// no workbook carries an earlier model's rows under the new model's name.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/wide_string.h"
#include "platform/vcl/controls/color_box.h"
#include "platform/vcl/messages/messages.h"
#include "plugin_sdk/windows/vcl_window.h"

class QV_Panel;
class QV_splitter;
class QV_tree_grid;
class QV_custom_button;
class TAction;
class TActionList;
class TCheckBox;
class TComboBox;
class TImageList;
class TLabel;
class TMenuItem;
class TPopupMenu;
class TSpinEdit;
class TCanvas;
class GridCellData;
struct QV_FONT;
class Settings;
struct TRect;

namespace exporter {
class Exporter;
class Column;
} // namespace exporter
namespace xls {
class Row;
class Sheet;
struct Cell;
} // namespace xls
namespace viewer {
struct PropertySetData;
}

namespace gui {

class ToolBar;

// The message the page posts to itself to rebuild an out-of-date report.
constexpr uint32_t WM_PREVIEW_REBUILD = 1024 + 1;

// The type (2 thick, 1 thin, 0 none) and colour of the line between a cell
// and its right-hand neighbour (may be null), and between a cell and the
// one below it (may be null): the cell's own side first, then the
// neighbour's facing side, thick before thin.
int getBorderRightType(const xls::Cell& cell, const xls::Cell* right, uint32_t& color);
int getBorderBottomType(const xls::Cell& cell, const xls::Cell* below, uint32_t& color);

// The background of the strip that marks a report of an earlier model.
constexpr uint32_t OutOfDateColor = 0xB3ECFF; // RGB(255, 236, 179)

// The themes the theme box offers (Green to Teal), by theme number.
constexpr int PreviewThemeCount = 5;

class TformPreview : public vcl::Frame {
public:
    // Takes settings and template from the plug-in (either may be absent:
    // the page then shows nothing and saves nothing).
    TformPreview();
    ~TformPreview() override;

    // --- Called by the report window -----------------------------------------
    // Shows the template's options; with rebuild, posts the rebuild message.
    void updateView(bool rebuild);
    void setButtonsState();
    // The host's selection changed: with auto-select on, the report row of
    // the host's current object becomes the grid's current row (the host is
    // not told back).
    void onSelectionChange();
    // The page is shown: posts the rebuild message.
    void preparePreview();
    void updateLook() override;
    // Rebuilds the report now (Ctrl+R).
    void buttonRegenerateOnClick();
    // Asks for a file and saves the report to it (Ctrl+E).
    void buttonSaveOnClick();
    void actionAdjustColWidthsOnExecute();
    void actionExpandOnExecute();
    void actionCollapseOnExecute();
    void actionOptionsOnExecute();

    // --- Tool bar and menus ----------------------------------------------------
    void actionSingleLineOnExecute();
    void actionAutoSelectOnExecute();
    // Colours the model by the selector's coloured conditions, then by every
    // column's gradient, and shows only the report's objects.
    void actionUpdateColorsOnExecute();
    void actionRestoreDefaultColorsOnExecute();
    // The report options back to their defaults; the report is rebuilt.
    void actionRestoreDefaultOnExecute();
    // The expand level from the spin edit (its value less 1).
    void spinExpandLevelOnChange();
    // The host selects the objects of a grid row (-1: the current row) and of
    // all rows below it.
    void selectObjects(int row);

    // --- Own operations ------------------------------------------------------
    void createPreview();
    void updateGrid();
    void sortSheet();
    // The outcome of one attempt to write the workbook: written, stopped on
    // the progress bar, a file error (the file could not be created, written
    // or put in place: another try may do) or the writer's refusal of the
    // report (another try would fail the same way).
    enum class SaveResult { Written, Stopped, CantWrite, Refused };
    // Writes the report to path with the grid's column widths, on the host's
    // progress bar; never asks anything. For CantWrite and Refused, reason
    // is the system's text of the file error or the writer's error.
    SaveResult saveToFile(const UnicodeString& path, UnicodeString& reason);
    // The report shown was built before the host's last model load (false
    // without a plug-in to tell).
    bool reportOfEarlierModel() const;
    // The proposed file name: template name, "-", model file name (without
    // extension); without a template name the model file name alone.
    UnicodeString proposedFileName() const;
    // The report row of a grid row (-1: the current row); null for none.
    xls::Row* getRow(int row);
    // Sets a report cell's value from a host property value: a text for a
    // text property, a number for a real or integer one, a truth value for
    // a truth property; another kind leaves the cell as it is (as does an
    // index beyond the row's cells).
    void addValue(xls::Row& row, size_t index, const viewer::PropertySetData& value);
    // The export's progress: the percentage on the host's progress bar (no
    // text); false when the user stopped it there.
    bool exporterOnProgress(int percent);
    // The grid's widths: column 0 25 pixels, then findColumnWidth for every
    // template column and findColumnNumberWidth.
    void findColumnsWidths();
    // The row-colour rule of a cell: white for a row without colour; else,
    // with user colours on and no column gradient in use (or in the number
    // column), the row colour with black or white text, whichever reads.
    void setCellBackground(GridCellData& cell, uint32_t rowColor);
    // The index of the view box's item of a view, 0 when none carries it.
    int findComboViewItemIndex(int view) const;
    void WndProc(TMessage& message) override;

    int rebuilds = 0; // reports built by this page, for tests and benchmarks

    // --- Components ----------------------------------------------------------
    ToolBar* panelTop = nullptr;
    QV_Panel* panelOutOfDate = nullptr; // shown while the report is of an earlier model
    QV_custom_button* buttonRegenerate = nullptr;
    QV_custom_button* buttonSave = nullptr;
    QV_custom_button* separator = nullptr; // after buttonSave
    QV_custom_button* buttonAutoSelect = nullptr;
    QV_custom_button* buttonUpdateColors = nullptr;
    QV_custom_button* QV_custom_button3 = nullptr; // the separator after buttonUpdateColors
    QV_custom_button* buttonGridOptions = nullptr;
    TLabel* labelExpandToLevel = nullptr;
    TSpinEdit* spinExpandLevel = nullptr;
    QV_custom_button* buttonOptions = nullptr;
    QV_custom_button* buttonDefault = nullptr;
    QV_tree_grid* grid = nullptr;
    QV_splitter* splitter = nullptr;
    QV_Panel* panelOptions = nullptr;
    TLabel* labelOptions = nullptr;
    QV_Panel* panelLine1 = nullptr; // the line under labelOptions
    TLabel* labelColorOptions = nullptr;
    QV_Panel* panelLine2 = nullptr; // the line under labelColorOptions
    TLabel* labelModelImages = nullptr;
    QV_Panel* panelLine3 = nullptr; // the line under labelModelImages
    TCheckBox* checkDistinct = nullptr;
    TCheckBox* checkColumnCount = nullptr;
    TCheckBox* checkSpacing = nullptr;
    TCheckBox* checkSummaryOnTop = nullptr;
    TCheckBox* checkUseUserColors = nullptr;
    TCheckBox* checkUseThemeColors = nullptr;
    QV_Panel* panelTheme = nullptr;
    TLabel* labelTheme = nullptr;
    TColorBox* comboTheme = nullptr;
    TCheckBox* checkAddViews = nullptr;
    QV_Panel* panelModelImages = nullptr;
    TLabel* labelView = nullptr;
    TComboBox* comboView = nullptr;
    TCheckBox* checkViewsOnSeparateSheet = nullptr;
    TImageList* images = nullptr;            // the tool pictures (gui::PreviewPicture)
    TPopupMenu* popupMenu = nullptr;         // the grid's
    TPopupMenu* popupGrid = nullptr;         // the grid options button's
    TPopupMenu* popupUpdateColors = nullptr; // the colour button's drop-down part
    TActionList* actions = nullptr;
    TAction* actionRegenerate = nullptr;
    TAction* actionSave = nullptr;
    TAction* actionOptions = nullptr;
    TAction* actionAdjustColWidths = nullptr;
    TAction* actionExpand = nullptr;
    TAction* actionCollapse = nullptr;
    TAction* actionSingleLine = nullptr;
    TAction* actionAutoSelect = nullptr;
    TAction* actionUpdateColors = nullptr;
    TAction* actionRestoreDefaultColors = nullptr;
    TAction* actionRestoreDefault = nullptr;

    Settings* settings = nullptr;
    exporter::Exporter* exporter = nullptr;
    xls::Sheet* sheet = nullptr; // the template's built report
    bool hasColumnGradients = false;

private:
    // The grid's own font table: the cells' and the headers' fonts are the
    // workbook's (Calibri 11).
    void initFonts();
    // The options panel is never narrower than its widest strip.
    void updatePanelOptionsMinWidth();
    void createControls();
    // The grid's look and options, set once.
    void initGrid();
    void createOutOfDateStrip();
    TCheckBox* addCheck(const char* key, void (TformPreview::*handler)());
    // What follows a change of an option.
    enum class After { Rebuild, Repaint, States, Nothing };
    void optionChanged(After after);
    void optionClicked(TCheckBox* box, bool exporter::Exporter::*option, bool Settings::*setting,
                       After after);
    void checkDistinctOnClick();
    void checkColumnCountOnClick();
    void checkSpacingOnClick();
    void checkSummaryOnTopOnClick();
    void checkUseUserColorsOnClick();
    void checkUseThemeColorsOnClick();
    void checkAddViewsOnClick();
    void checkViewsOnSeparateSheetOnClick();
    void comboThemeOnChange();
    void comboViewOnChange();
    void comboViewOnDrawItem(int index, const TRect& rect);
    void fillComboView();
    void createMenus();
    void menuItemOnMeasureItem(TMenuItem* item, int& height);
    // The grid options button is drawn pressed while its menu is open.
    void popupGridOnPopup(TObject* sender);
    // The five themes with their colour samples, in theme order.
    void comboThemeOnGetColors(TColorBox* sender, TColorBoxItems& items);
    // The options panel as wide as its widest strip (at least).
    void formOnShow(TObject* sender);
    void gridOnSelectCell(int row);
    void gridOnBeforeDblClick();
    void updatePanelOptionsVisiblility();
    void expandToLevel();
    // The width of template column i's grid column: measured (and stored)
    // when the column has no stored width; else the width the grid shows it
    // at already (shownWidth, 0 when not shown yet: its stored width).
    void findColumnWidth(size_t i, int shownWidth = 0);
    void findColumnNumberWidth();
    void setColumnSizes();
    void gridOnCellData(GridCellData& cell);
    void setCellFromXlsCell(GridCellData& cell, const xls::Cell& xlsCell);
    void gridOnCellFinish(TCanvas* canvas, const TRect& rect, GridCellData& cell);
    void drawBordersForXlsCell(TCanvas* canvas, const TRect& rect, const xls::Cell& cell,
                               const xls::Cell* right, const xls::Cell* below);
    void gridOnClickHead(int col);
    int countColumn() const; // the grid column of the counts, -1 without
    // The template columns the grid shows, in grid order, with the stored
    // width each had when it was shown.
    struct ShownColumn {
        const exporter::Column* column;
        int32_t width;
    };
    std::vector<ShownColumn> shownColumns;
    // While the grid is set up again: the widths of the columns shown before.
    struct KeptWidth {
        const exporter::Column* column;
        int width;
    };
    std::vector<KeptWidth> keptWidths;
    std::unique_ptr<QV_FONT[]> fonts;
    bool updating = false;          // option controls being set from the template
    bool selectingFromHost = false; // the grid follows the host: nothing sent back
    bool selectingInHost = false;   // the host follows the grid: the grid stays
    uint64_t builtForModel = 0;     // the plug-in's count of model loads at the last build
    // The grid's options, from the settings (kept there when changed).
    bool singleLine = true;
    bool autoSelect = false;
    int expandLevel = 8; // rows of a lower level are expanded
};

} // namespace gui

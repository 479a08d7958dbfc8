#include "gui/gui_preview.h"

#include <algorithm>

#include "base/exception.h"
#include "controls/qv_captionpanel.h"
#include "controls/qv_custom_button.h"
#include "controls/qv_splitter.h"
#include "grids/qv_tree_grid.h"
#include "gui/predicate_panel.h"
#include "platform/vcl/controls/std_controls.h"
#include "platform/vcl/forms/actions.h"
#include "platform/vcl/forms/dialogs.h"
#include "platform/vcl/graphics/draw_text.h"
#include "platform/vcl/messages/keys.h"
#include "platform/win/code_page.h"
#include "plugin/plugin.h"
#include "plugin_sdk/plugin_entry.h"
#include "plugin_sdk/viewer.h"
#include "report/exporter/exporter.h"
#include "report/exporter/progress.h"
#include "report/utils/messages.h"
#include "report/utils/system.h"
#include "report/xls/sheet.h"

namespace gui {

namespace {

Plugin* previewPlugin() {
    return dynamic_cast<Plugin*>(plugin);
}

constexpr int ColFixed = 0;
constexpr int ColNumber = 1;
constexpr int FirstTemplateCol = 2;

TColor previewColor(uint32_t color) {
    return TColor(color);
}

// The widest text measured per column: column widths come from at most
// this many rows.
constexpr int MeasuredRows = 1000;
constexpr int MeasuredNumberRows = 300;

} // namespace

int getBorderRightType(const xls::Cell& cell, const xls::Cell* right, uint32_t& color) {
    const xls::Border& own = cell.borders[xls::Cell::Right];
    const xls::Border* facing = right ? &right->borders[xls::Cell::Left] : nullptr;
    for (int type : {2, 1}) {
        if (own.style == type) {
            color = own.color;
            return type;
        }
        if (facing && facing->style == type) {
            color = facing->color;
            return type;
        }
    }
    color = xls::NoColor;
    return 0;
}

int getBorderBottomType(const xls::Cell& cell, const xls::Cell* below, uint32_t& color) {
    const xls::Border& own = cell.borders[xls::Cell::Bottom];
    const xls::Border* facing = below ? &below->borders[xls::Cell::Top] : nullptr;
    for (int type : {2, 1}) {
        if (own.style == type) {
            color = own.color;
            return type;
        }
        if (facing && facing->style == type) {
            color = facing->color;
            return type;
        }
    }
    color = xls::NoColor;
    return 0;
}

TformPreview::TformPreview() {
    if (Plugin* p = previewPlugin()) {
        settings = p->settings.get();
        exporter = p->current_template.get();
    }
    SetClientWidth(794);
    SetClientHeight(497);
    createControls();
    updateGrid();
    updatePanelOptionsVisiblility();
    if (settings) grid->OneLineList = settings->singleLine;
    updateView(false);
    updateLook();
}

TformPreview::~TformPreview() {
    // The grid keeps node pointers into the report until it is told.
    if (grid) grid->setRoot(nullptr);
}

TCheckBox* TformPreview::addCheck(const char* key, void (TformPreview::*handler)()) {
    auto* check = new TCheckBox(panelOptions);
    check->SetParent(panelOptions);
    check->SetAlign(alTop);
    check->SetHeight(22);
    check->SetCaption(hostText(key));
    check->OnClick = [this, handler](TObject*) {
        if (!updating) (this->*handler)();
    };
    return check;
}

void TformPreview::createControls() {
    actions = new TActionList(this);
    auto action = [this](const char* caption, TShortCut key, std::function<void()> run) {
        auto* a = new TAction(this);
        a->SetActionList(actions);
        a->Caption = hostText(caption);
        a->ShortCut = key;
        a->OnExecute = [run](TAction*) { run(); };
        return a;
    };
    actionRegenerate =
        action("text.RefreshPreview", ShortCut('R', ssCtrl), [this] { buttonRegenerateOnClick(); });
    actionSave = action("text.SaveToFile", ShortCut('E', ssCtrl), [this] { buttonSaveOnClick(); });
    actionOptions = action("text.AdditionalOptions", ShortCut('O', ssCtrl),
                           [this] { actionOptionsOnExecute(); });
    actionAdjustColWidths = action("text.AdjustColWidths", ShortCut('W', ssCtrl),
                                   [this] { actionAdjustColWidthsOnExecute(); });
    actionExpand = action("text.ExpandAll", ShortCut('E', ssCtrl | ssShift),
                          [this] { actionExpandOnExecute(); });
    actionCollapse = action("text.CollapseAll", ShortCut('C', ssCtrl | ssShift),
                            [this] { actionCollapseOnExecute(); });

    panelTop = new QV_Panel(this);
    panelTop->SetParent(this);
    panelTop->SetAlign(alTop);
    panelTop->SetHeight(35);
    panelTop->SetBevelOuter(bvNone);
    panelTop->SetBorderWidth(3);
    auto button = [this](TAlign align, const char* hint, std::function<void()> run) {
        auto* b = new QV_custom_button(panelTop);
        b->SetParent(panelTop);
        b->SetAlign(align);
        b->SetCaption(hostText(hint));
        b->setShowCaption(true);
        b->SetAutoSize(true);
        b->OnClick = [run](TObject*) { run(); };
        return b;
    };
    buttonRegenerate = button(alLeft, "text.RefreshPreview", [this] { buttonRegenerateOnClick(); });
    buttonSave = button(alLeft, "text.SaveToFile", [this] { buttonSaveOnClick(); });
    buttonOptions = button(alRight, "text.AdditionalOptions", [this] { actionOptionsOnExecute(); });

    panelOptions = new QV_Panel(this);
    panelOptions->SetParent(this);
    panelOptions->SetAlign(alRight);
    panelOptions->SetWidth(251);
    panelOptions->SetBorderWidth(6);
    panelOptions->SetBevelOuter(bvNone);
    auto* labelOptions = new TLabel(panelOptions);
    labelOptions->SetParent(panelOptions);
    labelOptions->SetAlign(alTop);
    labelOptions->SetCaption(hostText("text.AdditionalOptionsColon"));
    checkDistinct = addCheck("text.Distinct", &TformPreview::checkDistinctOnClick);
    checkColumnCount = addCheck("text.AddCountColumn", &TformPreview::checkColumnCountOnClick);
    checkSpacing = addCheck("text.SpacingBetweenGroups", &TformPreview::checkSpacingOnClick);
    checkSummaryOnTop = addCheck("text.SummaryOnTop", &TformPreview::checkSummaryOnTopOnClick);
    auto* labelColors = new TLabel(panelOptions);
    labelColors->SetParent(panelOptions);
    labelColors->SetAlign(alTop);
    labelColors->SetCaption(hostText("text.ColorOptionsColon"));
    checkUseUserColors = addCheck("text.UseColors", &TformPreview::checkUseUserColorsOnClick);
    checkUseThemeColors =
        addCheck("text.UseThemeColors", &TformPreview::checkUseThemeColorsOnClick);
    // Top-aligned controls stack in the order they were placed.
    int top = 0;
    for (TControl* c : std::initializer_list<TControl*>{
             labelOptions, checkDistinct, checkColumnCount, checkSpacing, checkSummaryOnTop,
             labelColors, checkUseUserColors, checkUseThemeColors}) {
        c->SetTop(top);
        top += c->Height();
    }

    splitter = new QV_splitter(this);
    splitter->SetParent(this);
    splitter->SetAlign(alRight);
    splitter->SetWidth(6);
    splitter->SetBeveled(true);
    splitter->setBevelType(bvtDots);
    splitter->MinSize = 251;

    grid = new QV_tree_grid(this);
    grid->SetParent(this);
    grid->SetAlign(alClient);
    grid->setShowButtonAndMenu(false);
    grid->SetDefaultRowHeight();
    grid->setFixedCols(1);
    grid->setTreeColumnId(ColNumber);
    grid->OnCellData = [this](TObject*, GridCellData& c) { gridOnCellData(c); };
    grid->OnCellFinish = [this](TObject*, TCanvas* canvas, TRect r, GridCellData& c) {
        gridOnCellFinish(canvas, r, c);
    };
    grid->OnClickHead = [this](TObject*, int col, int) { gridOnClickHead(col); };
}

// --- Options ---------------------------------------------------------------------

void TformPreview::updateView(bool rebuild) {
    if (exporter) {
        updating = true;
        checkDistinct->SetChecked(exporter->distinct);
        checkColumnCount->SetChecked(exporter->addColumnCount);
        checkSpacing->SetChecked(exporter->extraSpacing);
        checkSummaryOnTop->SetChecked(exporter->summaryOnTop);
        checkUseUserColors->SetChecked(exporter->useUserColors);
        checkUseThemeColors->SetChecked(exporter->useThemeColors);
        updating = false;
    }
    setButtonsState();
    if (rebuild) PostMessage(Widget(), WM_PREVIEW_REBUILD);
}

void TformPreview::setButtonsState() {
    const bool outOfDate = exporter && exporter->needRefresh;
    actionRegenerate->Enabled = outOfDate;
    buttonRegenerate->SetEnabled(outOfDate);
}

void TformPreview::preparePreview() {
    PostMessage(Widget(), WM_PREVIEW_REBUILD);
}

void TformPreview::WndProc(TMessage& message) {
    if (message.Msg == WM_PREVIEW_REBUILD) {
        if (exporter && exporter->needRefresh) createPreview();
        return;
    }
    vcl::Frame::WndProc(message);
}

void TformPreview::optionChanged(bool rebuild) {
    if (rebuild) {
        exporter->needRefresh = true;
        updateView(true);
    } else {
        grid->ForceRedraw();
        setButtonsState();
    }
}

// An option's box clicked: the template takes the choice, the settings keep
// it for the next report, and the preview is built or painted again.
void TformPreview::optionClicked(TCheckBox* box, bool exporter::Exporter::*option,
                                 bool Settings::*setting, bool rebuild) {
    if (!exporter) return;
    exporter->*option = box->Checked();
    if (settings) settings->*setting = exporter->*option;
    optionChanged(rebuild);
}

void TformPreview::checkDistinctOnClick() {
    optionClicked(checkDistinct, &exporter::Exporter::distinct, &Settings::previewDistinct, true);
}

void TformPreview::checkColumnCountOnClick() {
    optionClicked(checkColumnCount, &exporter::Exporter::addColumnCount, &Settings::previewAddColumnCount, true);
}

void TformPreview::checkSpacingOnClick() {
    optionClicked(checkSpacing, &exporter::Exporter::extraSpacing, &Settings::previewExtraSpacing, true);
}

void TformPreview::checkSummaryOnTopOnClick() {
    optionClicked(checkSummaryOnTop, &exporter::Exporter::summaryOnTop, &Settings::previewSummaryOnTop, true);
}

void TformPreview::checkUseUserColorsOnClick() {
    optionClicked(checkUseUserColors, &exporter::Exporter::useUserColors, &Settings::previewUseUserColors, false);
}

void TformPreview::checkUseThemeColorsOnClick() {
    optionClicked(checkUseThemeColors, &exporter::Exporter::useThemeColors, &Settings::previewUseThemeColors, false);
}

void TformPreview::actionOptionsOnExecute() {
    if (settings) settings->panelOptionsVisible = !settings->panelOptionsVisible;
    updatePanelOptionsVisiblility();
}

void TformPreview::updatePanelOptionsVisiblility() {
    const bool visible = !settings || settings->panelOptionsVisible;
    actionOptions->SetChecked(visible);
    panelOptions->SetVisible(visible);
    splitter->SetVisible(visible);
    // The splitter sits directly left of the panel.
    if (visible) splitter->SetLeft(panelOptions->Left() - splitter->Width());
}

void TformPreview::updateLook() {
    if (!grid) return;
    QV_Colors& colors = *grid->Colors();
    colors.set_colors(15, clWhite);
    colors.set_colors(11, RGB(218, 218, 218));
    colors.set_colors(12, RGB(218, 218, 218));
    colors.set_colors(2, RGB(240, 240, 240));
    colors.set_colors(3, RGB(240, 240, 240));
    colors.set_colors(13, RGB(240, 240, 240));
}

// --- Building ----------------------------------------------------------------------

void TformPreview::buttonRegenerateOnClick() {
    createPreview();
}

void TformPreview::expandToLevel() {
    const int level = settings ? settings->expandLevel : 8;
    for (Smp_Node* node = &exporter->sheet.root; node; node = node->get_next()) {
        if (node->is_childless()) continue;
        node->set_expanded(node->level < level);
    }
}

void TformPreview::createPreview() {
    if (!exporter) return;
    grid->setRoot(nullptr); // nothing may point into the old report
    exporter->createSheet();
    ++rebuilds;
    expandToLevel();
    hasColumnGradients = false;
    for (size_t i = 0; i < exporter->columns.size(); ++i)
        if (exporter->columns[i].gradientInUse()) hasColumnGradients = true;
    sortSheet();
    updateGrid();
    setButtonsState();
}

int TformPreview::countColumn() const {
    if (!exporter || !exporter->addColumnCount || exporter->columns.size() == 0) return -1;
    return FirstTemplateCol + int(exporter->columns.size());
}

void TformPreview::updateGrid() {
    const size_t n = exporter ? exporter->columns.size() : 0;
    if (n > 0) {
        grid->setColCount(FirstTemplateCol + int(n) + (exporter->addColumnCount ? 1 : 0));
        grid->setRoot(&exporter->sheet.root);
        grid->setColWidths(ColFixed, 25);
        for (size_t i = 0; i < n; ++i)
            findColumnWidth(i);
        findColumnNumberWidth();
        if (countColumn() >= 0) grid->setColWidths(countColumn(), 60);
    } else {
        grid->setRoot(nullptr);
        grid->setColCount(2);
    }
    grid->UpdateView();
}

void TformPreview::findColumnWidth(size_t i) {
    exporter::Column& column = exporter->columns[i];
    const int col = FirstTemplateCol + int(i);
    if (column.width == 0) {
        const int header = grid->CalcCellWidth(gctHeader, column.getCaption(), false, col);
        int widest = 0, rows = 0;
        for (Smp_Node* node = exporter->sheet.root.first_child; node && rows < MeasuredRows;
             node = node->get_next(), ++rows) {
            const auto* row = static_cast<xls::Row*>(node);
            if (i < row->cells.size())
                widest = std::max(widest, grid->CalcCellWidth(
                                              gctCell, row->cells[i].value.toString(), false, col));
        }
        if (widest > 0) column.width = std::max(widest, header) + 10;
        grid->setColWidths(col, std::max(50, column.width ? column.width : header));
        return;
    }
    grid->setColWidths(col, std::max(50, column.width));
}

void TformPreview::findColumnNumberWidth() {
    const int header = grid->CalcCellWidth(gctHeader, hostText("column.Number"), false, ColNumber);
    int widest = 0, rows = 0;
    for (Smp_Node* node = exporter->sheet.root.first_child; node && rows < MeasuredNumberRows;
         node = node->get_next(), ++rows) {
        const auto* row = static_cast<xls::Row*>(node);
        widest = std::max(widest, grid->CalcCellWidth(gctCell, row->numberCell.value.toString(),
                                                      false, ColNumber) +
                                      grid->GetNodeOffset(node, true));
    }
    if (widest > 0) exporter->numberColumnWidth = std::max(widest, header) + 10;
    grid->setColWidths(ColNumber, std::max(50, int(exporter->numberColumnWidth)));
}

void TformPreview::sortSheet() {
    if (!exporter) return;
    const int column = grid->SortColNumber - FirstTemplateCol;
    if (column < 0) return;
    const bool ascending = grid->SortColType == sctUp;
    if (size_t(column) < exporter->sheet.columns.size()) {
        exporter->sheet.sortByColumn(column, ascending);
    } else {
        exporter->sheet.root.sortBranch(ascending ? xls::Sheet::compareCountAscending
                                                  : xls::Sheet::compareCountDescending);
        exporter->sheet.root.numberingRows(UnicodeString());
    }
}

void TformPreview::gridOnClickHead(int col) {
    if (col <= ColNumber) return;
    if (grid->SortColNumber == col)
        grid->SortColType = grid->SortColType == sctUp ? sctDown : sctUp;
    else
        grid->SortColNumber = col;
    sortSheet();
    grid->ForceRedraw();
}

void TformPreview::actionExpandOnExecute() {
    if (!exporter) return;
    for (Smp_Node* node = &exporter->sheet.root; node; node = node->get_next())
        if (node->first_child) node->expand();
    grid->ForceRedraw();
}

void TformPreview::actionCollapseOnExecute() {
    if (!exporter) return;
    for (Smp_Node* node = exporter->sheet.root.first_child; node; node = node->get_next())
        if (node->first_child) node->set_expanded(false);
    exporter->sheet.root.expand();
    grid->ForceRedraw();
}

void TformPreview::actionAdjustColWidthsOnExecute() {
    grid->AdjustAllColSizes(0);
}

// --- Cells -------------------------------------------------------------------------

xls::Row* TformPreview::getRow(int row) {
    Smp_Node* node = grid->getNode(row < 0 ? grid->Row() : row);
    return static_cast<xls::Row*>(node);
}

void TformPreview::setCellFromXlsCell(GridCellData& cell, const xls::Cell& x) {
    cell.text = x.value.toString();
    if (exporter->useThemeColors && x.backgroundColor != xls::NoColor) {
        cell.backColor = previewColor(x.backgroundColor);
        if (x.textColor != xls::NoColor) cell.textColor = previewColor(x.textColor);
    }
    if (exporter->useUserColors && x.gradientBackgroundColor != xls::NoColor) {
        cell.backColor = previewColor(x.gradientBackgroundColor);
        if (x.gradientTextColor != xls::NoColor) cell.textColor = previewColor(x.gradientTextColor);
    }
    if (x.value.type == xls::Value::Number) cell.AddTextFlag(DT_RIGHT);
    if (x.bold) cell.AddStateFlag(GCS_BOLD);
    if (x.warning) cell.textColor = RGB(255, 0, 0);
}

void TformPreview::gridOnCellData(GridCellData& cell) {
    if (cell.col == ColFixed) {
        cell.cellType = gctHeaderStyle;
        return;
    }
    const int count = countColumn();
    if (cell.row == 0) {
        cell.cellType = gctHeader;
        if (cell.col == ColNumber)
            cell.text = hostText("column.Number");
        else if (cell.col == count)
            cell.text = hostText("column.Count");
        else if (exporter && size_t(cell.col - FirstTemplateCol) < exporter->columns.size())
            cell.text = exporter->columns[size_t(cell.col - FirstTemplateCol)].getCaption();
        cell.AddTextFlag(DT_CENTER | DT_VCENTER);
        return;
    }
    auto* row = reinterpret_cast<xls::Row*>(cell.tag);
    if (!row || !exporter) return;
    if (row->color == xls::NoColor) {
        cell.backColor = clWhite;
    } else if (exporter->useUserColors && (!hasColumnGradients || cell.col == ColNumber)) {
        cell.backColor = previewColor(row->color);
        cell.textColor = previewColor(exporter::contrastTextColor(row->color));
    }
    if (cell.col == ColNumber) {
        setCellFromXlsCell(cell, row->numberCell);
        return;
    }
    if (cell.col == count) {
        setCellFromXlsCell(cell, row->countCell);
        return;
    }
    const size_t i = size_t(cell.col - FirstTemplateCol);
    if (i >= row->cells.size()) return;
    setCellFromXlsCell(cell, row->cells[i]);
    // A collapsed group shows its totals, in grey.
    if (row->cells[i].value.type == xls::Value::Empty && !row->is_expanded() && row->summaryRow &&
        i < row->summaryRow->cells.size() &&
        row->summaryRow->cells[i].value.type != xls::Value::Empty) {
        cell.text = row->summaryRow->cells[i].value.toString();
        cell.textColor = RGB(128, 128, 128);
    }
}

void TformPreview::gridOnCellFinish(TCanvas* canvas, const TRect& r, GridCellData& cell) {
    if (!exporter || !exporter->useThemeColors || cell.row == 0 || cell.col == ColFixed) return;
    auto* row = reinterpret_cast<xls::Row*>(cell.tag);
    if (!row) return;
    const int count = countColumn();
    auto cellOf = [&](const xls::Row* of, int col) -> const xls::Cell* {
        if (!of) return nullptr;
        if (col == ColNumber) return &of->numberCell;
        if (col == count) return &of->countCell;
        const size_t i = size_t(col - FirstTemplateCol);
        return i < of->cells.size() ? &of->cells[i] : nullptr;
    };
    const xls::Cell* own = cellOf(row, cell.col);
    if (!own) return;
    const xls::Cell* right = cell.col == count ? nullptr : cellOf(row, cell.col + 1);
    const xls::Cell* below = cellOf(getRow(cell.row + 1), cell.col);
    uint32_t color = 0;
    canvas->Brush.Style = bsSolid;
    if (int type = getBorderRightType(*own, right, color)) {
        canvas->Brush.Color = previewColor(color);
        if (type == 2)
            canvas->FillRect(TRect{r.Right - 1, r.Top, r.Right + 1, r.Bottom + 1});
        else
            canvas->FillRect(TRect{r.Right, r.Top, r.Right + 1, r.Bottom + 1});
    }
    if (int type = getBorderBottomType(*own, below, color)) {
        canvas->Brush.Color = previewColor(color);
        if (type == 2)
            canvas->FillRect(TRect{r.Left, r.Bottom - 1, r.Right + 1, r.Bottom + 1});
        else
            canvas->FillRect(TRect{r.Left, r.Bottom, r.Right + 1, r.Bottom + 1});
    }
}

// --- Saving ------------------------------------------------------------------------

void TformPreview::setColumnSizes() {
    for (size_t i = 0; i < exporter->columns.size(); ++i)
        if (FirstTemplateCol + int(i) < grid->ColCount())
            exporter->columns[i].width = grid->getColWidths(FirstTemplateCol + int(i));
    exporter->numberColumnWidth = grid->getColWidths(ColNumber);
}

UnicodeString TformPreview::proposedFileName() const {
    Plugin* p = previewPlugin();
    const UnicodeString model = p ? p->getLoadedIfcFileName(false) : UnicodeString();
    if (!exporter || exporter->name.empty()) return model;
    return exporter->name + u"-" + model;
}

TformPreview::SaveResult TformPreview::saveToFile(const UnicodeString& path) {
    if (!exporter) return SaveResult::CantWrite;
    setColumnSizes();
    viewer::PluginId id = plugin ? plugin->plugin_id : nullptr;
    // The bar shows the title and its position only: no placeholder text.
    show_progress_bar(id, true, 0, u"Quorvant");
    struct Hide {
        viewer::PluginId id;
        ~Hide() { show_progress_bar(id, false, 0, nullptr); }
    } hide{id};
    try {
        const bool written = exporter->exportToFile(
            path, [id](int percent) { return exporter::hostProgress(id, percent); });
        return written ? SaveResult::Written : SaveResult::Stopped;
    } catch (const Exception&) {
        // The file could not be created, written or put in place; the
        // writer left the target as it was.
        return SaveResult::CantWrite;
    }
}

void TformPreview::buttonSaveOnClick() {
    Plugin* p = previewPlugin();
    if (!exporter || !p) return;
    TSaveDialog dialog(this);
    dialog.Options |= ofOverwritePrompt;
    dialog.Filter = p->getFilterText("text.ExcelFiles", "extension.Excel");
    dialog.DefaultExt = hostText("extension.Excel");
    dialog.FileName = proposedFileName();
    while (dialog.Execute(Widget())) {
        switch (saveToFile(dialog.FileName)) {
        case SaveResult::Written:
            utils::openFileInDefaultProgram(Widget(), dialog.FileName);
            return;
        case SaveResult::Stopped:
            return;
        case SaveResult::CantWrite:
            if (!utils::askYesNoQuestion(*p, "message.CantWriteFile", dialog.FileName)) return;
            break;
        }
    }
}

} // namespace gui

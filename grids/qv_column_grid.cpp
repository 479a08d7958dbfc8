// The column grid: the column table, set-up from INIT_GRID and GRID_COLUMN,
// ids and positions, hidden columns and their widths, the fixed area, the
// align columns, exchanging columns and the header captions and button.
#include "grids/qv_column_grid.h"

#include <algorithm>

#include "base/localization.h"
#include "controls/cmpt_common.h"
#include "platform/vcl/graphics/draw_text.h"

// These settings are shared by all column grids. The constructor reads SaveDialog, EnableExport
// and EnableAccessibility, so they must be set before a grid is created for its menu and
// accessibility to follow them; EnableColumnLocalization is read each time init_grid takes a
// column table.
bool QV_column_grid::EnableColumnLocalization = false;
TImageList* QV_column_grid::Images = nullptr;
QV_save_dialog* QV_column_grid::SaveDialog = nullptr;
bool QV_column_grid::EnableExport = true;
bool QV_column_grid::EnableAccessibility = true;

// --- Columns -----------------------------------------------------------------------------------

QV_column::QV_column(TCollection* collection) : TCollectionItem(collection) {}

// Only hiding is passed on to the grid; showing stops at the flag. The item's index in the
// collection serves as the column id.
void QV_column::SetVisible(bool value) {
    visible_ = value;
    if (value) return;
    auto* columns = static_cast<QV_columns*>(Collection());
    if (columns && columns->Grid()) columns->Grid()->setColHidden(Index(), true);
}

// Changes the flags only and does not touch the grid; ColDisable hides the column there before
// calling this.
void QV_column::Disable(bool hidden) {
    Disabled = true;
    Hidden = hidden;
    if (hidden) visible_ = false;
}

void QV_column::Enable(bool hidden) {
    Disabled = false;
    Hidden = hidden;
    visible_ = true;
}

// Caption "Price" with mask "999" and no editor gives "Price (999) = ".
std::u16string QV_column::GetDisplayName() const {
    std::u16string name = Caption + u" (" + Mask + u") = ";
    if (Editor) name += Editor->Name;
    return name;
}

// The editor pointer is copied, so both columns then refer to the same control. The visible flag
// is set directly, without telling the grid.
void QV_column::Assign(const TPersistent& source) {
    const auto* other = dynamic_cast<const QV_column*>(&source);
    if (!other) {
        TCollectionItem::Assign(source);
        return;
    }
    Id = other->Id;
    Caption = other->Caption;
    Mask = other->Mask;
    Width = other->Width;
    Hidden = other->Hidden;
    Disabled = other->Disabled;
    Align = other->Align;
    Hint = other->Hint;
    Editor = other->Editor;
    Tag = other->Tag;
    visible_ = other->visible_;
}

QV_columns::QV_columns(QV_column_grid* grid)
    : TCollection([](TCollection* c) { return new QV_column(c); }), grid_(grid) {}

// --- Construction ------------------------------------------------------------------------------

QV_column_grid::QV_column_grid(TComponent* owner) : QV_editors_grid(owner), columns_(this) {
    // The tables must match the column count before any look-up by id or position.
    initColumnMechanism();
    createMenuItems();
    if (EnableAccessibility) {
        accessible_ = new QV::GridAccessible(this);
        SetAccessibleObject(Widget(), accessible_);
    } else {
        // Keeps the member in step with the missing object, so that the destructor's
        // setEnableAccessibility(false) returns at once.
        enableAccessibility_ = false;
    }
}

// The column settings are written first, while the tables still exist. The handler is then dropped
// so that the rest of the teardown no longer asks the owner for editors.
QV_column_grid::~QV_column_grid() {
    WriteColumnsToConfig();
    OnGetEditor = nullptr;
    setEnableAccessibility(false);
}

void QV_column_grid::setEnableAccessibility(bool value) {
    if (value == enableAccessibility_) return;
    enableAccessibility_ = value;
    if (value) {
        accessible_ = new QV::GridAccessible(this);
        SetAccessibleObject(Widget(), accessible_);
    } else if (accessible_) {
        // The widget lets go of the object first, then its handle is cleared, and only then is the
        // grid's reference released. A client still holding a reference keeps an object that no
        // longer points at the grid.
        SetAccessibleObject(Widget(), nullptr);
        accessible_->set_handle(nullptr);
        accessible_->Release();
        accessible_ = nullptr;
    }
}

// The order of the items is fixed: menuItemClick tells them apart by index, and setMenuColsVisible
// expects the column dialog's item at 0.
void QV_column_grid::createMenuItems() {
    menu_ = new TPopupMenu(this);
    auto click = [this](TObject* sender) { menuItemClick(sender); };
    // The column dialog's item is shown once init_grid has set the ids up.
    addMenuItem(GetLocalizationText(TextId::grid_choose_columns), 0, click)->Visible = false;
    // The export's item is shown only while a save dialog is configured.
    TMenuItem* exportItem = addMenuItem(GetLocalizationText(TextId::grid_export_into_file), 1,
                                        EnableExport ? click : std::function<void(TObject*)>());
    // The item is hidden rather than left out, so that the two after it keep the indexes 2 and 3.
    exportItem->Visible = SaveDialog != nullptr;
    exportItem->Enabled = EnableExport;
    addMenuItem(GetLocalizationText(TextId::grid_one_row_list), 2, click);
    addMenuItem(GetLocalizationText(TextId::grid_adjust_col_size), 3, click);
}

TMenuItem* QV_column_grid::addMenuItem(const std::u16string& caption, int image,
                                       std::function<void(TObject*)> onClick) {
    auto* item = new TMenuItem(menu_);
    item->Caption = caption;
    item->ImageIndex = image;
    item->OnClick = std::move(onClick);
    menu_->Items()->Add(item);
    return item;
}

void QV_column_grid::menuItemClick(TObject* sender) {
    auto* item = dynamic_cast<TMenuItem*>(sender);
    if (!item) return;
    switch (item->MenuIndex()) {
    case 0:
        executeColumnDialog();
        break;
    case 1:
        ExportGridToFile();
        break;
    case 2:
        switchOneLineList();
        break;
    case 3:
        AdjustAllColSizes(0);
        break;
    default:
        break;
    }
}

// --- Properties ----------------------------------------------------------------------------------

void QV_column_grid::setButtonWidth(int value) {
    if (value == buttonWidth_) return;
    buttonWidth_ = value;
    // Only the top left cell carries the button, so nothing else has to be repainted.
    InvalidateCell(0, 0);
}

void QV_column_grid::setShowButtonAndMenu(bool value) {
    if (value == showButtonAndMenu_) return;
    showButtonAndMenu_ = value;
    InvalidateCell(0, 0);
}

// Splits at the last slash of either kind and drops the last extension: "docs/report.v2.txt" gives
// folder "docs" and name "report.v2". A name whose only dot comes first, such as ".profile", stays
// whole; without a slash the folder is empty.
void QV_column_grid::SetDocumentNameFromFileName(const std::u16string& file) {
    const size_t slash = file.find_last_of(u"/\\");
    document_folder = slash == std::u16string::npos ? std::u16string() : file.substr(0, slash);
    std::u16string name = slash == std::u16string::npos ? file : file.substr(slash + 1);
    const size_t dot = name.find_last_of(u'.');
    if (dot != std::u16string::npos && dot > 0) name.resize(dot);
    DocumentName = name;
}

std::u16string QV_column_grid::getGridTitle() const {
    if (DocumentName.empty()) return Id;
    if (Id.empty()) return DocumentName;
    return DocumentName + u" - " + Id;
}

// --- Column tables
// ---------------------------------------------------------------------------------

void QV_column_grid::initColumnMechanism() {
    // col_ids goes from position to id, col_nrs from id to position, and col_widths is kept by id.
    // All start as the identity, so calling this drops any order made by ExchangeColumns.
    const size_t n = size_t(std::max(0, ColCount()));
    col_ids.resize(n);
    col_nrs.resize(n);
    col_widths.resize(n);
    for (size_t i = 0; i < n; ++i) {
        col_ids[i] = int(i);
        col_nrs[i] = int(i);
        col_widths[i] = ColWidths(int(i));
    }
}

void QV_column_grid::SizeChanged(int oldColCount, int oldRowCount) {
    // A change of the row count alone must not come here, as it would undo the user's column
    // order.
    if (oldColCount != ColCount()) initColumnMechanism();
    QV_editors_grid::SizeChanged(oldColCount, oldRowCount);
}

void QV_column_grid::setColCount(int count) {
    SetColCount(count);
    // SizeChanged rebuilds the tables only when the count differs; this call resets the order even
    // when it stays the same.
    initColumnMechanism();
}

// Position to id, the reverse of get_col_nr. The value -2 passes through unchanged because it is
// no column but a mode of the align column; anything else out of range gives -1. Until the column
// mechanism is on, ids and positions are the same.
int QV_column_grid::get_col_id(int pos) const {
    if (!column_mechanism || pos == -2) return pos;
    if (pos < 0 || pos >= ColCount() || size_t(pos) >= col_ids.size()) return -1;
    return col_ids[size_t(pos)];
}

int QV_column_grid::get_col_nr(int id) const {
    if (!column_mechanism || id == -2) return id;
    if (id < 0 || id >= ColCount() || size_t(id) >= col_nrs.size()) return -1;
    return col_nrs[size_t(id)];
}

// A width of -1 is what marks a hidden column. An unknown id counts as hidden.
bool QV_column_grid::getColHidden(int id) const {
    const int pos = get_col_nr(id);
    return pos < 0 || pos >= ColCount() || ColWidths(pos) == -1;
}

// --- Set-up
// ------------------------------------------------------------------------------------------

void QV_column_grid::init_grid(const INIT_GRID* record, const GRID_COLUMN* columns) {
    if (!record) return;
    columns_.Clear();
    // The table must hold at least ColCount entries. Without one the column set stays empty and
    // the grid is still laid out from the record.
    for (int i = 0; i < record->ColCount && columns; ++i) {
        const GRID_COLUMN& entry = columns[i];
        QV_column* column = columns_.AddColumn();
        // Null strings in the table are taken as empty, since a string must not be built from a
        // null pointer.
        column->Id = entry.id ? entry.id : "";
        const std::u16string caption = entry.caption ? entry.caption : u"";
        if (EnableColumnLocalization) {
            // The caption doubles as the look-up key and as the fallback text. It is narrowed
            // character by character, so a caption meant as a key has to be plain ASCII.
            const std::string key(caption.begin(), caption.end());
            const char16_t* text = GetLocalizationText(key.c_str(), caption.c_str());
            column->Caption = text ? text : u"";
        } else {
            column->Caption = caption;
        }
        column->Mask = entry.mask ? entry.mask : u"";
        column->Width = entry.width;
        column->Hidden = entry.hidden;
    }
    init_grid(record, false);
}

void QV_column_grid::init_grid(const INIT_GRID* record, bool no_update) {
    if (!record) return;
    // The owner gets no selection events while the grid is rebuilt and the focus set; the handler
    // returns at the very end. It is cleared explicitly because a moved-from std::function is not
    // guaranteed to be empty.
    TSelectCellEvent detached = std::move(OnSelectCell);
    OnSelectCell = nullptr;
    DontUpdateView();
    // No align column while the default widths are set: set_width would take a width meant for it
    // as its minimum only. The record's align column is set once the widths are in place.
    setAlignColId(-1);
    // A copy is kept because later calls, such as setAlignColFixed, still read it. Its Id is then
    // cut off at the last byte, as it is read as a C string.
    initGrid_ = *record;
    initGrid_.Id[sizeof initGrid_.Id - 1] = 0;
    setInitGridDataToGrid(&initGrid_);
    setDefaultColumnSettings();
    SetDefaultRowHeight();
    setAlignColId(initGrid_.AlignColId);
    setUseChecks(true);
    UseChecksOptions = checks_option(ucDrawCheck) | checks_option(ucDrawSelected);
    SetOptions(goVertLine | goHorzLine | goColSizing | goEditing | goThumbTracking);
    // From here on ids and positions may differ. The stored settings are read after the defaults
    // so that they prevail over them.
    column_mechanism = true;
    ReadColumnsFromConfig();
    assignEditorsFromColumns();
    setMenuColsVisible(true);
    // GetFirstVisibleCol gives 0 when it finds nothing, which the test against the fixed columns
    // turns down as soon as there is one. The current row is kept unless it lies in the header.
    const int first = GetFirstVisibleCol(-1);
    if (first >= TCustomGrid::FixedCols() && first < ColCount() && RowCount() > FixedRows())
        FocusCell(first, std::max(Row(), FixedRows()));
    if (!no_update) UpdateView();
    OnSelectCell = std::move(detached);
}

void QV_column_grid::setMenuColsVisible(bool visible) {
    menu_->Items()->Items(0)->Visible = visible;
}

void QV_column_grid::setInitGridDataToGrid(const INIT_GRID* record) {
    const std::string id(record->Id);
    Id.assign(id.begin(), id.end());
    // The counts come before the fixed parts, which are checked against them. A record with no
    // rows or columns still gives a grid of one cell.
    setColCount(std::max(1, record->ColCount));
    SetRowCount(std::max(1, record->RowCount));
    setFixedCols(record->FixedCols);
    if (record->FixedRows >= 0 && record->FixedRows < RowCount()) SetFixedRows(record->FixedRows);
}

// The extra space counts for the caption only: a mask 80 wide and a caption 70 wide with 21 extra
// give max(80, 91) = 91.
int QV_column_grid::FindColWidth(const std::u16string& mask, const std::u16string& caption,
                                 int extra) {
    const TEXT_ELEM* elems = TextElemTable() ? TextElemTable() : default_text_elem;
    // Each text in its element's font, not in the one measured last.
    const auto measure = [this](const std::u16string& text, int fontIndex) {
        if (text.empty()) return 0;
        const QV_FONT& font = getQvFont(fontIndex);
        if (font.font) measuringCanvas()->Font.Assign(*font.font);
        return calculateCellWidth(text, fontIndex);
    };
    const int maskWidth = measure(mask, elems[9].fontIndex);
    const int captionWidth = measure(caption, elems[1].fontIndex);
    return std::max(maskWidth, captionWidth + extra);
}

void QV_column_grid::setDefaultColumnSettings() {
    // The index serves as position for setColWidths and as id for setColHidden. That holds because
    // setColCount has just reset the tables to the identity.
    for (int i = 0; i < ColCount(); ++i) {
        QV_column* column = columns_.Column(i);
        if (!column) continue;
        if (column->Id.empty()) column->Id = std::to_string(i);
        // Width 0 asks for an automatic width. The first column leaves room for the menu button
        // beside its caption, the others 21 pixels when the record wants it.
        if (column->Width == 0) {
            const int extra = i == 0 ? buttonWidth_ + 1 : initGrid_.ExtraCaptionSpace ? 21 : 0;
            column->Width = FindColWidth(column->Mask, column->Caption, extra);
        }
        setColWidths(i, column->Width);
        // Hiding must follow the width: it remembers the width and puts -1 in its place, while
        // setting a width afterwards would show the column again.
        setColHidden(i, column->Hidden);
        if (i == initGrid_.AlignColId) SetAlignColMinWidth(column->Width);
    }
}

void QV_column_grid::assignEditorsFromColumns() {
    for (int id = 0; id < ColCount(); ++id) {
        QV_column* column = columns_.Column(id);
        if (column && column->Editor) setColEditors(id, column->Editor);
    }
}

// --- Hiding and widths
// -----------------------------------------------------------------------------

void QV_column_grid::setColHidden(int id, bool hide) {
    const int pos = get_col_nr(id);
    if (pos < 0 || pos >= ColCount() || size_t(id) >= col_widths.size()) return;
    const bool valid = ValidData();
    // With the data marked invalid, ColWidthsChanged neither records nor stores the widths passed
    // through in between.
    setValidData(false);
    // The width is remembered only while the column is visible. Hiding one of 80 stores 80 and
    // sets -1, hiding it again leaves the 80 alone, and showing it brings 80 back.
    if (ColWidths(pos) != -1) col_widths[size_t(id)] = ColWidths(pos);
    SetColWidths(pos, hide ? -1 : std::max(0, col_widths[size_t(id)]));
    // The fixed area may end at this column, so its real extent is worked out again from the
    // stored count.
    setFixedCols(fixedColsStored_);
    QV_editors_grid::ColWidthsChanged();
    setValidData(valid);
    if (valid) updateColsRowsSizes(-1);
}

// With hide false the column is shown in the grid but still marked as disabled.
void QV_column_grid::ColDisable(int id, bool hide) {
    setColHidden(id, hide);
    if (QV_column* column = columns_.Column(id)) column->Disable(hide);
}

void QV_column_grid::setColWidths(int pos, int width) {
    const int id = get_col_id(pos);
    if (id < 0 || size_t(id) >= col_widths.size()) return;
    // Both widths have to match before the call is skipped: a hidden column with the same
    // remembered width differs in the grid and is shown by this call.
    if (width == col_widths[size_t(id)] && ColWidths(pos) == width) return;
    set_width(id, width);
    if (ValidData()) WriteColumnsToConfig();
}

void QV_column_grid::set_width(int id, int width) {
    if (id < 0 || size_t(id) >= col_widths.size()) return;
    const bool valid = ValidData();
    validData = false;
    col_widths[size_t(id)] = width;
    // For the align column the width is only a lower limit; its real width comes from the space
    // the other columns leave.
    if (id == getAlignColId()) {
        SetAlignColMinWidth(width);
    } else {
        const int pos = get_col_nr(id);
        if (pos >= 0 && pos < ColCount()) SetColWidths(pos, std::max(-1, width));
    }
    validData = valid;
}

void QV_column_grid::ColWidthsChanged() {
    QV_editors_grid::ColWidthsChanged();
    // Widths set by set_width, setColHidden or ExchangeColumns arrive with the data marked invalid
    // and stop here, so half-finished layouts are not recorded.
    if (!ValidData()) return;
    for (int pos = 0; pos < ColCount(); ++pos) {
        int width = ColWidths(pos);
        // A hidden column must keep its remembered width, or it could not be shown at its old
        // size.
        if (width < 0) continue;
        if (width < minColumnWidth) {
            width = minColumnWidth;
            SetColWidths(pos, width);
        }
        const int id = get_col_id(pos);
        if (id >= 0 && size_t(id) < col_widths.size()) col_widths[size_t(id)] = width;
    }
    // Before init_grid has switched the mechanism on, nothing is written, so that start-up widths
    // cannot replace the stored ones.
    if (column_mechanism) WriteColumnsToConfig();
}

void QV_column_grid::setFixedCols(int count) {
    // The wanted count is kept even when it cannot be applied now, because setColHidden applies it
    // again later.
    fixedColsStored_ = count;
    if (count < 0 || count >= ColCount()) return;
    if (!column_mechanism) {
        SetFixedCols(count);
        return;
    }
    // The fixed area is stretched over hidden columns so that the first scrolling one is visible:
    // with count 1, columns 1 and 2 hidden and 3 shown, three columns become fixed.
    for (int p = count; p < ColCount(); ++p) {
        if (ColWidths(p) != -1) {
            SetFixedCols(p);
            return;
        }
    }
}

// Takes an id but returns a position. With -1 the search starts at the first column after the
// wanted fixed ones, otherwise just behind the given column; 0 means none was found.
int QV_column_grid::GetFirstVisibleCol(int id) const {
    const int start = id == -1 ? fixedColsStored_ - 1 : get_col_nr(id);
    for (int p = std::max(-1, start) + 1; p < ColCount(); ++p) {
        if (ColWidths(p) != -1) return p;
    }
    return 0;
}

// Searches the other way, from the last column or from just before the given one, and never enters
// the wanted fixed columns. Here too 0 stands for none.
int QV_column_grid::GetLastVisibleCol(int id) const {
    const int start = id == -1 ? ColCount() : get_col_nr(id);
    for (int p = std::min(start, ColCount()) - 1; p >= fixedColsStored_ && p >= 0; --p) {
        if (ColWidths(p) != -1) return p;
    }
    return 0;
}

void QV_column_grid::setSortColId(int id) {
    // The sort column is held as a position, so it has to be translated here and again after each
    // exchange.
    setSortColNumber(get_col_nr(id));
    Invalidate();
}

// --- The align columns
// -----------------------------------------------------------------------------

void QV_column_grid::recalcAlignColSize(int width) {
    // From -1 up there is at most one align column and the inherited method does the work. Below
    // that, the free width is shared among the visible columns marked Align.
    if (AlignColNumber() >= -1) {
        QV_standard_grid::recalcAlignColSize(width);
        return;
    }
    if (width < 0) width = ClientWidth();
    int fixed = ColCount() * GridLineWidth();
    std::vector<int> flexible;
    for (int pos = 0; pos < ColCount(); ++pos) {
        const QV_column* column = columns_.Column(get_col_id(pos));
        if (column && !column->Align)
            fixed += ColWidths(pos);
        else if (ColWidths(pos) != -1)
            flexible.push_back(pos);
    }
    if (flexible.empty()) return;
    const int count = int(flexible.size());
    // The last column takes what the division leaves over: width 501 with 200 fixed and three
    // columns gives 100, 100 and 101. In a narrow window the minimum wins and the columns together
    // exceed the width.
    const int share = std::max((width - fixed) / count, AlignColMinWidth());
    for (int i = 0; i < count; ++i) {
        const int w = i + 1 < count
                          ? share
                          : std::max(width - fixed - (count - 1) * share, AlignColMinWidth());
        // Setting only widths that differ avoids needless change notifications.
        if (ColWidths(flexible[size_t(i)]) != w) SetColWidths(flexible[size_t(i)], w);
    }
}

bool QV_column_grid::getAlignColFixed() const {
    if (!column_mechanism) return false;
    const int pos = get_col_nr(initGrid_.AlignColId);
    // True when the fixed area ends exactly at the align column and a visible column still follows
    // it.
    return pos >= 0 && TCustomGrid::FixedCols() == pos + 1 && GetLastVisibleCol(-1) != pos;
}

void QV_column_grid::setAlignColFixed(bool value) {
    if (!column_mechanism) return;
    const int pos = get_col_nr(initGrid_.AlignColId);
    // The inherited setter is used on purpose: it leaves the stored count alone, so the normal
    // fixed area can be worked out from it again. At least one column must remain to scroll.
    if (value && pos >= 0 && pos + 1 < ColCount())
        SetFixedCols(pos + 1);
    else
        setFixedCols(initGrid_.FixedCols);
}

// --- Exchanging columns
// ------------------------------------------------------------------------------

void QV_column_grid::ExchangeColumns(int a, int b, bool exchangeWidths) {
    if (a < 0 || b < 0 || a >= ColCount() || b >= ColCount() || a == b) return;
    // The align and sort columns are noted by id, since their positions may change below. Whether
    // the align column was fixed also has to be read before the swap.
    const int alignId = getAlignColId();
    const int sortId = getSortColId();
    const bool valid = ValidData();
    const bool alignFixed = getAlignColFixed();
    validData = false;
    DenyRepaint();
    SetAlignColNumber(-1);
    const int fixed = fixedColsStored_;

    const int idA = col_ids[size_t(a)], idB = col_ids[size_t(b)];
    // Both tables are swapped together so that each stays the reverse of the other. For ids 0 1 2
    // 3, exchanging positions 1 and 3 gives 0 3 2 1, after which id 1 is at position 3 and id 3 at
    // position 1.
    std::swap(col_ids[size_t(a)], col_ids[size_t(b)]);
    std::swap(col_nrs[size_t(idA)], col_nrs[size_t(idB)]);

    TWinControl* editorA = QV_editors_grid::getColEditors(a);
    TWinControl* editorB = QV_editors_grid::getColEditors(b);
    // Both places are emptied first, so that no editor belongs to two columns at any moment.
    QV_editors_grid::setColEditors(a, nullptr);
    QV_editors_grid::setColEditors(b, nullptr);
    QV_editors_grid::setColEditors(a, editorB);
    QV_editors_grid::setColEditors(b, editorA);

    // The widths move with their columns. col_widths is kept by id and needs no change.
    if (exchangeWidths) {
        const int wa = ColWidths(a), wb = ColWidths(b);
        SetColWidths(a, wb);
        SetColWidths(b, wa);
        if (alignId >= 0) {
            const int pos = get_col_nr(alignId);
            if (pos >= 0) SetColWidths(pos, AlignColMinWidth());
        }
    }
    setSortColNumber(get_col_nr(sortId));
    validData = valid;
    AllowRepaint();
    // The stored count is applied anew because a hidden column may now stand at the edge of the
    // fixed area. The align column follows, and its fixing comes last as it overrides that area.
    setFixedCols(fixed);
    setAlignColId(alignId);
    setAlignColFixed(alignFixed);
}

// A move is made of exchanges, so that the columns in between shift by one. Moving B in A B C D
// from 1 to 3 first gives A D C B, then exchanging 1 and 2 gives A C D B.
void QV_column_grid::ColumnMoved(int fromIndex, int toIndex) {
    const int step = fromIndex > toIndex ? 1 : -1;
    ExchangeColumns(fromIndex, toIndex, false);
    for (int t = toIndex + step; t != fromIndex; t += step)
        ExchangeColumns(fromIndex, t, false);
}

// --- Header cells
// ----------------------------------------------------------------------------------

bool QV_column_grid::initCellDrawing(int col, int row, const TRect& rect,
                                     TGridDrawState drawState) {
    if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount()) return false;
    if (ColWidths(col) == -1 || RowHeights(row) == -1) return false;
    if (!QV_editors_grid::initCellDrawing(col, row, rect, drawState)) return false;
    if (column_mechanism) {
        // Replaces whatever column number the inherited step left with the id, so the cell is tied
        // to its column wherever that stands.
        cellData.colId = get_col_id(col);
        if (row == 0) initHeaderCell();
    }
    // Keeps the text clear of the menu button, which finishCellDrawing paints into the strip left
    // free here.
    if (col == 0 && row == 0 && showButtonAndMenu_) cellData.rect.Left += buttonWidth_ + 1;
    return true;
}

void QV_column_grid::initHeaderCell() {
    cellData.cellType = gctHeader;
    cellData.AddTextFlag(DT_CENTER | DT_VCENTER | DT_WORD_ELLIPSIS);
    // The caption is looked up by id and so follows a moved column. Without a column entry the
    // text stays as the inherited step set it.
    if (const QV_column* column = columns_.Column(cellData.colId)) cellData.text = column->Caption;
}

void QV_column_grid::finishCellDrawing() {
    if (cellData.col == 0 && cellData.row == 0 && showButtonAndMenu_ && Canvas()) {
        const TRect cell = CellRect(0, 0);
        DrawColumnButton(Canvas(), TRect{0, 0, buttonWidth_ + 1, cell.Height() + 1},
                         menu_button_down, Colors());
    }
    QV_editors_grid::finishCellDrawing();
}

// Gets the colours by preparing cell (0, 0) as if it were to be drawn. This overwrites cellData,
// so it must not be called in the middle of drawing another cell.
void QV_column_grid::get_default_colors(bool fixed, TEXT_ELEM& out) {
    initCellDrawing(0, 0, CellRect(0, 0), fixed ? gdFixed : 0);
    cellData.UpdateFontAndColors();
    out = cellData.textElem;
}

// --- Menu commands
// -----------------------------------------------------------------------------------

void QV_column_grid::switchOneLineList() {
    // The view is held until the owner's handler has run, so that its changes show together with
    // the switch.
    DontUpdateView();
    setOneLineList(!OneLineList);
    Invalidate();
    if (OnOneLineListChanged) OnOneLineListChanged(this);
    UpdateView();
    WriteColumnsToConfig();
}

void QV_column_grid::AdjustAllColSizes(int mode) {
    for (int pos = fixedColsStored_; pos < ColCount(); ++pos) {
        // Hidden columns are passed over, as a new width would show them. The align column is left
        // out too: it takes the remaining space once the others have their widths.
        if (ColWidths(pos) <= 0 || pos == AlignColNumber()) continue;
        setColWidths(pos, getCellsMaxWidth(pos, mode));
    }
    recalcAlignColSize(-1);
}

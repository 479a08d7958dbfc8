/*
 * Builds and runs the modal gradient dialog, and turns what is done in its grid, in-cell editors
 * and type combo into changes of a gradient's points. A run starts in execute, which opens the
 * dialog on a copy and swaps the result back after OK. The constructor creates the controls, sets
 * up the grid, fills an empty gradient and then shows the state, and each step needs the ones
 * before it. The grid keeps no points of its own: it asks for cell contents through callbacks, and
 * pointOfRow and makePointOfRow translate rows to points. Edits are written to the points first,
 * and the views are then redrawn from them.
 */
#include "gui/gui_gradient.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "base/number_format.h"
#include "controls/qv_captionpanel.h"
#include "controls/qv_custom_button.h"
#include "controls/qv_line_edit.h"
#include "controls/qv_number_edit.h"
#include "grids/qv_tree_grid.h"
#include "gui/gfx.h"
#include "gui/gui_common.h"
#include "gui/tool_bar.h"
#include "gui/tool_pictures.h"
#include "platform/vcl/controls/std_controls.h"
#include "platform/vcl/forms/actions.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/graphics/image_list.h"
#include "platform/vcl/messages/keys.h"
#include "plugin/plugin.h"
#include "plugin_sdk/plugin_entry.h"

namespace gui {

namespace {

// The grid's columns; the id of a column is its position.
const GRID_COLUMN gradientColumns[] = {
    {"None", nullptr, nullptr, 30, false},
    {"Value", u"column.Value", u"8888888888", 0, false},
    {"Color", u"column.Color", nullptr, 40, false},
};

// Indexed by column id, so the order must stay that of gradientColumns; gridOnCellData reads it
// for the header row.
const char* const gradientCaptionKeys[] = {"", "column.Value", "column.Color"};

// A value as the dialog shows it: rounded to six decimals, as few digits as
// it needs.
std::u16string gradientValueText(double value) {
    // Tested before rounding, because the marker is recognised by exact comparison. A point
    // without a value shows an empty cell.
    if (value == predicate::Point::NoValue) return {};
    char text[40];
    // Fifteen significant digits hide binary noise, and %g drops trailing zeros: 2.5000004 is
    // rounded and shown as 2.5. The longest such text has 22 characters, so the buffer is large
    // enough.
    std::snprintf(text, sizeof text, "%.15g", round_double(value, 0.000001));
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

} // namespace

// --- Opening -----------------------------------------------------------------------------

bool TformGradient::execute(predicate::Gradient& gradient, const objects::Values& values,
                            const predicate::Selector& selector) {
    // The dialog keeps a reference to this copy, so it must be declared before the Ending object:
    // locals are destroyed in reverse order, and the dialog goes first.
    predicate::Gradient working = gradient;
    // Frees the dialog on every way out of the function, an exception from ShowModal included.
    struct Ending {
        TformGradient* dialog;
        ~Ending() { dialog->Free(); }
    } dialog{vcl_create<TformGradient>(working, values, selector)};
    if (dialog.dialog->ShowModal() != mrOk) return false;
    // Moved in whole: the caller's gradient never holds half an edit.
    std::swap(gradient.type, working.type);
    // Type, points and colour map are what goes back to the caller; a change to anything else in
    // the copy would be dropped with it. The caller's old contents end up in working and die
    // there.
    gradient.points.swap(working.points);
    gradient.colorMap.swap(working.colorMap);
    return true;
}

// The gradient, the values and the selector are held by reference, so all three must outlive the
// dialog.
TformGradient::TformGradient(predicate::Gradient& edited, const objects::Values& valueSet,
                             const predicate::Selector& objectSelector)
    : vcl_qv::Dialog(dynamic_cast<vcl::PluginBase*>(::plugin)), gradient(edited), values(valueSet),
      selector(objectSelector) {
    Name = u"formGradient";
    Position = poOwnerFormCenter;
    SetClientWidth(445);
    SetClientHeight(331);
    Constraints.MinWidth = 387;
    Constraints.MinHeight = 240;
    createControls();
    initGrid();
    // A gradient that already has points opens unchanged. Filling an empty one can switch its type
    // between list and continuous, so the editor that initGrid chose for the value column has to
    // be chosen again.
    if (gradient.points.empty()) {
        initializeGradient();
        assingEditor();
    }
    // Comes last because it reads the final type and number of points.
    setupControls();
}

TformGradient::~TformGradient() = default;

void TformGradient::createControls() {
    panelColorType = new QV_Panel(this);
    panelColorType->SetParent(this);
    panelColorType->SetAlign(alTop);
    panelColorType->SetHeight(35);
    panelColorType->SetBevelOuter(bvNone);
    panelColorType->SetBorderWidth(6);
    comboType = new TComboBox(this, csDropDownList);
    comboType->SetParent(panelColorType);
    comboType->SetAlign(alRight);
    comboType->SetWidth(200);
    // The entries must stand in the order of GradientType: setupControls and comboTypeOnClick
    // convert between item index and type by a plain cast.
    for (const char* key : {"text.Continuous", "text.Discreet", "text.List"})
        comboType->AddItem(gui::hostText(key));
    comboType->OnChange = [this](TObject* s) { comboTypeOnClick(s); };
    labelGradientType = new TLabel(this);
    labelGradientType->SetParent(panelColorType);
    labelGradientType->SetAlign(alClient);
    labelGradientType->SetCaption(gui::hostText("text.GradientType") + u" ");
    labelGradientType->SetAlignment(taRightJustify);

    panelTopLine = new QV_Panel(this);
    panelTopLine->SetParent(this);
    panelTopLine->SetAlign(alTop);
    panelTopLine->SetHeight(2);
    // Equal to the height of panelColorType, which places the line below that panel among the
    // controls aligned to the top.
    panelTopLine->SetTop(35);
    panelTopLine->SetBevelOuter(bvLowered);

    panelBottom = new QV_Panel(this);
    panelBottom->SetParent(this);
    panelBottom->SetAlign(alBottom);
    panelBottom->SetHeight(39);
    panelBottom->SetBorderWidth(5);
    panelBottom->SetBevelOuter(bvNone);
    buttonCancel = new TButton(this);
    buttonCancel->SetParent(panelBottom);
    buttonCancel->SetAlign(alRight);
    buttonCancel->SetCaption(gui::hostText("text.Cancel"));
    buttonCancel->ModalResult = mrCancel;
    buttonOk = new TButton(this);
    buttonOk->SetParent(panelBottom);
    buttonOk->SetAlign(alRight);
    buttonOk->SetCaption(gui::hostText("text.OK"));
    buttonOk->ModalResult = mrOk;
    // No in-cell editor is open yet, so the buttons start out owning Enter and Escape.
    setDialogKeys(true);

    panelLine = new QV_Panel(this);
    panelLine->SetParent(this);
    panelLine->SetAlign(alBottom);
    panelLine->SetHeight(2);
    panelLine->SetBevelOuter(bvLowered);

    panelGradient = new QV_Panel(this);
    panelGradient->SetParent(this);
    panelGradient->SetAlign(alClient);
    panelGradient->SetBevelOuter(bvNone);
    panelButtons = new ToolBar(this, panelGradient, 33, 2);
    gradientBox = new TPaintBox(this);
    gradientBox->SetParent(panelGradient);
    gradientBox->SetAlign(alBottom);
    gradientBox->SetHeight(18);
    // The bar keeps the default margins (3 pixels) from the grid and the
    // dialog's edges.
    gradientBox->SetAlignWithMargins(true);
    gradientBox->OnPaint = [this](TObject* s) { gradientBoxOnPaint(s); };

    grid = new QV_tree_grid(this);
    grid->SetParent(panelGradient);
    grid->SetAlign(alClient);
    grid->setShowBorder(false);
    grid->UseChecksOptions = 0;
    grid->DblClickActivateEditor = true;
    grid->OnCellData = [this](TObject* s, GridCellData& c) { gridOnCellData(s, c); };
    grid->OnCellFinish = [this](TObject* s, TCanvas* canvas, TRect r, GridCellData& c) {
        gridOnCellFinish(s, canvas, r, c);
    };
    grid->OnCustomEditor = [this](TObject* s, GridEditorCell& c) { gridOnCustomEditor(s, c); };
    // Enter in the grid is the dialog's key, as it is for any control that
    // does not claim it: the grid opens an editor by typing or a double click
    // (which sends the grid an Enter of its own).
    grid->OnBeforeDblClick = [this](TObject*) {
        // Only a double click on a data cell sets the flag. One on the header or in the fixed
        // column clears it, so the next Enter the user presses still reaches OK.
        int col = -1, row = -1;
        grid->getCellFromCursor(col, row);
        gridEnterPending = col >= grid->FixedCols() && row >= grid->FixedRows();
    };
    grid->OnKeyDown = [this](TObject*, WORD& key, TShiftState shift) {
        if (key != VK_RETURN) return;
        // Reading the flag also clears it, so just one Enter is left to the grid and the following
        // one counts as the dialog's key.
        if (std::exchange(gridEnterPending, false)) return;
        // Default is off while an in-cell editor has the keys, so Enter cannot close the dialog in
        // the middle of typing. Enter with a modifier stays with the grid. Setting the key to 0
        // marks it as used.
        if (shift == 0 && buttonOk->Default() && buttonOk->Enabled()) {
            key = 0;
            buttonOk->Click();
        }
    };

    editNumber = new QV_number_edit(this);
    editNumber->SetParent(panelGradient);
    // Both editors are created hidden; assingEditor gives the grid the one that fits the
    // gradient's type.
    editNumber->SetVisible(false);
    editNumber->set_char_range(u"0123456789-,.");
    editNumber->set_alignment(taLeftJustify);
    editNumber->SetText(u"0");
    editNumber->OnEnter = [this](TObject* s) { editOnEnter(s); };
    // The edited value is taken over when the editor loses the focus. The handlers leave allow
    // untouched, so they do not hold the focus back.
    editNumber->OnExit = [this](TObject* s, bool& allow) { editNumberOnExit(s, allow); };
    editText = new QV_line_edit(this);
    editText->SetParent(panelGradient);
    editText->SetVisible(false);
    editText->OnEnter = [this](TObject* s) { editOnEnter(s); };
    editText->OnExit = [this](TObject* s, bool& allow) { editTextOnExit(s, allow); };

    popupGradient = new TPopupMenu(this);
    // Needed for the predefined gradients, which draw themselves in menuItemOnDrawItem instead of
    // showing a caption.
    popupGradient->OwnerDraw = true;
    itemRandom = new TMenuItem(this);
    itemRandom->Caption = gui::hostText("text.RandomColor");
    itemRandom->OnClick = [this](TObject* s) { itemRandomOnClick(s); };
    itemRandomPastel = new TMenuItem(this);
    itemRandomPastel->Caption = gui::hostText("text.RandomPastel");
    // Both random entries share one handler, which tells them apart by the sender.
    itemRandomPastel->OnClick = [this](TObject* s) { itemRandomOnClick(s); };
    N1 = new TMenuItem(this);
    N1->Caption = u"-";
    // These three go in before createPopupGradient adds the predefined gradients, which therefore
    // appear below the separator.
    for (TMenuItem* item : {itemRandom, itemRandomPastel, N1})
        popupGradient->Items()->Add(item);

    createButtons();
}

void TformGradient::createButtons() {
    actionManager = new TActionList(this);
    images = new TImageList(this, 16, 16);
    drawGradientImages(*images);
    // Makes an action whose handler is a member function: the lambda keeps the member pointer and
    // calls it on this dialog with the action as sender.
    auto action = [this](const char* caption, const char16_t* key, int image,
                         void (TformGradient::*handler)(TObject*)) {
        return makeAction(this, actionManager, {gui::hostText(caption), {}, key, image},
                          [this, handler](TAction* sender) { (this->*handler)(sender); });
    };
    actionInsert =
        action("text.Insert", u"Ins", GradientInsertPicture, &TformGradient::actionInsertOnClick);
    actionRemove =
        action("text.Remove", u"Del", GradientRemovePicture, &TformGradient::actionRemoveOnClick);
    // This one update handler also sets the state of the move, sort and clear actions, so they
    // need none of their own.
    actionRemove->OnUpdate = [this](TAction* sender) { actionRemoveOnUpdate(sender); };
    actionMoveUp = action("text.MoveUp", u"Ctrl+Up", GradientMoveUpPicture,
                          &TformGradient::actionMoveUpOnClick);
    actionMoveDown = action("text.MoveDown", u"Ctrl+Down", GradientMoveDownPicture,
                            &TformGradient::actionMoveDownOnClick);
    actionUpdateFromModel =
        action("text.UpdateFromModel", u"Ctrl+M", GradientUpdateFromModelPicture,
               &TformGradient::actionUpdateFromModelOnClick);
    actionUpdateColors = action("text.UpdateColors", u"Ctrl+U", GradientUpdateColorsPicture,
                                &TformGradient::actionUpdateColorsOnExecute);
    actionSort = action("text.SortValues", u"Alt+1", GradientSortPicture,
                        &TformGradient::actionSortOnExecute);
    actionClear =
        action("text.Clear", nullptr, GradientClearPicture, &TformGradient::actionClearOnExecute);

    // Picture-only buttons of 29 by 29 pixels (their caption is their hint);
    // the colour button shows its caption too.
    const ToolBar::ButtonLook picture{false, 29};
    buttonInsert = panelButtons->addButton(actionInsert, picture);
    buttonRemove = panelButtons->addButton(actionRemove, picture);
    buttonClear = panelButtons->addButton(actionClear, picture);
    separator1 = panelButtons->addSeparator();
    buttonMoveUp = panelButtons->addButton(actionMoveUp, picture);
    buttonMoveDown = panelButtons->addButton(actionMoveDown, picture);
    separator2 = panelButtons->addSeparator();
    // The menu's button: a click anywhere drops the menu down, and does
    // nothing else.
    buttonGradientMenu = panelButtons->addButton({}, {}, nullptr, {false, 38, GradientMenuPicture});
    buttonGradientMenu->WholeBtnDropDown = true;
    buttonGradientMenu->SetPopupMenu(popupGradient);
    buttonUpdateFromModel = panelButtons->addButton(actionUpdateFromModel, picture);
    buttonSort = panelButtons->addButton(actionSort, picture);
    buttonUpdateColors = panelButtons->addButton(actionUpdateColors, {}, alRight);
    // Has to follow the last addButton, as it works on the list of buttons made so far.
    setButtonImages(panelButtons->buttons(), images);
    for (QV_custom_button* button : panelButtons->buttons())
        button->Position = button == buttonInsert ? BP_LEFT : BP_RIGHT;
}

void TformGradient::setDialogKeys(bool on) {
    buttonOk->SetDefault(on);
    buttonCancel->Cancel = on;
}

void TformGradient::initGrid() {
    INIT_GRID init{};
    init.ColCount = 3;
    // One header row and the row for adding a point, which is the grid of an empty gradient;
    // updateGrid sets the real count later.
    init.RowCount = 2;
    init.AlignColId = ColValue;
    init.FixedCols = 1;
    init.FixedRows = 1;
    std::snprintf(init.Id, sizeof init.Id, "%s", "GridGradient");
    init.TreeColId = ColValue;
    grid->init_grid(&init, gradientColumns, nullptr);
    grid->setShowButtonAndMenu(false);
    assingEditor();
}

void TformGradient::assingEditor() {
    // Must run again after each change of gradient.type, or the cells would open the wrong editor.
    // The casts give both branches the common type that the conditional needs.
    grid->setColEditors(ColValue, gradient.type == predicate::GradientType::List
                                      ? static_cast<TWinControl*>(editText)
                                      : static_cast<TWinControl*>(editNumber));
}

void TformGradient::updateControlsState() {
    // A list gradient shows no bar, so this has to follow a change of the type.
    gradientBox->SetVisible(gradient.type != predicate::GradientType::List);
}

void TformGradient::updateGrid() {
    // The header, one row per point and the row for adding: 3 points make 1 + 3 + 1 = 5 rows.
    const int rows = grid->FixedRows() + int(gradient.points.size()) + 1;
    if (grid->RowCount() != rows) grid->SetRowCount(rows);
    grid->ClearChecks();
    grid->UpdateView();
}

void TformGradient::setupControls() {
    comboType->SetItemIndex(int(gradient.type));
    updateControlsState();
    updateGrid();
    SetCaption(gui::hostText("text.GradientEditor") + u" - " + std::u16string(values.name));
    // Appends to both the menu and the predefined list, so setupControls may run only once for a
    // dialog; a second run would double the entries.
    createPopupGradient();
}

void TformGradient::repaintBar() {
    gradientBox->Invalidate();
}

// --- Points ------------------------------------------------------------------------------

predicate::Point* TformGradient::pointOfRow(int row) {
    if (row < 0) row = grid->Row();
    // With one fixed row, row 1 is point 0. The header gives -1 and the adding row gives the
    // number of points, and both end as null.
    const int index = row - grid->FixedRows();
    if (index < 0 || index >= int(gradient.points.size())) return nullptr;
    // Points into the vector, so the result is good only until points are added or removed.
    return &gradient.points[size_t(index)];
}

predicate::Point& TformGradient::makePointOfRow(int row) {
    if (row < 0) row = grid->Row();
    // The lower limit matters: the header's -1 would turn into a huge size_t, and the loop below
    // would append points without end.
    const size_t index = size_t(std::max(0, row - grid->FixedRows()));
    // On the adding row the index equals the size, so one point is appended: with 3 points, row 4
    // gives index 3 and the vector grows to 4.
    while (gradient.points.size() <= index)
        gradient.points.emplace_back();
    return gradient.points[index];
}

void TformGradient::removePoint(size_t index) {
    // actionRemoveOnClick does not check the upper end, so the adding row arrives here with an
    // index equal to the size.
    if (index >= gradient.points.size()) return;
    gradient.points.erase(gradient.points.begin() + std::ptrdiff_t(index));
}

bool TformGradient::editing() const {
    return editNumber->Focused() || editText->Focused();
}

void TformGradient::pointsChanged() {
    if (gradient.type == predicate::GradientType::List)
        gradient.updateColorMap();
    else
        gradient.calculatePointValues(false);
}

// --- Cells -------------------------------------------------------------------------------

void TformGradient::gridOnCellData(TObject*, GridCellData& cell) {
    // The header is answered first, as it has no point. A column id outside the caption table gets
    // an empty text.
    if (cell.row == 0) {
        cell.text = cell.colId >= 0 && cell.colId < int(std::size(gradientCaptionKeys))
                        ? gui::hostText(gradientCaptionKeys[cell.colId])
                        : std::u16string();
        return;
    }
    // The point is null on the adding row, so the column handlers below must cope with that.
    const predicate::Point* point = pointOfRow(cell.row < 0 ? -1 : cell.row);
    switch (cell.colId) {
    case ColColor:
        gridOnColumnColorCellData(cell, point);
        break;
    case ColValue:
        gridOnColumnValueCellData(cell, point);
        break;
    case ColNone:
        gridOnColumnNoneCellData(cell, point);
        break;
    default:
        break;
    }
}

void TformGradient::gridOnColumnNoneCellData(GridCellData& cell, const predicate::Point* point) {
    if (point && gradient.type == predicate::GradientType::Discreet) {
        // The sign in front of the value marks it as the upper bound of its step.
        cell.text = u"<=";
        cell.textColor = GreyText;
    }
    // Set outside the condition, so the column looks like a header in each data row, whatever the
    // type.
    cell.cellType = gctHeaderStyle;
}

void TformGradient::gridOnColumnValueCellData(GridCellData& cell, const predicate::Point* point) {
    // The adding row keeps an empty value cell.
    if (!point) return;
    if (gradient.type == predicate::GradientType::List) {
        cell.text = point->text;
        return;
    }
    if (gradient.type == predicate::GradientType::Continuous) {
        const int row = cell.row < 0 ? grid->Row() : cell.row;
        // Only the ends are typed; the inner values are spread between them.
        if (row == grid->FixedRows() || row >= grid->RowCount() - 2) {
            cell.EnableEditor();
        } else {
            cell.DisableEditor();
            cell.textColor = GreyText;
        }
    }
    cell.text = gradientValueText(point->value);
}

void TformGradient::gridOnColumnColorCellData(GridCellData& cell, const predicate::Point*) {
    // The grid asks for the same cell both to show it and to open its editor. The first kind of
    // request only allows the editor; the second leads, through InvokeCustomEditor, to
    // gridOnCustomEditor, which clears colorPending again.
    if (!cell.editorRequest) {
        cell.EnableEditor();
    } else if (!colorPending && !choosingColor) {
        // One picker for one gesture (the second press of a double click
        // and its Enter ask again).
        colorPending = true;
        cell.InvokeCustomEditor();
    }
    const int row = cell.row < 0 ? grid->Row() : cell.row;
    // The adding row can be used like the others: choosing a colour there appends a point.
    if (row == grid->RowCount() - 1) {
        cell.text = gui::hostText("text.PlusAdd");
        cell.textColor = GreyText;
    }
}

void TformGradient::gridOnCellFinish(TObject*, TCanvas* canvas, const TRect& r,
                                     GridCellData& cell) {
    if (cell.colId != ColColor || cell.row <= 0) return;
    const predicate::Point* point = pointOfRow(cell.row);
    // The adding row shows its text instead of a colour square.
    if (!point && cell.row == grid->RowCount() - 1) return;
    // A cell higher than 20 pixels gets a square of 16; a lower one keeps 2 pixels free above and
    // below, so a height of 18 gives 14.
    const int side = r.Bottom - r.Top > 20 ? 16 : r.Bottom - r.Top - 4;
    const int cx = (r.Left + r.Right) / 2, cy = (r.Top + r.Bottom) / 2;
    // Rounding up on the right and bottom keeps odd sizes exact: a side of 13 reaches 6 pixels one
    // way and 7 the other.
    const TRect square{cx - side / 2, cy - side / 2, cx + (side + 1) / 2, cy + (side + 1) / 2};
    gfx::drawColorRectangle(canvas, square, point ? point->color : predicate::NoColor, true);
}

void TformGradient::gridOnCustomEditor(TObject*, GridEditorCell& cell) {
    // Cleared before the early return, so that a later gesture can ask for the picker again.
    colorPending = false;
    // The open picker handles messages, so another request can arrive meanwhile; it must not open
    // a second picker.
    if (choosingColor) return;
    const int row = cell.row < 0 ? grid->Row() : cell.row;
    const predicate::Point* point = pointOfRow(row);
    // The adding row has no point yet, so the picker starts from opaque black.
    viewer::Color color = point ? point->color : viewer::Color{0, 0, 0, 255};
    Plugin* p = application();
    TStringList* customColors = p && p->settings ? p->settings->customColors.get() : nullptr;
    choosingColor = true;
    bool chosen = false;
    // The flag must fall on an exception too, or the colour cells would refuse to open the picker
    // for as long as the dialog lives.
    try {
        chosen = gfx::chooseColorWithDialog(color, customColors, Widget());
    } catch (...) {
        choosingColor = false;
        throw;
    }
    choosingColor = false;
    if (!chosen) return;
    // Reached only after a colour was chosen, so cancelling the picker on the adding row leaves no
    // new point behind. The row may have gained its point here, hence updateGrid with its row
    // count.
    makePointOfRow(row).color = color;
    updateGrid();
    repaintBar();
}

void TformGradient::gradientBoxOnPaint(TObject*) {
    gfx::drawGradientRectangle(gradientBox->Canvas(), gradientBox->ClientRect(), gradient);
}

// --- Editors -------------------------------------------------------------------------------

void TformGradient::comboTypeOnClick(TObject*) {
    const int index = comboType->ItemIndex();
    // The index is -1 when nothing is selected, and it must be in range before the cast to the
    // enum.
    if (index < 0 || index > 2) return;
    gradient.type = predicate::GradientType(index);
    // The points stay as they are, but their map from text to colour may not have been built under
    // the former type.
    if (gradient.type == predicate::GradientType::List) gradient.updateColorMap();
    updateControlsState();
    assingEditor();
    repaintBar();
    grid->UpdateView();
}

void TformGradient::editOnEnter(TObject*) {
    // Enter and Escape go to the editor.
    setDialogKeys(false);
}

void TformGradient::editNumberOnExit(TObject*, bool&) {
    // Without this test, merely entering and leaving the adding row would append a point.
    if (editNumber->Modified) {
        // -1 stands for the current row, so this relies on the grid still being on the edited row
        // when the editor is left.
        makePointOfRow(-1).value = editNumber->get_value();
        gradient.calculatePointValues(false);
        updateGrid();
        repaintBar();
    }
    // Outside the condition on purpose: the buttons must get Enter and Escape back even if nothing
    // was typed.
    setDialogKeys(true);
}

void TformGradient::editTextOnExit(TObject*, bool&) {
    if (editText->Modified) {
        makePointOfRow(-1).text = editText->Text();
        gradient.updateColorMap();
        // The bar needs no repaint, since this editor serves list gradients, whose bar is hidden.
        updateGrid();
    }
    setDialogKeys(true);
}

} // namespace gui

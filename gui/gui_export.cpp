/*
 * Builds the report window, shows the plug-in's current template in it and passes the user's
 * actions to the page in front. The constructor makes the controls, then the actions, then the
 * pages, and undoes its work if a step throws. formOnShow, run when the window is shown, gives the
 * Objects panel the template's selector and refreshes the views. Edits go straight into the shared
 * template, and needRefresh in it tells the preview that its report is stale. For its lifetime the
 * window also replaces the grids' static check box images.
 */
#include "gui/gui_export.h"

#include <QWidget>
#include <utility>

#include "controls/qv_captionpanel.h"
#include "controls/qv_custom_button.h"
#include "grids/qv_standard_grid.h"
#include "gui/gui_columns.h"
#include "gui/gui_preview.h"
#include "gui/tool_bar.h"
#include "platform/vcl/controls/std_controls.h"
#include "platform/vcl/forms/actions.h"
#include "platform/vcl/forms/dialogs.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/forms/pages.h"
#include "platform/vcl/graphics/image_list.h"
#include "platform/vcl/messages/keys.h"
#include "report/exporter/exporter.h"
#include "report/library/object.h"

namespace gui {

TformExport::TformExport(Plugin* owner) : vcl_qv::Dialog(owner), owner_(owner) {
    Name = u"formExport";
    SetCaption(u"Quorvant");
    // The pages' tool buttons carry their captions (there are no tool
    // pictures), so the window starts wide enough for the preview's row of
    // them; it may still be made as narrow as its minimum.
    SetClientWidth(900);
    SetClientHeight(600);
    Constraints.MinWidth = 600;
    Constraints.MinHeight = 450;
    Position = poOwnerFormCenter;
    // Tab follows the pages as they are laid out, tool buttons included.
    TabInLayoutOrder = true;
    // The Objects panel gets its selector, images and first contents in formOnShow, not in this
    // constructor.
    OnShow = [this](TObject*) { formOnShow(); };
    try {
        // The controls come first: createActions binds the buttons and uses the image list made
        // there.
        createControls();
        createActions();
        // Borrowed from the plug-in and null without one, so the handlers test it before they use
        // it.
        exporter = owner_ ? owner_->current_template.get() : nullptr;
        pageControl->SetActivePage(sheetObjects);
        formColumns = std::make_unique<TformColumns>();
        formPreview = std::make_unique<TformPreview>();
        panelSelector.onModified = [this](ObjectCountPanel* panel, bool modified) {
            panelSelectorOnModified(panel, modified);
        };
        panelSelector.setParentControl(sheetObjects, alClient);
        // Each page is a frame of its own that fills its sheet. formColumns and formPreview own
        // the frames; the sheets are only their parents.
        for (auto [page, sheet] :
             {std::pair<vcl::Frame*, TTabSheet*>{formColumns.get(), sheetColumns},
              {formPreview.get(), sheetPreview}}) {
            page->SetParent(sheet);
            page->SetAlign(alClient);
            page->SetVisible(true);
        }
        setCheckboxImages();
        // Comes after every control and action has been made, because the captions and hints set
        // so far are still keys.
        localize();
    } catch (...) {
        // The pages end before the controls they sit on.
        formPreview.reset();
        formColumns.reset();
        // The destructor's body doesn't run for an object whose constructor throws, so the images
        // must go back here too. Otherwise the static would keep pointing at a list that ends with
        // this window.
        giveBackCheckboxImages();
        throw;
    }
}

void TformExport::setCheckboxImages() {
    // Saved before the static is overwritten below; giveBackCheckboxImages has no other record of
    // the earlier images.
    checkboxImagesBefore = QV_standard_grid::CheckboxImages;
    GridCheckboxImages images;
    images.images = imagesPredicate;
    images.checkedIndex = 9;
    images.uncheckedIndex = 8;
    images.mixedIndex = 10;
    QV_standard_grid::CheckboxImages = images;
}

void TformExport::giveBackCheckboxImages() {
    // Restores only what this window has set. If construction failed before setCheckboxImages, the
    // static doesn't hold this list and checkboxImagesBefore was never filled; if someone else has
    // set other images since, those stay.
    if (imagesPredicate && QV_standard_grid::CheckboxImages.images == imagesPredicate)
        QV_standard_grid::CheckboxImages = checkboxImagesBefore;
}

std::vector<std::u16string> TformExport::comboEditTexts;

void TformExport::comboEditOnGetData(TWinControl*, int index, int, std::u16string& text, TColor*) {
    if (index >= 0 && size_t(index) < comboEditTexts.size()) text = comboEditTexts[size_t(index)];
}

// The order matters: the pages go while their sheets still exist, and the check box images go back
// while imagesPredicate is still alive, since the components the window owns end later, with the
// base class.
TformExport::~TformExport() {
    formPreview.reset();
    formColumns.reset();
    giveBackCheckboxImages();
}

// The window made here is ended through destroy().
ReportWindow* TformExport::make(Plugin& owner) {
    return vcl_create<TformExport>(&owner);
}

void TformExport::createControls() {
    imagesSelector = new TImageList(this, 16, 16);
    drawSelectorImages(*imagesSelector);
    imagesPredicate = new TImageList(this, 16, 16);
    drawPredicateImages(*imagesPredicate);

    panelTop = new ToolBar(this, this, 35, 3);
    labelRule = new TLabel(this);
    labelRule->SetCaption(u"text.TitleColon");
    labelRule->SetAlignment(taRightJustify);
    labelRule->SetLayout(tlCenter);
    panelTop->addControl(labelRule, alLeft);
    // Right-aligned: the first added stands rightmost. Bound to their actions
    // when the actions are made.
    auto addButton = [this](int image) {
        QV_custom_button* button = panelTop->addButton(std::u16string(), std::u16string(), nullptr,
                                                       {true, 0, image}, alRight);
        button->setImageList(imagesSelector);
        return button;
    };
    // Save is added before Load and so takes the right edge, with Load to its left. The numbers
    // are their pictures in imagesSelector.
    buttonSave = addButton(1);
    buttonLoad = addButton(0);
    editName = new TEdit(this);
    editName->OnChange = [this](TObject*) { editNameOnChange(); };
    editName->OnEnter = [this](TObject*) { editNameOnEnter(); };
    editName->OnExit = [this](TObject*) { editNameOnExit(); };
    // Added last with alClient, so the name box takes the width that the label and the buttons
    // leave.
    panelTop->addControl(editName, alClient);

    pageControl = new TPageControl(this);
    pageControl->SetParent(this);
    pageControl->SetAlign(alClient);
    pageControl->SetTabStop(false);
    // Each sheet calls its own member function when it comes to the front; this is how the preview
    // is prepared and a delayed model reload is caught up.
    auto addSheet = [this](const char16_t* caption, void (TformExport::*shown)()) {
        auto* sheet = new TTabSheet(this);
        sheet->SetPageControl(pageControl);
        sheet->SetCaption(caption);
        sheet->OnShow = [this, shown](TObject*) { (this->*shown)(); };
        return sheet;
    };
    sheetObjects = addSheet(u"text.Objects", &TformExport::sheetObjectsOnShow);
    sheetColumns = addSheet(u"text.Columns", &TformExport::sheetColumnsOnShow);
    sheetPreview = addSheet(u"text.Preview", &TformExport::sheetPreviewOnShow);
}

void TformExport::createActions() {
    actionManager = new TActionList(this);
    // Captions and hints are keys: the window's localisation turns them into
    // texts.
    auto add = [this](const char16_t* shortcut, void (TformExport::*run)()) {
        return makeAction(this, actionManager, {{}, {}, shortcut},
                          [this, run](TAction*) { (this->*run)(); });
    };
    // In this order: a key goes to the first action that holds it.
    actionNextTab = add(u"Ctrl+Shift+Right", &TformExport::actionNextTabOnExecute);
    actionPrevTab = add(u"Ctrl+Shift+Left", &TformExport::actionPrevTabOnExecute);
    // The keys of page controls go round the pages too, wherever the focus is.
    add(u"Ctrl+Tab", &TformExport::actionNextTabOnExecute);
    add(u"Ctrl+Shift+Tab", &TformExport::actionPrevTabOnExecute);
    actionExport = add(u"Ctrl+E", &TformExport::actionExportOnExecute);
    actionRefresh = add(u"Ctrl+R", &TformExport::actionRefreshOnExecute);
    actionAdd = add(u"Ins", &TformExport::actionAddOnExecute);
    // editNameOnEnter takes this key away and editNameOnExit gives it back, so a change of the key
    // here must be made there too.
    actionRemove = add(u"Del", &TformExport::actionRemoveOnExecute);
    actionMoveUp = add(u"Ctrl+Up", &TformExport::actionMoveUpOnExecute);
    actionMoveDown = add(u"Ctrl+Down", &TformExport::actionMoveDownOnExecute);
    actionAdjustWidth = add(u"Ctrl+W", &TformExport::actionAdjustWidthOnExecute);
    actionExpand = add(u"Ctrl+Shift+E", &TformExport::actionExpandOnExecute);
    actionCollapse = add(u"Ctrl+Shift+C", &TformExport::actionCollapseOnExecute);
    actionOptions = add(u"Ctrl+O", &TformExport::actionOptionsOnExecute);
    actionLoadFromLibrary = add(u"Ctrl+L", &TformExport::actionLoadFromLibraryOnExecute);
    actionSaveToLibrary = add(u"Ctrl+S", &TformExport::actionSaveToLibraryOnExecute);
    // A null shortcut leaves these two without a key; they are run from the drop-down menus made
    // below.
    actionLoadFromFile = add(nullptr, &TformExport::actionLoadFromFileOnExecute);
    actionSaveToFile = add(nullptr, &TformExport::actionSaveToFileOnExecute);
    // The buttons have actions of their own because their captions are shorter than those of the
    // menu items. Ctrl+L and Ctrl+S reach the earlier library actions first, which run the same
    // methods, so the doubled keys change nothing.
    actionLoad = add(u"Ctrl+L", &TformExport::actionLoadFromLibraryOnExecute);
    actionSave = add(u"Ctrl+S", &TformExport::actionSaveToLibraryOnExecute);
    actionShowMatched = add(u"Ctrl+M", &TformExport::actionShowMatchedOnExecute);
    actionShowUnmatched = add(u"Ctrl+N", &TformExport::actionShowUnmatchedOnExecute);
    auto label = [](TAction* action, const char16_t* caption, const char16_t* hint, int image) {
        action->Caption = caption;
        action->Hint = hint;
        action->ImageIndex = image;
    };
    label(actionLoadFromLibrary, u"text.LoadFromLibrary", u"text.LoadFromLibrary", 0);
    label(actionSaveToLibrary, u"text.SaveToLibrary", u"text.SaveToLibrary", 1);
    label(actionLoadFromFile, u"text.LoadFromFile", u"text.LoadFromFile", 0);
    label(actionSaveToFile, u"text.SaveToFile", u"text.SaveToFile", 1);
    label(actionLoad, u"text.Load", u"text.LoadFromLibrary", 0);
    label(actionSave, u"text.Save", u"text.SaveToLibrary", 1);

    // Makes a two-item menu, the first action on top, and hands the items back through the
    // reference parameters. The menu uses imagesSelector, so the actions' image indexes 0 and 1
    // mean the same pictures there as on the buttons.
    auto menu = [this](TAction* first, TMenuItem*& firstItem, TAction* second,
                       TMenuItem*& secondItem) {
        auto* popup = new TPopupMenu(this);
        popup->SetImages(imagesSelector);
        firstItem = addMenuItem(popup, popup, first);
        secondItem = addMenuItem(popup, popup, second);
        return popup;
    };
    popupLoad = menu(actionLoadFromLibrary, textLoad1, actionLoadFromFile, textLoadFromFile1);
    popupSave = menu(actionSaveToLibrary, textSaveToLibrary1, actionSaveToFile, textSaveToFile1);
    panelTop->bind(buttonLoad, actionLoad);
    buttonLoad->SetPopupMenu(popupLoad);
    panelTop->bind(buttonSave, actionSave);
    buttonSave->SetPopupMenu(popupSave);
}

// --- What the plug-in asks ------------------------------------------------------

void TformExport::showReport() {
    // A minimised window is restored first. One that is already open may lie behind others, so
    // after Show it is also raised and activated.
    if (WindowState() == wsMinimized) SetWindowState(wsNormal);
    Show();
    if (QWidget* window = Widget()) {
        window->raise();
        window->activateWindow();
    }
}

void TformExport::updateView(bool rebuild) {
    if (exporter) editName->SetText(exporter->name);
    panelSelector.updateView(false);
    if (formColumns) formColumns->updateView();
    if (formPreview) formPreview->updateView(rebuild);
}

// Only marks the report and brings the preview's buttons up to date; nothing is rebuilt here.
void TformExport::setNeedRefresh() {
    if (exporter) exporter->needRefresh = true;
    if (pageIs(sheetPreview) && formPreview) formPreview->setButtonsState();
}

// In mode Selected with the Preview page in front, the flag is set first, then the buttons are
// updated, then the page hears of the selection. With the Columns page in front only the flag is
// set. In modes other than Active and Selected the flag keeps its value.
void TformExport::onSelectionChange() {
    if (exporter && (exporter->selector.mode == predicate::Mode::Active ||
                     exporter->selector.mode == predicate::Mode::Selected)) {
        exporter->needRefresh = true;
        if (pageIs(sheetPreview) && formPreview) formPreview->setButtonsState();
    }
    if (pageIs(sheetObjects) && panelSelector.listPanel.grid)
        panelSelector.listPanel.setButtonsState(-1);
    else if (pageIs(sheetPreview) && formPreview)
        formPreview->onSelectionChange();
}

void TformExport::onModelLoaded() {
    // Closed by the user or never shown: the next show sets the page up.
    if (!Widget() || !Widget()->isVisible()) return;
    // The argument says whether the Objects page is in front. If it isn't, sheetObjectsOnShow
    // finishes the reload later through modelReloadPending.
    panelSelector.onModelLoaded(pageIs(sheetObjects));
}

void TformExport::onGuiColorsChange(bool touchMode) {
    vcl_qv::Dialog::onGuiColorsChange(touchMode);
}

void TformExport::destroy() {
    // Ends the window itself, so nothing of it may be used after this call.
    Free();
}

void TformExport::updateLook() {
    vcl_qv::Dialog::updateLook();
    if (formPreview) formPreview->updateLook();
}

bool TformExport::pageIs(TTabSheet* sheet) const {
    // False as long as the page control or the sheet hasn't been made, so an event that comes
    // during construction finds no page in front.
    return pageControl && sheet && pageControl->ActivePage() == sheet;
}

// --- Events -----------------------------------------------------------------

void TformExport::formOnShow() {
    // The panel's controls are set up before it gets a selector, images and contents. Without a
    // template the selector is null and the name box keeps its text. The false passed to the
    // preview asks for no rebuild.
    panelSelector.initControls();
    panelSelector.setSelector(exporter ? &exporter->selector : nullptr);
    panelSelector.setImages(imagesSelector, imagesPredicate);
    updateLook();
    if (exporter) editName->SetText(exporter->name);
    panelSelector.updateView(false);
    if (formColumns) formColumns->updateView();
    if (formPreview) formPreview->updateView(false);
}

void TformExport::sheetObjectsOnShow() {
    if (panelSelector.modelReloadPending) panelSelector.onModelLoaded(true);
}

void TformExport::sheetColumnsOnShow() {}

void TformExport::sheetPreviewOnShow() {
    if (formPreview) formPreview->preparePreview();
}

void TformExport::editNameOnChange() {
    // A text equal to the stored name writes nothing, so filling the box from the template leaves
    // the template as it is.
    if (exporter && exporter->name != editName->Text()) exporter->name = editName->Text();
}

void TformExport::editNameOnEnter() {
    // Delete edits the name while the box has the focus.
    actionRemove->ShortCut = 0;
}

void TformExport::editNameOnExit() {
    // Must follow each editNameOnEnter; otherwise Delete would stay without effect on the Objects
    // and Columns pages.
    actionRemove->ShortCut = TextToShortCut(u"Del");
}

void TformExport::panelSelectorOnModified(ObjectCountPanel*, bool modified) {
    // A call with modified false leaves the report and its collected properties valid.
    if (!modified || !exporter) return;
    exporter->needRefresh = true;
    // Collected again from the objects the selector now matches.
    exporter->properties.clear();
}

// --- Actions ------------------------------------------------------------------

void TformExport::actionNextTabOnExecute() {
    const int count = pageControl->PageCount();
    if (count == 0) return;
    const int index = pageControl->ActivePageIndex();
    // Wraps round at the end: with three pages, index 2 gives 3 >= 3 and so page 0. With no active
    // page, index -1, it goes to page 0 as well.
    pageControl->SetActivePage(pageControl->Pages(index + 1 >= count ? 0 : index + 1));
}

void TformExport::actionPrevTabOnExecute() {
    const int count = pageControl->PageCount();
    if (count == 0) return;
    const int index = pageControl->ActivePageIndex();
    // Wraps the other way: with three pages, index 0 goes to page 2, and so does -1 when no page
    // is active.
    pageControl->SetActivePage(pageControl->Pages(index <= 0 ? count - 1 : index - 1));
}

void TformExport::actionExportOnExecute() {
    if (pageIs(sheetPreview) && formPreview) formPreview->buttonSaveOnClick();
}

void TformExport::actionRefreshOnExecute() {
    if (pageIs(sheetPreview) && formPreview) formPreview->buttonRegenerateOnClick();
}

// Add, remove, move up and move down all work this way: the page in front does the work itself,
// and on the Preview page neither branch runs.
void TformExport::actionAddOnExecute() {
    if (pageIs(sheetColumns) && formColumns)
        formColumns->actionAddOnExecute();
    else if (pageIs(sheetObjects))
        panelSelector.actionAddOnExecute(nullptr);
}

void TformExport::actionRemoveOnExecute() {
    if (pageIs(sheetColumns) && formColumns)
        formColumns->actionRemoveOnExecute();
    else if (pageIs(sheetObjects))
        panelSelector.actionRemoveOnExecute(nullptr);
}

void TformExport::actionMoveUpOnExecute() {
    if (pageIs(sheetColumns) && formColumns)
        formColumns->actionMoveUpOnExecute();
    else if (pageIs(sheetObjects))
        panelSelector.actionMoveUpOnExecute(nullptr);
}

void TformExport::actionMoveDownOnExecute() {
    if (pageIs(sheetColumns) && formColumns)
        formColumns->actionMoveDownOnExecute();
    else if (pageIs(sheetObjects))
        panelSelector.actionMoveDownOnExecute(nullptr);
}

void TformExport::actionAdjustWidthOnExecute() {
    if (pageIs(sheetPreview) && formPreview) formPreview->actionAdjustColWidthsOnExecute();
}

void TformExport::actionExpandOnExecute() {
    if (pageIs(sheetPreview) && formPreview) formPreview->actionExpandOnExecute();
}

void TformExport::actionCollapseOnExecute() {
    if (pageIs(sheetPreview) && formPreview) formPreview->actionCollapseOnExecute();
}

void TformExport::actionOptionsOnExecute() {
    if (pageIs(sheetPreview) && formPreview) formPreview->actionOptionsOnExecute();
}

void TformExport::actionShowMatchedOnExecute() {
    if (pageIs(sheetObjects)) panelSelector.actionShowMatchedOnExecute(nullptr);
}

void TformExport::actionShowUnmatchedOnExecute() {
    if (pageIs(sheetObjects)) panelSelector.actionShowUnmatchedOnExecute(nullptr);
}

// Unlike formOnShow this passes true to the preview, since a report built from the replaced
// template no longer fits.
void TformExport::showLoadedTemplate() {
    if (exporter) editName->SetText(exporter->name);
    panelSelector.updateView(false);
    if (formColumns) formColumns->updateView();
    if (formPreview) formPreview->updateView(true);
}

void TformExport::actionLoadFromLibraryOnExecute() {
    if (!owner_ || !exporter) return;
    // A name before :: is looked up among namespaces and types only, so this means the namespace
    // and not the member exporter.
    exporter::Exporter* chosen = owner_->loadExporterFromLibrary();
    if (!chosen) return;
    // Copied into the existing object, not swapped for it: exporter and the selector pointer that
    // formOnShow gave the panel stay valid.
    exporter->copyFrom(*chosen);
    owner_->templateSaved();
    showLoadedTemplate();
}

void TformExport::actionSaveToLibraryOnExecute() {
    if (!owner_ || !exporter) return;
    owner_->saveExporterToLibrary(exporter);
    // The library may have renamed it.
    editName->SetText(exporter->name);
}

void TformExport::actionLoadFromFileOnExecute() {
    if (!owner_ || !exporter) return;
    TOpenDialog dialog;
    dialog.Filter = owner_->getFilterText("text.TemplateFiles", "extension.Template");
    // A cancelled dialog or a failed read returns before templateSaved and the refresh, so both
    // follow only a template that was really loaded.
    if (!dialog.Execute()) return;
    if (!loadTemplateFile(dialog.FileName)) return;
    owner_->templateSaved();
    showLoadedTemplate();
}

void TformExport::actionSaveToFileOnExecute() {
    if (owner_ && exporter) owner_->saveTemplateToFile();
}

bool TformExport::loadTemplateFile(const UnicodeString& path) {
    // Without a template the answer is false and the file isn't opened. The plug-in is passed
    // along for the reading.
    return exporter && exporter->loadWholeFile(path, owner_);
}

} // namespace gui

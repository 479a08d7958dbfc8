/*
 * Edits one selector: five radio buttons choose its mode, and three tab pages edit its include
 * group, exclude group and object list. setSelector hands the child panels pointers into a
 * selector this panel does not own, so edits there go straight into it, while callbacks set in the
 * constructor bring counts and changes back. A changed condition renews the selector's GUID; a
 * changed mode does not. setParentControl creates the controls and has to come before calls that
 * use them. When the controls are destroyed, the pointers to them are cleared, and many methods
 * test these first.
 */
#include "gui/selector_panel.h"

#include <QFontMetrics>
#include <QWidget>
#include <algorithm>
#include <fstream>
#include <typeinfo>

#include "controls/qv_captionpanel.h"
#include "controls/qv_custom_button.h"
#include "grids/qv_tree_grid.h"
#include "gui/tool_bar.h"
#include "platform/vcl/controls/std_controls.h"
#include "platform/vcl/core/xml_doc.h"
#include "platform/vcl/forms/actions.h"
#include "platform/vcl/forms/pages.h"
#include "platform/win/code_page.h"
#include "platform/win/guid.h"
#include "plugin/plugin.h"
#include "report/objects/info.h"

namespace gui {

namespace {

// The order has to match radios and the numbers of predicate::Mode: updateView uses the mode as an
// index into radios, and radioOnClick turns the position back into a mode.
const char* const modeKeys[] = {"text.All", "text.Active", "text.Selected", "text.CustomSelector",
                                "text.ObjectList"};

} // namespace

// Works on what is inside the control, down through all levels; the control itself keeps its
// state. Enabling overwrites the state each action had, and enable and radioOnClick refresh the
// child panels after it.
void setEnabled(TWinControl* control, bool enabled) {
    if (!control) return;
    for (int i = 0; i < control->ControlCount(); ++i) {
        TControl* child = control->Controls(i);
        // The exact type is asked for, so a class derived from QV_custom_button takes the general
        // path below.
        if (auto* button = dynamic_cast<QV_custom_button*>(child);
            button && typeid(*button) == typeid(QV_custom_button)) {
            // A button of an action changes with its action (and so do the
            // action's menu items and keys).
            auto* bar = dynamic_cast<ToolBar*>(control);
            // A button without an action is switched directly, but a separator is left alone.
            if (TAction* action = bar ? bar->actionOf(button) : nullptr)
                action->Enabled = enabled;
            else if (!button->Separator())
                button->SetEnabled(enabled);
            continue;
        }
        child->SetEnabled(enabled);
        if (auto* inner = dynamic_cast<TWinControl*>(child)) setEnabled(inner, enabled);
    }
}

SelectorPanel::SelectorPanel() {
    // The casts give the list one element type, as the panels differ in class. The callbacks
    // capture this, so the SelectorPanel has to stay at its address for as long as they can be
    // called.
    for (ObjectCountPanel* child : {static_cast<ObjectCountPanel*>(&includePanel),
                                    static_cast<ObjectCountPanel*>(&excludePanel),
                                    static_cast<ObjectCountPanel*>(&listPanel)}) {
        child->onObjectCountChanged = [this](ObjectCountPanel* p, int count) {
            predicatePanelOnObjectCountChanged(p, count);
        };
        child->onModified = [this](ObjectCountPanel* p, bool m) { predicatePanelOnModified(p, m); };
    }
}

SelectorPanel::~SelectorPanel() = default;

// Only forgets the pointers and deletes nothing, because the controls belong to their owners.
// controlsWatch calls it when the page control is destroyed.
void SelectorPanel::controlsEnding() {
    mainPanel = modeBar = selectorBar = nullptr;
    for (TRadioButton*& radio : radios)
        radio = nullptr;
    label = nullptr;
    editName = nullptr;
    buttonLoad = buttonSave = buttonShowMatched = buttonShowUnmatched = buttonSelect = nullptr;
    pageControl = nullptr;
    pageInclude = pageExclude = pageList = nullptr;
}

void SelectorPanel::setParentControl(TWinControl* parent, TAlign alignment) {
    parentControl = parent;
    align = alignment;
    // Has to run before the three calls below, which need the pages it creates as parents.
    createControls();
    includePanel.setParentControl(pageInclude, alClient);
    excludePanel.setParentControl(pageExclude, alClient);
    listPanel.setParentControl(pageList, alClient);
}

void SelectorPanel::createControls() {
    // Owned by the parent control and itself the owner of the controls created below, so the whole
    // set is freed together with the parent.
    mainPanel = new QV_Panel(parentControl);
    mainPanel->SetParent(parentControl);
    mainPanel->SetAlign(align);
    mainPanel->SetBevelOuter(bvNone);
    mainPanel->Tag = 1;

    modeBar = new QV_Panel(mainPanel);
    modeBar->SetParent(mainPanel);
    modeBar->SetHeight(31);
    modeBar->SetAlign(alTop);
    modeBar->SetBevelOuter(bvNone);
    modeBar->SetBorderWidth(7);
    modeBar->OnResize = [this](TObject*) { positionRadioButtons(); };
    for (int i = 0; i < 5; ++i) {
        radios[i] = new TRadioButton(mainPanel);
        radios[i]->SetParent(modeBar);
        radios[i]->SetCaption(hostText(modeKeys[i]));
        // The height of its text and button, before it is ever shown.
        radios[i]->SetHeight(radios[i]->Widget()->sizeHint().height());
        // While updateView checks a radio button from code, settingRadio blocks this handler;
        // updateView then calls radioOnClick itself, so it runs once and not twice.
        radios[i]->OnClick = [this](TObject* s) {
            if (!settingRadio) radioOnClick(s);
        };
    }

    selectorBar = new ToolBar(mainPanel, mainPanel, 38, 7);
    selectorBar->SetTop(modeBar->Top() + modeBar->Height());
    // The label right-justified and centred in the bar's height; the name
    // field fills the room between it and the buttons, 6 pixels from each.
    label = new TLabel(mainPanel);
    label->SetCaption(hostText("text.Selector") + u":");
    label->SetAlignment(taRightJustify);
    label->SetLayout(tlCenter);
    label->Margins = TMargins{0, 0, 3, 3};
    label->SetAlignWithMargins(true);
    selectorBar->addControl(label, alLeft);
    editName = new TEdit(mainPanel);
    editName->SetReadOnly(true);
    editName->SetBounds(60, 8, selectorBar->Width() - 176, 21);
    editName->Margins = TMargins{6, 1, 6, 0};
    editName->SetAlignWithMargins(true);
    selectorBar->addControl(editName, alClient);
    // Right-aligned: the first added stands rightmost. A caption key makes a
    // button with its caption, sized to fit; without one the button shows
    // only its picture.
    auto addButton = [this](const char* caption, const char* hint, int image, TNotifyEvent click) {
        const ToolBar::ButtonLook look{caption != nullptr, caption ? 0 : 25, image};
        return selectorBar->addButton(caption ? hostText(caption) : std::u16string(),
                                      hostText(hint), std::move(click), look, alRight);
    };
    // Added from right to left, so on screen they read Load, Save, show matching, show
    // non-matching, select.
    buttonSelect = addButton(nullptr, "text.SelectMatchingObjects", 4,
                             [this](TObject* s) { buttonSelectOnClick(s); });
    buttonShowUnmatched = addButton(nullptr, "text.ShowNonMatchingObjects", 3,
                                    [this](TObject* s) { buttonShowUnmatchedOnClick(s); });
    buttonShowMatched = addButton(nullptr, "text.ShowMatchingObjects", 2,
                                  [this](TObject* s) { buttonShowMatchedOnClick(s); });
    buttonSave = addButton("text.Save", "text.SaveToLibrary", 1,
                           [this](TObject* s) { buttonSaveOnClick(s); });
    buttonLoad = addButton("text.Load", "text.LoadFromLibrary", 0,
                           [this](TObject* s) { buttonLoadOnClick(s); });

    pageControl = new TPageControl(mainPanel);
    pageControl->SetParent(mainPanel);
    pageControl->SetAlign(alClient);
    pageControl->SetTabPosition(tpBottom);
    // One watch is enough: the controls here share mainPanel as their owner, directly or through
    // it, so the end of the page control stands for the end of them all. FreeNotification makes
    // the page control tell the watch when it is destroyed.
    controlsWatch = std::make_unique<ControlsWatch>([this] { controlsEnding(); });
    pageControl->FreeNotification(controlsWatch.get());
    auto addPage = [this](const char* key) {
        auto* page = new TTabSheet(mainPanel);
        page->SetPageControl(pageControl);
        page->SetCaption(hostText(key));
        return page;
    };
    pageInclude = addPage("text.Include");
    pageExclude = addPage("text.Exclude");
    pageList = addPage("text.List");
}

void SelectorPanel::positionRadioButtons() {
    // The bar can be resized while the radio buttons are still being created. They are made in
    // order, so once the last one exists all five do.
    if (!radios[0] || !radios[4]) return;
    // Each as wide as its caption and its button, then 30 pixels of room;
    // less room where the bar is too narrow for all of them, so that the
    // last one is never cut.
    int widths[5] = {}, total = 0;
    for (int i = 0; i < 5; ++i) {
        TRadioButton* radio = radios[i];
        const int text = QFontMetrics(radio->Widget()->font())
                             .horizontalAdvance(QString::fromStdU16String(radio->Caption()));
        // The button's height stands in for the width of its round mark: a text of 60 with a
        // height of 17 needs 77, unless the widget's own hint is wider.
        widths[i] = std::max(text + radio->Height(), radio->Widget()->sizeHint().width());
        total += widths[i];
    }
    // Serves as both the top and the left margin. With a bar 31 high and buttons 17 high it is 14
    // / 2 + 2 = 9.
    const int m = (modeBar->Height() - radios[0]->Height()) / 2 + 2;
    // The width left over is shared among the five. With margins of 9 and a total of 400, a bar of
    // 600 leaves 182 / 5 = 36, cut to 30; a bar of 500 leaves 82 / 5 = 16; a bar of 400 comes out
    // negative and gives 0.
    const int room = std::clamp((modeBar->Width() - 2 * m - total) / 5, 0, 30);
    int left = m;
    for (int i = 0; i < 5; ++i) {
        radios[i]->SetBounds(left, m, widths[i] + room, radios[i]->Height());
        left += widths[i] + room;
    }
}

void SelectorPanel::initControls() {
    includePanel.initControls();
    excludePanel.initControls();
    listPanel.initControls();
    // Lays the radio buttons out without waiting for the bar's first resize.
    positionRadioButtons();
}

void SelectorPanel::setImages(TImageList* buttonImages, TImageList* panelImages) {
    // After controlsEnding the buttons are null and are passed over, while the child panels still
    // get their images.
    for (QV_custom_button* button :
         {buttonLoad, buttonSave, buttonShowMatched, buttonShowUnmatched, buttonSelect})
        if (button) button->setImageList(buttonImages);
    includePanel.setImages(panelImages);
    excludePanel.setImages(panelImages);
    listPanel.setImages(panelImages);
}

// The selector has to outlive its use here, or be taken away with a null, since the child panels
// keep addresses of its members. The view is not refreshed; updateView has to follow.
void SelectorPanel::setSelector(predicate::Selector* edited) {
    selector = edited;
    includePanel.root = edited ? &edited->include : nullptr;
    excludePanel.root = edited ? &edited->exclude : nullptr;
    listPanel.list = edited ? &edited->list : nullptr;
}

void SelectorPanel::updateView(bool changed) {
    includePanel.updateView(changed);
    excludePanel.updateView(changed);
    listPanel.updateView(changed);
    if (!editName) return;
    if (!selector) {
        editName->SetText(u"");
        return;
    }
    editName->SetText(selector->name);
    const int mode = static_cast<int>(selector->mode);
    // The mode's number picks its radio button, and a number outside 0 to 4 picks none. A button
    // already checked needs no further work.
    if (mode >= 0 && mode < 5 && !radios[mode]->Checked()) {
        settingRadio = true;
        radios[mode]->SetChecked(true);
        settingRadio = false;
        // Called by hand because the click was blocked. It reads the same mode back from the
        // buttons, so it notifies no change and only brings the pages in line.
        radioOnClick(radios[mode]);
    }
}

// List shows its own page alone; the other modes show the include and exclude pages. All, Active
// and Selected keep these in sight but disabled, as their conditions are not in use. The controls
// must exist, which radioOnClick tests first.
void SelectorPanel::applyModePages(predicate::Mode mode) {
    if (mode == predicate::Mode::List)
        showList();
    else
        hideList();
    const bool editable = mode == predicate::Mode::List || mode == predicate::Mode::Custom;
    buttonShowUnmatched->SetEnabled(editable);
    setEnabled(pageControl, editable);
}

void SelectorPanel::showList() {
    if (!pageControl) return;
    pageInclude->SetTabVisible(false);
    pageExclude->SetTabVisible(false);
    pageList->SetTabVisible(true);
    // The page is made visible before it is activated, so that the active page is one with a
    // visible tab; hideList keeps the same order.
    pageControl->SetActivePage(pageList);
}

void SelectorPanel::hideList() {
    if (!pageControl) return;
    pageInclude->SetTabVisible(true);
    pageExclude->SetTabVisible(true);
    pageList->SetTabVisible(false);
    pageControl->SetActivePage(pageInclude);
}

void SelectorPanel::editNameOnChange(TObject*) {
    if (selector && editName) selector->name = editName->Text();
}

void SelectorPanel::show() {
    if (!mainPanel) return;
    mainPanel->SetVisible(true);
    updateView(false);
}

void SelectorPanel::hide() {
    if (mainPanel) mainPanel->SetVisible(false);
}

void SelectorPanel::enable() {
    if (!pageControl) return;
    buttonShowUnmatched->SetEnabled(true);
    setEnabled(pageControl, true);
    updateView(false);
}

// Turns off the pages and the button for non-matching objects only; the radio buttons and the
// other buttons of the bar keep their state.
void SelectorPanel::disable() {
    if (!pageControl) return;
    buttonShowUnmatched->SetEnabled(false);
    setEnabled(pageControl, false);
}

void SelectorPanel::radioOnClick(TObject*) {
    if (!selector || !radios[0]) return;
    // All is the starting value, so it also stands when none of the other four is checked.
    predicate::Mode mode = predicate::Mode::All;
    if (radios[1]->Checked())
        mode = predicate::Mode::Active;
    else if (radios[2]->Checked())
        mode = predicate::Mode::Selected;
    else if (radios[3]->Checked())
        mode = predicate::Mode::Custom;
    else if (radios[4]->Checked())
        mode = predicate::Mode::List;
    if (mode != selector->mode) {
        selector->mode = mode;
        notifyChange(); // the GUID stays: the selector's conditions are the same
    }
    // Runs even when the mode has not changed, because updateView relies on it to show the right
    // pages for a selector just loaded.
    applyModePages(mode);
    // Comes after applyModePages, which has just switched on everything on the pages, so the child
    // panels refresh last.
    if (mode == predicate::Mode::List || mode == predicate::Mode::Custom) {
        includePanel.updateView(false);
        excludePanel.updateView(false);
        listPanel.updateView(false);
    }
}

// A count of -1 means unknown and leaves the bare caption; 12 in the include panel gives the
// caption followed by " (12)".
void SelectorPanel::predicatePanelOnObjectCountChanged(ObjectCountPanel* panel, int count) {
    TTabSheet* page = panel == &includePanel   ? pageInclude
                      : panel == &excludePanel ? pageExclude
                                               : pageList;
    const char* key = panel == &includePanel   ? "text.Include"
                      : panel == &excludePanel ? "text.Exclude"
                                               : "text.List";
    if (page)
        page->SetCaption(count == -1 ? hostText(key)
                                     : hostText(key) + u" (" +
                                           win::utf8_to_wide(std::to_string(count)) + u")");
    // Only the unknown state is passed on: once one part is unknown, so is the whole. A known
    // count of one page says nothing about how many objects the whole selector matches.
    if (count == -1) reportCount(-1);
}

void SelectorPanel::predicatePanelOnModified(ObjectCountPanel*, bool changed) {
    // Other conditions make it another selector, so it gets a new GUID. This comes before the
    // callbacks, so a listener already finds the new one.
    if (changed && selector) win::create_guid(selector->guid);
    modified = changed;
    // The count is dropped whether changed is true or false, and listeners hear of the count
    // before they hear of the change.
    objectCount = -1;
    if (onObjectCountChanged) onObjectCountChanged(this, -1);
    if (onModified) onModified(this, modified);
}

void SelectorPanel::buttonShowMatchedOnClick(TObject*) {
    if (!selector) return;
    std::vector<uint64_t> ids;
    objectsInfo.getObjects(ids, *selector);
    objectsInfo.showObjects(ids);
    // The size of the result becomes the selector's count until the next change sets it back to
    // -1.
    reportCount(int(ids.size()));
}

void SelectorPanel::buttonShowUnmatchedOnClick(TObject*) {
    if (!selector) return;
    // The selector is never changed for this (no negation flipped and back).
    std::vector<uint64_t> ids;
    // In List mode the list is asked directly; in the other modes the selector answers as a whole.
    const bool list = selector->mode == predicate::Mode::List;
    for (uint64_t id : objectsInfo.allObjects)
        if (!(list ? selector->list.evaluate(id) : selector->evaluate(id))) ids.push_back(id);
    objectsInfo.showObjects(ids);
}

void SelectorPanel::buttonSelectOnClick(TObject*) {
    if (!selector) return;
    std::vector<uint64_t> ids;
    objectsInfo.getObjects(ids, *selector);
    objectsInfo.selectObjects(ids);
}

void SelectorPanel::buttonLoadOnClick(TObject*) {
    // When the library returns no selector, setNewSelector does nothing and the edited one stays.
    if (Plugin* app = application()) setNewSelector(app->loadSelectorFromLibrary());
}

void SelectorPanel::buttonSaveOnClick(TObject*) {
    Plugin* app = application();
    if (!app || !selector) return;
    app->saveSelectorToLibrary(selector);
    // Saving may have renamed it.
    if (editName) editName->SetText(selector->name);
}

// Copies into the edited selector instead of pointing to the source, so the addresses setSelector
// gave to the child panels stay good.
void SelectorPanel::setNewSelector(const predicate::Selector* source) {
    if (!source || !selector) return;
    selector->copyFrom(*source);
    updateView(false);
}

// Null means the list page as well as no controls at all, so a caller that also serves the list
// has to tell the two apart itself.
PredicatePanel* SelectorPanel::activePredicatePanel() {
    if (!pageControl) return nullptr;
    TTabSheet* page = pageControl->ActivePage();
    return page == pageInclude ? &includePanel : page == pageExclude ? &excludePanel : nullptr;
}

// Counts only while the grid itself has the focus; with the focus in another control the action
// changes nothing.
void SelectorPanel::actionAddOnExecute(TObject* sender) {
    if (PredicatePanel* p = activePredicatePanel();
        p && p->actionAdd->Enabled && p->grid->Focused())
        p->buttonAddOnClick(sender);
}

// The list page can remove too, so it is handled when no condition page is active. A condition
// page whose action is disabled does not fall through to the list.
void SelectorPanel::actionRemoveOnExecute(TObject* sender) {
    if (PredicatePanel* p = activePredicatePanel()) {
        if (p->actionRemove->Enabled && p->grid->Focused()) p->buttonRemoveOnClick(sender);
    } else if (pageControl && pageControl->ActivePage() == pageList && listPanel.grid &&
               listPanel.actionRemove->Enabled && listPanel.grid->Focused()) {
        listPanel.buttonRemoveOnClick(sender);
    }
}

void SelectorPanel::actionMoveUpOnExecute(TObject* sender) {
    if (PredicatePanel* p = activePredicatePanel();
        p && p->actionMoveUp->Enabled && p->grid->Focused())
        p->buttonMoveUpOnClick(sender);
}

void SelectorPanel::actionMoveDownOnExecute(TObject* sender) {
    if (PredicatePanel* p = activePredicatePanel();
        p && p->actionMoveDown->Enabled && p->grid->Focused())
        p->buttonMoveDownOnClick(sender);
}

// Asks for no focus in the grid, unlike the actions that edit, as showing objects leaves the
// conditions alone.
void SelectorPanel::actionShowMatchedOnExecute(TObject* sender) {
    if (PredicatePanel* p = activePredicatePanel(); p && p->actionShowMatched->Enabled)
        p->buttonShowMatchedOnClick(sender);
}

void SelectorPanel::actionShowUnmatchedOnExecute(TObject* sender) {
    if (PredicatePanel* p = activePredicatePanel(); p && p->actionShowUnmatched->Enabled)
        p->buttonShowUnmatchedOnClick(sender);
}

void SelectorPanel::onModelLoaded(bool now) {
    // With now false the refresh is only noted as pending; a later call with true does the work
    // and clears the note.
    if (!now) {
        modelReloadPending = true;
        return;
    }
    for (PredicatePanel* p : {&includePanel, &excludePanel}) {
        p->fillComboType();
        // Counts taken from the former model no longer hold. The callback set in the constructor
        // removes the number from the caption and makes the selector's own count unknown too.
        p->objectCount = -1;
        if (p->onObjectCountChanged) p->onObjectCountChanged(p, -1);
    }
    modelReloadPending = false;
}

// Returns false for a missing, oversized or malformed file, and when no selector is being edited.
// The selector is written only after the whole file has been read.
bool SelectorPanel::loadFromFile(const std::u16string& path) {
    if (!selector) return false;
    try {
        std::ifstream file(win::wide_to_utf8(path), std::ios::binary);
        if (!file) return false;
        // A selector file is small; anything beyond this is no selector.
        constexpr std::streamsize limit = 64 << 20;
        // One byte more than the limit is asked for, to tell a full file from an oversized one:
        // 67108864 bytes pass, 67108865 do not. A shorter file ends the read early, so gcount
        // gives the size and the stream's state is not tested.
        std::string bytes(size_t(limit) + 1, '\0');
        file.read(bytes.data(), limit + 1);
        if (file.gcount() > limit) return false;
        // Cuts off the unused zero bytes, so that the parser sees only what the file held.
        bytes.resize(size_t(file.gcount()));
        TXMLDocument document;
        document.LoadFromXML(bytes);
        TXMLNode* root = document.DocumentElement();
        if (!root || root->NodeName() != "Selector") return false;
        // Read into a copy of its own: a file that fails half way leaves the
        // edited selector as it was.
        predicate::Selector read;
        read.copyFrom(*selector);
        // The ids are carried over by hand beside copyFrom, here and again on the way back below.
        read.list.ids = selector->list.ids;
        read.read(root);
        // Reached only when parsing and reading went through without an exception; up to here the
        // edited selector has not been touched.
        selector->copyFrom(read);
        selector->list.ids = read.list.ids;
    } catch (const std::exception&) {
        return false;
    }
    // Outside the try block, so an exception from the view reaches the caller and is not taken for
    // a bad file.
    updateView(true);
    return true;
}

bool SelectorPanel::saveToFile(const std::u16string& path) {
    return selector && selector->saveToFile(path);
}

} // namespace gui

#pragma once
// gui::SelectorPanel: the objects page of the report window, the editor of
// the current template's selector. A mode bar offers the five selector
// modes; a selector bar shows the selector's name and offers the selector
// library and trying the selector out in the host's view; pages below hold
// the Include and Exclude condition groups (gui::PredicatePanel) and the
// object list (gui::ListPanel). The page captions carry the counts the
// pages last showed. Load takes a copy of a selector chosen in the selector
// library (the template's own object list stays), Save stores the selector
// there. Any change made on a page gives the selector a new GUID (an
// edited selector is a new library item), a change of mode does not.
#include <string>

#include "gui/list_panel.h"
#include "gui/predicate_panel.h"
#include "report/predicate/selector.h"

class TEdit;
class TLabel;
class TPageControl;
class TRadioButton;
class TTabSheet;

namespace gui {

// Enables or disables the controls inside the control, recursively; tool
// buttons with an action through the action, separators left as they are.
void setEnabled(TWinControl* control, bool enabled);

class SelectorPanel : public ObjectCountPanel {
public:
    SelectorPanel();
    ~SelectorPanel() override;
    SelectorPanel(const SelectorPanel&) = delete;
    SelectorPanel& operator=(const SelectorPanel&) = delete;

    void setParentControl(TWinControl* parent, TAlign align) override;
    void createControls() override;
    virtual void onModelLoaded(bool now);

    void initControls();
    void setImages(TImageList* buttonImages, TImageList* panelImages);
    // Binds the selector and its groups and list to the pages.
    void setSelector(predicate::Selector* edited);
    void updateView(bool changed);
    // Takes a copy of the source (its own object list stays); no change notice.
    void setNewSelector(const predicate::Selector* source);
    // The selector as an XML file (root element "Selector"); false on an
    // error or another root element, the selector then unchanged.
    bool loadFromFile(const std::u16string& path);
    bool saveToFile(const std::u16string& path);

    void actionAddOnExecute(TObject* sender);
    void actionRemoveOnExecute(TObject* sender);
    void actionMoveUpOnExecute(TObject* sender);
    void actionMoveDownOnExecute(TObject* sender);
    void actionShowMatchedOnExecute(TObject* sender);
    void actionShowUnmatchedOnExecute(TObject* sender);

    void predicatePanelOnObjectCountChanged(ObjectCountPanel* panel, int count);
    void predicatePanelOnModified(ObjectCountPanel* panel, bool changed);
    void radioOnClick(TObject* sender);
    // The selector library's window: open (a cancelled window changes
    // nothing) and save (the name field then shows the name it was saved
    // with).
    void buttonLoadOnClick(TObject* sender);
    void buttonSaveOnClick(TObject* sender);
    void buttonShowMatchedOnClick(TObject* sender);
    void buttonShowUnmatchedOnClick(TObject* sender);
    void buttonSelectOnClick(TObject* sender);
    void positionRadioButtons();

    // Nothing in the report window calls these:
    // The selector's name from the name field.
    void editNameOnChange(TObject* sender);
    // The panel shown (and refreshed) or hidden.
    void show();
    void hide();
    // The pages editable and the non-matching objects shown on demand (and
    // a refresh), or neither.
    void enable();
    void disable();
    // The List page alone, or the Include and Exclude pages, shown and
    // active; nothing is enabled or disabled.
    void showList();
    void hideList();

    PredicatePanel includePanel{true};
    PredicatePanel excludePanel{false};
    ListPanel listPanel;
    predicate::Selector* selector = nullptr;
    bool modelReloadPending = false;

    QV_Panel* mainPanel = nullptr;
    QV_Panel* modeBar = nullptr;
    TRadioButton* radios[5] = {};
    ToolBar* selectorBar = nullptr;
    TLabel* label = nullptr;
    TEdit* editName = nullptr;
    QV_custom_button* buttonLoad = nullptr;
    QV_custom_button* buttonSave = nullptr;
    QV_custom_button* buttonShowMatched = nullptr;
    QV_custom_button* buttonShowUnmatched = nullptr;
    QV_custom_button* buttonSelect = nullptr;
    TPageControl* pageControl = nullptr;
    TTabSheet* pageInclude = nullptr;
    TTabSheet* pageExclude = nullptr;
    TTabSheet* pageList = nullptr;

private:
    // The predicate panel of the page shown, or null on the List page.
    PredicatePanel* activePredicatePanel();
    void applyModePages(predicate::Mode mode);
    void controlsEnding();
    std::unique_ptr<TComponent> controlsWatch;
    // Set while the panel itself checks a radio.
    bool settingRadio = false;
};

} // namespace gui

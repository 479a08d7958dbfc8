#pragma once
// gui::TformExport: the report window, in which the user edits the plug-in's
// one current report template and turns it into a workbook. Three pages:
// Objects (the selector editor, gui::SelectorPanel), Columns (the template's
// columns) and Preview (the built report and its save, gui::TformPreview).
// Above them a strip holds the template's name and the Load and Save buttons,
// which reach the template library (a click) and template files (their
// drop-down menus).
//
// The plug-in makes the window on the first press of its reports button and
// keeps it until it unloads: later presses show it again (restored when it
// was minimised), non-modally. The window edits the plug-in's template in
// place and keeps no copy of it; every change marks the report out of date,
// and the preview rebuilds it when it is shown or asked to.
//
// Keys: the window's actions take them before the page that has the focus:
// next and previous page (Ctrl+Shift+Right or Ctrl+Tab, Ctrl+Shift+Left or
// Ctrl+Shift+Tab), Insert,
// Delete, Ctrl+Up and Ctrl+Down for the Columns and Objects pages, Ctrl+E,
// Ctrl+R, Ctrl+W, Ctrl+Shift+E, Ctrl+Shift+C and Ctrl+O for the Preview
// page, Ctrl+M and Ctrl+N for the Objects page, and Ctrl+L and Ctrl+S for
// loading from and saving to the library. A key meant for another page does
// nothing. While the name box has the focus, Delete edits its text.
//
// Template files: a file is read into a copy of the template first; only a
// whole, readable file replaces what the window edits. A file that can't be
// read or written is named in a message.
#include <memory>
#include <string>
#include <vector>

#include "grids/grid_cell_data.h"
#include "gui/selector_panel.h"
#include "plugin/plugin.h"
#include "plugin_sdk/windows/vcl_qv_window.h"

class QV_Panel;
class QV_custom_button;
class TAction;
class TActionList;
class TEdit;
class TImageList;
class TLabel;
class TMenuItem;
class TPopupMenu;
class TPageControl;
class TTabSheet;

namespace exporter {
class Exporter;
}

namespace gui {

class ToolBar;

class TformColumns;
class TformPreview;

class TformExport : public vcl_qv::Dialog, public ReportWindow {
public:
    // Builds the window over the plug-in's current template; if a step
    // throws, what was built ends and the exception passes on.
    explicit TformExport(Plugin* owner);
    // The preview page, the columns page, the selector editor, then the rest.
    ~TformExport() override;
    TformExport(const TformExport&) = delete;
    TformExport& operator=(const TformExport&) = delete;

    // The plug-in's way to make the window (Plugin::make_report_window).
    static ReportWindow* make(Plugin& owner);

    // --- What the plug-in asks of the window (ReportWindow) ------------------
    void showReport() override;
    // The name box, the selector editor, the columns page and the preview
    // page show the template again; with rebuild the preview rebuilds.
    void updateView(bool rebuild) override;
    void setNeedRefresh() override;
    // In modes Active and Selected the report is out of date; the page shown
    // follows the selection.
    void onSelectionChange() override;
    // Hidden: nothing. On the Objects page the type lists are filled again at
    // once; on another page when the Objects page is next shown.
    void onModelLoaded() override;
    void onGuiColorsChange(bool touchMode) override;
    void destroy() override;
    void updateLook() override;

    // --- Actions ----------------------------------------------------------------
    void actionNextTabOnExecute();
    void actionPrevTabOnExecute();
    void actionExportOnExecute();
    void actionRefreshOnExecute();
    void actionAddOnExecute();
    void actionRemoveOnExecute();
    void actionMoveUpOnExecute();
    void actionMoveDownOnExecute();
    void actionAdjustWidthOnExecute();
    void actionExpandOnExecute();
    void actionCollapseOnExecute();
    void actionOptionsOnExecute();
    void actionLoadFromLibraryOnExecute();
    void actionSaveToLibraryOnExecute();
    void actionLoadFromFileOnExecute();
    void actionSaveToFileOnExecute();
    void actionShowMatchedOnExecute();
    void actionShowUnmatchedOnExecute();

    // Reads a template file into the template: false (after a message naming
    // the file) when it can't be read, the template then unchanged.
    bool loadTemplateFile(const UnicodeString& path);

    // --- Events -------------------------------------------------------------
    void formOnShow();
    void sheetObjectsOnShow();
    void sheetColumnsOnShow();
    void sheetPreviewOnShow();
    void editNameOnChange();
    void editNameOnEnter();
    void editNameOnExit();
    void panelSelectorOnModified(ObjectCountPanel* panel, bool modified);
    // A combo edit's request for item `index` answered from comboEditTexts
    // (the text left as it is past its end); no control of the window asks.
    void comboEditOnGetData(TWinControl* list, int index, int column, std::u16string& text,
                            TColor* color);
    // The window-wide texts of comboEditOnGetData: empty from the module's
    // load to its unload.
    static std::vector<std::u16string> comboEditTexts;

    exporter::Exporter* exporter = nullptr; // the plug-in's, not owned
    SelectorPanel panelSelector;
    std::unique_ptr<TformColumns> formColumns;
    std::unique_ptr<TformPreview> formPreview;

    // --- Components ---------------------------------------------------------------
    TPageControl* pageControl = nullptr;
    TTabSheet* sheetObjects = nullptr;
    TTabSheet* sheetColumns = nullptr;
    TTabSheet* sheetPreview = nullptr;
    ToolBar* panelTop = nullptr;
    TLabel* labelRule = nullptr;
    TEdit* editName = nullptr;
    QV_custom_button* buttonLoad = nullptr;
    QV_custom_button* buttonSave = nullptr;
    TImageList* imagesSelector = nullptr;
    TImageList* imagesPredicate = nullptr;
    TActionList* actionManager = nullptr;
    TPopupMenu* popupLoad = nullptr;
    TPopupMenu* popupSave = nullptr;
    TMenuItem* textLoad1 = nullptr;          // popupLoad: from the library
    TMenuItem* textLoadFromFile1 = nullptr;  // popupLoad: from a file
    TMenuItem* textSaveToLibrary1 = nullptr; // popupSave: into the library
    TMenuItem* textSaveToFile1 = nullptr;    // popupSave: into a file
    TAction *actionNextTab = nullptr, *actionPrevTab = nullptr, *actionExport = nullptr,
            *actionRefresh = nullptr, *actionAdd = nullptr, *actionRemove = nullptr,
            *actionMoveUp = nullptr, *actionMoveDown = nullptr, *actionAdjustWidth = nullptr,
            *actionExpand = nullptr, *actionCollapse = nullptr, *actionOptions = nullptr,
            *actionLoadFromLibrary = nullptr, *actionSaveToLibrary = nullptr,
            *actionLoadFromFile = nullptr, *actionSaveToFile = nullptr, *actionLoad = nullptr,
            *actionSave = nullptr, *actionShowMatched = nullptr, *actionShowUnmatched = nullptr;

private:
    void createControls();
    void createActions();
    // The template's name and every page shown again (after a load).
    void showLoadedTemplate();
    bool pageIs(TTabSheet* sheet) const;
    // While the window lives every grid draws its check boxes with the
    // predicate images 9 (checked), 8 (unchecked) and 10 (mixed); when it
    // ends the grids get back the images they had before.
    void setCheckboxImages();
    void giveBackCheckboxImages();

    Plugin* owner_;
    GridCheckboxImages checkboxImagesBefore;
};

// The pictures of the window's tool buttons (0 load, 1 save, 2 show the
// matching objects, 3 show the others, 4 select them, 5 clear) and of the
// selector editor's (0 insert, 1 remove, 2 up, 3 down, 4 show, 5 show the
// others, 6 select, 7 colours, 8 unchecked, 9 checked, 10 mixed, 11 list,
// 12 select all), 16 by 16 pixels, drawn in code.
void drawSelectorImages(TImageList& list);
void drawPredicateImages(TImageList& list);

} // namespace gui

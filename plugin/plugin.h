#pragma once
// Plugin: the application's plug-in object, the one object that receives
// every host event. It puts its ribbon group with the classification-export,
// import and reports buttons into the host, owns the current report template
// (kept in the project file), the settings, the template and selector
// libraries and the caches the windows and the classification export read,
// and reacts to model loads, selection and property changes, tab-sheet
// events and button clicks.
//
// The windows of the imported properties (external_properties.h) are made
// only when the host has a window system; without one the stores remember
// the object their window would show. The report window belongs to the
// windows (gui/): the plug-in makes it through make_report_window, on the
// first press of the reports button, and passes the host's events on to it.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/qv_pool.h"
#include "plugin/classification.h"
#include "plugin/external_properties.h"
#include "plugin/formula_results.h"
#include "plugin/library.h"
#include "plugin/settings.h"
#include "plugin/values_cache.h"
#include "plugin_sdk/membership.h"
#include "plugin_sdk/windows/vcl_qv_plugin_base.h"
#include "report/exporter/exporter.h"
#include "report/objects/value.h"
#include "report/predicate/selector.h"

class ORVReader;
class ORVWriter;
class TImageList;
class TStrings;
class DARAViroZuzudER5;
class TXLSWorksheet;

class Plugin;

// The appending steps of the model value lists (plugin_values.cpp): every
// value's text in the set's order; each text (null as empty) between the
// list's BeginUpdate and EndUpdate; each reference as its identification, a
// blank and its name (as many as there are both), between BeginUpdate and
// EndUpdate.
void valuesSetToStrings(const objects::Values& values, TStrings& list);
void stringContainerToStrings(const std::vector<const char16_t*>& texts, TStrings& list);
void referencesToStrings(const objects::References& references, TStrings& list);

namespace vcl_qv {
class UpdateDesign;
}

// What the plug-in asks of its report window.
class ReportWindow {
public:
    virtual ~ReportWindow() = default;
    // Shown non-modally, restored when it was minimised.
    virtual void showReport() = 0;
    virtual void onModelLoaded() = 0;
    virtual void updateView(bool rebuild) = 0;
    virtual void setNeedRefresh() = 0;
    virtual void onSelectionChange() = 0;
    virtual void onGuiColorsChange(bool touchMode) = 0;
    // Ends the window (its pages first).
    virtual void destroy() = 0;
};

class Plugin : public vcl_qv::PluginBase {
public:
    // The name "TAVRO"; nothing is asked of the host.
    explicit Plugin(viewer::ModuleHandle module);
    // Frees what the plug-in owns; ending the settings writes their file.
    ~Plugin() override;

    // --- Host events ---------------------------------------------------------
    // Name = the plug-in name; author, web page, contact and description
    // empty; data folder = the framework's data folder.
    void get_plugin_info(viewer::PluginInfo* info) override;
    // The base's set-up, then the ribbon group with the export and import
    // buttons (disabled), the export texts, the merged external-properties
    // tab, the object cache's host id, a new design, a new current template,
    // the libraries, the settings and the reports button.
    void on_plugin_load(viewer::PluginId id, bool flag, viewer::WindowHandle main_window) override;
    // Drops the imported properties and their tabs, ends the registered
    // windows, then the report window.
    void on_plugin_unload() override;
    // The plug-in's design takes the new theme; the registered windows and
    // then the report window follow the change.
    void on_gui_colors_change() override;
    // Drops the caches of the previous model, enables export and import
    // exactly when the model has objects, drops the imports of a fresh model,
    // refills the object cache and, for a project file, reads the current
    // template from it; the report window shows the new model.
    void on_model_load() override;
    void on_model_clear() override;
    // Writes the current template into the project file.
    void on_save_orv() override;
    // The object the external-properties windows show: the all-objects id,
    // or the host's current object when something is imported and selected;
    // then the report window hears of the change.
    void on_selection_change() override;
    // Rebuilds the property map; the template's property map and the values
    // cache are emptied; the report window refills its type lists.
    void on_property_change() override;
    // By the button id: export, import, reports; any other id does nothing.
    void on_button_click(int32_t button_id) override;
    void on_tab_sheet_placement(viewer::TabSheetPlacement* placement) override;
    // A per-file import's tab closed by the user (kind 2) is hidden and the
    // merged window's "show tabs" button enabled; anything else is ignored.
    void on_tab_sheet_change(viewer::TabSheetChange* change) override;

    // --- Shared operations ---------------------------------------------------
    // The windows' toolkit takes the host's texts: the colour dialog's
    // caption, Cancel button, add-to-custom-colours button and the labels of
    // its basic and custom colours.
    void initDevExpress();
    // The reports button: the report window, made on the first press (when
    // the plug-in can make one), then shown again.
    void buttonExportOnClick();
    // Drops every per-file import with its tab sheet; the merged store's data
    // stays.
    void delete_properties();
    // Refills the object cache and the property map and empties the value
    // caches, the classification map and the template's property map.
    // Empties the process's objects' information (and the lists made from
    // it), so that nothing reads the texts of a model that ended.
    void forgetObjectsInfo();
    void reloadObjectsInfo();
    // The plug-in's list of the model's objects, fetched once per model;
    // whether it is not empty.
    bool get_all_objects();
    // The host's text of the text key, "|*.", the host's text of the
    // extension key.
    UnicodeString getFilterText(const char* textKey, const char* extensionKey);
    // A copy of the host's text of the key (empty when the host has none).
    UnicodeString hostText(const char* key);
    // The loaded file's name without its folder, with or without extension.
    UnicodeString getLoadedIfcFileName(bool withExtension);
    // The report window's window handle (its widget); null while there is
    // no report window.
    viewer::WindowHandle getMainFormHandle();

    // --- Current template in the project file -----------------------------
    // Writes the "exporter.xml" entry; false (after telling the user in
    // on_save_orv) when the host refuses the entry.
    bool saveToOrv(ORVWriter& writer);
    // Reads the "exporter.xml" entry into the current template. The entry is
    // first read into a template of its own; only a whole, readable entry
    // replaces the current template's content. An unreadable one shows
    // "message.CantReadReportsData" and changes nothing. A current template
    // with changes not saved is replaced only as templateMayBeReplacedBy
    // allows. False when the entry did not replace the template.
    bool loadFromOrv(ORVReader& reader);

    // --- The current template's saved state -----------------------------------
    // The template as last saved or read (the project file, the library, a
    // template file) is its saved state. A template that differs from it when
    // the plug-in unloads (the host quits) is written to keptTemplatePath()
    // and read back at the next load, so that no work is dropped unasked; a
    // saved or unchanged template leaves no such file.
    // The current template is saved as it now is.
    void templateSaved();
    // Whether the current template differs from its saved state.
    bool templateChanged() const;
    // The Save As dialog of a template file: the template's name proposed,
    // overwriting asked; the template written there (a failure named to the
    // user) is saved. False when the dialog was cancelled (or cannot be
    // shown: no windows) or the file was not written.
    bool saveTemplateToFile();
    // Whether another template (a project's) may replace the current one: at
    // once when the current template is saved or equals the other; else the
    // user is asked "message.SaveChangedTemplate": Yes saves it to a file
    // first (a cancelled or failed save keeps it), No lets it go, Cancel
    // keeps it.
    bool templateMayBeReplacedBy(const exporter::Exporter& other);
    // At unload: the changed template written (a failure is told to the
    // user), or the file of an earlier one removed.
    void keepChangedTemplate();
    // At load: the kept template, when there is one, becomes the current
    // template (still unsaved). A file that does not read whole changes
    // nothing and is named to the user.
    void restoreKeptTemplate();

    // --- Windows of the imported properties -----------------------------------
    // Whether windows can be made: the host runs a Qt widget application.
    static bool windowsAvailable();
    // Makes and registers the window of a store, when windows can be made.
    void make_external_window(ExternalPropertiesImport& store);
    // Unregisters and ends the window of a store, if it has one.
    void free_external_window(ExternalPropertiesImport& store);

    // --- Settings and libraries ----------------------------------------------
    // Reads the settings file into a new Settings (the previous one, if any,
    // is ended and saved), points the dialogs' geometry store at its window
    // geometry and copies the report options into the template.
    void loadSettings();
    // The dialogs' geometry store lets go of the settings' window geometry
    // (before the settings end).
    void releaseWindowsGeometry();
    void loadLibraries();
    void loadExporterLibraries();
    void loadSelectorLibraries();
    // The library windows: open returns the chosen item (owned by the
    // library; null when none was chosen), save stores the item into the
    // user library (it may be renamed and gets a new GUID).
    exporter::Exporter* loadExporterFromLibrary();
    predicate::Selector* loadSelectorFromLibrary();
    void saveExporterToLibrary(exporter::Exporter* item);
    void saveSelectorToLibrary(predicate::Selector* item);

    // --- Model value lists -------------------------------------------------
    bool hasProperty(const UnicodeString& setName, const UnicodeString& propertyName);
    void loadEntities(TStrings& list);
    void loadNames(TStrings& list);
    void loadMaterials(TStrings& list);
    void loadPropertyNames(TStrings& list, int32_t tag);
    void loadClassificationNames(TStrings& list);
    void loadClassificationReferences(const UnicodeString& classification, TStrings& list);
    void loadValues(TStrings& list, const UnicodeString& propertyName);
    void loadValues(std::vector<const char16_t*>& list, const UnicodeString& propertyName);

    // --- Classification export ---------------------------------------------
    void export_classifications();
    // The name (without folder and extension) of the file the objects came
    // from; of objects from several files, or from none the host names, the
    // project's name.
    UnicodeString source_name(const std::vector<uint64_t>& ids);
    // The project file's name when one is loaded, else the name of the first
    // model file (the others were added to it).
    UnicodeString project_name();
    void get_classification_references();
    void fill_classifications();
    void export_classification(ClassificationNode& classification, const UnicodeString& path);
    void export_unclassified(const UnicodeString& path);
    // Fills one classification workbook (the sheets of the references and the
    // "unclassified" sheet) without saving it.
    void fill_classification_workbook(ClassificationNode& classification,
                                      DARAViroZuzudER5& workbook);

    // --- External-property import -----------------------------------------
    void import();
    // Reads one workbook file into its import; the workbook with its marks
    // is handed back for saving once every file of the command is read.
    std::unique_ptr<DARAViroZuzudER5> import_file(const char16_t* path);
    // Reads every sheet of a loaded workbook into the file's import.
    void import_workbook(DARAViroZuzudER5& workbook, ExternalPropertiesImport& fileImport);
    void import_sheet(TXLSWorksheet* sheet, ExternalPropertiesImport* fileImport);
    // Adds to import_warnings what a sheet holds beyond where reading stopped:
    // the columns from the first without a set or property name on
    // (endColumn), and the rows below the first without a GUID (endRow)
    // that hold a GUID or a value.
    void report_unread_cells(TXLSWorksheet* sheet, const ExternalPropertiesImport& fileImport,
                             int32_t guidColumn, int32_t endColumn, int32_t endRow);
    // The cells of the loaded workbook whose texts reading cut to what a
    // cell holds ("Sheet!B3"), which writing the marks keeps cut.
    std::vector<UnicodeString> cut_texts(DARAViroZuzudER5& workbook);
    // The text the import reads from a value cell: a date as the cell shows
    // it (its number format's text), anything else as GetAsString gives it.
    UnicodeString cell_text(TXLSWorksheet* sheet, int32_t col, int32_t row);
    // Whether the cell holds a formula that was never calculated (no stored
    // result in the file), which the import skips.
    bool formula_without_result(TXLSWorksheet* sheet, const ExternalPropertiesImport& file,
                                int32_t col, int32_t row);
    void update_orvana_properties();
    void show_all_external_tabs();
    // How the import reads a workbook file and writes the marked workbook
    // back: LoadFromFile of the workbook component and save_workbook_in_place
    // (plugin/workbook_file.h); tests hand in workbooks built through the
    // workbook API.
    std::function<void(DARAViroZuzudER5&, const UnicodeString&)> load_workbook;
    std::function<void(DARAViroZuzudER5&, const UnicodeString&)> save_workbook;

    // --- State ---------------------------------------------------------------
    int32_t ribbon_group_id = 0;
    int32_t export_button_id = 0;
    int32_t import_button_id = 0;
    int32_t external_tab_id = 0;
    ExternalPropertiesImport external_properties;
    std::vector<std::unique_ptr<ExternalPropertiesImport>> imports;
    // Ended with Free, which writes the settings file.
    vcl_ptr<Settings> settings;
    // The check boxes of every grid, lent to the grids from the load to the
    // unload (plugin/list_pictures.h); none without windows.
    std::unique_ptr<TImageList> checkbox_images;
    std::unique_ptr<library::Library<predicate::Selector>> selector_library;
    std::unique_ptr<library::Library<exporter::Exporter>> template_library;
    std::unique_ptr<exporter::Exporter> current_template;
    objects::PropertyMap property_map;
    cache::Values values_cache;
    std::vector<uint64_t> all_objects;
    std::unordered_map<uint64_t, int32_t> object_flags;
    std::unique_ptr<membership::Storeys> storeys;
    std::unique_ptr<membership::Membership> membership;
    std::unordered_map<viewer::Handle, std::unique_ptr<ClassificationNode>> classification_map;
    std::unordered_map<viewer::Handle, std::unique_ptr<ClassificationReferenceNode>> reference_map;
    std::vector<uint64_t> unclassified_objects;
    QV::StringPool import_string_pool;
    int32_t import_counter = 0;
    // The three counters of the last import command.
    int32_t objects_not_found = 0, values_added = 0, values_changed = 0;
    // The formula cells without a stored result that the last import command
    // skipped ("file: Sheet!J5"), and the file whose formulas are known.
    std::vector<UnicodeString> skipped_formulas;
    // The warnings of the last import command: cells beyond where reading of
    // a sheet stopped, GUIDs listed twice in a sheet.
    std::vector<UnicodeString> import_warnings;
    UnicodeString formulas_path;
    FormulasWithoutResult formulas;
    UnicodeString text_undefined_classification, text_unnamed_classification,
        text_unnamed_reference, text_unclassified;
    // The cells whose texts the last classification export cut to fit
    // ("file: Sheet!B5").
    std::vector<UnicodeString> cut_cells;
    int32_t reports_button_id = 0;
    // The plug-in's own design after the host's theme, made at each load: its
    // painters draw the tool buttons' backgrounds, and it takes every new
    // theme.
    std::unique_ptr<vcl_qv::UpdateDesign> design;
    // Makes the report window; empty where the plug-in has no windows.
    std::function<ReportWindow*(Plugin&)> make_report_window;
    ReportWindow* report_window = nullptr; // ended with destroy()
    // The current template's document as last saved or read; empty while
    // it is saved nowhere (a template restored at load).
    std::string savedTemplate;
    // The host's model loads so far, fresh and added files alike: a report
    // built at an earlier count is of an earlier model.
    uint64_t model_loads = 0;
    std::set<UnicodeString> entities, names, materials;
    std::vector<const char16_t*> classification_names;
    std::map<UnicodeString, objects::References> classification_references;
};

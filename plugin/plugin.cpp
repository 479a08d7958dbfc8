#include "plugin/plugin.h"

#include <QApplication>
#include <QPointer>
#include <cmath>
#include <utility>

#include "platform/vcl/controls/control.h"
#include "platform/vcl/forms/dialogs.h"
#include "platform/vcl/graphics/image_list.h"
#include "plugin/gui_external_properties.h"
#include "plugin/list_pictures.h"
#include "plugin/workbook_file.h"
#include "plugin_sdk/plugin_entry.h"
#include "plugin_sdk/plugin_orv.h"
#include "plugin_sdk/viewer.h"
#include "plugin_sdk/viewer_lists.h"
#include "plugin_sdk/windows/update_design.h"
#include "plugin_sdk/windows/vcl_qv_window.h"
#include "report/objects/info.h"
#include "report/utils/messages.h"
#include "workbook/api/XLSWorkbook5.h"

namespace {

constexpr uint64_t ImportPoolChunk = 2097152;

} // namespace

Plugin::Plugin(viewer::ModuleHandle module)
    : vcl_qv::PluginBase(module, u"TAVRO"), import_string_pool(ImportPoolChunk) {
    load_workbook = [](DARAViroZuzudER5& workbook, const UnicodeString& path) {
        workbook.LoadFromFile(path);
    };
    save_workbook = [](DARAViroZuzudER5& workbook, const UnicodeString& path) {
        save_workbook_in_place(workbook, path);
    };
    object_flags.max_load_factor(1.0f);
    classification_map.max_load_factor(1.0f);
    reference_map.max_load_factor(1.0f);
}

// The owned parts end in a fixed order, before the members they may use: the
// imports (their texts are in the import pool) and the export's nodes first,
// the settings last (ending them writes the settings file).
Plugin::~Plugin() {
    // Windows the unload did not end (the host never unloaded the plug-in).
    if (report_window) std::exchange(report_window, nullptr)->destroy();
    for (const auto& record : imports)
        free_external_window(*record);
    free_external_window(external_properties);
    takeBackCheckboxImages(checkbox_images.get());
    checkbox_images.reset();
    design.reset(); // no window is left to paint with it
    forgetObjectsInfo();
    imports.clear();
    reference_map.clear();
    classification_map.clear();
    membership.reset();
    storeys.reset();
    current_template.reset();
    template_library.reset();
    selector_library.reset();
    releaseWindowsGeometry();
    settings.reset();
}

void Plugin::get_plugin_info(viewer::PluginInfo* info) {
    if (!info) return;
    info->name = plugin_name.c_str();
    info->author = u"";
    info->web_page = u"";
    info->contact = u"";
    info->description = u"";
    info->data_folder = data_folder.c_str();
}

void Plugin::on_plugin_load(viewer::PluginId id, bool flag, viewer::WindowHandle window) {
    vcl_qv::PluginBase::on_plugin_load(id, flag, window);
    if (windowsAvailable()) {
        checkbox_images = makeCheckboxImages();
        lendCheckboxImages(checkbox_images.get());
    }
    ribbon_group_id = create_group(plugin_id, 0, hostText("ribbon_group").c_str());

    export_button_id = create_button(plugin_id, ribbon_group_id, click_callback);
    set_button_text(plugin_id, export_button_id, hostText("btn_export_classifications").c_str(),
                    hostText("btn_export_classifications.hint").c_str());
    set_button_image(plugin_id, export_button_id,
                     get_file(u"btn_export_classifications.png").c_str());
    set_button_small_image(plugin_id, export_button_id,
                           get_file(u"btn_export_classifications_small.png").c_str());
    enable_button(plugin_id, export_button_id, false);

    import_button_id = create_button(plugin_id, ribbon_group_id, click_callback);
    set_button_text(plugin_id, import_button_id, hostText("btn_import").c_str(),
                    hostText("btn_import.hint").c_str());
    set_button_image(plugin_id, import_button_id, get_file(u"btn_import.png").c_str());
    set_button_small_image(plugin_id, import_button_id, get_file(u"btn_import_small.png").c_str());
    enable_button(plugin_id, import_button_id, false);

    text_undefined_classification = hostText("undefined_classification");
    text_unnamed_reference = hostText("unnamed_reference");
    text_unnamed_classification = hostText("unnamed_classification");
    text_unclassified = hostText("unclassified");

    make_external_window(external_properties);
    external_properties.set_show_tabs(true, false);
    external_tab_id =
        create_tab_sheet(plugin_id, hostText("tab_external_properties_all").c_str(), false);

    initDevExpress();

    objectsInfo.setPluginId(plugin_id);
    // The objects' information is the process's: it may still point into
    // the model of a plug-in object that ended; the host's model as it is
    // now replaces it.
    reloadObjectsInfo();

    design.reset();
    design = std::make_unique<vcl_qv::UpdateDesign>(plugin_id);

    current_template = std::make_unique<exporter::Exporter>();
    loadExporterLibraries();
    loadSelectorLibraries();
    loadSettings();
    // A template the user changed and did not save before the last quit
    // comes back.
    templateSaved();
    restoreKeptTemplate();

    reports_button_id = create_button(plugin_id, ribbon_group_id, click_callback);
    set_button_text(plugin_id, reports_button_id, hostText("btn_reports").c_str(), nullptr);
    set_button_image(plugin_id, reports_button_id, get_file(u"fileExcel32.png").c_str());
    set_button_small_image(plugin_id, reports_button_id, get_file(u"fileExcel16.png").c_str());
}

void Plugin::initDevExpress() {
    // The colour dialog of the windows speaks the host's language. (Its
    // custom colours are defined in the dialog itself: it has no button
    // that opens a part for them, so "ColorDialogDefineCustomColor" names
    // nothing here.)
    TColorDialog::Texts = {hostText("ColorDialogCaption"), hostText("ColorDialogCancel"),
                           hostText("ColorDialogAddToCustomColors"),
                           hostText("ColorDialogBasicColors"), hostText("ColorDialogCustomColors")};
}

void Plugin::on_plugin_unload() {
    keepChangedTemplate();
    delete_properties();
    // The merged store's window ends with the other registered windows; its
    // destructor lets go of the store.
    vcl_qv::PluginBase::on_plugin_unload();
    if (report_window) std::exchange(report_window, nullptr)->destroy();
    // No window of the plug-in is left to draw them.
    takeBackCheckboxImages(checkbox_images.get());
    checkbox_images.reset();
}

void Plugin::on_gui_colors_change() {
    if (design) design->skinChanged();
    // The registered windows and the grids' touch mode follow the change
    // through the base.
    vcl_qv::PluginBase::on_gui_colors_change();
    if (report_window) report_window->onGuiColorsChange(false);
}

void Plugin::releaseWindowsGeometry() {
    if (settings && vcl_qv::Dialog::windowsConfig == settings->windowsGeometry.get())
        vcl_qv::Dialog::windowsConfig = nullptr;
}

bool Plugin::windowsAvailable() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

void Plugin::make_external_window(ExternalPropertiesImport& store) {
    if (store.window || !windowsAvailable()) return;
    store.window = vcl_create<Tfrm_external_properties>(this, &store);
    registerWindow(store.window);
}

void Plugin::free_external_window(ExternalPropertiesImport& store) {
    Tfrm_external_properties* window = store.window;
    if (!window) return;
    unregisterWindow(window);
    window->Free(); // clears store.window
    store.window = nullptr;
}

void Plugin::on_model_load() {
    cpp::PluginBase::on_model_load();
    ++model_loads;
    all_objects.clear();
    object_flags.clear();
    object_flags.rehash(8);
    classification_map.clear();
    reference_map.clear();
    reference_map.rehash(8);
    unclassified_objects.clear();

    uint32_t count = ::get_all_objects(plugin_id, nullptr, 0);
    enable_button(plugin_id, export_button_id, count != 0);
    enable_button(plugin_id, import_button_id, count != 0);

    storeys.reset();
    membership.reset();

    if (!file_was_added(plugin_id)) {
        external_properties.properties.clear();
        import_counter = 0;
        delete_properties();
        import_string_pool.clear();
    }
    reloadObjectsInfo();

    UnicodeString loaded = copy_str(get_loaded_ifc_path(plugin_id));
    if (upper_ascii(file_extension_of(loaded)) == u".ORV") {
        PluginORVReader reader(plugin_id, u"reports/");
        loadFromOrv(reader);
    }
    if (report_window) {
        // The window shows the template as it now is (a project's may have
        // replaced it, and with it the conditions its grids pointed at)
        // before it refills its lists for the new model.
        report_window->updateView(false);
        report_window->onModelLoaded();
        report_window->setNeedRefresh();
    }
}

void Plugin::on_model_clear() {
    delete_properties();
    // The host's model ends: nothing may read its objects' texts any more.
    forgetObjectsInfo();
}

void Plugin::forgetObjectsInfo() {
    objectsInfo.allObjects.clear();
    objectsInfo.internalGetObjectsInfo();
    names.clear();
    entities.clear();
    materials.clear();
    values_cache.clear();
}

void Plugin::on_selection_change() {
    uint64_t shown = all_objects_id;
    if (!external_properties.properties.empty() && get_selected(plugin_id, nullptr, 0) > 0)
        shown = get_current_product(plugin_id);
    external_properties.set_data(shown);
    for (const auto& record : imports)
        record->set_data(shown);
    if (report_window) report_window->onSelectionChange();
}

void Plugin::on_property_change() {
    objectsInfo.getAllProperties(objectsInfo.allObjects, property_map);
    if (current_template) current_template->properties.clear();
    values_cache.clear();
    if (report_window) report_window->onModelLoaded();
}

void Plugin::on_button_click(int32_t button_id) {
    if (button_id == export_button_id)
        export_classifications();
    else if (button_id == import_button_id)
        import();
    else if (button_id == reports_button_id)
        buttonExportOnClick();
}

void Plugin::on_tab_sheet_placement(viewer::TabSheetPlacement* placement) {
    if (!placement) return;
    Tfrm_external_properties* window = nullptr;
    if (placement->id == external_tab_id) {
        window = external_properties.window;
    } else {
        for (const auto& record : imports)
            if (record->tab_sheet_id == placement->id) {
                window = record->window;
                break;
            }
    }
    if (!window) return;
    auto* sheet = static_cast<QWidget*>(placement->parent);
    if (sheet && window->Widget() && window->Widget()->parentWidget() != sheet) {
        // The window leaves a sheet the host takes down before the plug-in
        // ends it: the sheet's widgets must not take the window's along.
        QPointer<QWidget> form = window->Widget();
        QObject::connect(sheet, &QObject::destroyed, form, [form] {
            if (form) form->setParent(nullptr);
        });
    }
    window->SetParentWindow(sheet);
    window->SetClientWidth(placement->width);
    window->SetClientHeight(placement->height);
    if (!window->Visible()) window->Show();
}

void Plugin::on_tab_sheet_change(viewer::TabSheetChange* change) {
    if (!change) return;
    for (const auto& record : imports) {
        if (uint32_t(record->tab_sheet_id) != change->id) continue;
        if (change->kind == viewer::TabSheetClosedByUser) {
            show_tab_sheet(plugin_id, record->tab_sheet_id, false);
            record->hidden = 1;
            external_properties.set_show_tabs(external_properties.show_tabs_visible, true);
        }
        return;
    }
}

void Plugin::buttonExportOnClick() {
    if (!report_window) {
        if (!make_report_window || !windowsAvailable()) return;
        report_window = make_report_window(*this);
        if (!report_window) return;
    }
    report_window->showReport();
}

void Plugin::delete_properties() {
    external_properties.set_data(all_objects_id);
    for (const auto& record : imports) {
        if (record->window) unregisterWindow(record->window);
        record->set_data(all_objects_id);
        free_external_window(*record);
        close_tab_sheet(plugin_id, record->tab_sheet_id);
    }
    imports.clear();
    external_properties.set_show_tabs(external_properties.show_tabs_visible, false);
}

void Plugin::reloadObjectsInfo() {
    objectsInfo.allObjects =
        viewer::read_list<uint64_t>([this](uint64_t* buffer, uint32_t capacity) {
            return ::get_all_objects(plugin_id, buffer, capacity);
        });
    objectsInfo.internalGetObjectsInfo();
    objectsInfo.getAllProperties(objectsInfo.allObjects, property_map);
    entities.clear();
    names.clear();
    materials.clear();
    classification_map.clear();
    classification_references.clear();
    if (current_template) current_template->properties.clear();
    values_cache.clear();
}

bool Plugin::get_all_objects() {
    if (all_objects.empty()) {
        all_objects = viewer::read_list<uint64_t>([this](uint64_t* buffer, uint32_t capacity) {
            return ::get_all_objects(plugin_id, buffer, capacity);
        });
        object_flags.rehash(
            size_t(double(all_objects.size()) / object_flags.max_load_factor() + 0.5));
    }
    return !all_objects.empty();
}

UnicodeString Plugin::hostText(const char* key) {
    return copy_str(::get_text(plugin_id, key));
}

UnicodeString Plugin::getFilterText(const char* textKey, const char* extensionKey) {
    return hostText(textKey) + u"|*." + hostText(extensionKey);
}

viewer::WindowHandle Plugin::getMainFormHandle() {
    auto* form = dynamic_cast<TControl*>(report_window);
    return form ? static_cast<QWidget*>(form->Widget()) : nullptr;
}

UnicodeString Plugin::getLoadedIfcFileName(bool withExtension) {
    UnicodeString path = copy_str(get_loaded_ifc_path(plugin_id));
    size_t slash = path.find_last_of(u'/');
    UnicodeString name = slash == UnicodeString::npos ? path : path.substr(slash + 1);
    if (!withExtension) {
        size_t dot = name.find_last_of(u'.');
        if (dot != UnicodeString::npos) name.resize(dot);
    }
    return name;
}

void Plugin::loadSettings() {
    vcl_ptr<Settings> loaded = vcl_make<Settings>(settingsPath());
    // The dialogs let go of the previous settings' geometry before they end.
    releaseWindowsGeometry();
    settings = std::move(loaded); // the previous settings end, writing their file
    // Every dialog of the window layer comes back where and as large as the
    // user left it, and is stored there when it ends.
    vcl_qv::Dialog::windowsConfig = settings->windowsGeometry.get();
    // The file is named as the export and the import name theirs.
    if (settings->refused)
        utils::showWarning(*this, "message.SettingsTooLarge",
                           {u"\r\n\r\n" + hostText("file") + u" " + settingsPath()});
    if (current_template) settings->applyPreviewOptions(*current_template);
}

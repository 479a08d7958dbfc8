#pragma once
// Host: the stand-in host's state and its answers to the plug-ins' calls.
//
// It keeps what needs no model: the attached plug-ins with their callbacks
// and language texts, the ribbon, tab sheets, progress bar, message boxes and
// file dialogs, the camera and view, the GUI theme and language, the
// project's entries and its project files (project_file.h), the redraw count
// and the log of every call between host and plug-ins. The functions answered
// from the model go to its ModelFunctions object (model_answers.h); those the
// plug-in never calls answer neutrally.
//
// One Host lives in liborvana.so (host()); its exported functions forward to
// it and its control function hands it out as the Automation interface.
#include <memory>
#include <string>
#include <vector>

#include "host/api/automation.h"
#include "host/api/call_log.h"
#include "host/api/dialogs.h"
#include "host/api/host_functions.h"
#include "host/api/model_functions.h"
#include "host/api/progress.h"
#include "host/api/project_entries.h"
#include "host/api/ribbon.h"
#include "host/api/tab_sheets.h"

namespace orvana::api {

class Host final : public HostFunctions, public Automation {
public:
    // The interface version the host reports to its plug-ins.
    static constexpr viewer::ApiVersion version{5, 29};

    Host();
    ~Host() override;

    // The part that answers from the model.
    ModelFunctions& model() { return *model_; }
    void set_model(std::unique_ptr<ModelFunctions> model);

    // The log of the exported functions: a call is recorded as it begins.
    uint64_t log_begin(viewer::PluginId plugin, const char* function, std::string arguments);
    void log_end(uint64_t call, std::string result);

    // --- Host functions the plug-in calls that need no model ----------------
    // Callback registration: a plug-in id the host never gave out is ignored.
    void on_measure_change(viewer::PluginId, viewer::EventCallback) override;
    void on_model_load(viewer::PluginId, viewer::EventCallback) override;
    void on_model_clear(viewer::PluginId, viewer::EventCallback) override;
    void on_save_orv(viewer::PluginId, viewer::EventCallback) override;
    void on_selection_change(viewer::PluginId, viewer::EventCallback) override;
    void on_hover(viewer::PluginId, viewer::EventCallback) override;
    void on_draw(viewer::PluginId, viewer::EventCallback) override;
    void on_draw_object_click(viewer::PluginId, viewer::EventCallback) override;
    void on_context_menu(viewer::PluginId, viewer::EventCallback) override;
    void on_gallery_item_context_menu(viewer::PluginId, viewer::EventCallback) override;
    void on_tab_change(viewer::PluginId, viewer::EventCallback) override;
    void on_tab_sheet_placement(viewer::PluginId, viewer::TabSheetPlacementCallback) override;
    void on_tab_sheet_change(viewer::PluginId, viewer::TabSheetChangeCallback) override;
    void on_plugin_message(viewer::PluginId, viewer::PluginMessageCallback) override;
    void on_property_change(viewer::PluginId, viewer::EventCallback) override;

    // Ribbon.
    int32_t create_group(viewer::PluginId, int32_t tab, const char16_t* caption) override;
    int32_t create_button(viewer::PluginId, int32_t group, viewer::EventCallback on_click) override;
    void set_button_text(viewer::PluginId, int32_t button, const char16_t* caption,
                         const char16_t* hint) override;
    void set_button_image(viewer::PluginId, int32_t button, const char16_t* path) override;
    void set_button_small_image(viewer::PluginId, int32_t button, const char16_t* path) override;
    void enable_button(viewer::PluginId, int32_t button, bool enabled) override;
    int32_t clicked_button(viewer::PluginId) override;
    uint32_t get_draw_object_id(viewer::PluginId) override;

    // Tab sheets.
    int32_t create_tab_sheet(viewer::PluginId, const char16_t* caption, bool closable) override;
    void show_tab_sheet(viewer::PluginId, int32_t sheet, bool show) override;
    void close_tab_sheet(viewer::PluginId, int32_t sheet) override;

    // GUI theme, texts and language.
    uint32_t get_gui_color(viewer::PluginId, int32_t index) override;
    int32_t get_gui_theme(viewer::PluginId) override;
    bool is_touch_mode(viewer::PluginId) override;
    const char16_t* get_language(viewer::PluginId) override;
    // The plug-in's language file (language_texts.h); false when it cannot
    // be read, and the texts loaded before stay.
    bool load_texts(viewer::PluginId, const char16_t* path) override;
    // The text of the key in the plug-in's language file; a key the file
    // lacks gives the key itself; an unknown plug-in or a null key "".
    const char16_t* get_text(viewer::PluginId, const char* key) override;

    // Message boxes, dialogs, progress bar.
    int32_t message_box(viewer::PluginId, const char16_t* caption, const char16_t* text,
                        uint32_t flags) override;
    void set_open_dialog_params(viewer::PluginId, const char16_t* filter, int32_t) override;
    bool open_file_dialog(viewer::PluginId, bool multiple) override;
    int32_t get_open_dialog_file_count(viewer::PluginId) override;
    const char16_t* get_open_dialog_file_nr(viewer::PluginId, int32_t index) override;
    void set_save_dialog_params(viewer::PluginId, const char16_t* filter, const char16_t* file_name,
                                int32_t) override;
    // With folder set the user chooses a folder (a folder picker in the
    // window); get_save_dialog_name then gives it.
    bool save_dialog(viewer::PluginId, bool folder) override;
    const char16_t* get_save_dialog_name(viewer::PluginId) override;
    void show_progress_bar(viewer::PluginId, bool show, int32_t, const char16_t* caption) override;
    bool update_progress_bar(viewer::PluginId, int32_t position, const char16_t* message, int32_t,
                             int64_t) override;

    // Selection: the host's rules add nothing to a selection a plug-in made;
    // it is announced to every plug-in (on_selection_change) as the user's is.
    void apply_select_rules(viewer::PluginId) override;

    // View.
    void invalidate(viewer::PluginId) override;
    void get_direction_camera(viewer::PluginId, viewer::Camera* camera) override;
    void set_direction_camera(viewer::PluginId, const viewer::Camera* camera) override;
    void get_view_rect(viewer::PluginId, viewer::ViewRect* rect) override;
    bool item_command(viewer::PluginId, const char16_t* item, const char16_t* command) override;

    // Model files and the project's entries.
    const char16_t* get_loaded_ifc_path(viewer::PluginId) override;
    bool file_was_added(viewer::PluginId) override;
    bool load_ifc(viewer::PluginId, const char16_t* path) override;
    bool add_ifc(viewer::PluginId, const char16_t* path) override;
    bool begin_read_orv(viewer::PluginId, const char16_t* name) override;
    uint32_t read_orv(viewer::PluginId, void* buffer, uint32_t size) override;
    uint32_t get_orv_size(viewer::PluginId) override;
    bool begin_write_orv(viewer::PluginId, const char16_t* name) override;
    bool write_orv(viewer::PluginId, const void* buffer, uint32_t size) override;

    // --- Automation ----------------------------------------------------------
    viewer::PluginId attach_plugin(const std::string& name,
                                   const PluginEntryPoints& entry) override;
    void detach_plugin(viewer::PluginId plugin) override;
    std::vector<PluginSummary> plugins() const override;
    const std::deque<CallRecord>& call_log() const override { return log_.records(); }
    uint64_t call_log_dropped() const override { return log_.dropped(); }
    void clear_call_log() override { log_.clear(); }
    void set_call_logging(bool on) override { log_.set_enabled(on); }
    bool call_logging() const override { return log_.enabled(); }
    void fire(Event event) override;
    bool click_button(int32_t button, std::string& error) override;
    int32_t find_button(const std::u16string& caption) const override;
    void click_draw_object(uint32_t draw_object) override;
    void open_gallery_item_context_menu(int32_t item) override;
    void change_tab_sheet(int32_t sheet, uint32_t kind) override;
    bool send_plugin_message(const std::string& target, const std::u16string& sender,
                             viewer::PluginMessage* message) override;
    void set_gui_theme(int32_t theme) override;
    void set_touch_mode(bool touch) override { touch_mode_ = touch; }
    void set_language(const std::u16string& code) override { language_ = code; }
    viewer::ObjectId find_object(const std::string& guid) const override {
        return model_->find_object(guid);
    }
    ObjectState object_state(viewer::ObjectId id) const override {
        return model_->object_state(id);
    }
    std::vector<viewer::ObjectId> selected_objects() const override;
    std::vector<viewer::ObjectId> active_objects() const override;
    void select_objects(const std::vector<viewer::ObjectId>& ids) override;
    void set_active_objects(const std::vector<viewer::ObjectId>& ids) override {
        model_->set_active_objects(ids);
    }
    std::vector<RibbonGroup> ribbon_groups() const override { return ribbon_.groups(); }
    std::vector<RibbonButton> ribbon_buttons() const override { return ribbon_.buttons(); }
    std::vector<TabSheet> tab_sheets() const override { return tab_sheets_.list(); }
    ProgressBar progress_bar() const override { return progress_.state(); }
    std::vector<MessageBoxRecord> message_boxes() const override {
        return dialogs_.message_boxes();
    }
    int64_t redraw_count() const override { return redraws_; }
    uint64_t view_version() const override {
        return view_base_ + uint64_t(redraws_) + model_->view_changes();
    }
    int32_t gui_theme() const override { return theme_; }
    uint32_t gui_color(int32_t index) const override;
    void set_window_system(WindowSystem* window) override { window_ = window; }
    bool draw_view(int32_t width, int32_t height, std::vector<uint8_t>& rgb) override;
    viewer::ObjectId view_object_at(int32_t width, int32_t height, int32_t x,
                                    int32_t y) const override {
        return model_->view_object_at(width, height, x, y);
    }
    void answer_message_box(int32_t answer) override { dialogs_.queue_message_box_answer(answer); }
    void answer_open_dialog(const std::vector<std::u16string>& files) override;
    void answer_save_dialog(const std::u16string& file) override;
    void cancel_progress_at(int32_t percent) override { progress_.cancel_at(percent); }
    void cancel_progress() override { progress_.cancel(); }
    bool open(const std::string& path, bool add, std::string& error) override;
    std::vector<std::string> load_warnings() const override { return load_warnings_; }
    std::vector<std::string> model_warnings() const override { return model_warnings_; }
    std::string loaded_path() const override;
    std::vector<std::string> model_files() const override { return model_->model_files(); }
    std::string dump_model() const override { return model_->dump(); }
    bool save_project(const std::string& path, std::string& error) override;
    void collect_project_entries() override;
    std::vector<ProjectEntry> project_entries() const override { return entries_.entries(); }
    void set_project_entries(const std::vector<ProjectEntry>& entries) override;

private:
    struct PluginRecord;

    PluginRecord* find(viewer::PluginId plugin) const;
    PluginRecord* find(const std::string& name) const;
    std::string name_of(viewer::PluginId plugin) const;
    // Calls into a plug-in: logged, and when the outermost call returns the
    // tab sheets created meanwhile are placed.
    template <class Call>
    auto call_plugin(PluginRecord& plugin, const char* function, std::string arguments,
                     Call&& call);
    void place_new_sheets();
    // Tells the window that the host's state changed.
    void changed() {
        if (window_) window_->state_changed();
    }
    // Replaces the model; the view's version keeps counting up.
    void replace_model(std::unique_ptr<ModelFunctions> model);
    // Opens a project file: its models and its entries.
    bool open_project(const std::string& path, std::string& error);
    // Tells the plug-ins about a new model: on_model_clear (fresh loads),
    // then on_model_load.
    void announce_model(const std::string& path, bool added);
    // Delivers an event to every plug-in that registered for it, in the order
    // they were attached.
    template <class Slot, class Deliver>
    void deliver(Slot slot, const char* function, Deliver&& deliver);

    std::unique_ptr<ModelFunctions> model_;
    std::vector<std::string> load_warnings_;  // of the last open, failed or not
    std::vector<std::string> model_warnings_; // of the open that loaded the model
    std::vector<std::unique_ptr<PluginRecord>> plugins_;
    CallLog log_;
    Ribbon ribbon_;
    TabSheets tab_sheets_;
    Dialogs dialogs_;
    Progress progress_;
    ProjectEntries entries_;
    int depth_ = 0; // nesting of calls into plug-ins
    bool placing_ = false;
    int32_t clicked_ = 0;
    uint32_t draw_object_ = 0;
    int64_t redraws_ = 0;
    uint64_t view_base_ = 0; // view changes of the models replaced
    int32_t theme_ = viewer::LightTheme;
    bool touch_mode_ = false;
    std::u16string language_ = u"en";
    viewer::Camera camera_{{0, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    viewer::ViewRect view_{0, 0, 1280, 800};
    std::u16string loaded_path_;
    WindowSystem* window_ = nullptr;
    bool file_was_added_ = false;
};

// The one host of the library.
Host& host();

} // namespace orvana::api

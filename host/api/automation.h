#pragma once
// The host's automation interface: what the orvana program, its scripts and
// the tests use to drive the stand-in host and look at its state. It stands
// in for the user: it presses ribbon buttons, answers message boxes and file
// dialogs, cancels the progress bar, and produces the host's events.
//
// liborvana.so exports one control function, orvana_automation, that returns
// the host's automation object. Load the library with
// dlopen(..., RTLD_NOW | RTLD_LOCAL) and look the function up with dlsym;
// never link the library into a program.
//
// Texts of the host interface are UTF-16 (std::u16string); file paths and the
// call log are UTF-8.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "plugin_sdk/viewer_types.h"

namespace orvana {

// The exported control function.
class Automation;
using AutomationFunction = Automation* (*)();
inline constexpr const char* automation_function_name = "orvana_automation";
// The file name of the host's function library.
inline constexpr const char* host_library_name = "liborvana.so";

// One call between the host and a plug-in, in the order the calls began.
struct CallRecord {
    bool to_plugin = false; // the host called the plug-in (an export or a callback)
    std::string plugin;     // the plug-in's name; "?" for an id the host never gave out
    std::string function;
    std::string arguments; // comma-separated, the host plugin id left out
    std::string result;    // empty for functions without a result
    // "tavro -> host: create_group(0, "TAVRO") = 1" or
    // "host -> tavro: get_api_verion(5, 29) = 5, 29"
    std::string to_string() const;
};

// The plug-in's exported entry points, looked up by the loader.
struct PluginEntryPoints {
    viewer::GetApiVerionFunction get_api_verion = nullptr;
    viewer::GetPluginInfoFunction get_plugin_info = nullptr;
    viewer::OnPluginLoadFunction on_plugin_load = nullptr;
    viewer::OnPluginUnloadFunction on_plugin_unload = nullptr;
    viewer::OnGuiColorsChangeFunction on_gui_colors_change = nullptr;
};

// What the host knows of an attached plug-in.
struct PluginSummary {
    viewer::PluginId id = nullptr;
    std::string name; // the module's name (file name without ".so")
    viewer::ApiVersion version{0, 0};
    std::u16string info_name, info_author, info_web_page, info_contact, info_description,
        info_data_folder;
};

struct RibbonGroup {
    int32_t id = 0;
    std::string plugin;
    int32_t tab = 0;
    std::u16string caption;
};

struct RibbonButton {
    int32_t id = 0;
    int32_t group = 0;
    std::string plugin;
    std::u16string caption, hint, image, small_image;
    bool enabled = true;
    bool visible = true;
};

struct TabSheet {
    int32_t id = 0;
    std::string plugin;
    std::u16string caption;
    bool closable = false; // the user may close it
    bool visible = true;
};

struct ProgressBar {
    bool shown = false;
    std::u16string caption;
    int32_t position = 0;
    std::u16string message;
    bool cancelled = false; // the user asked to stop
};

struct MessageBoxRecord {
    std::string plugin;
    std::u16string caption, text;
    uint32_t flags = 0;
    int32_t answer = 0;
};

// What the host keeps for one object of the loaded model.
struct ObjectState {
    bool exists = false; // the id names an object (the all-objects root included)
    bool selected = false;
    bool visible = true;
    bool active = true;
    bool coloured = false; // set_object_color gave it a colour of its own
    viewer::Color color{0, 0, 0, 0};
};

// Host events without arguments, each delivered to every plug-in that
// registered a callback for it.
enum class Event {
    measure_change,
    model_load,
    model_clear,
    save_orv,
    selection_change,
    hover,
    draw,
    context_menu,
    tab_change,
    property_change,
};
const char* event_name(Event event); // "on_model_load", ...

// What the host's window gives the host: the windows it hands to the
// plug-ins and the questions a user answers there. Headless there is none.
class WindowSystem {
public:
    // The main window (given to the plug-ins' on_plugin_load).
    virtual void* main_window() = 0;
    // The window that holds a new tab sheet's content, and its client size.
    virtual void* sheet_window(int32_t sheet, int32_t& width, int32_t& height) = 0;
    // A message box the user answers (viewer::MessageBoxAnswer).
    virtual int32_t message_box(const std::u16string& caption, const std::u16string& text,
                                uint32_t flags) = 0;
    // An open dialog the user answers (filter "text|*.ext|..."): the files
    // chosen, none when cancelled.
    virtual std::vector<std::u16string> open_files(const std::u16string& filter, bool multiple) = 0;
    // A save dialog the user answers: the file confirmed, empty when cancelled.
    virtual std::u16string save_file(const std::u16string& filter,
                                     const std::u16string& proposed_name) = 0;
    // A folder picker (a save dialog asked for a folder): the folder chosen,
    // ending with "/"; empty when cancelled.
    virtual std::u16string choose_folder(const std::u16string& proposed_folder) = 0;
    // The host's state changed (ribbon, tab sheets, progress bar, theme, what
    // the view shows): the window catches up once it is back in its event
    // loop, however often it is told meanwhile.
    virtual void state_changed() = 0;
    // The progress bar was shown, moved or hidden during a plug-in's call:
    // the window shows it at once and, at a bounded rate, handles its events
    // there, so that the user can press Cancel while the plug-in works.
    virtual void progress_changed() = 0;

protected:
    ~WindowSystem() = default;
};

class Automation {
public:
    // --- Plug-ins -----------------------------------------------------------
    // Attaches a loaded plug-in module and calls its exports in the host's
    // order: get_api_verion, get_plugin_info, on_plugin_load. Returns the
    // host plugin id it gave the plug-in; null when an entry point is missing.
    virtual viewer::PluginId attach_plugin(const std::string& name,
                                           const PluginEntryPoints& entry) = 0;
    // Calls on_plugin_unload and forgets the plug-in: its callbacks, ribbon
    // items and tab sheets go. The module may be unloaded afterwards.
    virtual void detach_plugin(viewer::PluginId plugin) = 0;
    virtual std::vector<PluginSummary> plugins() const = 0;

    // --- Call log -----------------------------------------------------------
    // The newest calls (at most 100,000); older ones leave the log and are
    // counted in call_log_dropped.
    virtual const std::deque<CallRecord>& call_log() const = 0;
    virtual uint64_t call_log_dropped() const = 0;
    // Empties the log and its count of dropped calls.
    virtual void clear_call_log() = 0;
    // Switched off, calls are not logged (a long automated run needs no log).
    virtual void set_call_logging(bool on) = 0;
    virtual bool call_logging() const = 0;

    // --- Events and user actions --------------------------------------------
    virtual void fire(Event event) = 0;
    // Clicks a ribbon button: its callback runs while clicked_button answers
    // the id. False (with a reason) for an unknown, hidden or disabled button.
    virtual bool click_button(int32_t button, std::string& error) = 0;
    // The first visible button with that caption; 0 when there is none.
    virtual int32_t find_button(const std::u16string& caption) const = 0;
    // A click on a draw object: get_draw_object_id answers the id meanwhile.
    virtual void click_draw_object(uint32_t draw_object) = 0;
    // A context menu on a gallery item: clicked_button answers the id meanwhile.
    virtual void open_gallery_item_context_menu(int32_t item) = 0;
    // A change of a tab sheet (viewer::TabSheetChangeKind), e.g. the user
    // closing it.
    virtual void change_tab_sheet(int32_t sheet, uint32_t kind) = 0;
    // A plug-in message to the plug-in attached under that name; the answer of
    // its callback, false when it has none.
    virtual bool send_plugin_message(const std::string& target, const std::u16string& sender,
                                     viewer::PluginMessage* message) = 0;
    // Switches the GUI theme: the host's window recolours and every plug-in is
    // told (on_gui_colors_change).
    virtual void set_gui_theme(int32_t theme) = 0;
    virtual void set_touch_mode(bool touch) = 0;
    // The host's user-interface language, e.g. "en".
    virtual void set_language(const std::u16string& code) = 0;

    // --- Objects of the loaded model ------------------------------------------
    // The object with that GUID; 0 when there is none.
    virtual viewer::ObjectId find_object(const std::string& guid) const = 0;
    virtual ObjectState object_state(viewer::ObjectId id) const = 0;
    // The object drawn at the point (x, y from the top left) of the view's
    // picture at this size (draw_view); 0 for the background.
    virtual viewer::ObjectId view_object_at(int32_t width, int32_t height, int32_t x,
                                            int32_t y) const = 0;
    // The selected (active) objects, in model order.
    virtual std::vector<viewer::ObjectId> selected_objects() const = 0;
    virtual std::vector<viewer::ObjectId> active_objects() const = 0;
    // The user selects these objects and nothing else (none: clears the
    // selection); the first becomes the current product. The plug-ins hear
    // on_selection_change. Ids that name no object are passed over.
    virtual void select_objects(const std::vector<viewer::ObjectId>& ids) = 0;
    // Only these objects are active (after a load every object is).
    virtual void set_active_objects(const std::vector<viewer::ObjectId>& ids) = 0;

    // --- State --------------------------------------------------------------
    virtual std::vector<RibbonGroup> ribbon_groups() const = 0;
    virtual std::vector<RibbonButton> ribbon_buttons() const = 0;
    virtual std::vector<TabSheet> tab_sheets() const = 0;
    virtual ProgressBar progress_bar() const = 0;
    virtual std::vector<MessageBoxRecord> message_boxes() const = 0;
    // How often the 3D view was redrawn (invalidate).
    virtual int64_t redraw_count() const = 0;
    // A number that changes whenever what the view shows may have changed: a
    // model loaded, objects coloured, shown, hidden or selected, a redraw
    // asked for (invalidate). The window repaints its view only then.
    virtual uint64_t view_version() const = 0;
    // The GUI theme (viewer::LightTheme, BlueTheme, DarkTheme) and its
    // colours by index (Windows colour values, 0x00BBGGRR), as the plug-ins
    // get them.
    virtual int32_t gui_theme() const = 0;
    virtual uint32_t gui_color(int32_t index) const = 0;

    // --- The host's window --------------------------------------------------
    // The window takes its part (null: headless again). Answers queued here
    // still come first; a message box without one asks the window.
    virtual void set_window_system(WindowSystem* window) = 0;
    // The picture of the 3D view at this size (host/api/screenshot.h), the
    // selected objects framed: width * height * 3 bytes, red, green, blue,
    // the bottom row first. False for a size out of range.
    virtual bool draw_view(int32_t width, int32_t height, std::vector<uint8_t>& rgb) = 0;

    // --- Answers to the next questions --------------------------------------
    // The next message box answers this button (viewer::MessageBoxAnswer);
    // without a queued answer a message box answers its default button.
    virtual void answer_message_box(int32_t answer) = 0;
    // The next open dialog chooses these files (none: cancelled); without a
    // queued answer an open dialog is cancelled (with a window, the user is
    // asked there).
    virtual void answer_open_dialog(const std::vector<std::u16string>& files) = 0;
    // The next save dialog confirms this name (empty: cancelled); without a
    // queued answer a save dialog is cancelled (with a window, the user is
    // asked there).
    virtual void answer_save_dialog(const std::u16string& file) = 0;
    // The progress bar reports a stop once its position reaches percent.
    virtual void cancel_progress_at(int32_t percent) = 0;
    // The user presses Cancel on the shown progress bar: the run it shows is
    // told to stop at its next report. Nothing when the bar is hidden.
    virtual void cancel_progress() = 0;

    // --- Models and project files -------------------------------------------
    // Opens an IFC model (add: adds it to the loaded one) or a project file
    // (".orv", never added) and tells the plug-ins: on_model_clear for a fresh
    // load, then on_model_load. A project's plug-in entries are readable
    // during that on_model_load. On failure nothing changes, no event is
    // fired and error says why.
    virtual bool open(const std::string& path, bool add, std::string& error) = 0;
    // Problems found in the model files of the last open, failed or not, one
    // line each ("FILE: line 12: ...").
    virtual std::vector<std::string> load_warnings() const = 0;
    // The problems of the loaded model: those of the open that loaded it
    // (an open that failed leaves them as they were).
    virtual std::vector<std::string> model_warnings() const = 0;
    // The file opened last, a model (added ones included) or a project
    // (UTF-8); empty before the first.
    virtual std::string loaded_path() const = 0;
    // The files of the loaded model in load order (a project's models).
    virtual std::vector<std::string> model_files() const = 0;
    // The loaded model as text (the format of orvana --dump).
    virtual std::string dump_model() const = 0;
    // Saves the current project: asks the plug-ins for their entries
    // (on_save_orv), then writes the project file at path (a zip archive of
    // the entries and the list of the model's files) through a temporary file
    // in the same folder. False with the reason when no model is loaded or the
    // file cannot be written; an existing file at path then stays as it was.
    virtual bool save_project(const std::string& path, std::string& error) = 0;
    // The entries the plug-ins keep in the current project, by name.
    struct ProjectEntry {
        std::string name; // UTF-8, as the plug-in named it ("reports/exporter.xml")
        std::vector<uint8_t> bytes;
    };
    // Asks the plug-ins for their entries (on_save_orv): an entry written
    // replaces the current project's entry of that name, the others stay
    // (a fresh model load starts without entries).
    virtual void collect_project_entries() = 0;
    virtual std::vector<ProjectEntry> project_entries() const = 0;
    // Replaces the current project's entries (what on_model_load reads).
    virtual void set_project_entries(const std::vector<ProjectEntry>& entries) = 0;

protected:
    ~Automation() = default;
};

} // namespace orvana

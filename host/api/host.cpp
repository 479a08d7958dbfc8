/*
 * Stands between the plug-ins, the model and the window: it keeps the attached plug-ins, runs
 * their callbacks and answers the functions they call. Calls into plug-ins go through call_plugin,
 * which logs and counts them; deliver uses it to reach the plug-ins registered for an event. A
 * plug-in has to be attached first, because its id is the address of its record and find looks
 * that address up. Loading puts the new model and the project entries in place before
 * announce_model fires the events. State such as clicked_ and theme_ is set before the callbacks
 * run, so that a plug-in asking back gets the current answer.
 */
#include "host/api/host.h"

#include <array>
#include <type_traits>

#include "host/api/gui_colors.h"
#include "host/api/host_text.h"
#include "host/api/language_texts.h"
#include "host/api/model_answers.h"
#include "host/api/project_file.h"
#include "plugin_sdk/viewer_lists.h"

namespace orvana::api {

namespace {

// Rests on property_change being the last enumerator of Event; one added behind it would index
// past the events array of a PluginRecord.
constexpr size_t event_count = static_cast<size_t>(Event::property_change) + 1;

constexpr size_t slot_of(Event event) {
    return static_cast<size_t>(event);
}

// Counts the nesting of calls into plug-ins, also when one throws.
class Nesting {
public:
    explicit Nesting(int& depth) : depth_(depth) { ++depth_; }
    ~Nesting() { --depth_; }
    // A copy would run the destructor twice for one increment, and the depth would no longer tell
    // when the outermost call ends.
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;

private:
    int& depth_;
};

} // namespace

// What the host keeps for one attached plug-in. The address of the record serves as the plug-in's
// id, so records are held by unique_ptr and do not move when the list grows.
struct Host::PluginRecord {
    std::string name;
    PluginEntryPoints entry;
    viewer::ApiVersion version{0, 0};
    std::u16string info_name, info_author, info_web_page, info_contact, info_description,
        info_data_folder;
    // Indexed by slot_of; a null entry means that the plug-in does not listen to that event, and
    // deliver passes it over.
    std::array<viewer::EventCallback, event_count> events{};
    viewer::EventCallback draw_object_click = nullptr;
    viewer::EventCallback gallery_item_context_menu = nullptr;
    viewer::TabSheetPlacementCallback tab_sheet_placement = nullptr;
    viewer::TabSheetChangeCallback tab_sheet_change = nullptr;
    viewer::PluginMessageCallback plugin_message = nullptr;
    LanguageTexts texts;
};

Host& host() {
    static Host instance;
    return instance;
}

Host::Host() : model_(std::make_unique<ModelAnswers>()) {}

// Plug-ins still attached are not called any more: their modules may be gone.
Host::~Host() = default;

// A null model is replaced by a plain ModelFunctions, so that model_ can be used without a test.
void Host::set_model(std::unique_ptr<ModelFunctions> model) {
    replace_model(model ? std::move(model) : std::make_unique<ModelFunctions>());
}

void Host::replace_model(std::unique_ptr<ModelFunctions> model) {
    // Carries the count of view changes across models: with base 0 and 7 changes in the old model
    // the base becomes 8, so the base plus a new count starting at 0 is still past the earlier
    // sums. It reads the old model and so has to run before the replacement.
    view_base_ += model_->view_changes() + 1;
    model_ = std::move(model);
    changed();
}

// --- Plug-ins -----------------------------------------------------------------

Host::PluginRecord* Host::find(viewer::PluginId plugin) const {
    // Compares addresses without following the id, so null or the id of a plug-in that is gone
    // gives nullptr and no access to a freed record.
    for (const auto& record : plugins_)
        if (static_cast<viewer::PluginId>(record.get()) == plugin) return record.get();
    return nullptr;
}

Host::PluginRecord* Host::find(const std::string& name) const {
    for (const auto& record : plugins_)
        if (record->name == name) return record.get();
    return nullptr;
}

std::string Host::name_of(viewer::PluginId plugin) const {
    const PluginRecord* record = find(plugin);
    return record ? record->name : "?";
}

// Logs a call into a plug-in, counts it and, when the outermost call has returned, places the
// sheets created meanwhile and reports the change. The callable runs the entry point and returns
// its result as text for the log. The plug-in can be detached during its own call, so its record
// is not touched afterwards.
template <class Call>
auto Host::call_plugin(PluginRecord& plugin, const char* function, std::string arguments,
                       Call&& call) {
    const uint64_t record = log_.begin(true, plugin.name, function, std::move(arguments));
    {
        // The inner block ends the count before the test below; without it depth_ would be at
        // least 1 there. A plug-in called from within another one's callback runs at depth 2, and
        // its return to 1 places nothing yet.
        Nesting nesting(depth_);
        log_.end(record, call());
    }
    if (depth_ == 0) {
        place_new_sheets();
        changed();
    }
}

void Host::place_new_sheets() {
    // call_plugin comes back here after a placement callback at depth 0; the flag stops that
    // recursion and leaves further sheets to the loop already running.
    if (placing_) return;
    placing_ = true;
    // Goes on until next_to_place answers 0. A sheet without an owner or a placement callback is
    // passed over, which relies on next_to_place not giving the same sheet again.
    while (const int32_t sheet = tab_sheets_.next_to_place()) {
        PluginRecord* owner = find(tab_sheets_.owner(sheet));
        if (!owner || !owner->tab_sheet_placement) continue;
        viewer::TabSheetPlacement placement{sheet, 0, nullptr, TabSheets::width, TabSheets::height};
        if (window_)
            placement.parent = window_->sheet_window(sheet, placement.width, placement.height);
        call_plugin(*owner, "on_tab_sheet_placement", log_values(sheet), [&] {
            owner->tab_sheet_placement(&placement);
            return std::string();
        });
    }
    placing_ = false;
}

// The slot function picks the callback out of a record, and the second function runs it. Plug-ins
// are called in the order in which they were attached; one attached during the delivery is not in
// the list and gets no call.
template <class Slot, class Deliver>
void Host::deliver(Slot slot, const char* function, Deliver&& deliver) {
    // A plug-in may be detached while another one is called: take the list
    // first and skip whoever is gone by the time its turn comes.
    std::vector<PluginRecord*> listeners;
    for (const auto& record : plugins_)
        if (slot(*record)) listeners.push_back(record.get());
    for (PluginRecord* listener : listeners) {
        if (!find(static_cast<viewer::PluginId>(listener))) continue;
        // Read again, because an earlier listener's callback may have led this plug-in to change
        // or clear its registration.
        const auto callback = slot(*listener);
        if (!callback) continue;
        call_plugin(*listener, function, std::string(), [&] { return deliver(callback); });
    }
}

// Returns null for an empty or already used name or a missing entry point, before plug-in code
// runs. Otherwise it asks for the version, then the description, then loads. The record is in the
// list from the start, so functions that the plug-in calls with its id from on_plugin_load find
// it.
viewer::PluginId Host::attach_plugin(const std::string& name, const PluginEntryPoints& entry) {
    if (name.empty() || find(name) || !entry.get_api_verion || !entry.get_plugin_info ||
        !entry.on_plugin_load || !entry.on_plugin_unload || !entry.on_gui_colors_change)
        return nullptr;
    plugins_.push_back(std::make_unique<PluginRecord>());
    PluginRecord& plugin = *plugins_.back();
    plugin.name = name;
    plugin.entry = entry;

    viewer::ApiVersion answer{0, 0};
    call_plugin(plugin, "get_api_verion", log_values(version.first, version.second), [&] {
        plugin.entry.get_api_verion(&version, &answer);
        return log_values(answer.first, answer.second);
    });
    plugin.version = answer;

    // The texts belong to the plug-in: the host copies them at once.
    call_plugin(plugin, "get_plugin_info", std::string(), [&] {
        viewer::PluginInfo info{};
        plugin.entry.get_plugin_info(&info);
        plugin.info_name = view_of(info.name);
        plugin.info_author = view_of(info.author);
        plugin.info_web_page = view_of(info.web_page);
        plugin.info_contact = view_of(info.contact);
        plugin.info_description = view_of(info.description);
        plugin.info_data_folder = view_of(info.data_folder);
        return log_value(info.name);
    });

    const viewer::PluginId id = &plugin;
    const viewer::WindowHandle main_window = window_ ? window_->main_window() : nullptr;
    call_plugin(plugin, "on_plugin_load", log_values(false, main_window), [&] {
        plugin.entry.on_plugin_load(id, false, main_window);
        return std::string();
    });
    return id;
}

// The order matters: on_plugin_unload runs while the id is still known, so the plug-in can still
// call the host; then its ribbon items and sheets go, by the name read from the record; the record
// itself goes last. An unknown id does nothing.
void Host::detach_plugin(viewer::PluginId id) {
    PluginRecord* plugin = find(id);
    if (!plugin) return;
    call_plugin(*plugin, "on_plugin_unload", std::string(), [&] {
        plugin->entry.on_plugin_unload();
        return std::string();
    });
    ribbon_.remove_plugin(plugin->name);
    tab_sheets_.remove_plugin(plugin->name);
    std::erase_if(plugins_, [&](const auto& record) { return record.get() == plugin; });
    changed();
}

std::vector<PluginSummary> Host::plugins() const {
    std::vector<PluginSummary> list;
    for (const auto& record : plugins_) {
        PluginSummary summary;
        summary.id = record.get();
        summary.name = record->name;
        summary.version = record->version;
        summary.info_name = record->info_name;
        summary.info_author = record->info_author;
        summary.info_web_page = record->info_web_page;
        summary.info_contact = record->info_contact;
        summary.info_description = record->info_description;
        summary.info_data_folder = record->info_data_folder;
        list.push_back(std::move(summary));
    }
    return list;
}

// Logs the other direction: false marks a call from a plug-in to the host, where call_plugin
// passes true for a call from the host to a plug-in.
uint64_t Host::log_begin(viewer::PluginId plugin, const char* function, std::string arguments) {
    return log_.begin(false, name_of(plugin), function, std::move(arguments));
}

void Host::log_end(uint64_t call, std::string result) {
    log_.end(call, std::move(result));
}

// --- Callback registration ----------------------------------------------------

// Event names and callback slots share their names with the registration
// functions (on_model_load registers for Event::model_load).
#define ORVANA_REGISTER_SLOT(name, Callback)                                                       \
    void Host::on_##name(viewer::PluginId id, Callback callback) {                                 \
        if (PluginRecord* plugin = find(id)) plugin->name = callback;                              \
    }
// Each plug-in has one slot per event: registering again replaces the callback, null clears it,
// and an unknown id is ignored. A name listed below must exist in Event and as a member function
// declared in the class.
#define ORVANA_REGISTER_EVENT(event)                                                               \
    void Host::on_##event(viewer::PluginId id, viewer::EventCallback callback) {                   \
        if (PluginRecord* plugin = find(id)) plugin->events[slot_of(Event::event)] = callback;     \
    }
ORVANA_REGISTER_EVENT(measure_change)
ORVANA_REGISTER_EVENT(model_load)
ORVANA_REGISTER_EVENT(model_clear)
ORVANA_REGISTER_EVENT(save_orv)
ORVANA_REGISTER_EVENT(selection_change)
ORVANA_REGISTER_EVENT(hover)
ORVANA_REGISTER_EVENT(draw)
ORVANA_REGISTER_EVENT(context_menu)
ORVANA_REGISTER_EVENT(tab_change)
ORVANA_REGISTER_EVENT(property_change)
ORVANA_REGISTER_SLOT(draw_object_click, viewer::EventCallback)
ORVANA_REGISTER_SLOT(gallery_item_context_menu, viewer::EventCallback)
ORVANA_REGISTER_SLOT(tab_sheet_placement, viewer::TabSheetPlacementCallback)
ORVANA_REGISTER_SLOT(tab_sheet_change, viewer::TabSheetChangeCallback)
ORVANA_REGISTER_SLOT(plugin_message, viewer::PluginMessageCallback)
#undef ORVANA_REGISTER_EVENT
#undef ORVANA_REGISTER_SLOT

// --- Events and user actions --------------------------------------------------

void Host::fire(Event event) {
    // The project's entries are read during a model load and written during
    // a project save, and at no other time. An entry written replaces the one
    // of the same name; the others stay, so that the entries of a plug-in
    // that is not loaded now are not lost.
    if (event == Event::save_orv) entries_.allow_writing(true);
    if (event == Event::model_load) entries_.allow_reading(true);
    deliver([event](const PluginRecord& plugin) { return plugin.events[slot_of(event)]; },
            event_name(event),
            [](viewer::EventCallback callback) {
                callback();
                return std::string();
            });
    if (event == Event::save_orv) entries_.allow_writing(false);
    if (event == Event::model_load) entries_.allow_reading(false);
}

bool Host::click_button(int32_t button, std::string& error) {
    const viewer::EventCallback on_click = ribbon_.clickable(button, error);
    if (!on_click) return false;
    PluginRecord* owner = find(ribbon_.owner(button));
    if (!owner) {
        error = "the plug-in of ribbon button " + std::to_string(button) + " is gone";
        return false;
    }
    // Saved and put back so that a click made inside another click's callback does not lose the
    // outer one: during button 5 a nested click on 3 makes clicked_button answer 3, then 5 again.
    const int32_t previous = clicked_;
    clicked_ = button;
    call_plugin(*owner, "button_click", log_values(button), [&] {
        on_click();
        return std::string();
    });
    clicked_ = previous;
    return true;
}

int32_t Host::find_button(const std::u16string& caption) const {
    return ribbon_.find(caption);
}

// The callback has no parameter: a plug-in asks get_draw_object_id which object was clicked, so
// draw_object_ must be set before the delivery. The earlier value returns afterwards, as in
// click_button.
void Host::click_draw_object(uint32_t draw_object) {
    const uint32_t previous = draw_object_;
    draw_object_ = draw_object;
    deliver([](const PluginRecord& plugin) { return plugin.draw_object_click; },
            "on_draw_object_click",
            [](viewer::EventCallback callback) {
                callback();
                return std::string();
            });
    draw_object_ = previous;
}

// Shares clicked_ with click_button, so a plug-in learns the item through clicked_button.
void Host::open_gallery_item_context_menu(int32_t item) {
    const int32_t previous = clicked_;
    clicked_ = item;
    deliver([](const PluginRecord& plugin) { return plugin.gallery_item_context_menu; },
            "on_gallery_item_context_menu",
            [](viewer::EventCallback callback) {
                callback();
                return std::string();
            });
    clicked_ = previous;
}

// Goes to the sheet's owner alone; nothing is done when the owner is gone or has registered no
// callback. The change structure lives on the stack, so its pointer is valid only during the
// callback.
void Host::change_tab_sheet(int32_t sheet, uint32_t kind) {
    PluginRecord* owner = find(tab_sheets_.owner(sheet));
    if (!owner || !owner->tab_sheet_change) return;
    viewer::TabSheetChange change{static_cast<uint32_t>(sheet), kind};
    call_plugin(*owner, "on_tab_sheet_change", log_values(sheet, kind), [&] {
        owner->tab_sheet_change(&change);
        return std::string();
    });
}

// False means that the target is not attached, that it has no message callback, or that the
// callback itself answered false; the caller cannot tell these apart. The message pointer is
// handed on as it is, and the callback has finished when this returns.
bool Host::send_plugin_message(const std::string& target, const std::u16string& sender,
                               viewer::PluginMessage* message) {
    PluginRecord* plugin = find(target);
    if (!plugin || !plugin->plugin_message) return false;
    bool answer = false;
    call_plugin(*plugin, "on_plugin_message", log_values(sender.c_str()), [&] {
        answer = plugin->plugin_message(sender.c_str(), message);
        return log_value(answer);
    });
    return answer;
}

void Host::set_gui_theme(int32_t theme) {
    // Set before the callbacks, so that get_gui_color already answers from the new table when a
    // plug-in asks for colours in on_gui_colors_change.
    theme_ = theme;
    changed();
    std::vector<PluginRecord*> listeners;
    for (const auto& record : plugins_)
        listeners.push_back(record.get());
    // Needs no test of the callback as in deliver: attach_plugin refuses a plug-in without
    // on_gui_colors_change.
    for (PluginRecord* plugin : listeners) {
        if (!find(static_cast<viewer::PluginId>(plugin))) continue;
        call_plugin(*plugin, "on_gui_colors_change", std::string(), [&] {
            plugin->entry.on_gui_colors_change();
            return std::string();
        });
    }
}

void Host::answer_open_dialog(const std::vector<std::u16string>& files) {
    dialogs_.queue_open_answer(files);
}

void Host::answer_save_dialog(const std::u16string& file) {
    dialogs_.queue_save_answer(file);
}

// --- Models and project files -------------------------------------------------

bool Host::open(const std::string& path, bool add, std::string& error) {
    if (is_project_path(path)) {
        if (add) {
            error = "a project cannot be added to a model: " + path;
            return false;
        }
        return open_project(path, error);
    }
    const bool opened = model_->open_model(path, add, error);
    // Taken before the result is tested, so that the warnings of a failed load are kept too, while
    // model_warnings_ changes only after a successful one.
    load_warnings_ = model_->warnings();
    if (!opened) return false;
    model_warnings_ = load_warnings_;
    // Comes before announce_model, because plug-ins read the entries in their model_load callbacks
    // and must not find those of an earlier project there. Adding a file keeps them.
    if (!add) entries_.clear();
    changed();
    announce_model(path, add);
    return true;
}

bool Host::open_project(const std::string& path, std::string& error) {
    ProjectContent project;
    if (!read_project_file(path, project, error)) return false;
    // The models of the project go into a model of their own, which replaces
    // the loaded one only when every file could be read.
    std::unique_ptr<ModelFunctions> models = std::make_unique<ModelAnswers>();
    load_warnings_.clear();
    for (size_t i = 0; i < project.models.size(); ++i) {
        // The first file opens the fresh model and the others are added to it: with three files
        // the flag is false, true, true.
        const bool opened = models->open_model(project.models[i], i > 0, error);
        for (std::string& line : models->warnings())
            load_warnings_.push_back(std::move(line));
        // A failure discards the half-built models; the loaded model, its entries and
        // model_warnings_ stay as they were, and load_warnings_ holds the warnings up to the
        // failure.
        if (!opened) {
            error = "the project " + path + " cannot be opened: " + error;
            return false;
        }
    }
    replace_model(std::move(models));
    model_warnings_ = load_warnings_;
    entries_.set_entries(std::move(project.entries));
    announce_model(path, false);
    return true;
}

void Host::announce_model(const std::string& path, bool added) {
    // Path and flag are set first, because plug-ins can ask for them in the callbacks. Both events
    // come after the new model is in place, so a question asked during model_clear is answered
    // from the new model. An added file fires model_load without model_clear.
    loaded_path_ = utf8_to_wide(path);
    file_was_added_ = added;
    if (!added) fire(Event::model_clear);
    fire(Event::model_load);
}

bool Host::save_project(const std::string& path, std::string& error) {
    if (!model_->has_model()) {
        error = "no model is loaded: there is no project to save";
        return false;
    }
    // Fires save_orv, in which the plug-ins write their entries; reading the entries before this
    // would save the old ones.
    collect_project_entries();
    ProjectContent project;
    project.models = model_->model_files();
    project.entries = entries_.entries();
    return write_project_file(path, project, error);
}

std::vector<viewer::ObjectId> Host::selected_objects() const {
    return viewer::read_list<viewer::ObjectId>([&](viewer::ObjectId* buffer, uint32_t capacity) {
        return model_->get_selected(nullptr, buffer, capacity);
    });
}

std::vector<viewer::ObjectId> Host::active_objects() const {
    return viewer::read_list<viewer::ObjectId>([&](viewer::ObjectId* buffer, uint32_t capacity) {
        return model_->get_active(nullptr, buffer, capacity);
    });
}

void Host::select_objects(const std::vector<viewer::ObjectId>& ids) {
    model_->select_objects(ids);
    changed();
    fire(Event::selection_change);
}

void Host::collect_project_entries() {
    fire(Event::save_orv);
}

void Host::set_project_entries(const std::vector<ProjectEntry>& entries) {
    entries_.set_entries(entries);
}

// --- Host functions -------------------------------------------------------------

int32_t Host::create_group(viewer::PluginId id, int32_t tab, const char16_t* caption) {
    changed();
    // An unknown id gives 0 and creates nothing. The group is recorded under the plug-in's name,
    // by which detach_plugin removes it.
    const PluginRecord* plugin = find(id);
    return plugin ? ribbon_.create_group(plugin->name, tab, std::u16string(view_of(caption))) : 0;
}

int32_t Host::create_button(viewer::PluginId id, int32_t group, viewer::EventCallback on_click) {
    changed();
    const PluginRecord* plugin = find(id);
    return plugin ? ribbon_.create_button(plugin->name, group, on_click) : 0;
}

void Host::set_button_text(viewer::PluginId, int32_t button, const char16_t* caption,
                           const char16_t* hint) {
    ribbon_.set_text(button, caption, hint);
    changed();
}

void Host::set_button_image(viewer::PluginId, int32_t button, const char16_t* path) {
    ribbon_.set_image(button, path);
    changed();
}

void Host::set_button_small_image(viewer::PluginId, int32_t button, const char16_t* path) {
    ribbon_.set_small_image(button, path);
    changed();
}

void Host::enable_button(viewer::PluginId, int32_t button, bool enabled) {
    ribbon_.enable(button, enabled);
    changed();
}

int32_t Host::clicked_button(viewer::PluginId) {
    return clicked_;
}

uint32_t Host::get_draw_object_id(viewer::PluginId) {
    return draw_object_;
}

int32_t Host::create_tab_sheet(viewer::PluginId id, const char16_t* caption, bool closable) {
    const PluginRecord* plugin = find(id);
    if (!plugin) return 0;
    changed();
    // Placed once the host's current call into the plug-in has returned, so
    // that the plug-in knows the sheet's id by then.
    return tab_sheets_.create(plugin->name, std::u16string(view_of(caption)), closable);
}

void Host::show_tab_sheet(viewer::PluginId, int32_t sheet, bool show) {
    tab_sheets_.show(sheet, show);
    changed();
}

void Host::close_tab_sheet(viewer::PluginId, int32_t sheet) {
    tab_sheets_.close(sheet);
    changed();
}

uint32_t Host::get_gui_color(viewer::PluginId, int32_t index) {
    return api::gui_color(theme_, index);
}

uint32_t Host::gui_color(int32_t index) const {
    return api::gui_color(theme_, index);
}

int32_t Host::get_gui_theme(viewer::PluginId) {
    return theme_;
}

bool Host::is_touch_mode(viewer::PluginId) {
    return touch_mode_;
}

const char16_t* Host::get_language(viewer::PluginId) {
    return language_.c_str();
}

bool Host::load_texts(viewer::PluginId id, const char16_t* path) {
    PluginRecord* plugin = find(id);
    return plugin && path && plugin->texts.load(wide_to_utf8(path));
}

const char16_t* Host::get_text(viewer::PluginId id, const char* key) {
    PluginRecord* plugin = find(id);
    return plugin ? plugin->texts.get(key) : u"";
}

int32_t Host::message_box(viewer::PluginId id, const char16_t* caption, const char16_t* text,
                          uint32_t flags) {
    // A queued answer comes first and the user is not asked. Otherwise the window's answer is
    // queued and goes through the same call below, so both cases are handled alike.
    if (window_ && !dialogs_.has_message_box_answer())
        dialogs_.queue_message_box_answer(
            window_->message_box(caption ? caption : u"", text ? text : u"", flags));
    return dialogs_.message_box(name_of(id), caption, text, flags);
}

bool Host::draw_view(int32_t width, int32_t height, std::vector<uint8_t>& rgb) {
    // The limits bound the buffer: 16384 by 16384 pixels of three bytes are 805306368 bytes. A
    // refused size leaves rgb as it was.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return false;
    rgb.assign(size_t(width) * size_t(height) * 3, 0);
    return model_->draw_view(width, height, rgb.data());
}

void Host::set_open_dialog_params(viewer::PluginId, const char16_t* filter, int32_t) {
    dialogs_.set_open_params(filter);
}

bool Host::open_file_dialog(viewer::PluginId, bool multiple) {
    if (window_ && !dialogs_.has_open_answer())
        dialogs_.queue_open_answer(window_->open_files(dialogs_.open_filter(), multiple));
    return dialogs_.open(multiple);
}

int32_t Host::get_open_dialog_file_count(viewer::PluginId) {
    return dialogs_.open_file_count();
}

const char16_t* Host::get_open_dialog_file_nr(viewer::PluginId, int32_t index) {
    return dialogs_.open_file(index);
}

void Host::set_save_dialog_params(viewer::PluginId, const char16_t* filter,
                                  const char16_t* file_name, int32_t) {
    dialogs_.set_save_params(filter, file_name);
}

bool Host::save_dialog(viewer::PluginId, bool folder) {
    // Folder and file choices share one queue of answers, so get_save_dialog_name serves for
    // either.
    if (window_ && !dialogs_.has_save_answer())
        dialogs_.queue_save_answer(
            folder ? window_->choose_folder(dialogs_.proposed_name())
                   : window_->save_file(dialogs_.save_filter(), dialogs_.proposed_name()));
    return dialogs_.save();
}

const char16_t* Host::get_save_dialog_name(viewer::PluginId) {
    return dialogs_.save_name();
}

void Host::show_progress_bar(viewer::PluginId, bool show, int32_t, const char16_t* caption) {
    progress_.show(show, caption);
    if (window_) window_->progress_changed();
}

// The window shows the new position and takes the user's Cancel meanwhile.
bool Host::update_progress_bar(viewer::PluginId, int32_t position, const char16_t* message, int32_t,
                               int64_t) {
    progress_.update(position, message);
    if (window_) window_->progress_changed();
    return !progress_.stopped();
}

void Host::apply_select_rules(viewer::PluginId) {
    changed();
    fire(Event::selection_change);
}

void Host::invalidate(viewer::PluginId) {
    ++redraws_;
    changed();
}

void Host::get_direction_camera(viewer::PluginId, viewer::Camera* camera) {
    if (camera) *camera = camera_;
}

void Host::set_direction_camera(viewer::PluginId, const viewer::Camera* camera) {
    if (camera) camera_ = *camera;
}

void Host::get_view_rect(viewer::PluginId, viewer::ViewRect* rect) {
    if (rect) *rect = view_;
}

// Presses a control of the host's own user interface; headless there is
// nothing to press, and the call log keeps the command.
bool Host::item_command(viewer::PluginId, const char16_t* item, const char16_t* command) {
    return item && command;
}

std::string Host::loaded_path() const {
    return wide_to_utf8(loaded_path_);
}

const char16_t* Host::get_loaded_ifc_path(viewer::PluginId) {
    // Null until a model has been announced. The pointer holds until announce_model stores the
    // next path. After a project is opened this is the path of the project, and after an addition
    // that of the added file.
    return loaded_path_.empty() ? nullptr : loaded_path_.c_str();
}

bool Host::file_was_added(viewer::PluginId) {
    return file_was_added_;
}

bool Host::load_ifc(viewer::PluginId, const char16_t* path) {
    std::string error;
    // The error text is dropped: the plug-in learns of a failure from false alone. On success the
    // callbacks for model_clear and model_load run inside this call, before it returns.
    return path && open(wide_to_utf8(path), false, error);
}

bool Host::add_ifc(viewer::PluginId, const char16_t* path) {
    std::string error;
    return path && open(wide_to_utf8(path), true, error);
}

bool Host::begin_read_orv(viewer::PluginId, const char16_t* name) {
    // Has to come before read_orv and get_orv_size, which take no name and so depend on the entry
    // chosen here.
    return entries_.begin_read(name);
}

uint32_t Host::read_orv(viewer::PluginId, void* buffer, uint32_t size) {
    return entries_.read(buffer, size);
}

uint32_t Host::get_orv_size(viewer::PluginId) {
    return entries_.size();
}

bool Host::begin_write_orv(viewer::PluginId, const char16_t* name) {
    // The host's own entry is not the plug-ins' to write.
    if (name && wide_to_utf8(name) == models_entry_name) return false;
    return entries_.begin_write(name);
}

bool Host::write_orv(viewer::PluginId, const void* buffer, uint32_t size) {
    return entries_.write(buffer, size);
}

} // namespace orvana::api

/*
 * Keeps groups and buttons in two maps by id, both numbered from last_id_. Plug-ins create a
 * group, then buttons in it, and change a button through its id; a click is resolved by clickable,
 * which hands out the callback for the caller to run. The counter only grows, even after
 * remove_plugin, so an outdated id finds nothing rather than another plug-in's button.
 */
#include "host/api/ribbon.h"

#include "host/api/host_text.h"

namespace orvana::api {

int32_t Ribbon::create_group(const std::string& plugin, int32_t tab, std::u16string caption) {
    RibbonGroup group;
    group.id = ++last_id_;
    group.plugin = plugin;
    group.tab = tab;
    group.caption = std::move(caption);
    groups_[group.id] = group;
    return group.id;
}

int32_t Ribbon::create_button(const std::string& plugin, int32_t group,
                              viewer::EventCallback on_click) {
    // Ids start at 1, which leaves 0 free to mean "none" here and in find.
    if (!groups_.count(group)) return 0;
    Button button;
    button.state.id = ++last_id_;
    button.state.group = group;
    button.state.plugin = plugin;
    button.on_click = on_click;
    buttons_[button.state.id] = button;
    return button.state.id;
}

void Ribbon::set_text(int32_t button, const char16_t* caption, const char16_t* hint) {
    auto found = buttons_.find(button);
    if (found == buttons_.end()) return;
    found->second.state.caption = view_of(caption);
    found->second.state.hint = view_of(hint);
}

void Ribbon::set_image(int32_t button, const char16_t* path) {
    auto found = buttons_.find(button);
    if (found != buttons_.end()) found->second.state.image = view_of(path);
}

void Ribbon::set_small_image(int32_t button, const char16_t* path) {
    auto found = buttons_.find(button);
    if (found != buttons_.end()) found->second.state.small_image = view_of(path);
}

void Ribbon::enable(int32_t button, bool enabled) {
    auto found = buttons_.find(button);
    if (found != buttons_.end()) found->second.state.enabled = enabled;
}

// The checks run in a fixed order and the first that fails gives the reason: a button both hidden
// and disabled is reported as hidden. A missing callback has its own reason, so a null result
// always comes with one; on success error is left as it was.
viewer::EventCallback Ribbon::clickable(int32_t button, std::string& error) const {
    auto found = buttons_.find(button);
    if (found == buttons_.end()) {
        error = "there is no ribbon button " + std::to_string(button);
        return nullptr;
    }
    const RibbonButton& state = found->second.state;
    const std::string name =
        "ribbon button " + std::to_string(button) + " (\"" + wide_to_utf8(state.caption) + "\")";
    if (!state.visible) {
        error = name + " is hidden";
        return nullptr;
    }
    if (!state.enabled) {
        error = name + " is disabled";
        return nullptr;
    }
    if (!found->second.on_click) {
        error = name + " has no click callback";
        return nullptr;
    }
    return found->second.on_click;
}

// The map runs in id order, so of several visible buttons with the same caption the one created
// first is found. Disabled buttons are found as well; clickable is what refuses them.
int32_t Ribbon::find(const std::u16string& caption) const {
    for (const auto& [id, button] : buttons_)
        if (button.state.visible && button.state.caption == caption) return id;
    return 0;
}

std::string Ribbon::owner(int32_t button) const {
    auto found = buttons_.find(button);
    return found == buttons_.end() ? std::string() : found->second.state.plugin;
}

// The stored callbacks go with the buttons, so clickable cannot hand out one of this plug-in
// afterwards.
void Ribbon::remove_plugin(const std::string& plugin) {
    std::erase_if(buttons_, [&](const auto& entry) { return entry.second.state.plugin == plugin; });
    std::erase_if(groups_, [&](const auto& entry) { return entry.second.plugin == plugin; });
}

// A copy in order of creation, which later changes to the ribbon do not touch.
std::vector<RibbonGroup> Ribbon::groups() const {
    std::vector<RibbonGroup> list;
    for (const auto& [id, group] : groups_)
        list.push_back(group);
    return list;
}

// Gives the states only; the callbacks stay inside and are reached through clickable.
std::vector<RibbonButton> Ribbon::buttons() const {
    std::vector<RibbonButton> list;
    for (const auto& [id, button] : buttons_)
        list.push_back(button.state);
    return list;
}

} // namespace orvana::api

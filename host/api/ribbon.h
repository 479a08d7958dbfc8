#pragma once
// The host's ribbon: the groups and buttons the plug-ins create, with their
// captions, images and state, and the callback each button calls when it is
// clicked. Ids are unique across groups and buttons and never reused.
#include <cstdint>
#include <map>
#include <string>

#include "host/api/automation.h"

namespace orvana::api {

class Ribbon {
public:
    // The new group's id.
    int32_t create_group(const std::string& plugin, int32_t tab, std::u16string caption);
    // The new button's id; 0 when the group does not exist.
    int32_t create_button(const std::string& plugin, int32_t group, viewer::EventCallback on_click);

    // These do nothing for an unknown button.
    void set_text(int32_t button, const char16_t* caption, const char16_t* hint);
    void set_image(int32_t button, const char16_t* path);
    void set_small_image(int32_t button, const char16_t* path);
    void enable(int32_t button, bool enabled);

    // The button's callback when it can be clicked (known, visible, enabled);
    // otherwise null and the reason.
    viewer::EventCallback clickable(int32_t button, std::string& error) const;
    int32_t find(const std::u16string& caption) const;
    // The plug-in that created a button; empty for an unknown button.
    std::string owner(int32_t button) const;

    // Drops everything a plug-in created.
    void remove_plugin(const std::string& plugin);

    std::vector<RibbonGroup> groups() const;
    std::vector<RibbonButton> buttons() const;

private:
    struct Button {
        RibbonButton state;
        viewer::EventCallback on_click = nullptr;
    };
    int32_t last_id_ = 0;
    std::map<int32_t, RibbonGroup> groups_;
    std::map<int32_t, Button> buttons_;
};

} // namespace orvana::api

#pragma once
// Window geometry by window identifier: where each dialog was and how large,
// so that it comes back there the next time. QV_windows_config is a
// collection of QV_window_config items, one per window identifier (compared
// exactly, so identifiers differing in case are different windows). It is a
// published property of a settings object (base/qv_config.h) and is saved
// with it.
#include <cstdint>
#include <string>

#include "platform/vcl/core/classes.h"
#include "platform/vcl/core/forms.h"

// The value of a coordinate or size that is not set (never applied).
constexpr int32_t QV_NOT_SET = INT32_MIN;
// The largest width or height a window can have; a stored size beyond it
// (or not above 0) is damaged.
constexpr int32_t QV_MAX_WINDOW_EXTENT = 32767;

class QV_window_config : public TCollectionItem {
public:
    // Joins the collection with nothing set and the normal window state.
    explicit QV_window_config(TCollection* collection);

    // Published, in this order: Id, Left, Top, Width, Height, WindowState
    // (default wsNormal), Data. The four numbers are always written.
    static const TClassInfo& StaticClassInfo();
    const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
    void Assign(const TPersistent& source) override;

    // Whether the stored geometry can be applied: every size that is set
    // lies between 1 and QV_MAX_WINDOW_EXTENT, and the window state is one
    // of the three. A settings file edited by hand (or damaged) may hold
    // anything; such an item is never applied.
    bool usable() const;
    // Applies the stored geometry to the form and returns the data text:
    // the width and height that are set; then the left and top edges that are
    // set, moved so that at least 100 pixels of the form stay on the desktop
    // (Screen()->DesktopRect()); then the window state. An item that is not
    // usable leaves the form as it is.
    std::string get(TFormGeometry* form) const;
    // Stores the form's geometry and the data text: the form's rectangle when
    // it is shown normally, else the rectangle it has when restored; the
    // state maximised or normal (a minimised form is stored as normal). Does
    // nothing when the form has no placement.
    void set(TFormGeometry* form, const std::string& data);

    int32_t left = QV_NOT_SET;
    int32_t top = QV_NOT_SET;
    int32_t width = QV_NOT_SET;
    int32_t height = QV_NOT_SET;
    std::string identifier; // UTF-8
    std::string data;
    TWindowState window_state = wsNormal;
};

class QV_windows_config : public TCollection {
public:
    QV_windows_config();

    QV_window_config* get_item(int index) const {
        return static_cast<QV_window_config*>(Items(index));
    }
    // The first item with the identifier, or null.
    QV_window_config* find_item(const std::string& identifier) const;
    // Deletes the first item with the identifier, if any.
    void remove_item(const std::string& identifier);
    // Applies the identifier's item to the form and returns its data text;
    // an empty text and the form unchanged when there is none.
    std::string construct_form(const std::string& identifier, TFormGeometry* form) const;
    // Stores the form's geometry and the data text in the identifier's item,
    // added at the end when there is none; nothing for an empty identifier.
    void destruct_form(const std::string& identifier, TFormGeometry* form, const std::string& data);
    // The first item (added when there is none) becomes the main window's,
    // named "Okno główne", and is applied to the form; its data text.
    std::string construct_main(TFormGeometry* form);
    // Stores the form's geometry and the data text in the main window's item,
    // when there is one.
    void destruct_main(TFormGeometry* form, const std::string& data);

    QV_window_config* main_item() const { return main; }

    static const char* const main_identifier;

protected:
    // Forgets the main window's item when it leaves the collection (a reload
    // replaces every item).
    void Notify(TCollectionItem* item, TCollectionNotification action) override;

private:
    QV_window_config* main = nullptr;
};

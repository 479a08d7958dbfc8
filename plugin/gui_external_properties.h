#pragma once
// Tfrm_external_properties: the window in a host tab sheet that shows the
// imported properties of the object the user has selected: property sets as
// bold group rows spanning both columns, their properties below with their
// values. One window per imported workbook, bound to that workbook's
// import, and one bound to the merged store of all of them, which also
// carries the "show tabs" button that brings back closed import tabs.
//
// Values that are web addresses, or paths starting with one "/" or "\"
// (relative to the folder of the shown object's project), are links and
// open in the program the desktop associates with them.
#include <cstdint>
#include <functional>
#include <memory>

#include "base/smp_tree.h"
#include "base/wide_string.h"
#include "plugin_sdk/windows/vcl_qv_window.h"

class ExternalPropertiesImport;
class Plugin;
class QV_tree_grid;
class TButton;
class GridCellData;

// A row of the window: a property set (set flag on, no value) or one of its
// properties. Names and values are pooled texts the window does not own.
class PropertyNode : public Smp_Node {
public:
    PropertyNode(const char16_t* name, const char16_t* value, bool isSet)
        : name(name), value(value), set(isSet) {}
    // Whether a sorts before b: no name before a name, names in logical
    // order (numbers by value, letters without regard to case).
    static bool compare(Smp_Node* a, Smp_Node* b);

    const char16_t* name;
    const char16_t* value;
    bool set;
};

class Tfrm_external_properties : public vcl_qv::Window {
public:
    Tfrm_external_properties(Plugin* plugin, ExternalPropertiesImport* import);
    ~Tfrm_external_properties() override;

    // Shows the properties of the object (none for the all-objects id or an
    // object the import does not know).
    void set_data(uint64_t object);
    uint64_t object() const { return object_; }

    // The value's link rule of this window, besides the grid's web test.
    static bool isRelativeLink(const std::u16string& text);
    // Hands a target to the desktop; tests replace it.
    static std::function<void(const UnicodeString& target)> open;

    QV_tree_grid* grid = nullptr;
    TButton* btn_show_tabs = nullptr;

private:
    void gridCellData(TObject* sender, GridCellData& data);
    // A click on a link opens its text: a web address as it stands, a path
    // starting with "/" below the folder of the shown object's project.
    void gridLinkClick(TObject* sender, GridCellData& data, std::u16string& text);
    void btn_show_tabsClick(TObject* sender);

    ExternalPropertiesImport* import_;
    Plugin* owner_;
    uint64_t object_ = 0;
    // The rows, replaced by every set_data (the grid lets go of them first).
    std::unique_ptr<PropertyNode> root_;
};

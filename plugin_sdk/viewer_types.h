#pragma once
// Records and value types of the host interface. They cross the boundary
// between the host and its plug-ins by pointer, so their layout is fixed:
// sizes and offsets in bytes, integers little-endian, pointers 8 bytes. Texts
// are null-terminated UTF-16 (char16_t); narrow texts are UTF-8. Fields the
// plug-in neither reads nor writes are named reserved*; a plug-in clears them
// when it builds a record itself.
//
// This header is shared by the plug-in and the stand-in host and includes
// nothing but <cstdint> and <cstddef>.
#include <cstddef>
#include <cstdint>

namespace viewer {

// The host's handle for one plug-in; first argument of every host function.
using PluginId = void*;
// Names one object of the loaded model; 0 names no object.
using ObjectId = uint64_t;
// Names a layer, system, group, zone, classification or classification
// reference; the plug-in only passes it back and uses it as a map key.
using Handle = void*;
// A window of the host (the main window, the parent of a tab sheet).
using WindowHandle = void*;
// An address inside a module (the plug-in's own library); its file name is
// found with dladdr.
using ModuleHandle = const void*;

struct ApiVersion {
    int32_t first;
    int32_t second;
};

struct PluginInfo {
    const char16_t* name;
    const char16_t* author;
    const char16_t* web_page;
    const char16_t* contact;
    const char16_t* description;
    const char16_t* data_folder;
};

// Passed by value as one 32-bit number. The value 0 means "no colour" in the
// plug-in's colour tables and is never passed to the host.
struct Color {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
    uint8_t alpha; // blended like the other three
};

// A colour passed by value to cross_sections_style.
struct ColorRGB {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
    uint8_t reserved;
};

struct Vector3d {
    double x;
    double y;
    double z;
};

// Exchanged by get_direction_camera and set_direction_camera.
struct Camera {
    Vector3d position;
    Vector3d direction;
    Vector3d up;
};

// The host's 3D view in screen coordinates, filled by get_view_rect.
struct ViewRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

// Filled by get_object_info. An object whose entity type and type info are
// both null is an invalid object.
struct ObjectInfo {
    int32_t kind;
    uint32_t reserved0;
    const char16_t* name;
    const char16_t* description;
    const char* entity_type; // IFC entity name, narrow
    const void* type_info;
    uint64_t reserved1;
};

// Filled by get_object_info2.
struct ObjectInfo2 {
    uint64_t reserved0[2];
    ObjectId storey; // 0: none
    uint64_t reserved1[2];
    const char16_t* guid;
};

// Filled by get_object_materials.
struct Material {
    uint64_t reserved0;
    const char16_t* name;
    uint64_t reserved1;
};

// Filled by get_layers; the handle is the argument of get_layer_objects.
struct Layer {
    Handle handle;
    const char16_t* name; // null: no name
    uint64_t reserved;
};

// Filled by get_zones; the handle is the argument of get_zone_objects.
struct Zone {
    Handle handle;
    const char16_t* name;
    uint64_t reserved;
};

// Filled by get_systems; the handle is the argument of get_system_objects.
struct System {
    Handle handle;
    const char16_t* name;
    uint64_t reserved[3];
};

// Filled by get_groups; the handle is the argument of get_group_objects.
struct Group {
    Handle handle;
    const char16_t* name;
    uint64_t reserved[3];
};

// Row kinds of an object's property list: each set row is followed by the
// rows of that set's properties. Rows of other kinds are skipped.
enum PropertyRowKind : uint32_t {
    PropertyRow = 0,
    PropertySetRow = 1,
};

// Value types of a property.
enum PropertyValueType : uint32_t {
    TextValue = 0,
    RealValue = 1,
    IntegerValue = 2, // carried as a real, truncated toward zero when read
    BooleanValue = 3, // carried as a real, false when it equals zero
};

// One row of an object's property list, filled by get_object_properties.
struct PropertySetData {
    uint32_t kind; // PropertyRowKind
    uint8_t reserved0[20];
    const char16_t* name; // of the set (kind 1) or of the property (kind 0)
    uint64_t reserved1;
    uint32_t value_type; // PropertyValueType
    uint32_t reserved2;
    const char16_t* text; // the value of a text property
    double number;        // the value of any other property
    const char* unit;     // narrow
};

// A typed property value, passed to add_or_change_object_property.
struct Property2 {
    const char16_t* name;
    uint64_t reserved0;
    uint32_t value_type; // PropertyValueType
    uint32_t reserved1;
    union {
        const char16_t* text; // value_type 0
        double number;        // any other value type
    } value;
    uint64_t reserved2;
    uint64_t reserved3;
};

// Names one property of one object.
struct PropertyKey {
    ObjectId object;
    const char16_t* set;
    const char16_t* name;
};

// Filled by get_object_classification_references and
// get_classification_reference_data.
struct ClassificationReference {
    Handle handle;
    Handle parent; // another reference or a classification
    uint64_t reserved0;
    const char16_t* identification; // the reference's code
    const char16_t* name;
    uint64_t reserved1[2];
};

// Filled by get_classification_data.
struct Classification {
    uint64_t reserved0[4];
    const char16_t* name;
    uint64_t reserved1[3];
};

// Passed with the tab-sheet placement event: the window that is to become the
// parent of the sheet's window, and its client size.
struct TabSheetPlacement {
    int32_t id;
    uint32_t reserved;
    WindowHandle parent;
    int32_t width;
    int32_t height;
};

// Kinds of a tab-sheet change.
enum TabSheetChangeKind : uint32_t {
    TabSheetActivated = 1,
    TabSheetClosedByUser = 2, // the only kind the plug-in acts on
};

// Passed with the tab-sheet change event.
struct TabSheetChange {
    uint32_t id;
    uint32_t kind; // TabSheetChangeKind
};

// Passed with the plug-in message event; the plug-in does not read it.
struct PluginMessage {
    uint32_t code;
    uint32_t size;
    const void* data;
};

// Visibility passed to set_object_visible.
enum Visibility : int32_t {
    Hidden = 0,
    Shown = 1,
};

// GUI themes answered by get_gui_theme; any other value is the light theme.
enum GuiTheme : int32_t {
    LightTheme = 0,
    BlueTheme = 1,
    DarkTheme = 2,
};
// get_gui_color takes an index below this.
constexpr int32_t gui_color_count = 19;
// What each GUI colour paints in the plug-in's windows (the design after the
// host's theme): forms and panels, their bevels, the grids' empty part,
// lines and headers, and the glass of the focused and selected cells.
enum GuiColor : int32_t {
    GuiForm = 0,           // forms, and panels of no depth of their own
    GuiPanel1 = 1,         // panels of three depths, tool bars and main panels
    GuiPanel2 = 2,         // first; colour 1 is also the background of the cells
    GuiPanel3 = 3,         // that cannot be edited
    GuiBorderLight = 4,    // the light edge of bevels and frames
    GuiBorderDark = 5,     // the dark edge
    GuiGridBackground = 6, // a grid's part without cells
    GuiGridLines = 7,
    GuiHeaderBorderLight = 8,
    GuiHeaderBorderDark = 9,
    GuiHeaderText = 10,
    GuiHeaderTop = 11, // the header's gradient, top to bottom
    GuiHeaderBottom = 12,
    GuiFocusTop = 13, // the focused cell's glass: top, middle, bottom
    GuiFocusMiddle = 14,
    GuiFocusBottom = 15,
    GuiSelectionTop = 16, // the selected cells' glass
    GuiSelectionMiddle = 17,
    GuiSelectionBottom = 18,
};

// Flags and answers of message_box (the Windows values).
enum MessageBoxFlags : uint32_t {
    MbOk = 0x00,
    MbOkCancel = 0x01,
    MbAbortRetryIgnore = 0x02,
    MbYesNoCancel = 0x03,
    MbYesNo = 0x04,
    MbRetryCancel = 0x05,
    MbButtonsMask = 0x0F,
    MbIconError = 0x10,
    MbIconQuestion = 0x20,
    MbIconWarning = 0x30,
    MbIconInformation = 0x40,
    MbDefaultButton2 = 0x100,
    MbDefaultButton3 = 0x200,
    MbDefaultButtonMask = 0xF00,
};
enum MessageBoxAnswer : int32_t {
    IdOk = 1,
    IdCancel = 2,
    IdAbort = 3,
    IdRetry = 4,
    IdIgnore = 5,
    IdYes = 6,
    IdNo = 7,
};

// Host callbacks. Most events carry nothing; the plug-in asks the host for
// what it needs (clicked_button, get_draw_object_id).
using EventCallback = void (*)();
using TabSheetPlacementCallback = void (*)(TabSheetPlacement* placement);
using TabSheetChangeCallback = void (*)(TabSheetChange* change);
// The first argument names the sender; the answer goes back to it.
using PluginMessageCallback = bool (*)(const char16_t* sender, PluginMessage* message);

// The plug-in's exported entry points, as the host calls them.
using GetApiVerionFunction = void (*)(const ApiVersion* host_version, ApiVersion* plugin_version);
using GetPluginInfoFunction = void (*)(PluginInfo* info);
using OnPluginLoadFunction = void (*)(PluginId plugin, bool flag, WindowHandle main_window);
using OnPluginUnloadFunction = void (*)();
using OnGuiColorsChangeFunction = void (*)();

// The interface version the plug-in reports.
constexpr ApiVersion api_version{5, 29};

// clang-format off
static_assert(sizeof(void*) == 8, "the host interface is 64-bit");
static_assert(sizeof(bool) == 1, "truth values are one byte");
static_assert(sizeof(ApiVersion) == 8 && offsetof(ApiVersion, first) == 0 && offsetof(ApiVersion, second) == 4);
static_assert(sizeof(PluginInfo) == 48 && offsetof(PluginInfo, name) == 0 && offsetof(PluginInfo, author) == 8 &&
              offsetof(PluginInfo, web_page) == 16 && offsetof(PluginInfo, contact) == 24 &&
              offsetof(PluginInfo, description) == 32 && offsetof(PluginInfo, data_folder) == 40);
static_assert(sizeof(Color) == 4 && offsetof(Color, red) == 0 && offsetof(Color, green) == 1 &&
              offsetof(Color, blue) == 2 && offsetof(Color, alpha) == 3);
static_assert(sizeof(ColorRGB) == 4);
static_assert(sizeof(Vector3d) == 24 && offsetof(Vector3d, x) == 0 && offsetof(Vector3d, y) == 8 && offsetof(Vector3d, z) == 16);
static_assert(sizeof(Camera) == 72 && offsetof(Camera, position) == 0 && offsetof(Camera, direction) == 24 && offsetof(Camera, up) == 48);
static_assert(sizeof(ViewRect) == 16 && offsetof(ViewRect, left) == 0 && offsetof(ViewRect, top) == 4 &&
              offsetof(ViewRect, right) == 8 && offsetof(ViewRect, bottom) == 12);
static_assert(sizeof(ObjectInfo) == 48 && offsetof(ObjectInfo, kind) == 0 && offsetof(ObjectInfo, name) == 8 &&
              offsetof(ObjectInfo, description) == 16 && offsetof(ObjectInfo, entity_type) == 24 &&
              offsetof(ObjectInfo, type_info) == 32 && offsetof(ObjectInfo, reserved1) == 40);
static_assert(sizeof(ObjectInfo2) == 48 && offsetof(ObjectInfo2, storey) == 16 && offsetof(ObjectInfo2, guid) == 40);
static_assert(sizeof(Material) == 24 && offsetof(Material, name) == 8 && offsetof(Material, reserved1) == 16);
static_assert(sizeof(Layer) == 24 && offsetof(Layer, handle) == 0 && offsetof(Layer, name) == 8 && offsetof(Layer, reserved) == 16);
static_assert(sizeof(Zone) == 24 && offsetof(Zone, handle) == 0 && offsetof(Zone, name) == 8 && offsetof(Zone, reserved) == 16);
static_assert(sizeof(System) == 40 && offsetof(System, handle) == 0 && offsetof(System, name) == 8 && offsetof(System, reserved) == 16);
static_assert(sizeof(Group) == 40 && offsetof(Group, handle) == 0 && offsetof(Group, name) == 8 && offsetof(Group, reserved) == 16);
static_assert(sizeof(PropertySetData) == 72 && offsetof(PropertySetData, kind) == 0 &&
              offsetof(PropertySetData, name) == 24 && offsetof(PropertySetData, value_type) == 40 &&
              offsetof(PropertySetData, text) == 48 && offsetof(PropertySetData, number) == 56 &&
              offsetof(PropertySetData, unit) == 64);
static_assert(sizeof(Property2) == 48 && offsetof(Property2, name) == 0 && offsetof(Property2, reserved0) == 8 &&
              offsetof(Property2, value_type) == 16 && offsetof(Property2, value) == 24 &&
              offsetof(Property2, reserved2) == 32 && offsetof(Property2, reserved3) == 40);
static_assert(sizeof(PropertyKey) == 24 && offsetof(PropertyKey, object) == 0 && offsetof(PropertyKey, set) == 8 &&
              offsetof(PropertyKey, name) == 16);
static_assert(sizeof(ClassificationReference) == 56 && offsetof(ClassificationReference, handle) == 0 &&
              offsetof(ClassificationReference, parent) == 8 && offsetof(ClassificationReference, identification) == 24 &&
              offsetof(ClassificationReference, name) == 32 && offsetof(ClassificationReference, reserved1) == 40);
static_assert(sizeof(Classification) == 64 && offsetof(Classification, name) == 32);
static_assert(sizeof(TabSheetPlacement) == 24 && offsetof(TabSheetPlacement, id) == 0 &&
              offsetof(TabSheetPlacement, parent) == 8 && offsetof(TabSheetPlacement, width) == 16 &&
              offsetof(TabSheetPlacement, height) == 20);
static_assert(sizeof(TabSheetChange) == 8 && offsetof(TabSheetChange, id) == 0 && offsetof(TabSheetChange, kind) == 4);
static_assert(sizeof(Handle) == 8 && sizeof(ObjectId) == 8);
// clang-format on

} // namespace viewer

#pragma once
// QV::Accessible: the base of the library's accessibility objects. A control
// whose parts are simple elements numbered by child ids (0 the control
// itself, 1 to get_child_count its elements) describes them through six
// operations of a subclass: the child count, the name, role and state of a
// child, the selected child, and a new object for cloning. The base answers
// the screen readers' questions from them, in the numbers of their interface
// (roles, states, result codes, child arguments as variants), and keeps the
// position of the enumeration of the child ids.
//
// What the control does not describe itself (its own state, the focus) the
// base takes from the window it is bound to (set_handle). The control makes
// one object its window's accessibility object (SetAccessibleObject of
// platform/vcl/accessibility), so that readers going through Qt's
// accessibility interface hear it; clones only answer their caller.
//
// Lifetime: counted references; an object starts with one and deletes
// itself when the last is released (and a window that still has it as its
// accessibility object loses it then). GUI thread only.
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/vcl/accessibility/accessible.h"

class QAccessibleInterface;

namespace QV {

using HRESULT = int32_t;
constexpr HRESULT ACC_S_OK = 0;
constexpr HRESULT ACC_S_FALSE = 1;
constexpr HRESULT ACC_E_NOTIMPL = int32_t(0x80004001u);
constexpr HRESULT ACC_E_NOINTERFACE = int32_t(0x80004002u);
constexpr HRESULT ACC_E_INVALIDARG = int32_t(0x80070057u);
constexpr HRESULT ACC_E_OUTOFMEMORY = int32_t(0x8007000Eu);
constexpr HRESULT ACC_DISP_E_MEMBERNOTFOUND = int32_t(0x80020003u);

// A variant as the readers pass child ids, roles and states.
struct AccVariant {
    enum Type : uint16_t { Empty = 0, I4 = 3, BStr = 8 };
    Type vt = Empty;
    int32_t lVal = 0;
    std::u16string bstrVal;

    static AccVariant Int(int32_t value) { return AccVariant{I4, value, {}}; }
    static AccVariant Text(std::u16string text) { return AccVariant{BStr, 0, std::move(text)}; }
};

// The interfaces a reader may ask for.
enum class AccInterface { Unknown, Accessible, Dispatch, EnumVariant, Other };

class Accessible : public TAccessibleObject {
public:
    Accessible() = default;
    Accessible(const Accessible&) = delete;
    Accessible& operator=(const Accessible&) = delete;

    // Binds the object to a window (null: unbound) for the answers the
    // window gives.
    void set_handle(QWidget* window);
    QWidget* handle() const { return window_.data(); }

    // --- References ---------------------------------------------------------------
    // IUnknown, IAccessible and IDispatch give the object's accessible face,
    // IEnumVARIANT its enumeration face (the same object here); anything
    // else null and ACC_E_NOINTERFACE. A success adds a reference.
    HRESULT QueryInterface(AccInterface iid, Accessible** out);
    uint32_t AddRef();
    uint32_t Release();
    uint32_t RefCount() const { return refCount; }

    // --- The dispatch face ------------------------------------------------------------
    // No type information and no calls by name: count 0 and null type
    // information, each with ACC_E_NOTIMPL.
    HRESULT GetTypeInfoCount(uint32_t* count);
    HRESULT GetTypeInfo(uint32_t index, uint32_t locale, void** info);
    HRESULT GetIDsOfNames(const std::u16string* names, uint32_t count, uint32_t locale,
                          int32_t* ids);
    HRESULT Invoke(int32_t member, uint32_t locale, uint16_t flags);

    // --- The accessible face ---------------------------------------------------------
    // The window's parent, as the window answers it (null and ACC_S_FALSE
    // unbound or without a parent).
    HRESULT get_accParent(QAccessibleInterface** parent);
    HRESULT get_accChildCount(int32_t* count);
    // Children are simple elements: a valid child gives null and ACC_S_FALSE.
    HRESULT get_accChild(const AccVariant& child, Accessible** out);
    HRESULT get_accName(const AccVariant& child, std::optional<std::u16string>& name);
    HRESULT get_accValue(const AccVariant& child, std::optional<std::u16string>& value);
    HRESULT get_accDescription(const AccVariant& child, std::optional<std::u16string>& text);
    HRESULT get_accRole(const AccVariant& child, AccVariant& role);
    // The control's own state (child 0) is the window's.
    HRESULT get_accState(const AccVariant& child, AccVariant& state);
    // The window's focus, always as the control itself (child 0).
    HRESULT get_accFocus(AccVariant& focus);
    HRESULT get_accSelection(AccVariant& selection);
    HRESULT get_accHelp(const AccVariant& child, std::optional<std::u16string>& help);
    // No help file: null and ACC_S_FALSE.
    HRESULT get_accHelpTopic(std::optional<std::u16string>& helpFile, const AccVariant& child,
                             int32_t* topic);
    // The window's key, as the window answers it: the mnemonic of the label
    // that names it ("Alt+N"); null and ACC_S_FALSE without one.
    HRESULT get_accKeyboardShortcut(const AccVariant& child,
                                    std::optional<std::u16string>& shortcut);
    HRESULT get_accDefaultAction(const AccVariant& child, std::optional<std::u16string>& action);
    // Not offered: selection, location, navigation and hit tests.
    HRESULT accSelect(int32_t flags, const AccVariant& child);
    HRESULT accLocation(int32_t* left, int32_t* top, int32_t* width, int32_t* height,
                        const AccVariant& child);
    HRESULT accNavigate(int32_t direction, const AccVariant& start, AccVariant& end);
    HRESULT accHitTest(int32_t x, int32_t y, AccVariant& child);
    HRESULT accDoDefaultAction(const AccVariant& child);
    HRESULT put_accName(const AccVariant& child, const std::u16string& name);
    HRESULT put_accValue(const AccVariant& child, const std::u16string& value);

    // --- The enumeration face -------------------------------------------------------
    // Hands out the next child ids as I4 variants.
    HRESULT Next(uint32_t count, AccVariant* items, uint32_t* fetched);
    HRESULT Skip(uint32_t count);
    HRESULT Reset();
    // A new object at the same position (one reference, the caller's).
    HRESULT Clone(Accessible** out);
    int32_t EnumPos() const { return enumPos; }

    // --- What a subclass describes --------------------------------------------------------
    virtual Accessible* create_new_instance() = 0;
    virtual int get_child_count() = 0;
    virtual std::u16string get_name(int child) = 0;
    virtual int get_role(int child) = 0;
    virtual int get_state(int child) = 0;
    virtual int get_selection() = 0;

    // --- Qt's side (TAccessibleObject) ------------------------------------------------------
    int ChildCount() const override;
    std::u16string Name(int child) const override;
    int Role(int child) const override;
    uint32_t State(int child) const override;

protected:
    // Released through Release only.
    ~Accessible() override;
    // A child argument names the control or one of its elements.
    bool valid_child(const AccVariant& child);
    // The state of the bound window (its standard object's answer).
    uint32_t window_state() const;

private:
    QPointer<QWidget> window_;
    uint32_t refCount = 1;
    int32_t enumPos = 0;
};

} // namespace QV

// The base of the library's accessibility objects.
#include "controls/qv_accessible.h"

#include <QAccessible>
#include <QKeySequence>
#include <QLabel>
#include <algorithm>

namespace QV {

// The window's entry is cleared only while it still names this object; an object that has since
// taken its place stays registered.
Accessible::~Accessible() {
    // A window never keeps an object that has ended.
    if (window_ && AccessibleObject(window_) == this) SetAccessibleObject(window_, nullptr);
}

// Only stores the window and does not register the object with it. Without a window the state is 0
// and no focus, parent or shortcut is reported.
void Accessible::set_handle(QWidget* window) {
    window_ = window;
}

// All four interfaces are served by this same object. Each success adds a reference that the
// caller gives back with Release; a failure sets the output to null and adds none.
HRESULT Accessible::QueryInterface(AccInterface iid, Accessible** out) {
    if (!out) return ACC_E_INVALIDARG;
    switch (iid) {
    case AccInterface::Unknown:
    case AccInterface::Accessible:
    case AccInterface::Dispatch:
    case AccInterface::EnumVariant:
        *out = this;
        AddRef();
        return ACC_S_OK;
    default:
        *out = nullptr;
        return ACC_E_NOINTERFACE;
    }
}

uint32_t Accessible::AddRef() {
    return ++refCount;
}

// The count is copied first because the members are gone after the delete. Objects released this
// way must have been created with new.
uint32_t Accessible::Release() {
    const uint32_t left = --refCount;
    if (left == 0) delete this;
    return left;
}

HRESULT Accessible::GetTypeInfoCount(uint32_t* count) {
    if (count) *count = 0;
    return ACC_E_NOTIMPL;
}

HRESULT Accessible::GetTypeInfo(uint32_t, uint32_t, void** info) {
    if (info) *info = nullptr;
    return ACC_E_NOTIMPL;
}

HRESULT Accessible::GetIDsOfNames(const std::u16string*, uint32_t, uint32_t, int32_t*) {
    return ACC_E_NOTIMPL;
}

HRESULT Accessible::Invoke(int32_t, uint32_t, uint16_t) {
    return ACC_E_NOTIMPL;
}

// Child 0 is the object itself and its children are numbered from 1, which is why the upper bound
// is included: with 3 children, 0 to 3 are valid and 4 is not.
bool Accessible::valid_child(const AccVariant& child) {
    return child.vt == AccVariant::I4 && child.lVal >= 0 && child.lVal <= get_child_count();
}

HRESULT Accessible::get_accChildCount(int32_t* count) {
    if (!count) return ACC_E_INVALIDARG;
    *count = get_child_count();
    return ACC_S_OK;
}

// A valid child gives ACC_S_FALSE and no object: it is a simple element, to be asked about through
// this object with its number.
HRESULT Accessible::get_accChild(const AccVariant& child, Accessible** out) {
    if (out) *out = nullptr;
    return valid_child(child) ? ACC_S_FALSE : ACC_E_INVALIDARG;
}

HRESULT Accessible::get_accName(const AccVariant& child, std::optional<std::u16string>& name) {
    name.reset();
    if (!valid_child(child)) return ACC_E_INVALIDARG;
    name = get_name(child.lVal);
    return ACC_S_OK;
}

// The number is checked even though there is no value to give, so a caller can tell a wrong child
// from an unsupported property.
HRESULT Accessible::get_accValue(const AccVariant& child, std::optional<std::u16string>& value) {
    value.reset();
    return valid_child(child) ? ACC_E_NOTIMPL : ACC_E_INVALIDARG;
}

HRESULT Accessible::get_accDescription(const AccVariant& child,
                                       std::optional<std::u16string>& text) {
    text.reset();
    return valid_child(child) ? ACC_E_NOTIMPL : ACC_E_INVALIDARG;
}

HRESULT Accessible::get_accRole(const AccVariant& child, AccVariant& role) {
    if (!valid_child(child)) {
        role = AccVariant{};
        return ACC_E_INVALIDARG;
    }
    role = AccVariant::Int(get_role(child.lVal));
    return ACC_S_OK;
}

HRESULT Accessible::get_accState(const AccVariant& child, AccVariant& state) {
    if (!valid_child(child)) {
        state = AccVariant{};
        return ACC_E_INVALIDARG;
    }
    // The object's own state comes from the live window; get_state is asked only about children.
    state = AccVariant::Int(child.lVal == CHILDID_SELF ? int32_t(window_state())
                                                       : get_state(child.lVal));
    return ACC_S_OK;
}

HRESULT Accessible::get_accFocus(AccVariant& focus) {
    if (window_ && window_->hasFocus()) {
        focus = AccVariant::Int(CHILDID_SELF);
        return ACC_S_OK;
    }
    focus = AccVariant{};
    return ACC_S_FALSE;
}

// The number from get_selection is passed on unchecked, and the result is ACC_S_OK whatever it is.
HRESULT Accessible::get_accSelection(AccVariant& selection) {
    selection = AccVariant::Int(get_selection());
    return ACC_S_OK;
}

HRESULT Accessible::get_accHelp(const AccVariant&, std::optional<std::u16string>& help) {
    help.reset();
    return ACC_S_FALSE;
}

// The interface belongs to Qt's accessibility cache, so the caller must not delete it.
HRESULT Accessible::get_accParent(QAccessibleInterface** parent) {
    if (!parent) return ACC_E_INVALIDARG;
    *parent = nullptr;
    QWidget* above = window_ ? window_->parentWidget() : nullptr;
    if (above) *parent = QAccessible::queryAccessibleInterface(above);
    return *parent ? ACC_S_OK : ACC_S_FALSE;
}

HRESULT Accessible::get_accHelpTopic(std::optional<std::u16string>& helpFile, const AccVariant&,
                                     int32_t* topic) {
    helpFile.reset();
    if (topic) *topic = 0;
    return ACC_S_FALSE;
}

HRESULT Accessible::get_accKeyboardShortcut(const AccVariant& child,
                                            std::optional<std::u16string>& shortcut) {
    shortcut.reset();
    if (!valid_child(child)) return ACC_E_INVALIDARG;
    if (!window_ || child.lVal != CHILDID_SELF) return ACC_S_FALSE;
    // The label that names the window carries its key.
    QWidget* top = window_->window();
    // Searches the whole top-level window, since the label need not be a sibling. A label "&Name:"
    // whose buddy is this window gives "Alt+N"; one without a mnemonic is passed over, as another
    // label may have the same buddy.
    for (const QLabel* label : top->findChildren<QLabel*>()) {
        if (label->buddy() != window_) continue;
        const QKeySequence key = QKeySequence::mnemonic(label->text());
        if (key.isEmpty()) continue;
        shortcut = key.toString(QKeySequence::PortableText).toStdU16String();
        return ACC_S_OK;
    }
    return ACC_S_FALSE;
}

HRESULT Accessible::accSelect(int32_t, const AccVariant&) {
    return ACC_E_NOTIMPL;
}

HRESULT Accessible::accLocation(int32_t* left, int32_t* top, int32_t* width, int32_t* height,
                                const AccVariant&) {
    // The outputs are zeroed even though the call is not supported, so a caller that ignores the
    // result does not read stale numbers.
    for (int32_t* value : {left, top, width, height})
        if (value) *value = 0;
    return ACC_E_NOTIMPL;
}

HRESULT Accessible::accNavigate(int32_t, const AccVariant&, AccVariant& end) {
    end = AccVariant{};
    return ACC_E_NOTIMPL;
}

HRESULT Accessible::accHitTest(int32_t, int32_t, AccVariant& child) {
    child = AccVariant{};
    return ACC_E_NOTIMPL;
}

HRESULT Accessible::get_accDefaultAction(const AccVariant&, std::optional<std::u16string>& action) {
    action.reset();
    return ACC_S_FALSE;
}

HRESULT Accessible::accDoDefaultAction(const AccVariant&) {
    return ACC_DISP_E_MEMBERNOTFOUND;
}

HRESULT Accessible::put_accName(const AccVariant&, const std::u16string&) {
    return ACC_E_NOTIMPL;
}

HRESULT Accessible::put_accValue(const AccVariant&, const std::u16string&) {
    return ACC_DISP_E_MEMBERNOTFOUND;
}

// enumPos is the last child number handed out, so it is raised before use and the first item is 1.
// With 5 children, position 3 and a count of 4, it delivers 4 and 5, reports 2 fetched and returns
// ACC_S_FALSE.
HRESULT Accessible::Next(uint32_t count, AccVariant* items, uint32_t* fetched) {
    if (fetched) *fetched = 0;
    if (!items) return ACC_E_INVALIDARG;
    const int32_t children = get_child_count();
    uint32_t filled = 0;
    while (filled < count && enumPos < children) {
        ++enumPos;
        items[filled++] = AccVariant::Int(enumPos);
    }
    if (fetched) *fetched = filled;
    return filled < count ? ACC_S_FALSE : ACC_S_OK;
}

HRESULT Accessible::Skip(uint32_t count) {
    const int64_t children = get_child_count();
    // The sum is made in 64 bits because a large count would overflow 32, and it is then capped at
    // the number of children: 3 plus 4 of 5 children gives 5.
    enumPos = int32_t(std::min<int64_t>(int64_t(enumPos) + count, children));
    return enumPos >= children ? ACC_S_FALSE : ACC_S_OK;
}

HRESULT Accessible::Reset() {
    enumPos = 0;
    return ACC_S_OK;
}

// The copy starts at the same position, and from then on the two enumerate independently.
HRESULT Accessible::Clone(Accessible** out) {
    if (!out) return ACC_E_INVALIDARG;
    *out = create_new_instance();
    if (!*out) return ACC_E_OUTOFMEMORY;
    (*out)->enumPos = enumPos;
    return ACC_S_OK;
}

// Each bit is tested on its own, so several may be set. Qt also reports a window as disabled or
// not visible when a parent is, and the state follows that.
uint32_t Accessible::window_state() const {
    if (!window_) return 0;
    uint32_t state = 0;
    if (window_->focusPolicy() != Qt::NoFocus) state |= STATE_SYSTEM_FOCUSABLE;
    if (window_->hasFocus()) state |= STATE_SYSTEM_FOCUSED;
    if (!window_->isEnabled()) state |= STATE_SYSTEM_UNAVAILABLE;
    if (!window_->isVisible()) state |= STATE_SYSTEM_INVISIBLE;
    return state;
}

// This and the next three let const callers reach the hooks, which are not const. They do not
// check the child number, so the caller must keep it between 0 and ChildCount().
int Accessible::ChildCount() const {
    return const_cast<Accessible*>(this)->get_child_count();
}

std::u16string Accessible::Name(int child) const {
    return const_cast<Accessible*>(this)->get_name(child);
}

int Accessible::Role(int child) const {
    return const_cast<Accessible*>(this)->get_role(child);
}

uint32_t Accessible::State(int child) const {
    return child == CHILDID_SELF ? window_state()
                                 : uint32_t(const_cast<Accessible*>(this)->get_state(child));
}

} // namespace QV

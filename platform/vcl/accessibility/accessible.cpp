/*
 * Lets Qt's accessibility read the controls' TAccessibleObjects. SetAccessibleObject records the
 * object in a registry and installs a factory, through which Qt gets a WidgetInterface for a
 * registered widget; that one makes a ChildInterface for a numbered child when first asked. Both
 * keep no copy of names, roles or states: they ask the object at each query, inside Guarded, and
 * translate its numbers into Qt's. Focus and selection events go to the hook first and then, if
 * the child exists, to Qt.
 */
#include "platform/vcl/accessibility/accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <utility>
#include <vector>

#include "platform/vcl/messages/messages.h"
#include "platform/vcl/messages/qt_strings.h"

namespace {

// Holds plain pointers and owns neither side. An entry goes when the object is taken away or the
// widget is destroyed.
QHash<const QWidget*, TAccessibleObject*>& registry() {
    static QHash<const QWidget*, TAccessibleObject*> map;
    return map;
}

QAccessible::Role qt_role(int role) {
    switch (role) {
    case ROLE_SYSTEM_WINDOW:
        return QAccessible::Window;
    case ROLE_SYSTEM_DIALOG:
        return QAccessible::Dialog;
    case ROLE_SYSTEM_TABLE:
        return QAccessible::Table;
    case ROLE_SYSTEM_ROW:
        return QAccessible::Row;
    case ROLE_SYSTEM_CELL:
        return QAccessible::Cell;
    case ROLE_SYSTEM_LIST:
        return QAccessible::List;
    case ROLE_SYSTEM_LISTITEM:
        return QAccessible::ListItem;
    case ROLE_SYSTEM_PUSHBUTTON:
        return QAccessible::Button;
    case ROLE_SYSTEM_TEXT:
        return QAccessible::EditableText;
    default:
        // Also the answer for role 0, the value the callers start from and keep if the object's
        // answer is not assigned.
        return QAccessible::Client;
    }
}

// Carries over just these seven bits and drops others: 0x300000 gives focusable and selectable.
QAccessible::State qt_state(uint32_t state) {
    QAccessible::State s;
    s.disabled = (state & STATE_SYSTEM_UNAVAILABLE) != 0;
    s.selected = (state & STATE_SYSTEM_SELECTED) != 0;
    s.focused = (state & STATE_SYSTEM_FOCUSED) != 0;
    s.readOnly = (state & STATE_SYSTEM_READONLY) != 0;
    s.invisible = (state & STATE_SYSTEM_INVISIBLE) != 0;
    s.focusable = (state & STATE_SYSTEM_FOCUSABLE) != 0;
    s.selectable = (state & STATE_SYSTEM_SELECTABLE) != 0;
    return s;
}

// Only the name and the value come from the object; other kinds of text are empty, which lets
// WidgetInterface::text fall back on Qt's own.
QString text_of(const TAccessibleObject& object, int child, QAccessible::Text t) {
    std::u16string text;
    Guarded("accessible text", [&] {
        text = t == QAccessible::Name    ? object.Name(child)
               : t == QAccessible::Value ? object.Value(child)
                                         : std::u16string();
    });
    return ToQString(text);
}

class ChildInterface;

// A widget with an accessibility object.
class WidgetInterface : public QAccessibleWidget {
public:
    WidgetInterface(QWidget* widget, TAccessibleObject* object)
        : QAccessibleWidget(widget), object_(object) {}
    ~WidgetInterface() override;

    QString text(QAccessible::Text t) const override {
        const QString s = text_of(*object_, CHILDID_SELF, t);
        // An empty name or value is passed on as the object's answer; only for the other kinds
        // does Qt's text for the widget step in.
        return s.isEmpty() && t != QAccessible::Name && t != QAccessible::Value
                   ? QAccessibleWidget::text(t)
                   : s;
    }
    QAccessible::Role role() const override {
        int r = 0;
        Guarded("accessible role", [&] { r = object_->Role(CHILDID_SELF); });
        return qt_role(r);
    }
    QAccessible::State state() const override {
        uint32_t s = 0;
        Guarded("accessible state", [&] { s = object_->State(CHILDID_SELF); });
        return qt_state(s);
    }
    int childCount() const override {
        int n = 0;
        Guarded("accessible child count", [&] { n = object_->ChildCount(); });
        return std::max(0, n);
    }
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    TAccessibleObject* accessible() const { return object_; }

private:
    TAccessibleObject* object_;
    // An id of 0 means that the child has not been made yet. Mutable because child() is const but
    // fills the list on demand.
    mutable std::vector<QAccessible::Id> children_; // index -> registered child
};

// A simple child of an object.
class ChildInterface : public QAccessibleInterface {
public:
    // Takes the child id, which counts from 1, not Qt's index. The parent is a bare pointer and
    // must outlive the child; its destructor sees to that.
    ChildInterface(WidgetInterface* parent, int child) : parent_(parent), child_(child) {}
    bool isValid() const override { return parent_->isValid(); }
    // No QObject stands behind a simple child, which is why WidgetInterface::child registers it
    // with Qt by id.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return parent_->window(); }
    QAccessibleInterface* parent() const override { return parent_; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QString text(QAccessible::Text t) const override {
        return text_of(*parent_->accessible(), child_, t);
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        TRect r;
        Guarded("accessible location", [&] { r = parent_->accessible()->Location(child_); });
        return QRect(r.Left, r.Top, r.Width(), r.Height());
    }
    QAccessible::Role role() const override {
        int r = 0;
        Guarded("accessible role", [&] { r = parent_->accessible()->Role(child_); });
        return qt_role(r);
    }
    QAccessible::State state() const override {
        uint32_t s = 0;
        Guarded("accessible state", [&] { s = parent_->accessible()->State(child_); });
        return qt_state(s);
    }

private:
    WidgetInterface* parent_;
    int child_;
};

// Qt keeps the registered children until they are deleted by id. They point back to this
// interface, so they must not outlast it.
WidgetInterface::~WidgetInterface() {
    for (QAccessible::Id id : children_)
        if (id) QAccessible::deleteAccessibleInterface(id);
}

// Makes a child at the first request and returns the same one afterwards. Asking first for index 3
// grows the list to four entries, leaves the first three at 0 and creates child id 4. The count is
// asked anew each time, so a child past a shrunken count is no longer returned, though it stays
// registered.
QAccessibleInterface* WidgetInterface::child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    if (size_t(index) >= children_.size()) children_.resize(size_t(index) + 1, 0);
    QAccessible::Id& id = children_[size_t(index)];
    if (!id)
        id = QAccessible::registerAccessibleInterface(
            new ChildInterface(const_cast<WidgetInterface*>(this), index + 1));
    return QAccessible::accessibleInterface(id);
}

// Finds only children that child() has already made; for others there is no interface to compare
// with.
int WidgetInterface::indexOfChild(const QAccessibleInterface* child) const {
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i] && QAccessible::accessibleInterface(children_[i]) == child) return int(i);
    return -1;
}

// Qt offers objects of any class here; null leaves them to its other factories. The class name is
// ignored, as the registry alone decides.
QAccessibleInterface* factory(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget) return nullptr;
    TAccessibleObject* found = registry().value(widget, nullptr);
    return found ? new WidgetInterface(widget, found) : nullptr;
}

TAccessibleEventHook& event_hook() {
    static TAccessibleEventHook hook;
    return hook;
}

// The order matters: the hook is called before the child is checked, so it also hears of events
// that Qt is not told about.
void notify(QWidget* widget, int child, QAccessible::Event type) {
    if (!widget) return;
    if (const TAccessibleEventHook& hook = event_hook()) {
        Guarded("accessibility event hook", [&] {
            hook(type == QAccessible::Focus ? EVENT_OBJECT_FOCUS : EVENT_OBJECT_SELECTION, widget,
                 OBJID_CLIENT, child);
        });
    }
    // Qt hands the event's child index to the widget's interface, which
    // may not check it: a child the widget does not have is not announced.
    if (child != CHILDID_SELF) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
        if (!iface || child < 1 || child > iface->childCount()) return;
    }
    QAccessibleEvent event(widget, type);
    // Child ids count from 1 and Qt's from 0, so id 3 becomes 2; CHILDID_SELF becomes -1, which
    // stands for the widget itself in Qt.
    event.setChild(child - 1);
    QAccessible::updateAccessibility(&event);
}

} // namespace

void SetAccessibleObject(QWidget* widget, TAccessibleObject* object) {
    // The factory is this module's code: it leaves Qt when the module ends.
    static const struct Factory {
        Factory() { QAccessible::installFactory(factory); }
        ~Factory() { QAccessible::removeFactory(factory); }
    } installed;
    if (!widget) return;
    // An interface made before stands for the widget's old object.
    if (QAccessibleInterface* old = QAccessible::queryAccessibleInterface(widget)) {
        // Qt caches one interface per widget, so only after this does the next query reach the
        // factory and find the new entry. The destructor takes the children along.
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(old));
    }
    if (object) {
        registry().insert(widget, object);
        // Without this, a later widget at the same address would find the old object. The widget
        // is already being torn down when the signal comes, so the pointer serves only as a key.
        // Setting an object again adds another connection, whose removal then finds nothing to do.
        QObject::connect(widget, &QObject::destroyed, [widget] { registry().remove(widget); });
    } else {
        registry().remove(widget);
    }
}

TAccessibleObject* AccessibleObject(const QWidget* widget) {
    return registry().value(widget, nullptr);
}

// The previous hook is moved out before the new one takes its place, so the caller can restore it
// by passing it back.
TAccessibleEventHook SetAccessibleEventHook(TAccessibleEventHook hook) {
    TAccessibleEventHook previous = std::move(event_hook());
    event_hook() = std::move(hook);
    return previous;
}

void NotifyAccessibleFocus(QWidget* widget, int child) {
    notify(widget, child, QAccessible::Focus);
}

void NotifyAccessibleSelection(QWidget* widget, int child) {
    notify(widget, child, QAccessible::Selection);
}

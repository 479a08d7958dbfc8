/*
 * Remembers where windows stood and puts them back, together with a text that each window may
 * keep. When a form opens, construct_form or construct_main finds its item and get applies it;
 * when it closes, destruct_form or destruct_main has set record the placement. Other windows are
 * looked up by identifier, while the main window uses the first item and the pointer main, so
 * construct_main must run before destruct_main can save anything.
 */
#include "base/qv_windows_config.h"

namespace {

// A left or top edge moved so that at least 100 pixels of the extent stay
// between the desktop's low and high edges.
int32_t clamp_edge(int32_t edge, int32_t extent, int32_t low, int32_t high) {
    // In 64 bits the sums can't overflow on extreme stored values. With a desktop from 0 to 1920
    // and an extent of 800, an edge of -750 becomes -700 and one of 1900 becomes 1820, so 100
    // pixels stay in view.
    const int64_t e = edge;
    if (e + extent - 100 < low) return int32_t(int64_t(low) - extent + 100);
    if (e + 100 > high) return high - 100;
    return edge;
}

} // namespace

const char* const QV_windows_config::main_identifier = "Okno g\xC5\x82\xC3\xB3wne";

QV_window_config::QV_window_config(TCollection* collection) : TCollectionItem(collection) {}

const TClassInfo& QV_window_config::StaticClassInfo() {
    static const TClassInfo info = [] {
        TClassInfo i("QV_window_config", &TPersistent::StaticClassInfo());
        TClassRegistrar<QV_window_config> r(i);
        r.AnsiString("Id", field(&QV_window_config::identifier));
        r.Integer("Left", field(&QV_window_config::left));
        r.Integer("Top", field(&QV_window_config::top));
        r.Integer("Width", field(&QV_window_config::width));
        r.Integer("Height", field(&QV_window_config::height));
        r.Enumeration("WindowState", field(&QV_window_config::window_state), TWindowStateInfo,
                      wsNormal);
        r.AnsiString("Data", field(&QV_window_config::data));
        return i;
    }();
    return info;
}

void QV_window_config::Assign(const TPersistent& source) {
    const auto* other = dynamic_cast<const QV_window_config*>(&source);
    if (!other) {
        TCollectionItem::Assign(source);
        return;
    }
    left = other->left;
    top = other->top;
    width = other->width;
    height = other->height;
    identifier = other->identifier;
    data = other->data;
    window_state = other->window_state;
}

bool QV_window_config::usable() const {
    auto extent = [](int32_t value) {
        // An extent that was never set is accepted, since get skips it; zero, negative and
        // oversized values make the whole item unusable.
        return value == QV_NOT_SET || (value > 0 && value <= QV_MAX_WINDOW_EXTENT);
    };
    const bool state =
        window_state == wsNormal || window_state == wsMinimized || window_state == wsMaximized;
    return extent(width) && extent(height) && state;
}

std::string QV_window_config::get(TFormGeometry* form) const {
    // The text is returned even when the form is missing or the stored placement is refused.
    if (!form || !usable()) return data;
    // Size comes before position, because the clamping below uses the form's current width and
    // height.
    if (width != QV_NOT_SET) form->SetWidth(width);
    if (height != QV_NOT_SET) form->SetHeight(height);
    const TRect desktop = Screen()->DesktopRect();
    if (left != QV_NOT_SET)
        form->SetLeft(clamp_edge(left, form->GetWidth(), desktop.Left, desktop.Right));
    if (top != QV_NOT_SET)
        form->SetTop(clamp_edge(top, form->GetHeight(), desktop.Top, desktop.Bottom));
    form->SetWindowState(window_state);
    return data;
}

void QV_window_config::set(TFormGeometry* form, const std::string& text) {
    TWindowPlacement placement;
    // Without a placement the item keeps its old values, the text included.
    if (!form || !form->GetWindowPlacement(placement)) return;
    if (placement.showCmd == SW_SHOWNORMAL) {
        left = form->GetLeft();
        top = form->GetTop();
        width = form->GetWidth();
        height = form->GetHeight();
    } else {
        // A maximised or minimised form would report its present bounds, so the bounds it returns
        // to when restored are saved instead.
        const TRect& r = placement.rcNormalPosition;
        left = r.Left;
        top = r.Top;
        width = r.Right - r.Left;
        height = r.Bottom - r.Top;
    }
    // A minimised window is saved as normal, so it doesn't open minimised next time.
    window_state = placement.showCmd == SW_SHOWMAXIMIZED ? wsMaximized : wsNormal;
    data = text;
}

QV_windows_config::QV_windows_config()
    : TCollection([](TCollection* c) { return new QV_window_config(c); }) {}

QV_window_config* QV_windows_config::find_item(const std::string& identifier) const {
    // Among items with the same identifier the first one wins.
    for (int i = 0; i < Count(); ++i)
        if (get_item(i)->identifier == identifier) return get_item(i);
    return nullptr;
}

void QV_windows_config::remove_item(const std::string& identifier) {
    if (QV_window_config* item = find_item(identifier)) item->Free();
}

std::string QV_windows_config::construct_form(const std::string& identifier,
                                              TFormGeometry* form) const {
    const QV_window_config* item = find_item(identifier);
    return item ? item->get(form) : std::string();
}

void QV_windows_config::destruct_form(const std::string& identifier, TFormGeometry* form,
                                      const std::string& data) {
    if (identifier.empty()) return;
    QV_window_config* item = find_item(identifier);
    // The first save under an identifier creates its item; later saves update it.
    if (!item) {
        item = static_cast<QV_window_config*>(Add());
        item->identifier = identifier;
    }
    item->set(form, data);
}

std::string QV_windows_config::construct_main(TFormGeometry* form) {
    // The first item serves the main window whatever identifier it had, and is renamed to the
    // fixed one.
    if (Count() == 0) Add();
    main = get_item(0);
    main->identifier = main_identifier;
    return main->get(form);
}

void QV_windows_config::destruct_main(TFormGeometry* form, const std::string& data) {
    if (main) main->set(form, data);
}

void QV_windows_config::Notify(TCollectionItem* item, TCollectionNotification action) {
    // The collection owns the item and main only points to it. Clearing the pointer on deletion
    // makes a later destruct_main do nothing instead of writing to a freed item.
    if (action == cnDeleting && item == main) main = nullptr;
}

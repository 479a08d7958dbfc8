/*
 * Keeps a tree of menu items and turns it into a QMenu built anew for each Popup. The build walks
 * the tree once, and whatever the user picks is reported by writing that item's pointer into a
 * single `chosen` slot that the caller of BuildMenu provides; Popup reads the slot after the modal
 * loop ends. Parents list their items and items point back to their parent, and Insert and Remove
 * change both sides together. Measuring and default drawing start from the same style option, so
 * an item's width and its look agree on caption, shortcut and font.
 */
#include "platform/vcl/forms/menus.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionMenuItem>
#include <QWidgetAction>
#include <algorithm>

#include "platform/vcl/forms/actions.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/messages/qt_strings.h"

namespace {

// An owner-drawn item: it paints through the item's OnDrawItem and chooses
// the item when clicked.
class OwnerDrawnItem : public QWidget {
public:
    OwnerDrawnItem(TMenuItem* item, QMenu* menu, TMenuItem** chosen, QSize size)
        : item_(item), menu_(menu), chosen_(chosen), size_(size) {
        setMouseTracking(true);
        // Qt does not erase the background of an opaque widget, so the OnDrawItem handler has to
        // paint its whole rectangle.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    QSize sizeHint() const override { return size_; }
    QSize minimumSizeHint() const override { return size_; }

protected:
    void paintEvent(QPaintEvent*) override {
        Guarded("TMenuItem.OnDrawItem", [this] {
            QPainter painter(this);
            TCanvas canvas(&painter);
            // The canvas is new for each paint, so colours a handler changes do not carry over to
            // the next one.
            canvas.Brush.Color = selected_ ? clHighlight : clMenu;
            canvas.Font.Color = selected_ ? clHighlightText : clMenuText;
            item_->OnDrawItem(item_, canvas, TRect{0, 0, width(), height()}, selected_);
        });
    }
    void enterEvent(QEnterEvent*) override { setSelected(true); }
    void leaveEvent(QEvent*) override { setSelected(false); }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton || !item_->Enabled) return;
        *chosen_ = item_;
        // `menu_` is the root menu, even for an item in a sub-menu: the modal loop runs on the
        // root, so that is the one to close. The slot is written first, so it is set by the time
        // the loop returns.
        menu_->close();
    }

private:
    void setSelected(bool value) {
        selected_ = value;
        update();
    }
    TMenuItem* item_;
    QMenu* menu_;
    TMenuItem** chosen_;
    QSize size_;
    bool selected_ = false;
};

// Adds the visible items of `parent` to `menu` and calls itself for sub-menus, handing `root` and
// `chosen` down unchanged. Where an item has an action, the action's states replace the item's own
// fields.
void add_items(QMenu* menu, QMenu* root, const TMenuItem& parent, const TPopupMenu& popup,
               TMenuItem** chosen) {
    for (int i = 0; i < parent.Count(); ++i) {
        TMenuItem* item = parent.Items(i);
        const TAction* action = item->Action();
        if (!(action ? action->Visible : item->Visible)) continue;
        if (item->IsLine()) {
            menu->addSeparator();
            continue;
        }
        const std::u16string caption = action ? action->Caption : item->Caption;
        const TShortCut shortcut = action ? action->ShortCut : item->ShortCut;
        const bool enabled = action ? action->Enabled : item->Enabled;
        const bool checked = action ? action->Checked() : item->Checked;
        // An item with items below it becomes a sub-menu entry and is not connected to `chosen`,
        // so opening it clicks nothing.
        if (item->Count() > 0) {
            QMenu* sub = menu->addMenu(ToQString(caption));
            sub->setEnabled(enabled);
            add_items(sub, root, *item, popup, chosen);
            continue;
        }
        if (popup.OwnerDraw && item->OnDrawItem) {
            // Text can only be measured on a canvas, and nothing is being painted yet, so a
            // one-pixel image stands in as its surface.
            QImage probe(1, 1, QImage::Format_RGB32);
            TCanvas canvas(&probe);
            int width = MenuItemWidth(item, canvas), height = canvas.TextHeight(u"Wy") + 2;
            if (item->OnMeasureItem) item->OnMeasureItem(item, canvas, width, height);
            auto* widgetAction = new QWidgetAction(menu);
            // The widget action takes ownership of the widget and belongs to the menu itself, so
            // both end with the menu.
            widgetAction->setDefaultWidget(
                new OwnerDrawnItem(item, root, chosen, QSize(width, height)));
            widgetAction->setEnabled(enabled);
            menu->addAction(widgetAction);
            continue;
        }
        QString text = ToQString(caption);
        // QMenu shows the text after a tab in its shortcut column. It is text only: the key is not
        // registered with Qt here.
        if (shortcut) text += u'\t' + ToQString(ShortCutToText(shortcut));
        QAction* qa = menu->addAction(text);
        qa->setEnabled(enabled);
        // A radio item is checkable even while unchecked. Qt's own toggling on a click affects
        // this temporary action, not the item's Checked.
        if (checked || item->RadioItem) {
            qa->setCheckable(true);
            qa->setChecked(checked);
        }
        if (item->Default) {
            QFont font = qa->font();
            font.setBold(true);
            qa->setFont(font);
        }
        const int image = action ? action->ImageIndex : item->ImageIndex;
        // The default index of -1, an index past the end or a missing image list all leave the
        // item without an icon.
        if (popup.Images() && image >= 0 && image < popup.Images()->Count())
            qa->setIcon(QIcon(QPixmap::fromImage(popup.Images()->Picture(image))));
        qa->setStatusTip(ToQString(action ? action->Hint : item->Hint));
        QObject::connect(qa, &QAction::triggered, menu, [item, chosen] { *chosen = item; });
    }
}

} // namespace

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner) {}

// Ends the watch on the action, then the items below, and last leaves the parent's list, so the
// parent keeps no pointer to a dead item.
TMenuItem::~TMenuItem() {
    SetAction(nullptr);
    Clear();
    if (parent_) parent_->Remove(this);
}

void TMenuItem::SetAction(TAction* action) {
    if (action == action_) return;
    if (action_) RemoveFreeNotification(action_);
    action_ = action;
    if (action_) FreeNotification(action_);
}

void TMenuItem::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    if (operation == opRemove && component == action_) action_ = nullptr;
}

void TMenuItem::Add(TMenuItem* item) {
    Insert(Count(), item);
}

// Null and the item itself are ignored. The item leaves its old parent before the index is
// clamped, because that may be this same list: with A, B, C, Insert(3, A) first leaves B, C, then
// clamps 3 to 2 and gives B, C, A.
void TMenuItem::Insert(int index, TMenuItem* item) {
    if (!item || item == this) return;
    if (item->parent_) item->parent_->Remove(item);
    index = std::clamp(index, 0, Count());
    items_.insert(items_.begin() + index, item);
    item->parent_ = this;
}

// Unlinks without freeing. The back pointer is cleared only if it names this menu item, so an item
// that sits elsewhere keeps its parent.
void TMenuItem::Remove(TMenuItem* item) {
    items_.erase(std::remove(items_.begin(), items_.end(), item), items_.end());
    if (item && item->parent_ == this) item->parent_ = nullptr;
}

void TMenuItem::Clear() {
    // The loop relies on each freed item removing itself through its parent pointer; it asks for
    // the last item afresh each time, as the list shrinks meanwhile.
    while (!items_.empty())
        items_.back()->Free(); // leaves the list in its destructor
}

// The place is searched for rather than stored, so it stays right after inserts and removals; -1
// without a parent.
int TMenuItem::MenuIndex() const {
    if (!parent_) return -1;
    const auto& list = parent_->items_;
    return int(std::find(list.begin(), list.end(), this) - list.begin());
}

void TMenuItem::Click() {
    // A linked action takes the click entirely: OnClick is not called then.
    if (action_) {
        action_->Execute();
        return;
    }
    if (OnClick) OnClick(this);
}

namespace {

// The caption and the shortcut's text of an item.
std::pair<QString, QString> menu_texts(const TMenuItem& item) {
    const TAction* action = item.Action();
    const TShortCut shortcut = action ? action->ShortCut : item.ShortCut;
    return {ToQString(action ? action->Caption : item.Caption),
            shortcut ? ToQString(ShortCutToText(shortcut)) : QString()};
}

// The item's look as the style draws it: the caption, and the shortcut
// after a tab with the room it takes.
QStyleOptionMenuItem menu_option(const TMenuItem& item, const QFont& font) {
    QStyleOptionMenuItem option;
    const auto [caption, shortcut] = menu_texts(item);
    option.font = font;
    // The style measures with the metrics and paints with the font, so both must come from the
    // same font.
    option.fontMetrics = QFontMetrics(font);
    option.maxIconWidth = 0;
    option.text = caption;
    option.reservedShortcutWidth = 0;
    if (!shortcut.isEmpty()) {
        option.text += u'\t' + shortcut;
        option.reservedShortcutWidth = option.fontMetrics.horizontalAdvance(shortcut);
    }
    return option;
}

} // namespace

int MenuItemWidth(TMenuItem* item, TCanvas& canvas) {
    if (!item || item->IsLine()) return 0;
    QStyleOptionMenuItem option = menu_option(*item, ToQFont(canvas.Font));
    option.menuItemType = item->Count() > 0 ? QStyleOptionMenuItem::SubMenu
                          : item->Default   ? QStyleOptionMenuItem::DefaultItem
                                            : QStyleOptionMenuItem::Normal;
    // Only the caption counts as contents here; the shortcut reaches the style through the
    // option's text and reserved width.
    const int caption = option.fontMetrics.horizontalAdvance(menu_texts(*item).first);
    return QApplication::style()
        ->sizeFromContents(QStyle::CT_MenuItem, &option,
                           QSize(caption, option.fontMetrics.height()), nullptr)
        .width();
}

void DrawMenuItem(TMenuItem* item, TCanvas& canvas, const TRect& rect, TOwnerDrawState state) {
    if (!item) return;
    // The item's whole rectangle in the canvas's colours (the brush behind,
    // the font's colour for the texts): the style paints a selected item's
    // background only.
    canvas.FillRect(rect);
    const QColor back = ColorToQColor(canvas.Brush.Color), ink = ColorToQColor(canvas.Font.Color);
    QStyleOptionMenuItem option = menu_option(*item, ToQFont(canvas.Font));
    option.rect = ToQRect(rect);
    QPalette palette = SystemPalette();
    // Styles differ in the palette role they read for a menu item, so all the background roles get
    // the one colour, and the text roles likewise below.
    for (const QPalette::ColorRole role :
         {QPalette::Window, QPalette::Base, QPalette::Button, QPalette::Highlight})
        palette.setColor(role, back);
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text,
                                           QPalette::ButtonText, QPalette::HighlightedText})
        palette.setColor(role, ink);
    // Disabled text is halfway between text and background, channel by channel: ink 0 on back 240
    // gives 120.
    const QColor faint((ink.red() + back.red()) / 2, (ink.green() + back.green()) / 2,
                       (ink.blue() + back.blue()) / 2);
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, faint);
    option.palette = palette;
    option.state = QStyle::State_None;
    if (!(state & odDisabled)) option.state |= QStyle::State_Enabled;
    if (state & odSelected) option.state |= QStyle::State_Selected;
    const TAction* action = item->Action();
    if (item->IsLine()) {
        option.menuItemType = QStyleOptionMenuItem::Separator;
    } else {
        option.menuItemType = item->Count() > 0 ? QStyleOptionMenuItem::SubMenu
                              : item->Default   ? QStyleOptionMenuItem::DefaultItem
                                                : QStyleOptionMenuItem::Normal;
        // Either source is enough: the caller's odChecked, or the checked state of the action or
        // item.
        const bool checked = (state & odChecked) || (action ? action->Checked() : item->Checked);
        option.checkType =
            item->RadioItem ? QStyleOptionMenuItem::Exclusive : QStyleOptionMenuItem::NonExclusive;
        option.checked = checked;
        // An unchecked plain item is drawn as not checkable, without an empty box; an unchecked
        // radio item keeps its Exclusive type.
        if (!checked && !item->RadioItem) option.checkType = QStyleOptionMenuItem::NotCheckable;
    }
    QApplication::style()->drawControl(QStyle::CE_MenuItem, &option, &canvas.Painter());
}

// The root item has no owner, so the destructor has to free it, and the whole tree goes with it.
TPopupMenu::TPopupMenu(TComponent* owner) : TPopupMenuBase(owner), items_(new TMenuItem(nullptr)) {}

TPopupMenu::~TPopupMenu() {
    SetImages(nullptr);
    items_->Free();
}

void TPopupMenu::SetImages(TImageList* images) {
    if (images == images_) return;
    if (images_) RemoveFreeNotification(images_);
    images_ = images;
    if (images_) FreeNotification(images_);
}

void TPopupMenu::Notification(TComponent* component, TOperation operation) {
    TPopupMenuBase::Notification(component, operation);
    if (operation == opRemove && component == images_) images_ = nullptr;
}

// The caller owns the menu and must set `*chosen` to null beforehand, as it is written only when
// an item is picked. The menu holds plain pointers to the items and to the slot, so both must
// outlive it.
std::unique_ptr<QMenu> TPopupMenu::BuildMenu(TMenuItem** chosen) {
    auto menu = std::make_unique<QMenu>();
    // In the colours of the windows' theme, as the items drawn by their
    // owner: behind them the menu's colour.
    QPalette palette = SystemPalette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    menu->setPalette(palette);
    add_items(menu.get(), menu.get(), *items_, *this, chosen);
    return menu;
}

void TPopupMenu::Popup(int x, int y) {
    // Runs before the menu is built, so a handler can still add, hide or check items for this
    // showing.
    if (OnPopup) OnPopup(this);
    // Declared before the menu, so the slot is destroyed after the menu that writes to it.
    TMenuItem* chosen = nullptr;
    std::unique_ptr<QMenu> menu = BuildMenu(&chosen);
    QMenu* m = menu.get();
    // The result is ignored; what counts is `chosen`. It stays null when the menu is dismissed, or
    // when RunModal does not show it, and then nothing is clicked.
    RunModal(
        m, nullptr,
        [m, x, y] {
            m->exec(QPoint(x, y));
            return 0;
        },
        0);
    if (chosen) chosen->Click();
}

#pragma once
// Popup menus: TMenuItem (caption, "-" for a separator, checked, radio item,
// default, enabled, visible, shortcut shown beside the caption, image, hint,
// action, OnClick, items below it) and TPopupMenu, which shows its items at a
// screen point in a modal QMenu and clicks the chosen item once the menu has
// closed, before Popup returns.
//
// An item linked to an action shows the action's caption, checked, enabled
// and visible states and shortcut, and clicking it executes the action.
// Owner drawing: with OwnerDraw set on the menu, items with OnDrawItem paint
// themselves on a canvas whose brush and font colour are those of the
// theme's menu (highlighted for the item under the mouse); their size comes
// from OnMeasureItem, which starts from the default one: as wide as the
// caption, the shortcut and the style's margins (MenuItemWidth), the line
// height plus 2 pixels high. DrawMenuItem paints an item's default look, in
// the canvas's colours, for a handler that falls back to it. The menus take
// the palette of the windows' theme (SystemPalette).
//
// An item's action and a menu's image list are watched: they are forgotten
// when they end. Any control shows its PopupMenu on a context-menu request
// (controls/control.h).
#include <QMenu>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/controls/control.h"
#include "platform/vcl/controls/std_controls.h"
#include "platform/vcl/graphics/image_list.h"

class TAction;

class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* owner);
    ~TMenuItem() override;

    // Items below this one.
    int Count() const { return int(items_.size()); }
    TMenuItem* Items(int index) const { return items_.at(size_t(index)); }
    void Add(TMenuItem* item);
    void Insert(int index, TMenuItem* item);
    void Remove(TMenuItem* item);
    void Clear(); // ends the items below
    TMenuItem* Parent() const { return parent_; }
    int MenuIndex() const;

    std::u16string Caption, Hint;
    bool Checked = false;
    bool RadioItem = false;
    bool Default = false;
    bool Enabled = true;
    bool Visible = true;
    int GroupIndex = 0;
    int ImageIndex = -1;
    TShortCut ShortCut = 0;
    // The action the item shows and executes (watched).
    TAction* Action() const { return action_; }
    void SetAction(TAction* action);
    bool IsLine() const { return Caption == u"-"; }

    std::function<void(TObject* sender)> OnClick;
    // Owner drawing (see the top of the file).
    std::function<void(TObject* sender, TCanvas& canvas, const TRect& rect, bool selected)>
        OnDrawItem;
    std::function<void(TObject* sender, TCanvas& canvas, int& width, int& height)> OnMeasureItem;

    // The action's Execute, or OnClick.
    virtual void Click();

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    std::vector<TMenuItem*> items_;
    TMenuItem* parent_ = nullptr;
    TAction* action_ = nullptr;
};

// The default look of a menu item (its caption, check mark, shortcut text,
// sub-menu arrow or separator line) in the rectangle, drawn by the
// application's style.
void DrawMenuItem(TMenuItem* item, TCanvas& canvas, const TRect& rect, TOwnerDrawState state);
// The width of that look in the canvas's font: caption, shortcut and margins.
int MenuItemWidth(TMenuItem* item, TCanvas& canvas);

class TPopupMenu : public TPopupMenuBase {
public:
    explicit TPopupMenu(TComponent* owner);
    ~TPopupMenu() override;

    TMenuItem* Items() const { return items_; }
    // The items' pictures (watched).
    TImageList* Images() const { return images_; }
    void SetImages(TImageList* images);
    bool OwnerDraw = false;
    std::function<void(TObject* sender)> OnPopup;

    // Shows the menu at a screen point and runs the chosen item's click.
    void Popup(int x, int y) override;
    // The QMenu of the items as they stand (what Popup shows); the menu
    // reports the item chosen through `chosen`.
    std::unique_ptr<QMenu> BuildMenu(TMenuItem** chosen);

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    TMenuItem* items_;
    TImageList* images_ = nullptr;
};

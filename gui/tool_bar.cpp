/*
 * Builds actions and menu items, and lays out a bar of buttons and other controls that wraps onto
 * more rows when it is narrow. A button bound to an action runs it on a click and follows its
 * enabled state, and the bar keeps the pair so that the action can be looked up later. Layout
 * works from the bar's child controls in their order, not from its list of buttons, so labels and
 * edits take part too. Buttons and actions register for free notification, which lets the bar drop
 * its pointers when either is destroyed.
 */
#include "gui/tool_bar.h"

#include <algorithm>

#include "controls/qv_custom_button.h"
#include "platform/vcl/controls/std_controls.h"
#include "platform/vcl/forms/actions.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/messages/keys.h"

namespace gui {

TAction* makeAction(TComponent* owner, TActionList* list, const ActionLook& look,
                    std::function<void(TAction* action)> run) {
    auto* action = new TAction(owner);
    if (list) action->SetActionList(list);
    action->Caption = look.caption;
    action->Hint = look.hint.empty() ? look.caption : look.hint;
    if (look.shortcut) action->ShortCut = TextToShortCut(look.shortcut);
    action->ImageIndex = look.image;
    // An empty function is accepted: the action can then be executed and does nothing.
    action->OnExecute = [run = std::move(run)](TAction* sender) {
        if (run) run(sender);
    };
    return action;
}

TMenuItem* addMenuItem(TComponent* owner, TPopupMenu* menu, TAction* action) {
    auto* item = new TMenuItem(owner);
    if (action)
        item->SetAction(action);
    else
        item->Caption = u"-";
    menu->Items()->Add(item);
    return item;
}

// The row height is what the border leaves: height 28 with border 2 gives rows of 24. It is at
// least 1, so rows never collapse to nothing.
ToolBar::ToolBar(TComponent* owner, TWinControl* parent, int height, int border)
    : QV_Panel(owner), rowHeight_(std::max(1, height - 2 * border)) {
    SetParent(parent);
    SetBevelOuter(bvNone);
    SetBorderWidth(border);
    SetHeight(height);
    SetAlign(alTop);
}

ToolBar::~ToolBar() = default;

QV_custom_button* ToolBar::addButton(TAction* action, const ButtonLook& look, TAlign align) {
    auto* button = new QV_custom_button(this);
    button->SetParent(this);
    button->SetShowHint(true);
    FreeNotification(button);
    if (action) {
        bind(button, action);
        // Any index other than ActionImage replaces the action's picture, -1 included.
        button->setImageIndex(look.image == ActionImage ? action->ImageIndex : look.image);
    } else if (look.image >= 0) {
        // Without an action the default ActionImage is negative, so no picture is set.
        button->setImageIndex(look.image);
    }
    button->setShowCaption(look.caption);
    if (look.width > 0)
        button->SetWidth(look.width);
    else
        button->SetAutoSize(true);
    button->SetAlign(align);
    buttons_.push_back(button);
    return button;
}

// Goes through the other overload with a null action, so actionOf gives null for this button.
QV_custom_button* ToolBar::addButton(const std::u16string& caption, const std::u16string& hint,
                                     TNotifyEvent click, const ButtonLook& look, TAlign align) {
    QV_custom_button* button = addButton(nullptr, look, align);
    button->SetCaption(caption);
    button->SetHint(hint);
    button->OnClick = std::move(click);
    return button;
}

// Caption and hint are copied once here; the link afterwards carries only the enabled state.
void ToolBar::bind(QV_custom_button* button, TAction* action) {
    button->SetHint(action->Hint);
    button->SetCaption(action->Caption);
    button->OnClick = [action](TObject*) { action->Execute(); };
    button->SetEnabled(action->Enabled);
    action->Link(button, [button](TAction* a) { button->SetEnabled(a->Enabled); });
    FreeNotification(action);
    // A button has at most one pair: binding it again replaces the old one, so actionOf finds the
    // latest action.
    actions_.erase(std::remove_if(actions_.begin(), actions_.end(),
                                  [button](const auto& bound) { return bound.first == button; }),
                   actions_.end());
    actions_.emplace_back(button, action);
}

QV_custom_button* ToolBar::addSeparator(TAlign align) {
    auto* button = new QV_custom_button(this);
    button->SetParent(this);
    FreeNotification(button);
    button->setSeparator(true);
    button->SetWidth(8);
    button->SetEnabled(false);
    button->SetAlign(align);
    buttons_.push_back(button);
    return button;
}

void ToolBar::addControl(TControl* control, TAlign align) {
    control->SetParent(this);
    control->SetAlign(align);
}

TAction* ToolBar::actionOf(const QV_custom_button* button) const {
    for (const auto& [b, action] : actions_)
        if (b == button) return action;
    return nullptr;
}

// A freed button leaves both lists. A freed action takes only its pairs with it, and the button
// stays in the bar's list.
void ToolBar::Notification(TComponent* component, TOperation operation) {
    if (operation == opRemove) {
        buttons_.erase(std::remove(buttons_.begin(), buttons_.end(), component), buttons_.end());
        actions_.erase(std::remove_if(actions_.begin(), actions_.end(),
                                      [component](const auto& bound) {
                                          return bound.first == component ||
                                                 bound.second == component;
                                      }),
                       actions_.end());
    }
    QV_Panel::Notification(component, operation);
}

void ToolBar::AlignControls(TRect& free) {
    // The items in the order a person reads them: the left-aligned ones, the
    // one that fills, the right-aligned ones (the first added rightmost).
    std::vector<TControl*> left, right, order;
    TControl* fill = nullptr;
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* c = Controls(i);
        if (!c->Visible()) continue;
        switch (c->Align()) {
        case alRight:
            right.push_back(c);
            break;
        case alClient:
            // Only the first visible alClient item fills; a further one gets no place in the
            // order.
            if (!fill) fill = c;
            break;
        case alNone:
            break; // placed by its bounds
        default:
            left.push_back(c);
            break;
        }
    }
    order = left;
    if (fill) order.push_back(fill);
    // Right-aligned items are reversed: with A added before B, A stands rightmost, so B is read
    // first.
    order.insert(order.end(), right.rbegin(), right.rend());

    auto margins = [](const TControl* c) -> const TMargins* {
        return c->AlignWithMargins() ? &c->Margins : nullptr;
    };
    // What an item needs across: its width, or for the one that fills
    // enough to be of use.
    constexpr int LeastFill = 60;
    // The filling item counts with a fixed least width, because its present width is only the
    // result of the last layout and would keep the bar from shrinking again.
    auto across = [&](const TControl* c) {
        const TMargins* m = margins(c);
        return (c == fill ? LeastFill : c->Width()) + (m ? m->Left + m->Right : 0);
    };

    // Rows, filled in reading order. A label reads with the item after it
    // ("Expand to level:" and its box): the two wrap together.
    std::vector<std::vector<TControl*>> rows(1);
    const int room = free.Right - free.Left;
    int used = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        TControl* c = order[i];
        const int w = across(c);
        const bool afterLabel = i > 0 && dynamic_cast<TLabel*>(order[i - 1]);
        int together = w;
        if (dynamic_cast<TLabel*>(c) && i + 1 < order.size()) together += across(order[i + 1]);
        // With room 200 and 150 used, a label of 30 would fit alone, but with its box of 40 it
        // needs 220, so both wrap. The box itself never starts a row. An item wider than the room
        // still gets a row, since an empty row is never left behind.
        if (room > 0 && !rows.back().empty() && !afterLabel && used + together > room) {
            rows.emplace_back();
            used = 0;
        }
        rows.back().push_back(c);
        used += w;
    }

    // As high as its rows (its border stays).
    const int border = Height() - (free.Bottom - free.Top);
    // Two rows of 24 with 4 pixels of border make 56 - 4 = 52. The height is set only when it
    // differs, so a bar that already fits is not resized again.
    const int height = int(rows.size()) * rowHeight_ + border;
    if (height != Height()) SetHeight(height);

    for (size_t r = 0; r < rows.size(); ++r) {
        TRect row{free.Left, free.Top + int(r) * rowHeight_, free.Right,
                  free.Top + int(r + 1) * rowHeight_};
        auto place = [&](TControl* c, TAlign align) {
            PlaceControl(c, AlignOne(align, row, TSize{c->Width(), c->Height()}, margins(c)));
        };
        const std::vector<TControl*>& items = rows[r];
        for (TControl* c : items)
            if (c != fill && c->Align() != alRight) place(c, alLeft);
        // Walking backwards undoes the reversal above, so the first added item gets the right
        // edge. The filling item comes last and takes what both sides leave.
        for (auto c = items.rbegin(); c != items.rend(); ++c)
            if ((*c)->Align() == alRight) place(*c, alRight);
        if (std::find(items.begin(), items.end(), fill) != items.end()) place(fill, alClient);
    }
    // Reports the whole area as used.
    free.Top = free.Bottom;
}

} // namespace gui

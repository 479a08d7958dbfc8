#pragma once
// The tool bars of the plug-in's windows and panels (gui::ToolBar) and the
// actions their buttons run (gui::makeAction).
//
// A tool bar is a panel that lines its items up in the order they are added:
// left-aligned items from the left, right-aligned ones from the right edge
// (the first added rightmost), and one alClient item (an edit) taking the
// room between them. Items that do not fit in one row wrap, in the order a
// person reads them, onto the next row: the bar grows by a row, so no two
// items ever overlap, and shrinks again when it gets wider. A label stays in
// the row of the item after it (the box it names). A bar without a width yet
// keeps one row.
//
// A button added for an action shows the action's caption (or only its
// picture), its hint and picture, runs the action on a click and is enabled
// while the action is: disabling the action disables its button with it (and
// the menu items of the action, which read it when they show).
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "controls/qv_captionpanel.h"

class QV_custom_button;
class TAction;
class TActionList;
class TMenuItem;
class TPopupMenu;

namespace gui {

// What an action shows and which key runs it: its caption, its hint (the
// caption when empty), its shortcut in the VCL's words ("Ctrl+M"; null for
// none) and its picture's index.
struct ActionLook {
    std::u16string caption;
    std::u16string hint;
    const char16_t* shortcut = nullptr;
    int image = -1;
};

// An action owned by the owner, running `run`; in the list when one is given
// (a form's list: its shortcut then works in the form).
TAction* makeAction(TComponent* owner, TActionList* list, const ActionLook& look,
                    std::function<void(TAction* action)> run);
// An item of the menu bound to the action (its caption, picture, shortcut
// and enabled state), owned by the owner; without an action a separator.
TMenuItem* addMenuItem(TComponent* owner, TPopupMenu* menu, TAction* action);

class ToolBar : public QV_Panel {
public:
    // A button's picture is its action's unless another index is given.
    static constexpr int ActionImage = -2;
    // How a button looks: its caption shown or only its picture; sized to fit
    // (width 0) or as wide as given.
    struct ButtonLook {
        bool caption = true;
        int width = 0;
        int image = ActionImage;
    };

    // A bar in the parent (aligned alTop, no bevel), `height` pixels high
    // for one row with its border of `border` pixels.
    ToolBar(TComponent* owner, TWinControl* parent, int height, int border);
    ~ToolBar() override;

    // A button for the action; without an action a button that runs nothing
    // of its own (one that drops a menu down).
    QV_custom_button* addButton(TAction* action, const ButtonLook& look, TAlign align = alLeft);
    QV_custom_button* addButton(TAction* action) { return addButton(action, ButtonLook{}); }
    // A button of its own, without an action: its caption, hint and picture
    // and what a click does.
    QV_custom_button* addButton(const std::u16string& caption, const std::u16string& hint,
                                TNotifyEvent click, const ButtonLook& look, TAlign align = alLeft);
    // An empty 8-pixel separator, disabled.
    QV_custom_button* addSeparator(TAlign align = alLeft);
    // Binds a button of the bar to the action, as addButton does (its picture
    // stays): its caption, hint and click, and its enabled state.
    void bind(QV_custom_button* button, TAction* action);
    // Another control (a label, an edit, a spin edit) in its place in order.
    void addControl(TControl* control, TAlign align);

    // The buttons and separators in the order they were added.
    const std::vector<QV_custom_button*>& buttons() const { return buttons_; }
    // The action a button runs, or null.
    TAction* actionOf(const QV_custom_button* button) const;
    // The height of one row.
    int rowHeight() const { return rowHeight_; }

protected:
    void AlignControls(TRect& free) override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    int rowHeight_;
    std::vector<QV_custom_button*> buttons_;
    std::vector<std::pair<const QV_custom_button*, TAction*>> actions_;
};

} // namespace gui

#pragma once
// Actions: TAction (caption, hint, shortcut, image, checked state in a
// group, enabled, OnExecute, OnUpdate) and TActionList. A list made with a
// form as its owner joins the form, whose shortcuts it serves: a key goes to
// the first action of the lists that holds it as its shortcut: after its
// OnUpdate it executes when enabled and visible; otherwise the key goes on
// to the next list and then to the control.
// Actions in no list have no shortcut.
// Components linked to an action (a tool bar's buttons) hear whenever its
// Enabled changes, as the VCL's action links keep a control's state with its
// action's; the link ends when either ends.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/vcl/controls/control.h"

class TActionList;
class TCustomForm;

class TAction : public TComponent {
public:
    explicit TAction(TComponent* owner);
    ~TAction() override;

    TActionList* ActionList() const { return list_; }
    void SetActionList(TActionList* list);

    // Reads and writes as a bool; a change tells the linked components.
    class EnabledFlag {
    public:
        explicit EnabledFlag(TAction& action) : action_(action) {}
        EnabledFlag(const EnabledFlag&) = delete;
        operator bool() const { return value_; }
        EnabledFlag& operator=(bool value);
        EnabledFlag& operator=(const EnabledFlag& other) { return *this = bool(other); }

    private:
        TAction& action_;
        bool value_ = true;
    };

    std::u16string Caption, Hint;
    TShortCut ShortCut = 0;
    int ImageIndex = -1;
    int GroupIndex = 0;
    EnabledFlag Enabled{*this};
    bool Visible = true;
    bool AutoCheck = false;
    bool Checked() const { return checked_; }
    // Checking an action of a group (GroupIndex > 0) unchecks the others of
    // the group in its list.
    void SetChecked(bool value);

    std::function<void(TAction*sender)> OnExecute, OnUpdate;
    // Runs OnExecute; false when the action has none (or is disabled).
    virtual bool Execute();
    // Runs OnUpdate; false when it has none.
    virtual bool Update();

    // `changed` runs after every change of Enabled until the component or
    // the action ends, or Unlink; a second Link of the component replaces
    // the first.
    void Link(TComponent* component, std::function<void(TAction* action)> changed);
    void Unlink(TComponent* component);

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    friend class TActionList;
    void enabledChanged();
    TActionList* list_ = nullptr;
    bool checked_ = false;
    std::vector<std::pair<TComponent*, std::function<void(TAction*)>>> links_;
};

class TActionList : public TComponent {
public:
    explicit TActionList(TComponent* owner);
    ~TActionList() override;

    int ActionCount() const { return int(actions_.size()); }
    TAction* Actions(int index) const { return actions_.at(size_t(index)); }
    // The first action holding the shortcut, updated, executes when enabled
    // and visible; false when it does not (or no action holds it).
    bool IsShortCut(TShortCut shortcut);
    // Every action's OnUpdate (the VCL runs them when the application is idle).
    void UpdateActions();

private:
    friend class TAction;
    friend class TCustomForm;
    std::vector<TAction*> actions_;
    TCustomForm* form_ = nullptr;
};

/*
 * Keeps actions and their lists pointing at each other and passes state changes on to linked
 * components. Membership goes through SetActionList, which edits both sides, so an action's list_
 * and the list's actions_ agree. A shortcut enters through IsShortCut, which runs the action's
 * Update before it reads Enabled, so a change made by OnUpdate reaches the linked components
 * before Execute is tried.
 */
#include "platform/vcl/forms/actions.h"

#include <algorithm>

#include "platform/vcl/forms/forms.h"

TAction::TAction(TComponent* owner) : TComponent(owner) {
    if (auto* list = dynamic_cast<TActionList*>(owner)) SetActionList(list);
}

TAction::~TAction() {
    SetActionList(nullptr);
}

void TAction::SetActionList(TActionList* list) {
    if (list == list_) return;
    if (list_) {
        auto& a = list_->actions_;
        a.erase(std::remove(a.begin(), a.end(), this), a.end());
    }
    list_ = list;
    if (list_) list_->actions_.push_back(this);
}

void TAction::SetChecked(bool value) {
    if (value == checked_) return;
    checked_ = value;
    // Only checking touches the group: unchecking the checked action leaves none checked. The
    // others' checked_ is written directly, so this does not recurse.
    if (value && GroupIndex > 0 && list_)
        for (TAction* other : list_->actions_)
            if (other != this && other->GroupIndex == GroupIndex) other->checked_ = false;
}

bool TAction::Execute() {
    if (!Enabled || !OnExecute) return false;
    // Flipped before the handler runs, so OnExecute reads the new state from Checked.
    if (AutoCheck) SetChecked(!checked_);
    OnExecute(this);
    return true;
}

bool TAction::Update() {
    if (!OnUpdate) return false;
    OnUpdate(this);
    return true;
}

TAction::EnabledFlag& TAction::EnabledFlag::operator=(bool value) {
    // Assigning the value already held tells nobody, so an OnUpdate that sets Enabled at every
    // idle step calls the links only on a real change.
    if (value == value_) return *this;
    value_ = value;
    action_.enabledChanged();
    return *this;
}

void TAction::enabledChanged() {
    // A copy: a component told may end or link another.
    const auto links = links_;
    for (const auto& [component, changed] : links)
        if (changed) changed(this);
}

void TAction::Link(TComponent* component, std::function<void(TAction* action)> changed) {
    if (!component) return;
    // Dropping the old entry first keeps one callback per component.
    Unlink(component);
    links_.emplace_back(component, std::move(changed));
    FreeNotification(component);
}

void TAction::Unlink(TComponent* component) {
    // The free notification stays: the component may watch the action for
    // its own ends too.
    links_.erase(std::remove_if(links_.begin(), links_.end(),
                                [component](const auto& link) { return link.first == component; }),
                 links_.end());
}

void TAction::Notification(TComponent* component, TOperation operation) {
    if (operation == opRemove) Unlink(component);
    TComponent::Notification(component, operation);
}

TActionList::TActionList(TComponent* owner) : TComponent(owner) {
    if (auto* form = dynamic_cast<TCustomForm*>(owner)) form->AddActionList(this);
}

TActionList::~TActionList() {
    if (form_) form_->RemoveActionList(this);
    // Cleared directly, since SetActionList would erase from actions_ while this loop walks it.
    for (TAction* a : actions_)
        a->list_ = nullptr;
}

bool TActionList::IsShortCut(TShortCut shortcut) {
    if (!shortcut) return false;
    // A copy: an action's handler may change the list.
    const std::vector<TAction*> actions = actions_;
    for (TAction* a : actions) {
        if (a->ShortCut != shortcut) continue;
        // The first action holding the shortcut takes it, even when it
        // turns out disabled (the key then goes on to the control).
        a->Update();
        return a->Enabled && a->Visible && a->Execute();
    }
    return false;
}

void TActionList::UpdateActions() {
    const std::vector<TAction*> actions = actions_;
    for (TAction* a : actions)
        a->Update();
}

/*
 * Walks a form with a translating callback for controls and another for components, then checks
 * the order of the visits and the resulting texts. Ownership and parentage differ on purpose: the
 * form owns everything, while the button and label sit on the panel. A control is therefore met
 * twice, once through its parent and once through its owner, but only the control callback
 * translates it. The component callback changes only menu items and actions.
 */
#include "platform/vcl/controls/walk.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/vcl/forms/actions.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/messages/qt_strings.h"
#include "tests/common/gui_test_env.h"

namespace {

// Turns a component's UTF-16 name into the plain string used in the list of visits.
std::string utf8(const std::u16string& text) {
    return ToQString(text).toStdString();
}

} // namespace

// A localisation pass over a form as the windows make it: controls depth
// first, each windowed control's own walk right after it, then the owned
// components; captions and hints that are keys become texts, empty ones
// stay empty, combo box items are translated one by one.
TEST(Walk, ALocalisationPassReachesEveryControlAndComponentInOrder) {
    TForm form(nullptr);
    form.Name = u"form";
    auto* panel = new TPanel(&form);
    panel->Name = u"panel";
    panel->SetParent(&form);
    // Owned by the form but placed on the panel below. The walk must reach it as a child of the
    // panel and later again among the form's components.
    auto* button = new TButton(&form);
    button->Name = u"button";
    button->SetParent(panel);
    button->SetCaption(u"text.Save");
    button->SetHint(u"text.SaveHint");
    auto* label = new TLabel(&form);
    label->Name = u"label";
    label->SetParent(panel);
    auto* combo = new TComboBox(&form, csDropDownList);
    combo->Name = u"combo";
    combo->SetParent(&form);
    combo->AddItem(u"text.Green");
    combo->AddItem(u"text.Blue");
    auto* list = new TActionList(&form);
    list->Name = u"actions";
    // The action is owned by the form and only listed in the action list, so it appears among the
    // form's components, after the list.
    auto* action = new TAction(&form);
    action->SetActionList(list);
    action->Name = u"actionSave";
    action->Caption = u"text.Save";
    auto* item = new TMenuItem(&form);
    item->Name = u"itemOpen";
    item->Caption = u"text.Open";

    const std::map<std::u16string, std::u16string> texts{{u"text.Save", u"Save"},
                                                         {u"text.SaveHint", u"Saves the file"},
                                                         {u"text.Open", u"Open"},
                                                         {u"text.Green", u"Green"},
                                                         {u"text.Blue", u"Blue"}};
    // An unknown key comes back with a question mark in front, so "text.Foo" would give
    // "?text.Foo". A text translated twice would show up the same way: "Save" is no key and would
    // become "?Save".
    const auto text = [&](const std::u16string& key) {
        const auto found = texts.find(key);
        return found == texts.end() ? u"?" + key : found->second;
    };
    std::vector<std::string> visits;
    WalkControls(
        &form,
        [&](TControl* control) {
            visits.push_back("control " + utf8(control->Name));
            if (!control->Caption().empty()) control->SetCaption(text(control->Caption()));
            if (!control->Hint().empty()) control->SetHint(text(control->Hint()));
            // Compares the exact class, so a class derived from TComboBox would not match. That
            // exact match makes the static_cast valid.
            if (typeid(*control) == typeid(TComboBox)) {
                auto* c = static_cast<TComboBox*>(control);
                // Each item is replaced in its place, so the count stays the same during the loop.
                for (int i = 0; i < c->ItemCount(); ++i)
                    c->SetItem(i, text(c->Item(i)));
            }
        },
        [&](TComponent* component) {
            visits.push_back("component " + utf8(component->Name));
            // The controls pass through this callback as well, but match neither class and are
            // only recorded.
            if (typeid(*component) == typeid(TMenuItem)) {
                auto* m = static_cast<TMenuItem*>(component);
                if (!m->Caption.empty()) m->Caption = text(m->Caption);
            } else if (typeid(*component) == typeid(TAction)) {
                auto* a = static_cast<TAction*>(component);
                if (!a->Caption.empty()) a->Caption = text(a->Caption);
            }
        });

    // The panel's children come right after it (its own components: none),
    // the form's components last, in the order they were made.
    EXPECT_EQ(visits,
              (std::vector<std::string>{"control panel", "control button", "control label",
                                        "control combo", "component panel", "component button",
                                        "component label", "component combo", "component actions",
                                        "component actionSave", "component itemOpen"}));
    EXPECT_EQ(button->Caption(), u"Save");
    EXPECT_EQ(button->Hint(), u"Saves the file");
    EXPECT_EQ(label->Caption(), u""); // empty stays empty
    EXPECT_EQ(combo->Item(0), u"Green");
    EXPECT_EQ(combo->Item(1), u"Blue");
    EXPECT_EQ(item->Caption, u"Open");
    EXPECT_EQ(action->Caption, u"Save");

    WalkControls(nullptr, nullptr, nullptr); // nothing for null
}

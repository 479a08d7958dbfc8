// The base of the accessibility objects: interfaces asked for, child
// arguments checked (type and range) by every question, the answers of the
// described children, the control's own state and focus from its window,
// the enumeration of the child ids with Next, Skip, Reset and Clone,
// counted references, and the dispatch face that offers nothing.
#include "controls/qv_accessible.h"

#include <gtest/gtest.h>

#include <QAccessibleInterface>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <optional>
#include <string>

#include "tests/common/gui_test_env.h"

namespace qv_accessible_test {

using QV::AccVariant;

// A control with `children` elements named "e1", "e2", ...; counts the live objects.
class Elements : public QV::Accessible {
public:
    // The counter belongs to the test and must outlive the object, because the destructor writes
    // to it as well. Copies made through create_new_instance share it, so it shows how many
    // objects exist at once.
    explicit Elements(int children, int* live) : children_(children), live_(live) { ++*live_; }
    ~Elements() override { --*live_; }
    // Hands the copy the same child count and counter; the enumeration test sees the live count go
    // from 1 to 2 when Clone succeeds.
    Accessible* create_new_instance() override { return new Elements(children_, live_); }
    int get_child_count() override { return children_; }
    std::u16string get_name(int child) override {
        // Id 0 stands for the control itself and elements start at 1. The name is built from one
        // digit, u'0' + child, so id 2 gives "e2"; this holds for at most nine elements.
        return child == 0 ? u"control" : u"e" + std::u16string(1, char16_t(u'0' + child));
    }
    int get_role(int child) override {
        return child == 0 ? ROLE_SYSTEM_LIST : ROLE_SYSTEM_LISTITEM;
    }
    // The control itself answers 0, so state bits seen later for id 0 must come from the bound
    // window and not from here.
    int get_state(int child) override { return child == 2 ? int(STATE_SYSTEM_SELECTED) : 0; }
    // A plain id; get_accSelection is expected to wrap it as an I4 variant.
    int get_selection() override { return 2; }

private:
    int children_;
    int* live_;
};

TEST(Accessible, ChildArgumentsMustBeIdsWithinTheCount) {
    int live = 0;
    auto* a = new Elements(3, &live);
    struct Case {
        const char* what;
        AccVariant child;
        bool valid;
    };
    // With three elements the valid ids run from 0 to 3, so 3 and 4 test both sides of the upper
    // limit. The text "1" is refused although it reads as a valid number: the variant's type is
    // checked, not only its value.
    const Case cases[] = {
        {"the control", AccVariant::Int(0), true},
        {"the last element", AccVariant::Int(3), true},
        {"past the count", AccVariant::Int(4), false},
        {"negative", AccVariant::Int(-1), false},
        {"a text", AccVariant::Text(u"1"), false},
        {"empty", AccVariant{}, false},
    };
    for (const Case& c : cases) {
        std::optional<std::u16string> text;
        AccVariant out;
        // Starts as a non-null pointer, so the null check at the end of the loop proves that
        // get_accChild writes its output even when it refuses the argument.
        QV::Accessible* child = a;
        EXPECT_EQ(a->get_accName(c.child, text), c.valid ? QV::ACC_S_OK : QV::ACC_E_INVALIDARG)
            << c.what;
        EXPECT_EQ(text.has_value(), c.valid) << c.what;
        EXPECT_EQ(a->get_accRole(c.child, out), c.valid ? QV::ACC_S_OK : QV::ACC_E_INVALIDARG)
            << c.what;
        EXPECT_EQ(out.vt, c.valid ? AccVariant::I4 : AccVariant::Empty) << c.what;
        EXPECT_EQ(a->get_accState(c.child, out), c.valid ? QV::ACC_S_OK : QV::ACC_E_INVALIDARG)
            << c.what;
        // Elements describes no value or description, so a valid child gets "not implemented". A
        // bad child must still get "invalid argument", which means the argument is checked before
        // the missing answer is reported.
        EXPECT_EQ(a->get_accValue(c.child, text),
                  c.valid ? QV::ACC_E_NOTIMPL : QV::ACC_E_INVALIDARG)
            << c.what;
        EXPECT_EQ(a->get_accDescription(c.child, text),
                  c.valid ? QV::ACC_E_NOTIMPL : QV::ACC_E_INVALIDARG)
            << c.what;
        EXPECT_EQ(a->get_accChild(c.child, &child),
                  c.valid ? QV::ACC_S_FALSE : QV::ACC_E_INVALIDARG)
            << c.what;
        EXPECT_EQ(child, nullptr) << c.what << ": children are simple elements";
    }
    // The object starts with one reference, so a single Release destroys it; the live count of 0
    // confirms this.
    a->Release();
    EXPECT_EQ(live, 0);
}

TEST(Accessible, AnswersComeFromTheDescriptionAndTheWindow) {
    int live = 0;
    auto* a = new Elements(3, &live);
    std::optional<std::u16string> name;
    AccVariant v;
    a->get_accName(AccVariant::Int(2), name);
    EXPECT_EQ(name, u"e2");
    a->get_accRole(AccVariant::Int(0), v);
    EXPECT_EQ(v.lVal, ROLE_SYSTEM_LIST);
    a->get_accState(AccVariant::Int(2), v);
    EXPECT_EQ(v.lVal, int(STATE_SYSTEM_SELECTED));
    EXPECT_EQ(a->get_accSelection(v), QV::ACC_S_OK);
    EXPECT_EQ(v.vt, AccVariant::I4);
    EXPECT_EQ(v.lVal, 2);
    int32_t count = 0;
    a->get_accChildCount(&count);
    EXPECT_EQ(count, 3);

    // The control's own state and the focus are its window's.
    QLineEdit edit;
    a->set_handle(&edit);
    edit.show();
    edit.activateWindow();
    edit.setFocus();
    // Activation and focus changes arrive through the event queue. Without this call the edit
    // might not have the focus yet when its state is read.
    QApplication::processEvents();
    a->get_accState(AccVariant::Int(0), v);
    // Elements returns 0 for the control, so both bits are derived from the edit.
    EXPECT_EQ(uint32_t(v.lVal), STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_FOCUSED);
    EXPECT_EQ(a->get_accFocus(v), QV::ACC_S_OK);
    EXPECT_EQ(v.vt, AccVariant::I4);
    EXPECT_EQ(v.lVal, CHILDID_SELF);
    // A disabled or hidden widget cannot keep the focus, so the focused bit goes away while the
    // focusable bit stays and two new bits join it.
    edit.setEnabled(false);
    edit.hide();
    a->get_accState(AccVariant::Int(0), v);
    EXPECT_EQ(uint32_t(v.lVal),
              STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_UNAVAILABLE | STATE_SYSTEM_INVISIBLE);
    EXPECT_EQ(a->get_accFocus(v), QV::ACC_S_FALSE);
    // The variant held an I4 from the earlier focus question, so this also shows that the old
    // answer is cleared.
    EXPECT_EQ(v.vt, AccVariant::Empty);
    a->set_handle(nullptr);
    a->get_accState(AccVariant::Int(0), v);
    EXPECT_EQ(v.lVal, 0) << "unbound, nothing is known";
    a->Release();
}

TEST(Accessible, TheWindowsParentAndKeyAndWhatIsNotOffered) {
    int live = 0;
    auto* a = new Elements(3, &live);
    // Unbound: nothing the window would answer.
    QAccessibleInterface* parent = nullptr;
    EXPECT_EQ(a->get_accParent(&parent), QV::ACC_S_FALSE);
    EXPECT_EQ(parent, nullptr);
    // Preset to a text so that the check below can tell a cleared output from an untouched one.
    std::optional<std::u16string> key = u"x";
    EXPECT_EQ(a->get_accKeyboardShortcut(AccVariant::Int(0), key), QV::ACC_S_FALSE);
    EXPECT_FALSE(key);

    // Bound to an edit that a label names with a mnemonic.
    QWidget form;
    auto* label = new QLabel(QStringLiteral("&Name:"), &form);
    auto* edit = new QLineEdit(&form);
    // The mnemonic stands in the label's text, but the buddy link makes it lead to the edit. That
    // is how "&Name:" becomes Alt+N for the control.
    label->setBuddy(edit);
    a->set_handle(edit);
    EXPECT_EQ(a->get_accParent(&parent), QV::ACC_S_OK);
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(parent->object(), &form);
    EXPECT_EQ(a->get_accKeyboardShortcut(AccVariant::Int(0), key), QV::ACC_S_OK);
    EXPECT_EQ(key, u"Alt+N");
    // The key belongs to the control as a whole. Element 2 exists but has none, which is a "no"
    // and not an error, while 9 is past the count of 3 and is refused.
    EXPECT_EQ(a->get_accKeyboardShortcut(AccVariant::Int(2), key), QV::ACC_S_FALSE);
    EXPECT_EQ(a->get_accKeyboardShortcut(AccVariant::Int(9), key), QV::ACC_E_INVALIDARG);

    std::optional<std::u16string> file = u"help.chm";
    int32_t topic = 7;
    EXPECT_EQ(a->get_accHelpTopic(file, AccVariant::Int(0), &topic), QV::ACC_S_FALSE);
    EXPECT_FALSE(file);
    EXPECT_EQ(topic, 0);
    EXPECT_EQ(a->accSelect(1, AccVariant::Int(1)), QV::ACC_E_NOTIMPL);
    int32_t left = 5, top = 5, width = 5, height = 5;
    EXPECT_EQ(a->accLocation(&left, &top, &width, &height, AccVariant::Int(1)), QV::ACC_E_NOTIMPL);
    // All four start at 5, so untouched outputs would add up to 20; the zero shows they were
    // cleared although the call is not implemented.
    EXPECT_EQ(left + top + width + height, 0);
    AccVariant v = AccVariant::Int(4);
    EXPECT_EQ(a->accNavigate(1, AccVariant::Int(1), v), QV::ACC_E_NOTIMPL);
    EXPECT_EQ(v.vt, AccVariant::Empty);
    v = AccVariant::Int(4);
    EXPECT_EQ(a->accHitTest(3, 3, v), QV::ACC_E_NOTIMPL);
    EXPECT_EQ(v.vt, AccVariant::Empty);
    // Unbinds while the edit still exists; the form deletes it only at the end of the test.
    a->set_handle(nullptr);
    a->Release();
    EXPECT_EQ(live, 0);
}

TEST(Accessible, TheEnumerationHandsOutTheChildIdsOnce) {
    int live = 0;
    auto* a = new Elements(5, &live);
    AccVariant items[3];
    uint32_t fetched = 99;
    // Without an array the call fails, sets the fetched count to 0 and leaves the position alone,
    // as the ids handed out afterwards show.
    EXPECT_EQ(a->Next(3, nullptr, &fetched), QV::ACC_E_INVALIDARG);
    EXPECT_EQ(fetched, 0u);
    // Moves the position from 0 to 1. The next id is always the position plus one, so the
    // following Next(2) yields 2 and 3 and leaves the position at 3.
    EXPECT_EQ(a->Skip(1), QV::ACC_S_OK);
    EXPECT_EQ(a->Next(2, items, &fetched), QV::ACC_S_OK);
    EXPECT_EQ(fetched, 2u);
    EXPECT_EQ(items[0].lVal, 2);
    EXPECT_EQ(items[1].lVal, 3);

    // A clone goes on from the same place, apart from the original.
    QV::Accessible* clone = nullptr;
    ASSERT_EQ(a->Clone(&clone), QV::ACC_S_OK);
    EXPECT_EQ(live, 2);
    // Ids 4 and 5 are still delivered although three were asked for. A caller must go by the
    // fetched count, since S_FALSE does not mean that nothing came.
    EXPECT_EQ(a->Next(3, items, &fetched), QV::ACC_S_FALSE) << "two ids left of three asked";
    EXPECT_EQ(fetched, 2u);
    EXPECT_EQ(items[0].vt, AccVariant::I4);
    EXPECT_EQ(items[0].lVal, 4);
    EXPECT_EQ(items[1].lVal, 5);
    EXPECT_EQ(a->Next(1, items, &fetched), QV::ACC_S_FALSE);
    EXPECT_EQ(fetched, 0u);
    // The original has reached its end by now, yet the clone still continues with 4, so the two
    // positions are independent.
    EXPECT_EQ(clone->Next(1, items, &fetched), QV::ACC_S_OK);
    EXPECT_EQ(items[0].lVal, 4);
    // Skipping past the end stops at the count: from position 4 it goes to 5, not to 14.
    EXPECT_EQ(clone->Skip(10), QV::ACC_S_FALSE);
    EXPECT_EQ(clone->EnumPos(), 5);
    EXPECT_EQ(clone->Reset(), QV::ACC_S_OK);
    // The fetched count may be left out here, where one item is asked for. After Reset the first
    // id is 1, because the control's own id 0 is not enumerated.
    EXPECT_EQ(clone->Next(1, items, nullptr), QV::ACC_S_OK);
    EXPECT_EQ(items[0].lVal, 1);
    clone->Release();
    a->Release();
    EXPECT_EQ(live, 0);
}

TEST(Accessible, InterfacesAndReferences) {
    int live = 0;
    auto* a = new Elements(1, &live);
    for (QV::AccInterface iid : {QV::AccInterface::Unknown, QV::AccInterface::Accessible,
                                 QV::AccInterface::Dispatch, QV::AccInterface::EnumVariant}) {
        QV::Accessible* face = nullptr;
        EXPECT_EQ(a->QueryInterface(iid, &face), QV::ACC_S_OK);
        EXPECT_EQ(face, a);
        EXPECT_EQ(a->RefCount(), 2u);
        // Each successful query adds a reference. It is given back here so that the next round
        // again goes from 1 to 2.
        face->Release();
    }
    QV::Accessible* face = a;
    // A refused query must null the output and add no reference, otherwise the caller would
    // release something it never received.
    EXPECT_EQ(a->QueryInterface(QV::AccInterface::Other, &face), QV::ACC_E_NOINTERFACE);
    EXPECT_EQ(face, nullptr);
    EXPECT_EQ(a->RefCount(), 1u);

    // The dispatch face offers no type information and no calls by name.
    uint32_t infos = 5;
    EXPECT_EQ(a->GetTypeInfoCount(&infos), QV::ACC_E_NOTIMPL);
    EXPECT_EQ(infos, 0u);
    void* info = &infos;
    EXPECT_EQ(a->GetTypeInfo(0, 0, &info), QV::ACC_E_NOTIMPL);
    EXPECT_EQ(info, nullptr);
    const std::u16string name = u"accName";
    int32_t id = 7;
    EXPECT_EQ(a->GetIDsOfNames(&name, 1, 0, &id), QV::ACC_E_NOTIMPL);
    EXPECT_EQ(a->Invoke(-5003, 0, 1), QV::ACC_E_NOTIMPL);
    EXPECT_EQ(a->RefCount(), 1u);

    // An object that ends takes itself away from its window.
    QWidget widget;
    a->set_handle(&widget);
    SetAccessibleObject(&widget, a);
    EXPECT_EQ(AccessibleObject(&widget), a);
    // One Release is enough to end the object, so being registered with the widget holds no
    // reference. The widget is still alive here, and its lookup must return null instead of a
    // dangling pointer.
    a->Release();
    EXPECT_EQ(live, 0);
    EXPECT_EQ(AccessibleObject(&widget), nullptr);
}

} // namespace qv_accessible_test

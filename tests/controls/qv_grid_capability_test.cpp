// The in-cell editor capability with a small stand-in for the editors grid:
// which keys leave a bound editor, the posted hand-back message, what leaving
// tells the grid, binding (parents, flat borders, scroll bars, tab order)
// and unbinding, and a destroyed control leaving its grid.
#include "controls/qv_grid_capability.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/controls/edit_controls.h"
#include "platform/vcl/controls/std_controls.h"
#include "platform/vcl/forms/forms.h"
#include "tests/common/gui_test_env.h"
#include "tests/controls/fake_editor_grid.h"

namespace qv_grid_capability_test {

using fake_editor_grid::FakeGrid;

// A plain edit that carries the capability, as the library's edits do.
class CapableEdit : public TEdit, public QV_grid_editor {
public:
    explicit CapableEdit(TComponent* owner) : TEdit(owner) {}
    // Holds a pointer back to the edit that contains it. As a member it is destroyed before the
    // TEdit base, so when a bound edit is deleted the capability can still tell the grid while the
    // control part exists.
    QV_grid_capability capability{this};
    QV_grid_capability& GridCapability() override { return capability; }
    // Records what binding passes to SetCtl3D. It starts true, so a later false proves that the
    // call was made.
    bool ctl3d = true;
    void SetCtl3D(bool value) override { ctl3d = value; }
};

// The grid sits on a panel and not directly on the form, so that a control placed on the grid's
// parent can be told from one placed on the form.
struct Fixture {
    TForm form{nullptr};
    TPanel* panel = new TPanel(&form);
    FakeGrid* grid = new FakeGrid(&form);
    Fixture() {
        panel->SetParent(&form);
        grid->SetParent(panel);
    }
};

// The virtual key code of a letter key equals its upper-case ASCII code. It stands here for an
// ordinary typing key.
constexpr WORD key_a = 'A';

TEST(GridCapability, AnUnboundCapabilityTakesNoKeyAndItsExitOnlyForgetsTheKey) {
    Fixture f;
    auto* edit = new CapableEdit(&f.form);
    edit->SetParent(&f.form);
    for (WORD key : {VK_TAB, VK_RETURN, VK_ESCAPE, VK_UP, VK_DOWN, key_a}) {
        // key_down takes the key by reference and may set it to 0, so each call gets its own copy
        // to compare with the original.
        WORD k = key;
        EXPECT_FALSE(edit->capability.key_down(k, 0)) << key;
        EXPECT_EQ(k, key);
    }
    edit->capability.do_exit();
    EXPECT_EQ(edit->capability.exit_key(), 0);
    EXPECT_TRUE(edit->Visible());
    // A hand-back would be a posted message, so the queue has to run before an empty call list
    // proves that nothing was sent.
    QCoreApplication::processEvents();
    EXPECT_TRUE(f.grid->calls.empty());
}

TEST(GridCapability, LeavingKeysAreTakenAndPostTheHandBackOthersPass) {
    struct Case {
        WORD key;
        TShiftState shift;
        bool taken;
    };
    const Case cases[] = {
        {VK_TAB, 0, true},    {VK_TAB, ssShift, true}, {VK_RETURN, 0, true},
        {VK_ESCAPE, 0, true}, {VK_UP, 0, true},        {VK_DOWN, ssCtrl, true},
        {VK_LEFT, 0, false},  {key_a, 0, false},       {VK_F4, 0, false},
    };
    // Each case builds a new fixture, so neither the remembered exit key nor the grid's call list
    // carries over from the case before.
    for (const Case& c : cases) {
        Fixture f;
        auto* edit = new CapableEdit(&f.form);
        f.grid->bind(edit);
        WORD k = c.key;
        EXPECT_EQ(edit->capability.key_down(k, c.shift), c.taken) << c.key;
        // Taking a key means zeroing it in place: VK_TAB comes back as 0, while VK_LEFT comes back
        // unchanged. The original code survives in exit_key() for the later exit.
        EXPECT_EQ(k, c.taken ? 0 : c.key) << c.key;
        EXPECT_EQ(edit->capability.exit_key(), c.taken ? c.key : 0) << c.key;
        if (c.taken) {
            EXPECT_EQ(edit->capability.exit_shift(), c.shift) << c.key;
        }
        // The message arrives only once the current handler has returned.
        EXPECT_TRUE(f.grid->calls.empty()) << c.key;
        QCoreApplication::processEvents();
        const std::vector<std::string> expected =
            c.taken ? std::vector<std::string>{"WM_QV_EDITOR_RETURN"} : std::vector<std::string>{};
        EXPECT_EQ(f.grid->calls, expected) << c.key;
    }
}

TEST(GridCapability, AnotherKeyAfterALeavingOneForgetsIt) {
    Fixture f;
    auto* edit = new CapableEdit(&f.form);
    f.grid->bind(edit);
    WORD k = VK_RETURN;
    edit->capability.key_down(k, 0);
    k = key_a;
    edit->capability.key_down(k, 0);
    // Return was remembered first and the letter then reset it to 0. Without the reset, a later
    // exit by mouse would report a Return that did not cause it.
    EXPECT_EQ(edit->capability.exit_key(), 0);
}

TEST(GridCapability, LeavingHidesTheEditorTellsTheGridAndPassesArrowsOn) {
    struct Case {
        WORD key;
        TShiftState shift;
        // The order of the calls matters, and the whole list is compared. Up and Down add a
        // closing EditorKeyDown with key and shift, so Shift+Down gives "EditorKeyDown 40 1";
        // Return and Tab end after the row height update.
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {VK_RETURN, 0, {"SetLastPressedKey 13", "editor_exit", "UpdateCurrentRowHeight"}},
        {VK_TAB, ssShift, {"SetLastPressedKey 9", "editor_exit", "UpdateCurrentRowHeight"}},
        {VK_DOWN,
         ssShift,
         {"SetLastPressedKey 40", "editor_exit", "UpdateCurrentRowHeight", "EditorKeyDown 40 1"}},
        {VK_UP,
         0,
         {"SetLastPressedKey 38", "editor_exit", "UpdateCurrentRowHeight", "EditorKeyDown 38 0"}},
        // A click elsewhere: no key, the current cell stays.
        {0, 0, {"SetLastPressedKey 0", "editor_exit", "UpdateCurrentRowHeight"}},
    };
    for (const Case& c : cases) {
        Fixture f;
        auto* edit = new CapableEdit(&f.form);
        f.grid->bind(edit);
        // Key 0 stands for leaving without a key, so key_down is skipped and do_exit finds nothing
        // remembered.
        if (c.key) {
            WORD k = c.key;
            ASSERT_TRUE(edit->capability.key_down(k, c.shift));
        }
        QCoreApplication::processEvents();
        // The posted WM_QV_EDITOR_RETURN has just been delivered and logged. Dropping it leaves
        // only the calls made by do_exit itself in the comparison.
        f.grid->calls.clear();
        // Makes the edit visible first, so that the check after do_exit proves that leaving hid
        // it.
        edit->Show();
        edit->capability.do_exit();
        EXPECT_EQ(f.grid->calls, c.calls) << c.key;
        EXPECT_FALSE(edit->Visible()) << c.key;
        EXPECT_EQ(edit->capability.exit_key(), 0) << c.key;
    }
}

TEST(GridCapability, BindingMakesTheGridTheParentTakesTheEditOutOfTheTabOrderAndFlattensIt) {
    Fixture f;
    auto* edit = new CapableEdit(&f.form);
    edit->SetParent(&f.form);
    // The edit must start as a tab stop, otherwise the false after binding would prove nothing.
    ASSERT_TRUE(edit->TabStop());
    f.grid->bind(edit);
    EXPECT_TRUE(edit->capability.is_bound());
    EXPECT_EQ(edit->capability.get_grid(), f.grid);
    EXPECT_EQ(edit->Parent(), f.grid);
    EXPECT_FALSE(edit->TabStop());
    EXPECT_FALSE(edit->ctl3d);
    // Unbinding keeps the parent and the rest.
    edit->capability.set_grid(nullptr);
    // The unbinding went through the capability and not through the grid, so the test itself takes
    // the edit out of the fake grid's list.
    std::erase(f.grid->editors, edit);
    EXPECT_FALSE(edit->capability.is_bound());
    EXPECT_EQ(edit->Parent(), f.grid);
    EXPECT_FALSE(edit->TabStop());
}

TEST(GridCapability, AComboBoxSitsOnTheGridsParent) {
    Fixture f;
    class CapableCombo : public TComboBox, public QV_grid_editor {
    public:
        using TComboBox::TComboBox;
        QV_grid_capability capability{this};
        QV_grid_capability& GridCapability() override { return capability; }
    };
    auto* combo = new CapableCombo(&f.form);
    f.grid->bind(combo);
    // The fixture put the grid on the panel, so the panel is the expected parent here, where a
    // plain edit gets the grid itself.
    EXPECT_EQ(combo->Parent(), f.panel);
    EXPECT_FALSE(combo->TabStop());
}

TEST(GridCapability, AMultiLineEditLosesItsScrollBarsForGood) {
    Fixture f;
    class CapableMemo : public TMemo, public QV_grid_editor {
    public:
        using TMemo::TMemo;
        QV_grid_capability capability{this};
        QV_grid_capability& GridCapability() override { return capability; }
    };
    auto* memo = new CapableMemo(&f.form);
    // Forced on beforehand, because Qt's default policy is to show the bar as needed; the later
    // off can then only come from binding.
    memo->Memo()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    f.grid->bind(memo);
    EXPECT_EQ(memo->Memo()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(memo->Memo()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_FALSE(memo->TabStop());
    memo->capability.set_grid(nullptr);
    std::erase(f.grid->editors, memo);
    // The earlier AlwaysOn is not put back by unbinding, so a memo that has once been bound stays
    // without scroll bars.
    EXPECT_EQ(memo->Memo()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_FALSE(memo->TabStop());
}

TEST(GridCapability, APlainEditLosesItsFrameOtherControlsStayAsTheyAre) {
    Fixture f;
    auto* edit = new TEdit(&f.form);
    QV_grid_capability::remove_Ctl3D(edit);
    EXPECT_FALSE(edit->Edit()->hasFrame());
    auto* button = new TButton(&f.form);
    QV_grid_capability::remove_Ctl3D(button); // nothing to do, nothing breaks
    QV_grid_capability::remove_Ctl3D(nullptr);
}

TEST(GridCapability, EnterTypedInAnEditorBecomesNothingOtherCharactersPass) {
    Fixture f;
    auto* edit = new CapableEdit(&f.form);
    f.grid->bind(edit);
    for (char16_t c : {u'\r', u'a', u'\t', u'\x1b', u'\x0a'}) {
        char16_t ch = c;
        // The result is false even for the carriage return. That character is swallowed by
        // changing it to 0 through the reference, not by the return value; the line feed is left
        // alone.
        EXPECT_FALSE(edit->capability.key_press(ch));
        EXPECT_EQ(ch, c == u'\r' ? u'\0' : c) << int(c);
    }
}

TEST(GridCapability, ADestroyedBoundControlLeavesItsGrid) {
    Fixture f;
    auto* edit = new CapableEdit(&f.form);
    f.grid->bind(edit);
    delete edit;
    // Exactly one call is expected: destruction takes the editor out of the grid without running
    // the exit sequence that do_exit would send.
    EXPECT_EQ(f.grid->calls, std::vector<std::string>{"RemoveEditor"});
    f.grid->calls.clear();
    auto* unbound = new CapableEdit(&f.form);
    delete unbound;
    EXPECT_TRUE(f.grid->calls.empty());
}

} // namespace qv_grid_capability_test

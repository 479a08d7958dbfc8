#pragma once
// A small stand-in for the editors grid in the tests of the edit controls:
// it takes the focus, records in order what a bound editor asks of it and,
// as the editors grid does, takes the focus back when an editor posts the
// hand-back message, and unbinds its editors before it ends.
#include <algorithm>
#include <string>
#include <vector>

#include "controls/qv_grid_capability.h"
#include "platform/vcl/controls/control.h"

namespace fake_editor_grid {

class FakeGrid : public TCustomControl, public QV_cell_editor_host {
public:
    explicit FakeGrid(TComponent* owner) : TCustomControl(owner) {
        Widget()->setFocusPolicy(Qt::StrongFocus);
        SetTabStop(true);
        SetBounds(0, 0, 200, 100);
    }
    ~FakeGrid() override {
        for (QV_grid_editor* editor : editors)
            editor->GridCapability().set_grid(nullptr);
    }
    std::vector<std::string> calls;
    std::vector<QV_grid_editor*> editors;
    // Whether the hand-back message takes the focus (as the editors grid does).
    bool takeFocus = true;

    void bind(QV_grid_editor* editor) {
        editors.push_back(editor);
        editor->GridCapability().set_grid(this);
    }
    TWinControl* EditorHostControl() override { return this; }
    void RemoveEditor(TWinControl* control) override {
        calls.push_back("RemoveEditor");
        if (auto* editor = dynamic_cast<QV_grid_editor*>(control)) {
            editors.erase(std::remove(editors.begin(), editors.end(), editor), editors.end());
            editor->GridCapability().set_grid(nullptr);
        }
    }
    void SetLastPressedKey(WORD key) override {
        calls.push_back("SetLastPressedKey " + std::to_string(key));
    }
    void editor_exit() override { calls.push_back("editor_exit"); }
    void UpdateCurrentRowHeight() override { calls.push_back("UpdateCurrentRowHeight"); }
    void UpdateEditedRowHeight() override { calls.push_back("UpdateEditedRowHeight"); }
    void EditorKeyDown(WORD& key, TShiftState shift) override {
        calls.push_back("EditorKeyDown " + std::to_string(key) + " " + std::to_string(shift));
    }
    void WndProc(TMessage& message) override {
        if (message.Msg == WM_QV_EDITOR_RETURN) {
            calls.push_back("WM_QV_EDITOR_RETURN");
            if (takeFocus) SetFocus();
            return;
        }
        TCustomControl::WndProc(message);
    }
};

// What the grid hears when an editor is left with a key: the posted
// message, then the exit (arrows passed on with their shift).
inline std::vector<std::string> hand_back_calls(WORD key, TShiftState shift = 0) {
    std::vector<std::string> calls = {"WM_QV_EDITOR_RETURN",
                                      "SetLastPressedKey " + std::to_string(key), "editor_exit",
                                      "UpdateCurrentRowHeight"};
    if (key == VK_UP || key == VK_DOWN)
        calls.push_back("EditorKeyDown " + std::to_string(key) + " " + std::to_string(shift));
    return calls;
}

} // namespace fake_editor_grid

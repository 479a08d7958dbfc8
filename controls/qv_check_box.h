#pragma once
// QV_check_box: a check box with a transparent background (its parent shows
// through) whose text takes the colour of its font.
#include "platform/vcl/controls/std_controls.h"

class QV_check_box : public TCheckBox {
public:
    explicit QV_check_box(TComponent* owner);
    // A new font: its colour becomes the text's.
    void WndProc(TMessage& message) override;

private:
    void applyTextColor();
};

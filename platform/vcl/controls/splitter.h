#pragma once
// The splitter bar (TSplitter): a thin aligned control between two aligned
// neighbours. Dragging it with the left button resizes the control it sits
// against (the visible one with the same Align whose edge touches it: left
// of an alLeft splitter, right of an alRight one, above alTop, below
// alBottom), live while dragging, never below MinSize and never so far that
// less than MinSize is left for the rest of the parent; OnMoved follows the
// release. It paints its Color (with Beveled, a light and a dark frame whose
// long sides show), then raises OnPaint; painted splitters override Paint.
#include "platform/vcl/controls/control.h"

class TSplitter : public TControl {
public:
    explicit TSplitter(TComponent* owner);

    bool Beveled() const { return beveled_; }
    void SetBeveled(bool value);
    int MinSize = 30;
    TNotifyEvent OnPaint, OnMoved;

    // True for alLeft and alRight splitters (a vertical bar).
    bool Vertical() const { return Align() == alLeft || Align() == alRight; }
    // The control the splitter resizes; null when none touches it.
    TControl* FindControl() const;

    bool PaintsItself() const override { return true; }
    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

private:
    int position(int x, int y) const; // along the dragging axis, in the parent
    bool beveled_ = false;
    TControl* control_ = nullptr; // while dragging
    int downPosition_ = 0, downSize_ = 0, maxSize_ = 0;
};

#pragma once
// The speed button: a flat tool button with a glyph and a caption that can
// stay down. Buttons of one parent with the same GroupIndex (above 0) are
// exclusive: pressing one raises the others; with AllowAllUp the pressed
// one may be raised again too.
#include <QToolButton>

#include "platform/vcl/controls/control.h"

class TSpeedButton : public TControl {
public:
    explicit TSpeedButton(TComponent* owner);
    QToolButton* Button() const { return static_cast<QToolButton*>(Widget()); }
    bool Down() const { return down_; }
    void SetDown(bool value);
    int GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int value);
    bool AllowAllUp = false;
    bool Flat() const { return Button()->autoRaise(); }
    void SetFlat(bool value) { Button()->setAutoRaise(value); }
    void SetGlyph(const QImage& glyph);
    void Click() override;

protected:
    void ApplyCaption() override;

private:
    bool down_ = false;
    int groupIndex_ = 0;
};

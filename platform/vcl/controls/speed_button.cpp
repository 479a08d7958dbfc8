/*
 * Keeps a QToolButton's check mark in step with down_ and makes grouped buttons exclusive. A
 * user's click arrives through the clicked signal at Click, which settles the down state first and
 * then goes on to TControl::Click.
 */
#include "platform/vcl/controls/speed_button.h"

#include "platform/vcl/messages/qt_strings.h"

TSpeedButton::TSpeedButton(TComponent* owner) : TControl(owner, new QToolButton) {
    // A click leaves the keyboard focus where it was.
    Button()->setFocusPolicy(Qt::NoFocus);
    Button()->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QObject::connect(Button(), &QToolButton::clicked, Button(),
                     [this] { Guarded("TSpeedButton.OnClick", [this] { Click(); }); });
    SetBounds(0, 0, 23, 22);
}

void TSpeedButton::ApplyCaption() {
    Button()->setText(ToQString(Caption()));
}

void TSpeedButton::SetGlyph(const QImage& glyph) {
    Button()->setIcon(QIcon(QPixmap::fromImage(glyph)));
    Button()->setIconSize(glyph.size());
}

void TSpeedButton::SetGroupIndex(int value) {
    groupIndex_ = value;
    Button()->setCheckable(value > 0);
    if (value == 0) SetDown(false);
}

void TSpeedButton::SetDown(bool value) {
    if (groupIndex_ == 0) value = false; // only grouped buttons stay down
    if (value == down_) return;
    // Set before the siblings are visited; their SetDown(false) returns before reaching the loop,
    // so the calls go one level deep.
    down_ = value;
    Button()->setChecked(value);
    if (!value || !Parent()) return;
    for (int i = 0; i < Parent()->ControlCount(); ++i)
        if (auto* other = dynamic_cast<TSpeedButton*>(Parent()->Controls(i)))
            if (other != this && other->groupIndex_ == groupIndex_) other->SetDown(false);
}

void TSpeedButton::Click() {
    if (groupIndex_ > 0) {
        // A press puts a grouped button down; pressing it again raises it
        // only with AllowAllUp (Qt has toggled its check already).
        const bool target = !down_ || !AllowAllUp;
        // The opposite value gets SetDown past its equality test, so it sets Qt's check again.
        down_ = !target;
        SetDown(target);
    }
    TControl::Click();
}

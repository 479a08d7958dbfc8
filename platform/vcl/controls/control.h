#pragma once
// The control classes: TControl over a QWidget and TWinControl, the control
// that holds other controls, with the VCL's meaning.
//
// - Ownership and parents are apart, as in the VCL: the owner (a component,
//   usually the form) ends the control; the parent is the control it sits
//   in. Ending a TWinControl ends the controls it holds. The control ends its
//   widget.
// - Align: a parent places its aligned children (visible ones only) in its
//   client rectangle (less BorderWidth, and each child's Margins when it has
//   AlignWithMargins): first the alTop ones from the top down, then alBottom
//   from the bottom up, alLeft from the left, alRight from the right, each
//   kind in the order the children were put into the parent; alClient gets
//   what is left. It does so whenever its size, a child's size, visibility
//   or alignment changes.
// - Tab order: the windowed children in the order they were put into the
//   parent (TabOrder moves one); GetTabOrderList lists a tree depth first;
//   SelectNext moves the focus to the next control that can take it.
// - The VCL's event hooks are virtual functions called from Qt's events
//   (DoEnter/DoExit, KeyDown with virtual-key codes, KeyPress, KeyUp,
//   MouseDown/MouseMove/MouseUp, Click, DblClick, Resize, Paint for the
//   painted controls, WndProc for messages); each runs in the exception
//   guard. A KeyDown that sets the key to 0, or a KeyPress that sets the
//   character to 0, keeps the key from the widget.
// - Notifications reach WndProc as the VCL's control messages: a new
//   caption CM_TEXTCHANGED, a new font (FontChanged) CM_FONTCHANGED, a new
//   enabled state CM_ENABLEDCHANGED, the mouse coming in and going out
//   CM_MOUSEENTER and CM_MOUSELEAVE.
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/core/classes.h"
#include "platform/vcl/core/forms.h"
#include "platform/vcl/graphics/canvas.h"
#include "platform/vcl/messages/keys.h"
#include "platform/vcl/messages/messages.h"

class TWinControl;
class TPopupMenu;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

struct TMargins {
    int Left = 3, Top = 3, Right = 3, Bottom = 3;
};

using TNotifyEvent = std::function<void(TObject* sender)>;
using TKeyEvent = std::function<void(TObject* sender, WORD& key, TShiftState shift)>;
using TKeyPressEvent = std::function<void(TObject* sender, char16_t& key)>;
using TMouseEvent =
    std::function<void(TObject* sender, TMouseButton button, TShiftState shift, int x, int y)>;
using TMouseMoveEvent = std::function<void(TObject* sender, TShiftState shift, int x, int y)>;

// The cursors the controls use.
enum TCursor { crDefault = 0, crArrow = -2, crSizeWE = -9, crHSplit = -14, crHandPoint = -21 };

class TControl : public TComponent, public TMessageHandler {
public:
    // The control takes the widget (which the derived class made) and ends it.
    TControl(TComponent* owner, QWidget* widget);
    ~TControl() override;

    // The control of a widget made by this layer; null for any other.
    static TControl* FromWidget(const QWidget* widget);
    QWidget* Widget() const { return widget_; }

    TWinControl* Parent() const { return parent_; }
    virtual void SetParent(TWinControl* parent);

    // Bounds, relative to the parent's client area.
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetLeft(int value) { SetBounds(value, Top(), Width(), Height()); }
    void SetTop(int value) { SetBounds(Left(), value, Width(), Height()); }
    void SetWidth(int value) { SetBounds(Left(), Top(), value, Height()); }
    void SetHeight(int value) { SetBounds(Left(), Top(), Width(), value); }
    virtual void SetBounds(int left, int top, int width, int height);
    TRect BoundsRect() const { return TRect{Left(), Top(), Left() + Width(), Top() + Height()}; }
    // The client area, from 0, 0.
    virtual TRect ClientRect() const { return TRect{0, 0, Width(), Height()}; }
    int ClientWidth() const { return ClientRect().Width(); }
    int ClientHeight() const { return ClientRect().Height(); }
    void SetClientWidth(int value) { SetWidth(Width() - ClientWidth() + value); }
    void SetClientHeight(int value) { SetHeight(Height() - ClientHeight() + value); }
    TPoint ClientToScreen(TPoint p) const;
    TPoint ScreenToClient(TPoint p) const;

    TAlign Align() const { return align_; }
    void SetAlign(TAlign align);
    bool AlignWithMargins() const { return alignWithMargins_; }
    void SetAlignWithMargins(bool value);
    TMargins Margins;

    bool Visible() const { return visible_; }
    virtual void SetVisible(bool visible);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    bool Enabled() const { return enabled_; }
    virtual void SetEnabled(bool enabled);
    // Visible and enabled, and so are all its parents.
    bool Showing() const;

    // "short|long": the short part shows as the tool tip, the long one as
    // the status tip.
    std::u16string Hint() const { return hint_; }
    void SetHint(const std::u16string& hint);
    bool ShowHint = true;

    std::u16string Caption() const { return caption_; }
    void SetCaption(const std::u16string& caption);
    std::u16string Text() const { return Caption(); }
    void SetText(const std::u16string& text) { SetCaption(text); }

    TColor Color() const { return color_; }
    void SetColor(TColor color);
    TFont Font;
    void FontChanged(); // apply Font to the widget
    void SetCursor(TCursor cursor);

    TPopupMenu* PopupMenu = nullptr;

    // The control takes every mouse event until it lets go (a button that
    // opens a drop-down list keeps the mouse while it is down).
    bool MouseCapture() const;
    void SetMouseCapture(bool value);

    void Invalidate();
    void Repaint();
    void Update();
    // Sends a message to the control's WndProc (Perform).
    LRESULT Perform(uint32_t msg, WPARAM wParam = 0, LPARAM lParam = 0);
    void WndProc(TMessage& message) override;

    // Events.
    TNotifyEvent OnClick, OnDblClick, OnResize;
    TMouseEvent OnMouseDown, OnMouseUp;
    TMouseMoveEvent OnMouseMove;

    // Hooks.
    virtual void Click();
    virtual void DblClick();
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual void Resize();
    // The control's own painting; a control paints only when it says so
    // (PaintsItself), on its Canvas during Qt's paint event.
    virtual void Paint() {}
    virtual bool PaintsItself() const { return false; }
    TCanvas* Canvas() const { return canvas_; }

    // Called by the event filter; false lets the widget have the event.
    virtual bool HandleEvent(QEvent* event);

protected:
    // The caption reaches the widget.
    virtual void ApplyCaption() {}
    void RequestParentAlign();
    // Runs `paint` with Canvas() on the painter, its font the control's and
    // its brush the control's colour (owner drawing outside Paint uses it).
    void PaintOn(QPainter& painter, const std::function<void()>& paint);
    // Hands the mouse events of a widget inside the control (a scroll
    // area's viewport: the client area) to the mouse hooks, moves without a
    // button too; the widget still handles them.
    void TakeMouseFrom(QWidget* client);

private:
    friend class TWinControl;
    QPointer<QWidget> widget_;
    std::unique_ptr<QObject> filter_;
    std::unique_ptr<QObject> clientFilter_;
    TWinControl* parent_ = nullptr;
    TAlign align_ = alNone;
    bool alignWithMargins_ = false;
    bool visible_ = true;
    bool enabled_ = true;
    std::u16string hint_, caption_;
    TColor color_ = clBtnFace;
    TCanvas* canvas_ = nullptr; // while painting
    bool pressed_ = false;      // a left button press began in the control
};

class TWinControl : public TControl {
public:
    TWinControl(TComponent* owner, QWidget* widget);
    ~TWinControl() override;

    int ControlCount() const { return int(controls_.size()); }
    TControl* Controls(int index) const { return controls_.at(size_t(index)); }
    // The widget children's widgets go into (a group box's or tab sheet's
    // inside); the control's own widget by default.
    virtual QWidget* ClientWidget() const { return Widget(); }

    int BorderWidth() const { return borderWidth_; }
    void SetBorderWidth(int value);
    // Places the aligned children.
    void Realign();
    // The rectangle the children are aligned in.
    virtual TRect AlignRect() const;
    void DisableAlign() { ++alignLocks_; }
    void EnableAlign();

    // Focus.
    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool value);
    int TabOrder() const;
    void SetTabOrder(int order);
    virtual bool CanFocus() const;
    bool Focused() const;
    virtual void SetFocus();
    // The windowed controls below this one in tab order, depth first.
    void GetTabOrderList(std::vector<TWinControl*>& list) const;
    // The control after (or before) `current` in tab order that can take the
    // focus (and has TabStop when checkTabStop), going round; null for none.
    TWinControl* FindNextControl(TWinControl* current, bool goForward, bool checkTabStop) const;
    // Focuses the next control (FindNextControl); nothing when there is none.
    void SelectNext(TWinControl* current, bool goForward, bool checkTabStop);

    TKeyEvent OnKeyDown, OnKeyUp;
    TKeyPressEvent OnKeyPress;
    TNotifyEvent OnEnter, OnExit;

    virtual void KeyDown(WORD& key, TShiftState shift);
    virtual void KeyUp(WORD& key, TShiftState shift);
    virtual void KeyPress(char16_t& key);
    virtual void DoEnter();
    virtual void DoExit();

    // A control inside (this one included) has taken the focus; the form
    // keeps it as its active control.
    virtual void FocusMoved(TWinControl* control) { (void)control; }
    // A button with a modal result was clicked inside; a form closes with it.
    virtual void SetModalResult(int result) { (void)result; }

    bool HandleEvent(QEvent* event) override;

    // Puts a control into the list of the controls inside (SetParent does).
    void InsertControl(TControl* control);
    void RemoveControl(TControl* control);

private:
    friend class TControl;
    std::vector<TControl*> controls_; // in the order they were put in
    std::vector<TWinControl*> tabList_;
    int borderWidth_ = 0;
    int alignLocks_ = 0;
    bool aligning_ = false;
    bool tabStop_ = false;
};

// A windowed control that paints itself on its Canvas (the VCL's
// TCustomControl); its widget is a plain QWidget.
class TCustomControl : public TWinControl {
public:
    explicit TCustomControl(TComponent* owner);
    bool PaintsItself() const override { return true; }
};

// The topmost windowed parent of a control (itself when it has none and is
// windowed); null for a control without a windowed parent.
TWinControl* TopParent(const TControl* control);

// One aligned child placed in the free rectangle, which shrinks by its
// size: the Align rule for one control, apart for tests. `size` is the
// control's width and height before, `margins` null without AlignWithMargins.
TRect AlignOne(TAlign align, TRect& free, TSize size, const TMargins* margins);

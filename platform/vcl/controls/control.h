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
//   or alignment changes, and once more when a child changes its size while
//   being placed.
// - Anchors: a child that is not aligned keeps, as its parent's client area
//   changes size, its distance to each edge it is anchored to (the bounds
//   set last are the reference); anchored to both sides of an axis it
//   stretches, to neither it keeps its centre in proportion.
// - Tab order: the windowed children in the order they were put into the
//   parent (TabOrder moves one); GetTabOrderList lists a tree depth first;
//   SelectNext moves the focus to the next control that can take it (shown,
//   enabled, up to the form, and not on a page its page control hides).
// - The VCL's event hooks are virtual functions called from Qt's events
//   (DoEnter/DoExit, KeyDown with virtual-key codes, KeyPress, KeyUp,
//   MouseDown/MouseMove/MouseUp, DoMouseWheel, DoContextPopup, Click,
//   DblClick, Resize, Paint for the painted controls, WndProc for
//   messages); each runs in the exception guard. A KeyDown that sets the
//   key to 0, or a KeyPress that sets the character to 0, keeps the key
//   from the widget; a KeyPress that changes the character hands the
//   widget the new one. Ctrl with a letter types no character (the
//   keyboard's control character, as Ctrl+A gives 1). A wheel handler that sets Handled keeps the wheel
//   from the widget. A popup holding the focus (a combo box's list, a menu) is no exit.
// - Every control may have a PopupMenu: a context-menu request (the right
//   button, the menu key) shows it at the request's point, unless
//   OnContextPopup handled the request. Pressing a mouse button in a form
//   first tells its active control (CM_CANCELMODE, the control pressed in
//   LParam), which closes what it has dropped down.
// - Color and Font: with ParentColor (ParentFont) a control takes its
//   parent's colour (font) and follows it; setting its own colour (calling
//   FontChanged) ends that.
// - Notifications reach WndProc as the VCL's control messages: a new
//   caption CM_TEXTCHANGED, a new font (FontChanged) CM_FONTCHANGED, a new
//   enabled state CM_ENABLEDCHANGED, the mouse coming in and going out
//   CM_MOUSEENTER and CM_MOUSELEAVE, the cancel-mode notice CM_CANCELMODE.
// - Components a control points at without owning them (its popup menu)
//   are watched: the control forgets them when they end.
// - A windowed control without a parent control may sit in a window of
//   another program part (ParentWindow: a host's tab sheet); aligned
//   alClient there it fills that window and follows its size.
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/vcl/controls/drag.h"
#include "platform/vcl/core/classes.h"
#include "platform/vcl/core/forms.h"
#include "platform/vcl/graphics/canvas.h"
#include "platform/vcl/messages/keys.h"
#include "platform/vcl/messages/messages.h"

class TWinControl;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

// The edges a control keeps its distance to (a set of bits).
using TAnchors = uint8_t;
constexpr TAnchors akLeft = 0x1;
constexpr TAnchors akTop = 0x2;
constexpr TAnchors akRight = 0x4;
constexpr TAnchors akBottom = 0x8;

struct TMargins {
    int Left = 3, Top = 3, Right = 3, Bottom = 3;
};

using TNotifyEvent = std::function<void(TObject* sender)>;
using TKeyEvent = std::function<void(TObject* sender, WORD& key, TShiftState shift)>;
using TKeyPressEvent = std::function<void(TObject* sender, char16_t& key)>;
using TMouseEvent =
    std::function<void(TObject* sender, TMouseButton button, TShiftState shift, int x, int y)>;
using TMouseMoveEvent = std::function<void(TObject* sender, TShiftState shift, int x, int y)>;
// The wheel: its delta (120 a notch, positive away from the user) and the
// mouse position on the screen; a handler that sets handled keeps the
// wheel from the control's own scrolling.
using TMouseWheelEvent = std::function<void(TObject* sender, TShiftState shift, int wheelDelta,
                                            TPoint mousePos, bool& handled)>;
// A context-menu request at a point of the control (client coordinates);
// a handler that sets handled keeps the popup menu from showing.
using TContextPopupEvent = std::function<void(TObject* sender, TPoint mousePos, bool& handled)>;

// What a control needs of a popup menu (forms/menus.h makes TPopupMenu
// one): it shows at a screen point for the control that asked.
class TPopupMenuBase : public TComponent {
public:
    using TComponent::TComponent;
    // Shows the menu at a screen point (modal) and runs the chosen item.
    virtual void Popup(int x, int y) = 0;
    // Off: a context-menu request does not show the menu.
    bool AutoPopup = true;
    // The control whose context menu this is, while it pops up.
    TComponent* PopupComponent = nullptr;
};

// The cursors the controls use.
enum TCursor {
    crDefault = 0,
    crArrow = -2,
    crSizeWE = -9,
    crDrag = -12,
    crNoDrop = -13,
    crHSplit = -14,
    crHandPoint = -21
};
// The mouse's shape for a cursor.
Qt::CursorShape QtCursorShape(TCursor cursor);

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
    // Off: the hint is not shown. With ParentShowHint (the default) the
    // control takes its parent's ShowHint; setting ShowHint ends that.
    bool ShowHint() const;
    void SetShowHint(bool value);
    bool ParentShowHint() const { return parentShowHint_; }
    void SetParentShowHint(bool value);

    std::u16string Caption() const { return caption_; }
    void SetCaption(const std::u16string& caption);
    std::u16string Text() const { return Caption(); }
    void SetText(const std::u16string& text) { SetCaption(text); }

    // The anchors (akLeft | akTop by default) and the bounds they keep.
    TAnchors Anchors() const { return anchors_; }
    void SetAnchors(TAnchors anchors);

    TColor Color() const { return color_; }
    // Sets the control's own colour (ParentColor ends).
    void SetColor(TColor color);
    bool ParentColor() const { return parentColor_; }
    void SetParentColor(bool value);
    TFont Font;
    // Applies Font to the widget; the control's own font (ParentFont ends).
    void FontChanged();
    bool ParentFont() const { return parentFont_; }
    void SetParentFont(bool value);
    void SetCursor(TCursor cursor);

    // The popup menu (watched: null again once the menu ends); a control
    // that looks different with one hears of the change (PopupMenuChanged).
    TPopupMenuBase* PopupMenu() const { return popupMenu_; }
    void SetPopupMenu(TPopupMenuBase* menu);
    virtual void PopupMenuChanged() {}

    // The control takes every mouse event until it lets go (a button that
    // opens a drop-down list keeps the mouse while it is down).
    bool MouseCapture() const;
    void SetMouseCapture(bool value);

    // Invalidate: painted again when the events are next handled; Repaint:
    // painted now. Both reach all the control paints (a windowed control's
    // client area too).
    virtual void Invalidate();
    virtual void Repaint();
    void Update();
    // Sends a message to the control's WndProc (Perform).
    LRESULT Perform(uint32_t msg, WPARAM wParam = 0, LPARAM lParam = 0);
    void WndProc(TMessage& message) override;

    // Events.
    TNotifyEvent OnClick, OnDblClick, OnResize;
    TMouseEvent OnMouseDown, OnMouseUp;
    TMouseMoveEvent OnMouseMove;
    TMouseWheelEvent OnMouseWheel;
    TContextPopupEvent OnContextPopup;

    // Dragging onto other controls (drag.h has the rules).
    TDragMode DragMode = dmManual;
    TCursor DragCursor = crDrag; // shown while over a control that accepts
    TStartDragEvent OnStartDrag;
    TDragOverEvent OnDragOver;
    TDragDropEvent OnDragDrop;
    TEndDragEvent OnEndDrag;
    // Starts dragging the control: at once, or once the mouse has moved
    // threshold pixels (-1: DragThreshold).
    void BeginDrag(bool immediate, int threshold = -1);
    // Ends the control's drag: dropped where the mouse is, or cancelled.
    void EndDrag(bool drop);
    bool Dragging() const;
    virtual void DoStartDrag(TDragObject*& dragObject);
    virtual void DragOver(TObject* source, int x, int y, TDragState state, bool& accept);
    virtual void DragDrop(TObject* source, int x, int y);
    virtual void DoEndDrag(TObject* target, int x, int y);

    // Hooks.
    virtual void Click();
    virtual void DblClick();
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    // The wheel turned over the control: OnMouseWheel here; true when it
    // was handled (the widget then does not scroll).
    virtual bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos);
    // A context-menu request: OnContextPopup here.
    virtual void DoContextPopup(TPoint mousePos, bool& handled);
    // A context-menu request at a screen point (keyboard: whether the menu
    // key asked): DoContextPopup, then the popup menu; true when handled.
    bool ContextPopup(TPoint screenPos);
    // Tells the active control of the form (CM_CANCELMODE) that `sender`
    // takes over (null: a menu opens).
    void SendCancelMode(TControl* sender);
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
    // The colour reaches the widget: nothing here (painted controls paint
    // it); forms and frames fill their background with it.
    virtual void ApplyColor() {}
    void Notification(TComponent* component, TOperation operation) override;
    void RequestParentAlign();
    // Runs `paint` with Canvas() on the painter, its font the control's and
    // its brush the control's colour (owner drawing outside Paint uses it).
    void PaintOn(QPainter& painter, const std::function<void()>& paint);
    // Hands the mouse events of a widget inside the control (a scroll
    // area's viewport: the client area) to the mouse hooks, moves without a
    // button too; the widget still handles them. Its wheel and context-menu
    // requests go to DoMouseWheel and ContextPopup (the widget gets what
    // they leave).
    void TakeMouseFrom(QWidget* client);

private:
    friend class TWinControl;
    // The parent's colour or font has changed (or the control has a new
    // parent): a control that follows it takes it, and its children in turn.
    void takeParentColor();
    void takeParentFont();
    void applyFont();
    // The bounds the anchors keep, with the parent's client size then.
    void rememberAnchorBounds();
    // The bounds the anchors give for the parent's client size now.
    bool anchoredBounds(TRect& bounds) const;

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
    bool parentColor_ = false;
    bool parentFont_ = true;
    bool showHint_ = true;
    bool parentShowHint_ = true;
    bool fontApplied_ = false; // the widget has the control's Font
    TFont fontTaken_;          // Font as last taken from the parent or applied
    TAnchors anchors_ = akLeft | akTop;
    struct AnchorBounds {
        TRect bounds;
        TSize parent; // the parent's client size then
    };
    std::optional<AnchorBounds> anchorBounds_;
    TPopupMenuBase* popupMenu_ = nullptr;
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
    // The window and, when it is another widget (a scroll area's viewport),
    // the client area: a widget's update does not reach its children.
    void Invalidate() override;
    void Repaint() override;

    int BorderWidth() const { return borderWidth_; }
    void SetBorderWidth(int value);
    // The sunken look of the frame (on by default). With ParentCtl3D (the
    // default) the control takes its parent's and follows it; setting
    // Ctl3D ends that.
    bool Ctl3D() const { return ctl3d_; }
    void SetCtl3D(bool value);
    bool ParentCtl3D() const { return parentCtl3D_; }
    void SetParentCtl3D(bool value);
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

    // A control inside (this one included) has taken the focus (by a mouse
    // press: byMouse); the form keeps it as its active control.
    virtual void FocusMoved(TWinControl* control, bool byMouse) { (void)control, (void)byMouse; }
    // A button with a modal result was clicked inside; a form closes with it.
    virtual void SetModalResult(int result) { (void)result; }

    bool HandleEvent(QEvent* event) override;

    // Puts a control into the list of the controls inside (SetParent does).
    void InsertControl(TControl* control);
    void RemoveControl(TControl* control);

    // A window of another program part that holds the control, which has
    // no parent control (null: none). Aligned alClient, the control fills
    // it and follows its size. The window may end first: the control's
    // widget ends with it.
    QWidget* ParentWindow() const { return parentWindow_; }
    virtual void SetParentWindow(QWidget* window);

    // CM_CANCELMODE for the control that has the focus inside (the form's
    // active control); a form does it.
    virtual void CancelMode(TControl* sender) { (void)sender; }

protected:
    // Ctl3D has changed (or was set): the control shows it; nothing here.
    virtual void Ctl3DChanged() {}
    // Places the control in its parent window (alClient fills it).
    void FillParentWindow();
    // Places the aligned children in the free rectangle, which shrinks by
    // what they take (the VCL's AlignControls): the Align rule here; a control
    // that arranges its children otherwise (a tool bar that wraps) overrides
    // it. Realign calls it, then places the anchored children.
    virtual void AlignControls(TRect& free);
    // Gives a child its place (its children are placed again when its size
    // changed).
    static void PlaceControl(TControl* control, const TRect& place);

private:
    friend class TControl;
    std::vector<TControl*> controls_; // in the order they were put in
    std::vector<TWinControl*> tabList_;
    // Takes the parent's Ctl3D while ParentCtl3D.
    void takeParentCtl3D();
    void applyCtl3D(bool value, bool always);
    int borderWidth_ = 0;
    bool ctl3d_ = true;
    bool parentCtl3D_ = true;
    int alignLocks_ = 0;
    bool aligning_ = false;
    bool alignAgain_ = false; // asked to align while aligning
    bool tabStop_ = false;
    bool replayingKey_ = false; // a key with its changed character goes to the widget
    QPointer<QWidget> parentWindow_;
    std::unique_ptr<QObject> parentWindowFilter_;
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

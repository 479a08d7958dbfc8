#pragma once
// Forms: TCustomForm over a QDialog, shown modeless (Show) or modal
// (ShowModal, which returns its ModalResult). Setting ModalResult, or
// clicking a button that has one, closes a modal form with it; Enter presses
// the Default button, Esc the Cancel button (or closes with mrCancel). Tab
// and Shift+Tab go round the form's tab order (a form inside another window
// leaves them to that window), and from then on the focused control draws
// its focus frame.
// Position places the form on the screen or over its owner's form when it is
// first shown; Constraints give the least client size.
//
// Geometry: a form is a TFormGeometry (platform/vcl/core/forms.h), so the
// window geometry store can put it back where it was: its outer rectangle
// on the screen (frame included once the window system has framed it), its
// window state, and its placement (how it is shown and the rectangle it has
// when restored). A window manager frames a window only after it is shown:
// an outer size given before is the form's size until then, and its client
// is the outer size less the frame once the frame is known, so a form put
// back where it was keeps its outer size. Forms make the layer's screen, which asks Qt's monitors,
// the one Screen() answers.
//
// Modal windows and automation: every modal window of this layer (forms,
// message boxes, file and colour dialogs, popup menus) asks the automation
// first. An answer queued with QueueModalAnswer runs once the window is up,
// inside its modal loop, and may click, type or set ModalResult. When the
// application runs headless (SetHeadless) and no answer is queued, the
// window is not shown at all and answers as if cancelled: nobody could
// answer it, the same rule as the headless host's. Answers in words
// (modal_words.h) come after the queued ones.
// A modal window shown is owned by the window that opened it (a form's
// owner form, else the active window) while it is up: it stays above that
// window, and that window is active again once it closes.
//
// The form also keeps the action lists whose shortcuts it dispatches: a key
// goes to the first enabled action, in the order the lists and actions were
// made, that holds it as its shortcut (Qt calls two actions with one
// shortcut ambiguous and fires neither). Their OnUpdate runs when the
// application is idle (application.h). A key typed in a window reaches the
// actions of that window's form only, after its focused control has kept
// the keys it takes as its own (an edit's Delete; of the Ctrl keys only
// those that change or copy its text): the keys typed in a modal
// dialog never reach the window that opened it, and a window under a modal
// window takes none.
//
// Windows of another program part: a form may be owned by a window of the
// host (PopupParent): it stays a window of its own above that window, and
// poOwnerFormCenter and poMainFormCenter centre it there when no owner form
// is at hand. A form (or frame) may instead sit inside a host's window
// (ParentWindow, controls/control.h), as a frame in a host's tab sheet.
//
// OnActivate and OnDeactivate follow the window becoming active and
// inactive. A mouse press in the form tells its active control first
// (CM_CANCELMODE). The form fills its client area with its Color.
#include <QDialog>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/vcl/controls/control.h"
#include "platform/vcl/controls/std_controls.h"

class TActionList;
class TCustomForm;

enum TPosition { poDesigned, poScreenCenter, poMainFormCenter, poOwnerFormCenter };
enum TBorderIcon { biSystemMenu = 1, biMinimize = 2, biMaximize = 4 };

struct TSizeConstraints {
    int MinWidth = 0, MinHeight = 0; // the least client size; 0: none
};

// What a modal window is, for an answer.
struct TModalWindow {
    QWidget* window = nullptr;   // the dialog, message box or menu
    TCustomForm* form = nullptr; // set for the layer's own forms
};
using TModalAnswer = std::function<void(const TModalWindow& window)>;

// The automation of modal windows (process wide).
void SetHeadless(bool headless);
bool Headless();
void QueueModalAnswer(TModalAnswer answer);
size_t QueuedModalAnswers();
void ClearModalAnswers();
// Runs a modal loop the automation's way: with a queued answer, runs `exec`
// with the answer posted to run once the window is up; headless without
// one, returns `cancelled` without showing anything; otherwise `exec`.
int RunModal(QWidget* window, TCustomForm* form, const std::function<int()>& exec, int cancelled);

class TCustomForm : public TWinControl, public TFormGeometry {
public:
    explicit TCustomForm(TComponent* owner);
    ~TCustomForm() override;

    QDialog* Dialog() const { return static_cast<QDialog*>(Widget()); }

    TPosition Position = poDesigned;
    TSizeConstraints Constraints;
    // Border icons: only biSystemMenu makes a fixed dialog with just a close button.
    int BorderIcons = biSystemMenu | biMinimize | biMaximize;
    bool StayOnTop = false;

    // Shows the form modeless: normal, or maximised when its WindowState
    // says so (a minimised form is restored).
    void Show();
    void Close();

    // The window of another program part that owns the form (null: none).
    QWidget* PopupParent() const { return popupParent_; }
    void SetPopupParent(QWidget* window);
    // The form of the control that owns this form (its Owner, or theirs), and
    // its window; null when there is none.
    const TCustomForm* ownerForm() const;
    QWidget* ownerWindow() const;
    // Inside a window of another program part, the form is a part of it.
    void SetParentWindow(QWidget* window) override;

    // TFormGeometry: the outer rectangle in screen pixels.
    int32_t GetLeft() const override;
    int32_t GetTop() const override;
    int32_t GetWidth() const override;
    int32_t GetHeight() const override;
    void SetLeft(int32_t value) override;
    void SetTop(int32_t value) override;
    void SetWidth(int32_t value) override;
    void SetHeight(int32_t value) override;
    TWindowState GetWindowState() const override;
    void SetWindowState(TWindowState state) override;
    bool GetWindowPlacement(TWindowPlacement& placement) const override;
    TWindowState WindowState() const { return GetWindowState(); }
    int ShowModal();
    bool Modal() const { return modal_; }
    int ModalResult() const { return modalResult_; }
    void SetModalResult(int result) override;

    // Tab walks the form's controls as they stand rather than in their tab
    // order: depth first, a container's children (windowed ones and those
    // marked TabWalkProperty, a focusable tool button) top to bottom,
    // then left to right; a page control with its tabs at the bottom after
    // its pages. Tab stops, visibility and enabling count as in SelectNext.
    bool TabInLayoutOrder = false;
    // A control that is not windowed joins that walk when its widget has
    // this property set true (a tool button a keyboard user reaches); Qt's
    // own focus chain, and so the focus a window gets when it is activated,
    // leaves it out.
    static constexpr const char* TabWalkProperty = "tavroTabWalk";
    // The controls that walk visits, in order (whether they can take the
    // focus now or not).
    void GetLayoutTabList(std::vector<TControl*>& list) const;

    // The control that has (or will have, once the form is active) the focus.
    TWinControl* ActiveControl() const { return activeControl_; }
    void SetActiveControl(TWinControl* control);
    void FocusMoved(TWinControl* control, bool byMouse) override;

    // Action lists whose shortcuts the form dispatches (a list made with the
    // form as owner joins by itself).
    void AddActionList(TActionList* list);
    void RemoveActionList(TActionList* list);
    // Executes the first enabled action holding the shortcut; false when none.
    bool IsShortCut(TShortCut shortcut);
    // Runs the OnUpdate of every action of its lists.
    void UpdateActions();

    TNotifyEvent OnShow, OnClose, OnActivate, OnDeactivate;
    virtual void DoShow();
    virtual void Activate();
    virtual void Deactivate();
    // Sends CM_CANCELMODE to the active control (LParam: the sender).
    void CancelMode(TControl* sender) override;

    bool HandleEvent(QEvent* event) override;

protected:
    void ApplyCaption() override;
    void ApplyColor() override;
    // Whether the form sits inside another window rather than being one.
    bool Embedded() const { return Parent() || ParentWindow(); }

private:
    friend class TFormDialog;
    // Tab in a form with TabInLayoutOrder: the focus to the next (previous)
    // control of GetLayoutTabList that takes it, going round.
    void selectNextInLayout(bool goForward);
    void place();
    void applyConstraints();
    // The frame's widths beside the client area (0 before it is framed).
    QMargins frame() const;
    // An outer size set before the window had its frame: the client is
    // sized to it once the frame is known (once the window manager has
    // framed the shown window); pendingClient_ is the client size set then.
    void applyOuterSize();
    int pendingOuterWidth_ = -1, pendingOuterHeight_ = -1;
    QSize pendingClient_;
    // Where the frame's top left corner goes while the window is not framed
    // (before it is shown, or hidden): moveFrame; showFramed, before it is
    // shown, places the window (at pendingClientAt_) so that its frame will
    // be there.
    void moveFrame(QPoint at);
    void showFramed();
    std::optional<QPoint> pendingFrame_;
    QPoint pendingClientAt_;
    TButton* findButton(bool cancel) const;
    bool modal_ = false;
    bool placed_ = false;
    int modalResult_ = mrNone;
    TWinControl* activeControl_ = nullptr;
    std::vector<TActionList*> actionLists_;
    QPointer<QWidget> popupParent_;
    // The active control before a mouse press moved the focus: the press's
    // cancel-mode notice is its, as the press came first.
    QPointer<QWidget> activeBeforeMouse_;
};

class TForm : public TCustomForm {
public:
    using TCustomForm::TCustomForm;
};

// A frame: a plain windowed control meant to sit in a tab sheet (alClient);
// it fills its client area with its Color.
class TFrame : public TWinControl {
public:
    explicit TFrame(TComponent* owner);

protected:
    void ApplyColor() override;
};

// Fills a widget's background with a colour (the forms' and frames' Color).
void FillWidgetBackground(QWidget* widget, TColor color);

// The form a control sits on; null when it sits on none.
TCustomForm* GetParentForm(const TControl* control);

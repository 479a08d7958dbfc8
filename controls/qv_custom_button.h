#pragma once
// The tool button of every toolbar of the plug-in's windows and of the
// library's dialogs: a speed button that shows a picture of an image list (or
// its glyph) and, optionally, its caption right of the picture; it can be an
// empty 8-pixel separator, sizes itself to picture and caption (AutoSize),
// and can carry a drop-down part at its right (or bottom) that opens its
// popup menu, filled from a menu item.
//
// The button paints no background of its own: three painters shared by all
// buttons of the process (normal, hot, pressed), which the plug-in's look
// updater installs from the host's look, paint it; without them the button
// shows only its picture and caption on its parent's background.
//
// Mouse: a left press within DropDownWidth pixels of the right edge (the
// bottom edge when Vertical), or anywhere with WholeBtnDropDown, opens the
// popup menu under the button (modal until it closes) and produces no click;
// any other press is a normal speed-button press, which clicks on release
// inside the button. The drop-down part is hot while the mouse is over it.
//
// Keys: the button is marked for the Tab walk of a form that walks its
// controls as laid out (TCustomForm::TabInLayoutOrder; a click leaves the
// focus where it is, a separator is never reached) and shows it by a dotted frame in its text colour. Space
// and Enter click it, or open the menu of a WholeBtnDropDown button; Down
// and Alt+Down open the menu of any button with one.
//
// The image list and the menu item are watched: they are forgotten when they
// end.
#include <functional>

#include "platform/vcl/controls/speed_button.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/graphics/image_list.h"

// The place of a button in a group of buttons; stored for the painters, the
// button itself does not use it.
enum QV_BUTTON_POS { BP_NONE = 0, BP_LEFT = 1, BP_CENTER = 2, BP_RIGHT = 3 };

class QV_custom_button;
// A painter of a button's background in one state.
using QV_button_painter = std::function<void(QV_custom_button* button, TCanvas* canvas)>;

class QV_custom_button : public TSpeedButton {
public:
    // The speed button's states: up, pressed with the mouse, down (stays).
    enum TButtonState { bsUp, bsDown, bsExclusive };

    explicit QV_custom_button(TComponent* owner);
    ~QV_custom_button() override;

    // The painters of all buttons: empty until the look updater sets them.
    static QV_button_painter m_draw_normal;
    static QV_button_painter m_draw_hover;
    static QV_button_painter m_draw_down;

    TImageList* ImageList() const { return imageList_; }
    void setImageList(TImageList* list);
    int ImageIndex() const { return imageIndex_; }
    void setImageIndex(int index);
    // The item whose children fill the popup menu when it drops down.
    TMenuItem* MenuItem() const { return menuItem_; }
    void setMenuItem(TMenuItem* item);
    bool Separator() const { return separator_; }
    void setSeparator(bool value);
    bool ShowCaption() const { return showCaption_; }
    void setShowCaption(bool value);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool value);
    bool Selected() const { return selected_; }
    // Painted hot as if the mouse were over it.
    void set_selected(bool value);

    // Width of the drop-down part at the right (or bottom).
    int DropDownWidth = 10;
    QV_BUTTON_POS Position = BP_NONE;
    // The drop-down part lies at the bottom instead of the right.
    bool Vertical = false;
    // A Down button keeps its pressed background when disabled.
    bool DownWhenDisabled = true;
    // A left click anywhere opens the drop-down menu.
    bool WholeBtnDropDown = false;

    // What the painters read.
    TButtonState State() const;
    bool MouseInControl() const { return mouseInControl_; }
    // The mouse is over the drop-down part.
    bool DropDownHot() const { return dropDownHot_; }
    bool hasAnyImage() const;
    bool canDrawCaption() const;
    TRect getImageRect() const;
    TRect getCaptionRect() const;
    // The glyph (a null image when the button has none).
    QImage Glyph() const;

    // With AutoSize: the width for caption, picture and drop-down part; the
    // height stays.
    void AdjustSize();

    bool PaintsItself() const override { return true; }
    void Paint() override;
    void WndProc(TMessage& message) override;
    // A drop-down part comes or goes with the menu: the width follows.
    void PopupMenuChanged() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    bool HandleEvent(QEvent* event) override;

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    // The speed button's own handling of the mouse (the pressed state and
    // the click on release inside).
    void speedMouseDown(TMouseButton button, TShiftState shift, int x, int y);
    void speedMouseUp(TMouseButton button, TShiftState shift, int x, int y);
    void drawBackground();
    // The distance of a point from the drop-down edge.
    int dropDownDistance(int x, int y) const;
    // Opens the popup menu under the button (a press at x, y began it).
    void dropDown(TShiftState shift, int x, int y);

    TImageList* imageList_ = nullptr;
    int imageIndex_ = -1;
    TMenuItem* menuItem_ = nullptr;
    bool separator_ = false;
    bool showCaption_ = true;
    bool autoSize_ = false;
    bool selected_ = false;
    bool dropDownHot_ = false;
    bool pressed_ = false; // pressed with the mouse (bsDown)
    bool mouseInControl_ = false;
    bool dragging_ = false;
};

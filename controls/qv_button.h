#pragma once
// QV_Button: a large panel-based button with a picture of its image list in
// the middle (or at the top or bottom), an optional corner icon at the lower
// left, its caption at the top, and a checked state that is exclusive among
// its sibling buttons, like a radio button: pressing an unchecked button
// checks it and unchecks the checked sibling; pressing the checked one
// leaves it checked. A radio-type button shows its check picture (of the
// icon list) at the top left while checked. A disabled button shows no
// main picture. The colour set's border and gradient colours paint it; the
// ring the bevels leave around the gradient shows the button's Color.
//
// The constructor puts the main picture in the middle (ImageAlign at_CENTER).
#include <memory>

#include "controls/cmpt_common.h"
#include "platform/vcl/controls/std_controls.h"
#include "platform/vcl/graphics/image_list.h"

enum BUTTON_TYPE { bt_BUTTON = 0, bt_RADIO_BUTTON = 1 };
enum ALIGN_TYPE { at_TOP = 0, at_CENTER = 1, at_BOTTOM = 2 };

class QV_Button : public TPanel {
public:
    explicit QV_Button(TComponent* owner);
    ~QV_Button() override;

    int ImageIndex() const { return imageIndex_; }
    void set_img_i(int value);
    int ImageCheckIndex() const { return imageCheckIndex_; }
    void set_check_i(int value);
    int IconIndex() const { return iconIndex_; }
    void set_icon_i(int value);
    bool get_enabled() const { return Enabled(); }
    void set_enabled(bool value);
    // Not owned: forgotten when they end.
    TImageList* ImageList() const { return imageList_; }
    void set_img_list(TImageList* list);
    TImageList* IconList() const { return iconList_; }
    void set_icon_list(TImageList* list);
    bool Checked() const { return checked_; }
    // Checking unchecks every other QV_Button of the same parent.
    void set_checked(bool value);
    BUTTON_TYPE Type = bt_BUTTON;
    ALIGN_TYPE ImageAlign = at_CENTER;
    QV_Colors& Colors() { return *colors_; }

    TNotifyEvent OnMouseEnter, OnMouseLeave;

    void Paint() override;
    void WndProc(TMessage& message) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    std::unique_ptr<QV_Colors> colors_;
    int imageIndex_ = -1;
    int imageCheckIndex_ = -1;
    int iconIndex_ = -1;
    TImageList* imageList_ = nullptr;
    TImageList* iconList_ = nullptr;
    bool checked_ = false;
};

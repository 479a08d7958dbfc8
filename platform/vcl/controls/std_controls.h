#pragma once
// The standard controls as thin classes over their Qt widgets, with the
// properties and events the windows use: label, button, edit, check box,
// radio button, group box, combo box, panel (painted by us, with bevels)
// and paint box.
//
// As in the VCL, setting a check box's or radio button's Checked by code
// raises OnClick (a radio button only when it becomes checked), and an edit's
// or combo box's OnChange follows every change of its text, by the user or by
// code.
//
// A check box's or radio button's box is framed in its text colour (two
// thirds of the way from its background), as the system draws it, so that
// it stands out on light and dark panels alike.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/vcl/controls/control.h"
#include "platform/vcl/controls/line_editor.h"

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
// A control's border: none, or a single frame (list boxes, grids, edits).
enum TBorderStyle { bsNone, bsSingle };
// A label's vertical placement of its text (the VCL's TTextLayout).
enum TLabelLayout { tlTop, tlCenter, tlBottom };

// Modal results (a button's ModalResult closes its form with it).
constexpr int mrNone = 0;
constexpr int mrOk = 1;
constexpr int mrCancel = 2;
constexpr int mrAbort = 3;
constexpr int mrRetry = 4;
constexpr int mrIgnore = 5;
constexpr int mrYes = 6;
constexpr int mrNo = 7;

class TLabel : public TControl {
public:
    explicit TLabel(TComponent* owner);
    QLabel* Label() const { return static_cast<QLabel*>(Widget()); }
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment value);
    TLabelLayout Layout() const { return layout_; }
    void SetLayout(TLabelLayout value);
    bool WordWrap() const { return Label()->wordWrap(); }
    void SetWordWrap(bool value);
    // AutoSize (on by default): the label takes the size of its caption.
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool value);
    // The control that takes the focus for the label's '&' key.
    TWinControl* FocusControl = nullptr;

protected:
    void ApplyCaption() override;

private:
    void applyAlignment();
    TAlignment alignment_ = taLeftJustify;
    TLabelLayout layout_ = tlTop;
    bool autoSize_ = true;
};

class TButton : public TWinControl {
public:
    explicit TButton(TComponent* owner);
    QPushButton* Button() const { return static_cast<QPushButton*>(Widget()); }
    // The button Enter presses in its form. It also draws a focus frame
    // while it has the focus (after a Tab), which its default outline would
    // hide.
    bool Default() const { return default_; }
    void SetDefault(bool value);
    // The button Esc presses in its form.
    bool Cancel = false;
    int ModalResult = mrNone;
    void Click() override;

protected:
    void ApplyCaption() override;

private:
    bool default_ = false;
};

// Edit messages (Perform): EM_SETSEL (start, end; end -1 to the end, start
// -1 no selection), EM_GETSEL (LParam a pair of ints, or null; the result
// start | end << 16), EM_SETMARGINS (EC_LEFTMARGIN and EC_RIGHTMARGIN, the
// widths in the low and high words of LParam), EM_GETMARGINS, and EM_GETRECT
// (LParam a TRect that receives the formatting rectangle: where the text
// goes, inside the frame and the margins).
constexpr uint32_t EM_GETSEL = 0xB0;
constexpr uint32_t EM_SETSEL = 0xB1;
constexpr uint32_t EM_GETRECT = 0xB2;
constexpr uint32_t EM_SETMARGINS = 0xD3;
constexpr uint32_t EM_GETMARGINS = 0xD4;
constexpr WPARAM EC_LEFTMARGIN = 0x1;
constexpr WPARAM EC_RIGHTMARGIN = 0x2;

// A text box holds at most MaxLength characters, 32,767 without a limit of
// its own (the most a workbook's cell holds). When typing or a paste goes
// past it, the rest is not taken and the program-wide handler is told, to
// show it to the user; without a handler the box beeps. Edits and editable
// combo boxes alike.
using TTextLimitHandler = std::function<void(TWinControl* control, int limit)>;
// Installs the handler (null removes it) and returns the one before.
TTextLimitHandler SetTextLimitHandler(TTextLimitHandler handler);
// Tells the handler (or beeps) that the control refused input at the limit.
void NotifyTextLimit(TWinControl* control, int limit);
// Watches a line editor (a TEdit's, a combo box's) for input refused at its
// limit, on behalf of the control.
void WatchTextLimit(TWinControl* control, LineEditor* edit);

// The letter case an edit keeps its text in.
enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };

class TEdit : public TWinControl {
public:
    explicit TEdit(TComponent* owner);
    LineEditor* Edit() const { return static_cast<LineEditor*>(Widget()); }
    std::u16string Text() const;
    void SetText(const std::u16string& text);
    int SelStart() const;
    void SetSelStart(int value);
    int SelLength() const;
    void SetSelLength(int value);
    void SelectAll();
    bool Modified = false; // set by the user's changes
    bool ReadOnly() const { return Edit()->isReadOnly(); }
    void SetReadOnly(bool value) { Edit()->setReadOnly(value); }
    int MaxLength() const;
    void SetMaxLength(int value); // 0: no limit
    void SetPasswordChar(char16_t c);
    void SetAlignment(TAlignment value);
    // Typed and set text turned to upper or lower case (the text there at
    // once too).
    TEditCharCase CharCase() const;
    void SetCharCase(TEditCharCase value);
    // The selection is not shown while the edit has no focus (it is kept).
    bool HideSelection() const { return Edit()->hideSelection(); }
    void SetHideSelection(bool value) { Edit()->setHideSelection(value); }
    TNotifyEvent OnChange;
    virtual void Change();
    void WndProc(TMessage& message) override;
};

class TCheckBox : public TWinControl {
public:
    explicit TCheckBox(TComponent* owner);
    QCheckBox* CheckBox() const { return static_cast<QCheckBox*>(Widget()); }
    bool Checked() const { return CheckBox()->isChecked(); }
    void SetChecked(bool value);

protected:
    void ApplyCaption() override;
};

class TRadioButton : public TWinControl {
public:
    explicit TRadioButton(TComponent* owner);
    QRadioButton* RadioButton() const { return static_cast<QRadioButton*>(Widget()); }
    bool Checked() const { return RadioButton()->isChecked(); }
    void SetChecked(bool value);

protected:
    void ApplyCaption() override;
};

class TGroupBox : public TWinControl {
public:
    explicit TGroupBox(TComponent* owner);
    QGroupBox* GroupBox() const { return static_cast<QGroupBox*>(Widget()); }
    // Children are aligned inside the frame, below the caption.
    TRect AlignRect() const override;

protected:
    void ApplyCaption() override;
};

// Owner drawing (combo boxes and list boxes): the state of the item drawn.
using TOwnerDrawState = uint32_t;
constexpr TOwnerDrawState odSelected = 0x1;
constexpr TOwnerDrawState odGrayed = 0x2;
constexpr TOwnerDrawState odDisabled = 0x4;
constexpr TOwnerDrawState odChecked = 0x8;
constexpr TOwnerDrawState odFocused = 0x10;
constexpr TOwnerDrawState odDefault = 0x20;
constexpr TOwnerDrawState odComboBoxEdit = 0x1000; // a combo box's selection field
using TDrawItemEvent =
    std::function<void(TWinControl* control, int index, const TRect& rect, TOwnerDrawState state)>;
using TMeasureItemEvent = std::function<void(TWinControl* control, int index, int& height)>;

// Combo box messages the controls send (Perform).
constexpr uint32_t CB_GETDROPPEDWIDTH = 0x15F;
constexpr uint32_t CB_SETDROPPEDWIDTH = 0x160;
constexpr uint32_t CB_SETITEMHEIGHT = 0x153;
constexpr uint32_t CB_GETITEMHEIGHT = 0x154;

// csOwnerDrawFixed and csOwnerDrawVariable are lists whose items, and
// selection field, DrawItem paints (OnMeasureItem sizes each item of a
// variable one); SetOwnerDraw gives the items of any style to DrawItem.
enum TComboBoxStyle { csDropDown, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };

// A csDropDown box is typed into: its text field is a line editor over the
// combo box's edit field, while the combo box keeps the focus and hands it
// the keys its list does not take (Up, Down, Page Up, Page Down, F4 and
// Alt+Down work the list); choosing an item puts its text there. Typing at
// the end completes the text with the rest of the first item it begins (in
// any case; the rest selected), and Enter chooses the item the text names.
class TComboBox : public TWinControl {
public:
    explicit TComboBox(TComponent* owner, TComboBoxStyle style = csDropDown);
    QComboBox* ComboBox() const { return static_cast<QComboBox*>(Widget()); }
    TComboBoxStyle Style() const { return style_; }
    // The text field of a csDropDown box, else null.
    LineEditor* Editor() const { return editor_; }
    // Items with an object each.
    void AddItem(const std::u16string& text, intptr_t object = 0);
    void ClearItems();
    int ItemCount() const { return ComboBox()->count(); }
    std::u16string Item(int index) const;
    void SetItem(int index, const std::u16string& text);
    intptr_t ItemObject(int index) const;
    int ItemIndex() const { return ComboBox()->currentIndex(); }
    void SetItemIndex(int index);
    std::u16string Text() const;
    void SetText(const std::u16string& text);
    int DropDownCount() const { return ComboBox()->maxVisibleItems(); }
    // At most this many rows show in the dropped-down list.
    void SetDropDownCount(int value) { ComboBox()->setMaxVisibleItems(value); }
    bool DroppedDown() const;
    void SetDroppedDown(bool value);
    // OnCloseUp: the drop-down list closed, after what was chosen in it.
    TNotifyEvent OnChange, OnCloseUp;
    virtual void Change();

    // Owner drawing.
    bool OwnerDraw() const { return ownerDraw_; }
    void SetOwnerDraw(bool value);
    // The height of the list's items (CB_SETITEMHEIGHT with an index).
    int ItemHeight() const { return itemHeight_; }
    void SetItemHeight(int value);
    TDrawItemEvent OnDrawItem;
    TMeasureItemEvent OnMeasureItem;
    // Paints an item (index -1: the empty selection field) on Canvas, whose
    // brush and font colour are the highlight's for a selected item: by
    // OnDrawItem, else the rectangle filled and the text 2 pixels in.
    virtual void DrawItem(int index, const TRect& rect, TOwnerDrawState state);
    virtual void MeasureItem(int index, int& height);
    // Paints one item through DrawItem on a painter (the list's and the
    // selection field's painting use it).
    void PaintItem(QPainter& painter, int index, const TRect& rect, TOwnerDrawState state);

    // CB_SETITEMHEIGHT (index -1: the selection field's height, the control
    // 6 pixels higher for its frame; else the items'), CB_GETITEMHEIGHT,
    // CB_SETDROPPEDWIDTH (the least width of the list), CB_GETDROPPEDWIDTH.
    void WndProc(TMessage& message) override;
    bool HandleEvent(QEvent* event) override;

private:
    void paintField();
    TComboBoxStyle style_;
    LineEditor* editor_ = nullptr;
    bool ownerDraw_ = false;
    int itemHeight_ = 16;
    int droppedWidth_ = 0;
};

enum TBevelCut { bvNone, bvLowered, bvRaised };

// A panel: its colour, the outer and inner bevels (BevelWidth each) and the
// caption in the middle; children are aligned inside the border and bevels.
class TPanel : public TCustomControl {
public:
    explicit TPanel(TComponent* owner);
    TBevelCut BevelOuter() const { return bevelOuter_; }
    void SetBevelOuter(TBevelCut value);
    TBevelCut BevelInner() const { return bevelInner_; }
    void SetBevelInner(TBevelCut value);
    int BevelWidth() const { return bevelWidth_; }
    void SetBevelWidth(int value);
    TAlignment Alignment = taCenter;
    TRect AlignRect() const override;
    void Paint() override;

protected:
    void ApplyCaption() override { Invalidate(); }

private:
    int bevelsWidth() const;
    TBevelCut bevelOuter_ = bvRaised;
    TBevelCut bevelInner_ = bvNone;
    int bevelWidth_ = 1;
};

// A control that only paints, through OnPaint on its Canvas.
class TPaintBox : public TControl {
public:
    explicit TPaintBox(TComponent* owner);
    TNotifyEvent OnPaint;
    bool PaintsItself() const override { return true; }
    void Paint() override;
};

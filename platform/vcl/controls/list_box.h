#pragma once
// The list box (TListBox) over a QListView with a model of its own:
// - Items (a string list) hold the texts; in virtual mode (SetVirtual) the
//   list has Count items and no texts of its own: each text is asked for
//   when needed through LB_GETTEXT, which a derived list box answers in its
//   WndProc.
// - Style lbStandard draws each item itself; lbOwnerDrawFixed and
//   lbOwnerDrawVariable hand the items to DrawItem (OnDrawItem), the
//   variable one asking each item's height (MeasureItem, OnMeasureItem).
//   Every item is drawn through the control's WndProc as CN_DRAWITEM (a
//   derived list box sees the drawing begin), on Canvas, whose brush and
//   font colour are the highlight's for a selected item.
// - ItemIndex, TopIndex (the first visible item) and ItemAtPos; the mouse
//   hooks see the list's client area, moves without a button too; OnClick
//   follows the user's choice of an item.
// - Messages: LB_GETCOUNT, LB_SETCOUNT (virtual mode), LB_RESETCONTENT,
//   LB_GETTEXT (LParam a std::u16string* that receives the text) and
//   LB_GETTEXTLEN, which answer LB_ERR for an item that has no text.
#include <QListView>
#include <memory>

#include "platform/vcl/controls/std_controls.h"

enum TListBoxStyle { lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable };

constexpr LRESULT LB_ERR = -1;
constexpr uint32_t LB_RESETCONTENT = 0x184;
constexpr uint32_t LB_GETTEXT = 0x189;
constexpr uint32_t LB_GETTEXTLEN = 0x18A;
constexpr uint32_t LB_GETCOUNT = 0x18B;
constexpr uint32_t LB_SETCOUNT = 0x1A7;
// The notification of an item to draw (the control's own WM_DRAWITEM).
constexpr uint32_t CN_DRAWITEM = 0xBC2B;

// What CN_DRAWITEM carries (its LParam points to one).
struct TDrawItemStruct {
    QPainter* painter = nullptr;
    int itemID = -1;
    TRect rcItem;
    TOwnerDrawState itemState = 0;
};

class TListBoxModel;

class TListBox : public TWinControl {
public:
    explicit TListBox(TComponent* owner);
    ~TListBox() override;

    QListView* ListView() const { return static_cast<QListView*>(Widget()); }

    TStrings& Items();
    TListBoxStyle Style() const { return style_; }
    void SetStyle(TListBoxStyle style);
    bool Virtual() const { return virtual_; }
    void SetVirtual(bool value);
    // The number of items: Count in virtual mode, else the number of Items.
    int Count() const;
    void SetCount(int count); // virtual mode
    int ItemHeight() const { return itemHeight_; }
    void SetItemHeight(int value);
    // The text of an item: Items', or in virtual mode LB_GETTEXT's (empty
    // when it answers LB_ERR).
    std::u16string ItemText(int index);

    int ItemIndex() const;
    void SetItemIndex(int index);
    int TopIndex() const;
    void SetTopIndex(int index);
    // The item at a client point; -1 when there is none (with existing
    // false, Count() below the last item).
    int ItemAtPos(TPoint point, bool existing) const;
    TRect ItemRect(int index) const;

    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle value);

    TDrawItemEvent OnDrawItem;
    TMeasureItemEvent OnMeasureItem;
    virtual void DrawItem(int index, const TRect& rect, TOwnerDrawState state);
    virtual void MeasureItem(int index, int& height);

    void WndProc(TMessage& message) override;
    bool HandleEvent(QEvent* event) override;

private:
    friend class TListBoxModel;
    void reset();
    std::unique_ptr<TListBoxModel> model_;
    TListBoxStyle style_ = lbStandard;
    TBorderStyle borderStyle_ = bsSingle;
    bool virtual_ = false;
    int count_ = 0;
    int itemHeight_ = 16;
    bool settingIndex_ = false;
};
